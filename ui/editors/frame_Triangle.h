#pragma once

// The triangle panel: flags, the three corners' vertex indices, normals (X, Y, Z per
// corner) and texture coordinates (S and T per corner), smoothing group and group index.

#include "ui/editors/unit_EditorFrame.h"

#include <array>

class TFrameTriangle : public TEntityFrame<TMS3D_Triangle>
{
    Q_OBJECT

public:
    explicit TFrameTriangle(QWidget *Parent = nullptr);

    QLineEdit *Edit_Flags = nullptr;
    std::array<QLineEdit *, 3> Edit_VertexIndices = {};
    // [corner][axis]
    std::array<std::array<QLineEdit *, 3>, 3> Edit_Normals = {};
    std::array<QLineEdit *, 3> Edit_S = {};
    std::array<QLineEdit *, 3> Edit_T = {};
    QLineEdit *Edit_SmoothingGroup = nullptr;
    QLineEdit *Edit_GroupIndex = nullptr;
};
