#pragma once

// The material panel: name, ambient, diffuse, specular and emissive colours (R, G, B, A,
// each with a button that picks the colour), shininess, transparency, mode, and the
// texture and alpha map file names, each with a button that browses for the file.

#include "ui/editors/unit_EditorFrame.h"

#include <QColor>

#include <array>
#include <functional>
#include <optional>

class TFrameMaterial : public TEntityFrame<TMS3D_Material>
{
    Q_OBJECT

public:
    explicit TFrameMaterial(QWidget *Parent = nullptr);

    QLineEdit *Edit_Name = nullptr;
    QLineEdit *Edit_Texture = nullptr;
    QLineEdit *Edit_AlphaMap = nullptr;
    QPushButton *Button_BrowseTexture = nullptr;
    QPushButton *Button_BrowseAlphaMap = nullptr;
    // Ambient, diffuse, specular, emissive; R, G, B, A.
    std::array<std::array<QLineEdit *, 4>, 4> Edit_Colors = {};
    std::array<QPushButton *, 4> Button_Colors = {};
    QLineEdit *Edit_Shininess = nullptr;
    QLineEdit *Edit_Transparency = nullptr;
    QLineEdit *Edit_Mode = nullptr;

    // Asks for a colour, starting from the one given; nothing when cancelled. The window
    // sets it to its colour dialog; unset, the colour buttons do nothing.
    std::function<std::optional<QColor>(const QColor &Initial)> PickColor;

    // Asks for a texture file; the text to put in the box (its name as the field would
    // hold it), or nothing when cancelled. The window sets it; unset, the browse buttons
    // do nothing.
    std::function<std::optional<QString>()> PickFileName;

    // Puts the chosen file's name into Box (the texture or alpha map box); Update stores
    // it as any typing. Raises when the name is longer than the field.
    void Button_BrowseClick(QLineEdit *Box);

    // Puts the picked colour's red, green and blue into the boxes of colour Which, as
    // numbers from 0 to 1; Update stores them as any typing.
    void Button_ColorClick(int Which);

private:
    QPushButton *AddBrowseButton(const char *Name, int Top, QLineEdit *Box);
};
