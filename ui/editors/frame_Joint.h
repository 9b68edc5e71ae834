#pragma once

// The joint panel: name, parent name, rotation (degrees or radians) and position, and from
// the sections after the joints its colour (R, G, B) and comment. The parent name box
// offers the other joints' names, but it is plain text: nothing checks that such a joint
// exists.

#include "ui/editors/unit_EditorFrame.h"

class TFrameJoint : public TEntityFrame<TMS3D_Joint>
{
    Q_OBJECT

public:
    explicit TFrameJoint(QWidget *Parent = nullptr);

    using TEditorFrame::CheckBox_UseDegreesClick;

    QLineEdit *Edit_Name = nullptr;
    QLineEdit *Edit_ParentName = nullptr; // the line edit of ComboBox_ParentName
    QComboBox *ComboBox_ParentName = nullptr;
    QCheckBox *CheckBox_UseDegrees = nullptr;
    QLineEdit *Edit_Rotation0 = nullptr;
    QLineEdit *Edit_Rotation1 = nullptr;
    QLineEdit *Edit_Rotation2 = nullptr;
    QLineEdit *Edit_Position0 = nullptr;
    QLineEdit *Edit_Position1 = nullptr;
    QLineEdit *Edit_Position2 = nullptr;
    QLineEdit *Edit_Color0 = nullptr;
    QLineEdit *Edit_Color1 = nullptr;
    QLineEdit *Edit_Color2 = nullptr;
    QLineEdit *Edit_Comment = nullptr;

protected:
    void FillChoices() override;

private:
    QStringList ParentChoices;
};
