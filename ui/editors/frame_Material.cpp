#include "ui/editors/frame_Material.h"

#include <QPushButton>

TFrameMaterial::TFrameMaterial(QWidget *Parent)
    : TEntityFrame(Parent, QStringLiteral("FrameMaterial"), 480, 240)
{
    AddLabel(QStringLiteral("Name"), 8, 8);
    Edit_Name = AddEdit("Edit_Name", 8, 28, 449);
    AddLabel(QStringLiteral("Texture Filename"), 8, 52);
    Edit_Texture = AddEdit("Edit_Texture", 8, 72, 449);
    AddLabel(QStringLiteral("Alphamap Filename"), 8, 100);
    Edit_AlphaMap = AddEdit("Edit_AlphaMap", 8, 120, 449);
    AddUpdateButton(8, 152);
    SetTabOrder({Edit_Name, Edit_Texture, Edit_AlphaMap, Button_Update});

    BindText(Edit_Name, &TMS3D_Material::Name, &TMS3D_Material::SetName);
    BindText(Edit_Texture, &TMS3D_Material::Texture, &TMS3D_Material::SetTexture);
    BindText(Edit_AlphaMap, &TMS3D_Material::AlphaMap, &TMS3D_Material::SetAlphaMap);
}
