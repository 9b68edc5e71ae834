#pragma once

// The group panel: flags, name, material index (-1 for none) and, from the sections after
// the joints, its comment. Its triangle list
// follows the triangles' group indices and is mended from the Problems pane.

#include "ui/editors/unit_EditorFrame.h"

class TFrameGroup : public TEntityFrame<TMS3D_Group>
{
    Q_OBJECT

public:
    explicit TFrameGroup(QWidget *Parent = nullptr);

    QLineEdit *Edit_Flags = nullptr;
    QLineEdit *Edit_Name = nullptr;
    QLineEdit *Edit_MaterialIndex = nullptr;
    QLineEdit *Edit_Comment = nullptr;
};
