#pragma once

// The model panel: the file id, version and frame count are shown; only the animation
// frame rate can be changed.

#include "ui/editors/unit_EditorFrame.h"

class TFrameModel : public TEntityFrame<TMS3D_Model>
{
    Q_OBJECT

public:
    explicit TFrameModel(QWidget *Parent = nullptr);

    QLineEdit *Edit_ID = nullptr;
    QLineEdit *Edit_Version = nullptr;
    QLineEdit *Edit_FPS = nullptr;
    QLineEdit *Edit_TotalFrames = nullptr;
};
