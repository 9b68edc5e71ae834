// File, Import…: a glTF model in the window as if opened, its warnings shown once, and
// the first save proposing NAME.ms3d and writing the images the glTF file held inside.

#include "document/unit_Document.h"
#include "tests/import/gltf_builder.h"
#include "tests/ui/support_WindowTest.h"
#include "ui/unit_GltfImportCommand.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QImage>

namespace {

class GltfImportWindow : public TWindowTest
{
protected:
    // The skinned strip, its material textured with a PNG inside the file.
    QString WriteStrip()
    {
        TGltfBuilder B = SkinnedStrip();
        QImage Image(2, 2, QImage::Format_RGB32);
        Image.fill(Qt::green);
        QByteArray Png;
        QBuffer Buffer(&Png);
        Buffer.open(QIODevice::WriteOnly);
        Image.save(&Buffer, "PNG");
        B.Append("images", {{"bufferView", B.View(Png)}, {"mimeType", "image/png"}});
        B.Append("textures", {{"source", 0}});
        QJsonArray Materials = B.Root["materials"].toArray();
        QJsonObject Red = Materials[0].toObject();
        QJsonObject Pbr = Red["pbrMetallicRoughness"].toObject();
        Pbr["baseColorTexture"] = QJsonObject{{"index", 0}};
        Red["pbrMetallicRoughness"] = Pbr;
        Materials[0] = Red;
        B.Root["materials"] = Materials;
        QFile File(Dir.filePath("strip.glb"));
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(B.Glb());
        return File.fileName();
    }
};

} // namespace

TEST_F(GltfImportWindow, ImportsAsAnOpenAndSavesBesideIt)
{
    const QString Name = WriteStrip();
    Dialogs.FileAnswers.push_back(Name);
    Form->ImportCommand->MenuItem_Import->trigger();
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_TRUE(Form->windowTitle().endsWith(QStringLiteral("strip.glb")));
    EXPECT_EQ(Form->Model()->Vertices.size(), 4u);
    EXPECT_EQ(Form->Model()->Joints.size(), 2u);
    EXPECT_TRUE(Form->Modified());
    ASSERT_EQ(Dialogs.Warnings.size(), 1u);
    EXPECT_TRUE(Dialogs.Warnings[0].Text.contains(QStringLiteral("texture-written: material 0")));
    EXPECT_STREQ(Form->Model()->Materials[0].Texture, "red.png");

    // Another import asks about the unsaved model first; Cancel leaves everything.
    Dialogs.PromptAnswers.push_back(TSaveAnswer::Cancel);
    Form->ImportCommand->MenuItem_Import->trigger();
    EXPECT_EQ(Dialogs.FileRequests.size(), 1u);

    Dialogs.FileAnswers.push_back(Dir.filePath("strip.ms3d"));
    Form->MenuItem_SaveMS3DFile->trigger();
    EXPECT_EQ(Dialogs.FileRequests.back().FileName, QStringLiteral("strip.ms3d"));
    EXPECT_FALSE(Form->Modified());
    EXPECT_TRUE(QImage(Dir.filePath("red.png")).pixelColor(0, 0) == QColor(Qt::green));
    EXPECT_EQ(Dialogs.Warnings.size(), 1u);
}

TEST_F(GltfImportWindow, AFileThatCannotBeImportedChangesNothing)
{
    QFile File(Dir.filePath("broken.gltf"));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(R"({"asset": {"version": "2.0"}, "nodes": [{"children": [0]}]})");
    File.close();
    const QString Before = Form->windowTitle();
    Dialogs.FileAnswers.push_back(File.fileName());
    Form->ImportCommand->MenuItem_Import->trigger();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_TRUE(Dialogs.Errors[0].Text.contains(QStringLiteral("Cannot import file"))) << Dialogs.Errors[0].Text.toStdString();
    EXPECT_EQ(Form->windowTitle(), Before);
    EXPECT_FALSE(Form->Modified());
}
