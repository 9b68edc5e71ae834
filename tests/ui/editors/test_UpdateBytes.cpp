// Update stores only the boxes the user changed: every other byte of the entity stays as
// it was, also values that no four-digit text gives back (-0, NaN payloads, subnormals)
// and the bytes after a name's NUL.

#include "panel_testing.h"

#include "ui/editors/frame_Joint.h"
#include "ui/editors/frame_KeyframePos.h"
#include "ui/editors/frame_KeyframeRot.h"
#include "ui/editors/frame_Material.h"
#include "ui/editors/frame_Model.h"

#include <QPushButton>

#include <functional>

namespace {

float FromBits(std::uint32_t Bits)
{
    return std::bit_cast<float>(Bits);
}

const float NegativeZero = FromBits(0x80000000u);
const float QuietNaNWithPayload = FromBits(0x7FC12345u);
const float NegativeSignallingNaN = FromBits(0xFF800001u);
const float SmallestSubnormal = FromBits(0x00000001u);

void FillOdd(TMS3D_Model &Model)
{
    Model.AnimationFPS = QuietNaNWithPayload;
}

void FillOdd(TMS3D_Material &Material)
{
    FillField(Material.Name, QByteArrayView("Skin\0after the NUL", 18));
    QByteArray Texture(128, '\x01');
    Texture[5] = '\xE9';
    FillField(Material.Texture, Texture);
    FillField(Material.AlphaMap, QByteArrayView("a\0b", 3));
}

void FillOdd(TMS3D_Joint &Joint)
{
    FillField(Joint.Name, QByteArrayView("Bone\0tail", 9));
    FillField(Joint.ParentName, QByteArray(32, 'P'));
    Joint.Rotation[0] = NegativeZero;
    Joint.Rotation[1] = QuietNaNWithPayload;
    Joint.Rotation[2] = SmallestSubnormal;
    Joint.Position[0] = NegativeSignallingNaN;
    Joint.Position[1] = 0.1f;
    Joint.Position[2] = 1.0f / 3;
}

void FillOdd(TMS3D_KeyFramePos &Key)
{
    Key = {SmallestSubnormal, {NegativeZero, QuietNaNWithPayload, 0.123456f}};
}

void FillOdd(TMS3D_KeyFrameRot &Key)
{
    Key = {NegativeZero, {QuietNaNWithPayload, SmallestSubnormal, 0.1f}};
}

// A fresh entity of the kind, owned by Owner.
template <class TEntity>
TEntity &NewEntity(TMS3D_Model &Owner)
{
    if constexpr (std::is_same_v<TEntity, TMS3D_Model>)
        return Owner;
    else if constexpr (std::is_same_v<TEntity, TMS3D_KeyFramePos>)
        return Owner.Joints.emplace_back(&Owner).KeyFramesTrans.emplace_back();
    else if constexpr (std::is_same_v<TEntity, TMS3D_KeyFrameRot>)
        return Owner.Joints.emplace_back(&Owner).KeyFramesRot.emplace_back();
    else if constexpr (std::is_same_v<TEntity, TMS3D_Material>)
        return Owner.Materials.emplace_back(&Owner);
    else
        return Owner.Joints.emplace_back(&Owner);
}

class UpdateBytes : public TPanelTest
{
protected:
    // Shows an oddly filled entity, presses Update untouched (nothing may change), then
    // types Typed into one box and presses Update again: the entity must equal the same
    // odd entity with only Change applied.
    template <class TFrame, class TEntity>
    void Check(QLineEdit *TFrame::*Box, const QString &Typed, const std::function<void(TEntity &)> &Change)
    {
        TFrame Panel;
        SCOPED_TRACE((Panel.objectName() + QLatin1Char('.') + (Panel.*Box)->objectName() + QStringLiteral(" := ") +
                      Typed)
                         .toStdString());
        Show(Panel);
        TMS3D_Model Owner, ExpectedOwner;
        TEntity &Entity = NewEntity<TEntity>(Owner);
        TEntity &Expected = NewEntity<TEntity>(ExpectedOwner);
        FillOdd(Entity);
        FillOdd(Expected);
        Errors.clear();
        Notified.clear();
        Panel.ShowEntity(&Entity, Notify());

        Click(Panel.Button_Update);
        EXPECT_EQ(EditedBytes(Entity).toHex(), EditedBytes(Expected).toHex());
        EXPECT_TRUE(Notified.empty());

        TypeInto(Panel.*Box, Typed);
        Click(Panel.Button_Update);
        Change(Expected);
        EXPECT_EQ(EditedBytes(Entity).toHex(), EditedBytes(Expected).toHex());
        ExpectOutcome("", true, &Panel);
    }
};

TEST_F(UpdateBytes, OnlyTheTypedBoxIsStored)
{
    Check<TFrameModel, TMS3D_Model>(&TFrameModel::Edit_FPS, "25", [](TMS3D_Model &M) { M.AnimationFPS = 25; });
    Check<TFrameMaterial, TMS3D_Material>(&TFrameMaterial::Edit_Name, "Wood",
                                          [](TMS3D_Material &M) { M.SetName("Wood"); });
    Check<TFrameMaterial, TMS3D_Material>(&TFrameMaterial::Edit_AlphaMap, "",
                                          [](TMS3D_Material &M) { M.SetAlphaMap(""); });
    Check<TFrameJoint, TMS3D_Joint>(&TFrameJoint::Edit_ParentName, "Root",
                                    [](TMS3D_Joint &J) { J.SetParentName("Root"); });
    Check<TFrameJoint, TMS3D_Joint>(&TFrameJoint::Edit_Rotation1, "90",
                                    [](TMS3D_Joint &J) { J.Rotation[1] = 1.5707964f; });
    Check<TFrameJoint, TMS3D_Joint>(&TFrameJoint::Edit_Position1, "-0",
                                    [](TMS3D_Joint &J) { J.Position[1] = NegativeZero; });
    Check<TFrameKeyFramePos, TMS3D_KeyFramePos>(&TFrameKeyFramePos::Edit_Time, "2",
                                                [](TMS3D_KeyFramePos &K) { K.Time = 2; });
    Check<TFrameKeyFrameRot, TMS3D_KeyFrameRot>(&TFrameKeyFrameRot::Edit_Rotation2, "1e-50",
                                                [](TMS3D_KeyFrameRot &K) { K.Rotation[2] = 0; });
}

// A box that fails ends the update, but what was stored before it is a change: the
// notification still comes, so the window knows there is something to save.
TEST_F(UpdateBytes, AFailedUpdateThatStoredSomethingNotifies)
{
    TFrameJoint Panel;
    Show(Panel);
    TMS3D_Model Owner;
    TMS3D_Joint &Joint = NewEntity<TMS3D_Joint>(Owner);
    FillOdd(Joint);
    struct TCase
    {
        QLineEdit *First;  // typed "1"
        QLineEdit *Failing; // typed "abc"
        bool Changed;
    };
    const TCase Cases[] = {
        {Panel.Edit_Rotation0, Panel.Edit_Rotation1, true},
        {Panel.Edit_Position2, Panel.Edit_Rotation0, false}, // the failing box comes first
    };
    for (const TCase &Case : Cases) {
        FillOdd(Joint);
        Errors.clear();
        Notified.clear();
        Panel.ShowEntity(&Joint, Notify());
        TypeInto(Case.First, "1");
        TypeInto(Case.Failing, "abc");
        Click(Panel.Button_Update);
        ExpectOutcome("'abc' is not a valid floating point value", Case.Changed, &Panel);
    }
}

} // namespace
