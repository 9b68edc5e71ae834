// The two keyframe panels: a time and three values each, the rotation one with its own
// "Use Degrees".

#include "panel_testing.h"

#include "ui/editors/frame_Joint.h"
#include "ui/editors/frame_KeyframePos.h"
#include "ui/editors/frame_KeyframeRot.h"

#include <QCheckBox>
#include <QPushButton>

#include <array>

namespace {

using TFloats = std::array<float, 4>; // time, then x, y, z

// The tests share one key and one panel; gtest builds a new fixture for each test, so a changed
// key never reaches the next test.
class FrameKeyFramePosTest : public TPanelTest
{
protected:
    void SetUp() override
    {
        TPanelTest::SetUp();
        Show(Panel);
    }

    QStringList Texts() const
    {
        return {Panel.Edit_Time->text(), Panel.Edit_Position0->text(), Panel.Edit_Position1->text(),
                Panel.Edit_Position2->text()};
    }

    // Flattens the key into one array so that a single comparison covers all four values, with
    // exact float equality and no tolerance.
    TFloats Stored() const { return {Key.Time, Key.Position[0], Key.Position[1], Key.Position[2]}; }

    // The key is declared before the panel, so it is destroyed after it and outlives the pointer
    // the panel keeps in Entity.
    TMS3D_KeyFramePos Key{1.5f, {0, -2.25f, 10}};
    TFrameKeyFramePos Panel;
};

TEST_F(FrameKeyFramePosTest, ShowsTimeAndPosition)
{
    Panel.ShowEntity(&Key, Notify());
    EXPECT_EQ(Panel.Entity, &Key);
    EXPECT_EQ(Texts(), (QStringList{"1.5000", "0.0000", "-2.2500", "10.0000"}));
}

TEST_F(FrameKeyFramePosTest, UpdateStoresBoxByBoxAndStopsAtTheFailingOne)
{
    // Same values as the fixture's key. It resets the key for each case and also gives the
    // expected values for boxes that were not reached.
    const TFloats Old{1.5f, 0, -2.25f, 10};
    struct TCase
    {
        QStringList Typed;
        TFloats Stored;
        const char *Error;
    };
    // Boxes are stored in the order time, x, y, z. In the third case 2 and 1 are already stored
    // when "abc" fails at y, so y and z keep -2.25 and 10. A value too small for a float, 1e-50,
    // becomes 0 without an error, while -1e39 is beyond the float range and is refused.
    const TCase Cases[] = {
        {{"-1", "3", "4.5", "1e-50"}, {-1, 3, 4.5f, 0}, ""},
        {{"abc", "3", "4", "5"}, Old, "'abc' is not a valid floating point value"},
        {{"2", "1", "abc", "5"}, {2, 1, Old[2], Old[3]}, "'abc' is not a valid floating point value"},
        {{"2", "1", "2", "-1e39"}, {2, 1, 2, Old[3]}, "Floating point overflow"},
    };
    QLineEdit *const Boxes[] = {Panel.Edit_Time, Panel.Edit_Position0, Panel.Edit_Position1,
                                Panel.Edit_Position2};
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Typed.join(u' ').toStdString());
        // The previous case may have changed the key, so it is restored before ShowEntity fills
        // the boxes from it.
        Key = {Old[0], {Old[1], Old[2], Old[3]}};
        Errors.clear();
        Notified.clear();
        Panel.ShowEntity(&Key, Notify());
        for (int Index = 0; Index < 4; ++Index)
            TypeInto(Boxes[Index], Case.Typed[Index]);

        Click(Panel.Button_Update);

        EXPECT_EQ(Stored(), Case.Stored);
        // An error and a notification do not exclude each other: whatever was stored before the
        // failing box is still a change. The "abc" in the time box stores nothing, so that case
        // expects the error alone.
        ExpectOutcome(Case.Error, Case.Stored != Old, &Panel);
        // Update leaves the boxes as typed, even "1e-50", which was stored as 0.
        EXPECT_EQ(Texts(), Case.Typed);
    }
}

class FrameKeyFrameRotTest : public TPanelTest
{
protected:
    void SetUp() override
    {
        TPanelTest::SetUp();
        Show(Panel);
    }

    QStringList Texts() const
    {
        return {Panel.Edit_Time->text(), Panel.Edit_Rotation0->text(), Panel.Edit_Rotation1->text(),
                Panel.Edit_Rotation2->text()};
    }

    TFloats Stored() const { return {Key.Time, Key.Rotation[0], Key.Rotation[1], Key.Rotation[2]}; }

    // Rotations are held in radians; the z value is half a turn, which shows as 180.0000 in
    // degrees and 3.1416 in radians.
    TMS3D_KeyFrameRot Key{0.5f, {0, 0, 3.1415927f}};
    TFrameKeyFrameRot Panel;
};

TEST_F(FrameKeyFrameRotTest, ShowsTimeAndRotationInEitherUnit)
{
    Panel.ShowEntity(&Key, Notify());
    EXPECT_EQ(Panel.Entity, &Key);
    // Degrees are expected before any click, so the box starts checked and the click below
    // switches to radians.
    EXPECT_EQ(Texts(), (QStringList{"0.5000", "0.0000", "0.0000", "180.0000"}));
    Click(Panel.CheckBox_UseDegrees);
    EXPECT_EQ(Texts(), (QStringList{"0.5000", "0.0000", "0.0000", "3.1416"}));
}

TEST_F(FrameKeyFrameRotTest, UpdateStoresBoxByBoxAndStopsAtTheFailingOne)
{
    const TFloats Old{0.5f, 0, 0, 3.1415927f};
    struct TCase
    {
        bool Degrees;
        QStringList Typed;
        TFloats Stored;
        const char *Error;
    };
    // With degrees on, the typed angle is converted before it is stored: 90 becomes 1.5707964 and
    // -45 becomes -0.78539819. With degrees off, 1.5 is stored as it is. Time is never converted.
    // In the last case x overflows, so only the time 2 has been stored.
    const TCase Cases[] = {
        {true, {"-1", "90", "-45", "0"}, {-1, 1.5707964f, -0.78539819f, 0}, ""},
        {false, {"2", "1.5", "-0.5", "1e-50"}, {2, 1.5f, -0.5f, 0}, ""},
        {true, {"abc", "1", "2", "3"}, Old, "'abc' is not a valid floating point value"},
        {true, {"2", "90", "abc", "3"}, {2, 1.5707964f, Old[2], Old[3]}, "'abc' is not a valid floating point value"},
        {false, {"2", "1e39", "1", "1"}, {2, Old[1], Old[2], Old[3]}, "Floating point overflow"},
    };
    QLineEdit *const Boxes[] = {Panel.Edit_Time, Panel.Edit_Rotation0, Panel.Edit_Rotation1,
                                Panel.Edit_Rotation2};
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Typed.join(u' ').toStdString());
        Key = {Old[0], {Old[1], Old[2], Old[3]}};
        Errors.clear();
        Notified.clear();
        // The unit carries over from the previous case, so it is set each time, and before showing
        // and typing, so that the boxes are filled in the right unit and the typed text stays in
        // place.
        Panel.CheckBox_UseDegrees->setChecked(Case.Degrees);
        Panel.ShowEntity(&Key, Notify());
        for (int Index = 0; Index < 4; ++Index)
            TypeInto(Boxes[Index], Case.Typed[Index]);

        Click(Panel.Button_Update);

        EXPECT_EQ(Stored(), Case.Stored);
        ExpectOutcome(Case.Error, Case.Stored != Old, &Panel);
        EXPECT_EQ(Texts(), Case.Typed);
    }
}

TEST_F(FrameKeyFrameRotTest, UpdateWithoutTypingKeepsEveryByte)
{
    Key.Time = 1.0f / 24;
    Key.Rotation[2] = 0.1f;
    Panel.ShowEntity(&Key, Notify());
    EXPECT_EQ(Texts(), (QStringList{"0.0417", "0.0000", "0.0000", "5.7296"}));
    Click(Panel.Button_Update);
    EXPECT_EQ(Stored(), (TFloats{1.0f / 24, 0, 0, 0.1f}));
    EXPECT_TRUE(Notified.empty());
}

// Switching the unit refills the rotation boxes from the key, so the typed 45 is dropped and the
// stored half turn appears as 3.1416. The time box is not refilled, and nothing is stored by the
// switch.
TEST_F(FrameKeyFrameRotTest, UseDegreesKeepsTheTypedTime)
{
    Panel.ShowEntity(&Key, Notify());
    TypeInto(Panel.Edit_Time, "7");
    TypeInto(Panel.Edit_Rotation2, "45");
    Click(Panel.CheckBox_UseDegrees);
    EXPECT_EQ(Texts(), (QStringList{"7", "0.0000", "0.0000", "3.1416"}));
    EXPECT_EQ(Stored(), (TFloats{0.5f, 0, 0, 3.1415927f}));
    EXPECT_TRUE(Notified.empty());
}

// Each panel has its own unit; showing an entity never resets it.
TEST_F(FrameKeyFrameRotTest, ItsUseDegreesIsIndependentOfTheJointPanels)
{
    TMS3D_Model Model;
    // The joint is given the model's address, so the model is declared first and outlives it.
    TMS3D_Joint Joint{&Model};
    Joint.Rotation[0] = 3.1415927f;
    TFrameJoint JointPanel;
    Show(JointPanel);
    JointPanel.ShowEntity(&Joint, Notify());
    Panel.ShowEntity(&Key, Notify());

    // Only the keyframe panel goes to radians here; showing the joint again must still give
    // degrees.
    Click(Panel.CheckBox_UseDegrees);
    JointPanel.ShowEntity(&Joint, Notify());
    EXPECT_TRUE(JointPanel.CheckBox_UseDegrees->isChecked());
    EXPECT_EQ(JointPanel.Edit_Rotation0->text(), "180.0000");

    // Now the two swap units, which checks the independence in the other direction as well: a
    // shared setting could not show 180.0000 in one panel and 3.1416 in the other.
    Click(JointPanel.CheckBox_UseDegrees);
    Click(Panel.CheckBox_UseDegrees);
    Panel.ShowEntity(&Key, Notify());
    JointPanel.ShowEntity(&Joint, Notify());
    EXPECT_EQ(Panel.Edit_Rotation2->text(), "180.0000");
    EXPECT_EQ(JointPanel.Edit_Rotation0->text(), "3.1416");
}

} // namespace
