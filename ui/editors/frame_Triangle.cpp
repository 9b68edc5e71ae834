#include "ui/editors/frame_Triangle.h"

#include <QPushButton>

namespace {

// Columns of the corners' boxes.
constexpr int Column[3] = {56, 144, 232};
constexpr int BoxWidth = 81;

} // namespace

TFrameTriangle::TFrameTriangle(QWidget *Parent) : TEntityFrame(Parent, QStringLiteral("FrameTriangle"), 320, 380)
{
    static const char *const IndexNames[3] = {"Edit_VertexIndex0", "Edit_VertexIndex1", "Edit_VertexIndex2"};
    static const char *const NormalNames[3][3] = {{"Edit_Normal00", "Edit_Normal01", "Edit_Normal02"},
                                                  {"Edit_Normal10", "Edit_Normal11", "Edit_Normal12"},
                                                  {"Edit_Normal20", "Edit_Normal21", "Edit_Normal22"}};
    static const char *const SNames[3] = {"Edit_S0", "Edit_S1", "Edit_S2"};
    static const char *const TNames[3] = {"Edit_T0", "Edit_T1", "Edit_T2"};
    AddLabel(QStringLiteral("Flags"), 8, 8);
    Edit_Flags = AddEdit("Edit_Flags", 8, 28, 121);
    for (int C = 0; C < 3; ++C)
        AddLabel(QStringLiteral("Corner %1").arg(C), Column[C], 56);
    AddLabel(QStringLiteral("Vertex"), 8, 79);
    for (int C = 0; C < 3; ++C)
        Edit_VertexIndices[C] = AddEdit(IndexNames[C], Column[C], 76, BoxWidth);
    AddLabel(QStringLiteral("Normal"), 8, 104);
    static const char *const Axes[3] = {"X", "Y", "Z"};
    for (int A = 0; A < 3; ++A) {
        AddLabel(QLatin1String(Axes[A]), 40, 127 + 24 * A);
        for (int C = 0; C < 3; ++C)
            Edit_Normals[C][A] = AddEdit(NormalNames[C][A], Column[C], 124 + 24 * A, BoxWidth);
    }
    AddLabel(QStringLiteral("S"), 8, 203);
    AddLabel(QStringLiteral("T"), 8, 227);
    for (int C = 0; C < 3; ++C) {
        Edit_S[C] = AddEdit(SNames[C], Column[C], 200, BoxWidth);
        Edit_T[C] = AddEdit(TNames[C], Column[C], 224, BoxWidth);
    }
    AddLabel(QStringLiteral("Smoothing Group"), 8, 252);
    Edit_SmoothingGroup = AddEdit("Edit_SmoothingGroup", 8, 272, 121);
    AddLabel(QStringLiteral("Group Index"), 144, 252);
    Edit_GroupIndex = AddEdit("Edit_GroupIndex", 144, 272, 121);
    AddUpdateButton(8, 304);
    SetTabOrder({Edit_Flags, Edit_VertexIndices[0], Edit_VertexIndices[1], Edit_VertexIndices[2], Edit_Normals[0][0],
                 Edit_Normals[1][0], Edit_Normals[2][0], Edit_Normals[0][1], Edit_Normals[1][1], Edit_Normals[2][1],
                 Edit_Normals[0][2], Edit_Normals[1][2], Edit_Normals[2][2], Edit_S[0], Edit_S[1], Edit_S[2], Edit_T[0],
                 Edit_T[1], Edit_T[2], Edit_SmoothingGroup, Edit_GroupIndex, Button_Update});

    BindInteger(Edit_Flags, &TMS3D_Triangle::Flags);
    for (int C = 0; C < 3; ++C)
        BindInteger(Edit_VertexIndices[C], &TMS3D_Triangle::VertexIndices, C);
    for (int A = 0; A < 3; ++A)
        for (int C = 0; C < 3; ++C)
            BindNumber(Edit_Normals[C][A], &TMS3D_Triangle::VertexNormals, C, A);
    for (int C = 0; C < 3; ++C)
        BindNumber(Edit_S[C], &TMS3D_Triangle::S, C);
    for (int C = 0; C < 3; ++C)
        BindNumber(Edit_T[C], &TMS3D_Triangle::T, C);
    BindInteger(Edit_SmoothingGroup, &TMS3D_Triangle::SmoothingGroup);
    BindInteger(Edit_GroupIndex, &TMS3D_Triangle::GroupIndex);
}
