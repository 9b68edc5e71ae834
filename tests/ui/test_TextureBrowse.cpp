// The material panel's browse buttons: the dialog starts in the model's folder and the
// box gets the chosen file's name as the texture field would hold it.

#include "tests/ui/support_MainForm.h"

#include "model/unit_FileName.h"
#include "ui/editors/frame_Material.h"
#include "text/unit_Text8.h"
#include "ui/unit_TextureBrowse.h"

#include <QPushButton>

namespace {

TEST(TextureBoxText, IsTheNameRelativeToTheModelsFolderInTheFieldsBytes)
{
    const QString Model = QStringLiteral("/d/models/m.ms3d");
    const QString Cyrillic = QString::fromUtf8("\u0442\u0435\u043a\u0441.png");
    const struct
    {
        QString ModelFileName;
        QString Chosen;
        QString BoxText;
    } Cases[] = {
        {Model, QStringLiteral("/d/models/tex.png"), QStringLiteral("tex.png")},
        {Model, QStringLiteral("/d/models/sub/a b.TGA"), QStringLiteral("sub/a b.TGA")},
        {Model, QStringLiteral("/d/other/b.bmp"), QStringLiteral("../other/b.bmp")},
        {QStringLiteral("Blank MS3D"), QStringLiteral("/d/x.png"), QStringLiteral("/d/x.png")},
        {Model, QString::fromUtf8("/d/models/caf\u00e9.png"), QString::fromUtf8("caf\u00e9.png")},
        // Without a byte in the code page: the file name's own bytes.
        {Model, QStringLiteral("/d/models/") + Cyrillic, Text8ToString(Cyrillic.toUtf8())},
        {Model, FileName8::FromBytes("/d/models/\xff.png"), Text8ToString("\xff.png")},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(TextureBoxText(Case.ModelFileName, Case.Chosen), Case.BoxText) << Case.Chosen.toStdString();
}

TEST_F(MainForm, BrowsingForATextureFillsTheBoxAndUpdateStoresIt)
{
    const QString Path = WriteSample();
    Open(Path);
    ClickOn(Node({0, 3, 0}));
    TFrameMaterial *Panel = Form->FrameMaterial;

    Dialogs.FileAnswers.push_back(PathOf(QStringLiteral("maps/skin.tga")));
    Panel->Button_BrowseTexture->click();
    ASSERT_EQ(Dialogs.FileRequests.size(), 2u);
    EXPECT_EQ(Dialogs.FileRequests.back().Folder, TMainForm::SplitFileName(Path).first);
    EXPECT_EQ(Panel->Edit_Texture->text(), QStringLiteral("maps/skin.tga"));
    EXPECT_STRNE(Form->Model()->Materials[0].Texture, "maps/skin.tga");
    Panel->Button_Update->click();
    EXPECT_STREQ(Form->Model()->Materials[0].Texture, "maps/skin.tga");

    // Cancelled, the box keeps its text; a name longer than the field is refused whole.
    Dialogs.FileAnswers.push_back(std::nullopt);
    Panel->Button_BrowseAlphaMap->click();
    Dialogs.FileAnswers.push_back(PathOf(QString(130, u'a')));
    Panel->Button_BrowseAlphaMap->click();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Panel->Edit_AlphaMap->text(), QString());
}

} // namespace
