#pragma once

// The model panel: the file id, version and frame count are shown; the animation frame
// rate can be changed, and from the sections after the joints the model's comment and
// extras (joint size, transparency mode, alpha reference).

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
    QLineEdit *Edit_Comment = nullptr;
    QLineEdit *Edit_JointSize = nullptr;
    QLineEdit *Edit_TransparencyMode = nullptr;
    QLineEdit *Edit_AlphaRef = nullptr;
};
