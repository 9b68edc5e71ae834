#include "ui/editors/frame_Model.h"

#include <QPushButton>

TFrameModel::TFrameModel(QWidget *Parent)
    : TEntityFrame(Parent, QStringLiteral("FrameModel"), 320, 240)
{
    AddLabel(QStringLiteral("ID"), 8, 8);
    Edit_ID = AddShownEdit("Edit_ID", 8, 24, 121);
    Edit_ID->setMaxLength(int(sizeof(TMS3D_Header::Id)));
    AddLabel(QStringLiteral("Version"), 8, 52);
    Edit_Version = AddShownEdit("Edit_Version", 8, 68, 121);
    AddLabel(QStringLiteral("Animation FPS"), 8, 96);
    Edit_FPS = AddEdit("Edit_FPS", 8, 112, 121);
    AddLabel(QStringLiteral("Total Frames"), 8, 140);
    Edit_TotalFrames = AddShownEdit("Edit_TotalFrames", 8, 156, 121);
    AddUpdateButton(8, 188);
    SetTabOrder({Edit_ID, Edit_Version, Edit_FPS, Edit_TotalFrames, Button_Update});

    BindShown(Edit_ID, [](const TMS3D_Model &Model) { return Text8ToString(Model.GetId()); });
    BindShown(Edit_Version, [](const TMS3D_Model &Model) { return QString::number(Model.GetVersion()); });
    BindNumber(Edit_FPS, &TMS3D_Model::AnimationFPS);
    BindShown(Edit_TotalFrames, [](const TMS3D_Model &Model) { return QString::number(Model.TotalFrames); });
}
