// The joint panel: two names, a rotation in degrees or radians and a position, stored
// box by box so that a failing box leaves the earlier values stored.

#include "panel_testing.h"

#include "ui/editors/frame_Joint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <array>
#include <map>

namespace {

class FrameJointTest : public TPanelTest
{
protected:
    void SetUp() override
    {
        TPanelTest::SetUp();
        Show(Panel);
        ResetJoint();
    }

    void ResetJoint()
    {
        FillField(Joint.Name, "Bone01");
        FillField(Joint.ParentName, "Root");
        Joint.Rotation[0] = 0.25f;
        Joint.Rotation[1] = 0.5f;
        Joint.Rotation[2] = 0.75f;
        Joint.Position[0] = 4;
        Joint.Position[1] = 5;
        Joint.Position[2] = 6;
    }

    QStringList RotationTexts() const
    {
        return {Panel.Edit_Rotation0->text(), Panel.Edit_Rotation1->text(), Panel.Edit_Rotation2->text()};
    }

    QStringList Texts() const
    {
        return QStringList{Panel.Edit_Name->text(), Panel.Edit_ParentName->text()} + RotationTexts() +
               QStringList{Panel.Edit_Position0->text(), Panel.Edit_Position1->text(),
                           Panel.Edit_Position2->text()};
    }

    std::array<float, 3> Rotation() const { return {Joint.Rotation[0], Joint.Rotation[1], Joint.Rotation[2]}; }
    std::array<float, 3> Position() const { return {Joint.Position[0], Joint.Position[1], Joint.Position[2]}; }

    TMS3D_Model Model;
    TMS3D_Joint Joint{&Model};
    TFrameJoint Panel;
};

TEST_F(FrameJointTest, ShowsNamesRotationInEitherUnitAndPosition)
{
    Joint.Rotation[0] = 0;
    Joint.Rotation[1] = 1.5707964f;
    Joint.Rotation[2] = 0;
    Joint.Position[0] = 1;
    Joint.Position[1] = 2.5f;
    Joint.Position[2] = -3;
    Panel.ShowEntity(&Joint, Notify());
    EXPECT_EQ(Panel.Entity, &Joint);
    EXPECT_EQ(Texts(), (QStringList{"Bone01", "Root", "0.0000", "90.0000", "0.0000", "1.0000", "2.5000",
                                    "-3.0000"}));

    Click(Panel.CheckBox_UseDegrees);
    EXPECT_EQ(RotationTexts(), (QStringList{"0.0000", "1.5708", "0.0000"}));
    // The unit stays as chosen for the next joint shown.
    Panel.ShowEntity(&Joint, Notify());
    EXPECT_FALSE(Panel.CheckBox_UseDegrees->isChecked());
    EXPECT_EQ(RotationTexts(), (QStringList{"0.0000", "1.5708", "0.0000"}));
    EXPECT_TRUE(Notified.empty());
}

TEST_F(FrameJointTest, ShowsAFullNameWholeAndANulFirstNameEmpty)
{
    FillField(Joint.Name, QByteArray(32, 'N'));
    FillField(Joint.ParentName, QByteArrayView("\0Root", 5));
    Panel.ShowEntity(&Joint, Notify());
    EXPECT_EQ(Panel.Edit_Name->text(), QString(32, u'N'));
    EXPECT_EQ(Panel.Edit_ParentName->text(), "");
}

// Every value is typed; the table says which unit is in force and what ends up stored.
TEST_F(FrameJointTest, UpdateStoresBoxByBoxAndStopsAtTheFailingOne)
{
    using TFloats = std::array<float, 3>;
    const TFloats OldRotation{0.25f, 0.5f, 0.75f};
    const TFloats OldPosition{4, 5, 6};
    struct TCase
    {
        const char *Name;
        bool Degrees;
        QStringList Typed; // name, parent, rotation x y z, position x y z
        TFloats Rotation;
        TFloats Position;
        const char *Error;
    };
    const TCase Cases[] = {
        {"degrees", true, {"Arm", "Body", "90", "0", "-180", "1", "2.5", "-3"},
         {1.5707964f, 0, -3.1415927f}, {1, 2.5f, -3}, ""},
        {"radians", false, {"Arm", "Body", "1.5", "-0.5", "0", "0", "0", "7"},
         {1.5f, -0.5f, 0}, {0, 0, 7}, ""},
        {"huge degrees still fit", true, {"Arm", "Body", "1e39", "0", "0", "0", "0", "0"},
         {1.7453292519943295e37f, 0, 0}, {0, 0, 0}, ""},
        {"rotation y not a number", true, {"Arm", "Body", "90", "abc", "45", "1", "2", "3"},
         {1.5707964f, OldRotation[1], OldRotation[2]}, OldPosition,
         "'abc' is not a valid floating point value"},
        {"rotation x overflows in radians", false, {"Arm", "Body", "1e39", "1", "1", "1", "1", "1"},
         OldRotation, OldPosition, "Floating point overflow"},
        {"position y overflows", true, {"Arm", "Body", "0", "0", "0", "1", "1e39", "2"},
         {0, 0, 0}, {1, OldPosition[1], OldPosition[2]}, "Floating point overflow"},
        {"position z empty", true, {"Arm", "Body", "0", "0", "0", "1", "2", ""},
         {0, 0, 0}, {1, 2, OldPosition[2]}, "'' is not a valid floating point value"},
    };
    QLineEdit *const Boxes[] = {Panel.Edit_Name, Panel.Edit_ParentName, Panel.Edit_Rotation0,
                                Panel.Edit_Rotation1, Panel.Edit_Rotation2, Panel.Edit_Position0,
                                Panel.Edit_Position1, Panel.Edit_Position2};
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ResetJoint();
        Errors.clear();
        Notified.clear();
        Panel.CheckBox_UseDegrees->setChecked(Case.Degrees);
        Panel.ShowEntity(&Joint, Notify());
        for (int Index = 0; Index < 8; ++Index)
            TypeInto(Boxes[Index], Case.Typed[Index]);

        Click(Panel.Button_Update);

        // The names come first and never fail, so every case changes the joint.
        EXPECT_EQ(FieldBytes(Joint.Name), QByteArray("Arm").leftJustified(32, '\0'));
        EXPECT_EQ(FieldBytes(Joint.ParentName), QByteArray("Body").leftJustified(32, '\0'));
        EXPECT_EQ(Rotation(), Case.Rotation);
        EXPECT_EQ(Position(), Case.Position);
        ExpectOutcome(Case.Error, true, &Panel);
        EXPECT_EQ(Texts(), Case.Typed);
    }
}

// The shown texts are rounded pictures of the fields; an untouched box stores nothing.
TEST_F(FrameJointTest, UpdateWithoutTypingKeepsEveryByte)
{
    FillField(Joint.Name, QByteArrayView("Bone01\0old name", 15));
    FillField(Joint.ParentName, QByteArray(32, 'P'));
    Joint.Rotation[0] = 0.1f;
    Joint.Position[0] = 0.123456f;
    Joint.Position[1] = -0.0f;
    const QByteArray Before = EditedBytes(Joint);
    Panel.ShowEntity(&Joint, Notify());
    EXPECT_EQ(Panel.Edit_Rotation0->text(), "5.7296");
    EXPECT_EQ(Panel.Edit_Position0->text(), "0.1235");

    Click(Panel.Button_Update);
    // Switching the unit twice fills the rotation boxes anew: still nothing typed.
    Click(Panel.CheckBox_UseDegrees);
    Click(Panel.CheckBox_UseDegrees);
    Click(Panel.Button_Update);

    EXPECT_EQ(EditedBytes(Joint), Before);
    EXPECT_TRUE(Notified.empty());
    EXPECT_TRUE(Errors.isEmpty());

    // Once a name was stored, typing the old text back is a change like any other.
    TypeInto(Panel.Edit_Name, "Arm");
    Click(Panel.Button_Update);
    TypeInto(Panel.Edit_Name, "Bone01");
    Click(Panel.Button_Update);
    EXPECT_EQ(FieldBytes(Joint.Name), QByteArray("Bone01").leftJustified(32, '\0'));
    EXPECT_EQ(Notified.size(), 2u);
}

TEST_F(FrameJointTest, NameBoxesTakeAtMostThirtyTwoCharacters)
{
    Panel.ShowEntity(&Joint, Notify());
    TypeInto(Panel.Edit_Name, QString(33, u'x'));
    TypeInto(Panel.Edit_ParentName, QString::fromUtf8("\u0416") + QString(32, u'y'));
    EXPECT_EQ(Panel.Edit_Name->text(), QString(32, u'x'));
    EXPECT_EQ(Panel.Edit_ParentName->text(), QString(32, u'y'));
    Click(Panel.Button_Update);
    EXPECT_EQ(FieldBytes(Joint.Name), QByteArray(32, 'x'));
    EXPECT_EQ(FieldBytes(Joint.ParentName), QByteArray(32, 'y'));
}

// Only the rotation boxes are filled again, from the stored rotation, in the new unit.
TEST_F(FrameJointTest, UseDegreesRefillsOnlyTheRotationBoxes)
{
    Panel.ShowEntity(&Joint, Notify());
    TypeInto(Panel.Edit_Name, "Arm");
    TypeInto(Panel.Edit_Rotation0, "45");
    TypeInto(Panel.Edit_Position0, "7");

    Click(Panel.CheckBox_UseDegrees);
    EXPECT_EQ(Texts(), (QStringList{"Arm", "Root", "0.2500", "0.5000", "0.7500", "7", "5.0000", "6.0000"}));

    Panel.CheckBox_UseDegrees->setFocus();
    QTest::keyClick(Panel.CheckBox_UseDegrees, Qt::Key_Space);
    EXPECT_TRUE(Panel.CheckBox_UseDegrees->isChecked());
    EXPECT_EQ(Texts(), (QStringList{"Arm", "Root", "14.3239", "28.6479", "42.9718", "7", "5.0000", "6.0000"}));

    EXPECT_EQ(FieldBytes(Joint.Name), QByteArray("Bone01").leftJustified(32, '\0'));
    EXPECT_EQ(Rotation(), (std::array<float, 3>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(Position(), (std::array<float, 3>{4, 5, 6}));
    EXPECT_TRUE(Notified.empty());
}

// A signalling NaN in a file shows as NAN like any NaN, both when shown and when the
// unit changes, so one odd value never keeps the panel from opening.
TEST_F(FrameJointTest, ASignallingNaNShowsAsNAN)
{
    Joint.Rotation[1] = SignallingNaN();
    Panel.ShowEntity(&Joint, Notify());
    EXPECT_EQ(Texts(), (QStringList{"Bone01", "Root", "14.3239", "NAN", "42.9718", "4.0000", "5.0000", "6.0000"}));

    Click(Panel.CheckBox_UseDegrees);
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(Panel.Edit_Rotation0->text(), "0.2500");
    EXPECT_EQ(Panel.Edit_Rotation1->text(), "NAN");
}

TEST_F(FrameJointTest, ACommaSeparatorShowsAndParsesWithAComma)
{
    const TCommaSeparator Comma;
    Panel.ShowEntity(&Joint, Notify());
    EXPECT_EQ(Texts(), (QStringList{"Bone01", "Root", "14,3239", "28,6479", "42,9718", "4,0000", "5,0000",
                                    "6,0000"}));
    TypeInto(Panel.Edit_Rotation0, "90,0");
    TypeInto(Panel.Edit_Position0, "2,25");
    TypeInto(Panel.Edit_Position1, "1.5");
    Click(Panel.Button_Update);
    EXPECT_EQ(Joint.Rotation[0], 1.5707964f);
    EXPECT_EQ(Joint.Position[0], 2.25f);
    EXPECT_EQ(Joint.Position[1], 5.0f);
    EXPECT_EQ(Errors, QStringList{"'1.5' is not a valid floating point value"});
}

// The parent box offers the other joints' names, each once, and still stores any text.
TEST_F(FrameJointTest, TheParentBoxOffersTheOtherJointsAndTakesAnyText)
{
    TMS3D_Model Owner;
    for (const char *Name : {"Root", "Spine", "Root", "Arm"})
        FillField(Owner.Joints.emplace_back(&Owner).Name, Name);
    TMS3D_Joint &Arm = Owner.Joints[3];
    Panel.ShowEntity(&Arm, Notify());
    QStringList Choices;
    for (int I = 0; I < Panel.ComboBox_ParentName->count(); ++I)
        Choices << Panel.ComboBox_ParentName->itemText(I);
    EXPECT_EQ(Choices, (QStringList{"Root", "Spine"}));
    EXPECT_EQ(Panel.Edit_ParentName->text(), "");

    Panel.ComboBox_ParentName->setCurrentIndex(1);
    EXPECT_STREQ(Arm.ParentName, "");
    Click(Panel.Button_Update);
    EXPECT_STREQ(Arm.ParentName, "Spine");

    // Enter keeps text that only a choice's letter case tells apart, and text no joint has.
    for (const char *Typed : {"spine", "Nobody"}) {
        Panel.Edit_ParentName->setFocus();
        TypeInto(Panel.Edit_ParentName, QString::fromLatin1(Typed));
        QTest::keyClick(Panel.Edit_ParentName, Qt::Key_Return);
        EXPECT_STREQ(Arm.ParentName, Typed);
    }
    EXPECT_EQ(Notified.size(), 3u);
}

} // namespace
