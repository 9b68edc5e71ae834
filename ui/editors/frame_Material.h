#pragma once

// The material panel: the material's name and its texture and alpha map file names.
// Colours, shininess, transparency and mode are not edited anywhere.

#include "ui/editors/unit_EditorFrame.h"

class TFrameMaterial : public TEntityFrame<TMS3D_Material>
{
    Q_OBJECT

public:
    explicit TFrameMaterial(QWidget *Parent = nullptr);

    QLineEdit *Edit_Name = nullptr;
    QLineEdit *Edit_Texture = nullptr;
    QLineEdit *Edit_AlphaMap = nullptr;
};
