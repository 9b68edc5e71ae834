// A PNG texture goes into a glTF file, or beside it, with only the chunks of its pixels:
// what glTF ignores (a colour profile, gamma, chromaticities, pixel shape, text) would
// draw the validator's IMAGE_FEATURES_UNSUPPORTED warning or be read by no viewer.

#include "model/unit_MS3D.h"
#include "tests/export/export_models.h"
#include "tests/export/gltf_reading.h"
#include "tests/support/png_chunks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The strip with one material whose texture is the PNG written beside it.
void BuildTextured(TMS3D_Model &Model, const QString &Folder, const QByteArray &Png)
{
    QFile File(Folder + QStringLiteral("/skin.png"));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Png);
    File.close();
    BuildAnimatedStrip(Model);
    Model.Materials.emplace_back(&Model).SetTexture("skin.png");
    Model.NumMaterials = 1;
    for (TMS3D_Group &Group : Model.Groups)
        Group.MaterialIndex = 0;
    Model.FileName = Folder + QStringLiteral("/model.ms3d");
}

QByteArray EmbeddedImage(const QByteArray &Glb)
{
    TGltfReading Reading;
    if (!Reading.ReadGlb(Glb))
        return {};
    const QJsonObject View = Reading.At("bufferViews", Reading.At("images", 0).value(QLatin1String("bufferView")).toInt());
    return Reading.Bin.mid(View.value(QLatin1String("byteOffset")).toInt(), View.value(QLatin1String("byteLength")).toInt());
}

} // namespace

TEST(ExportPng, OnlyThePixelsChunksAreKept)
{
    const QByteArray Profile("any\0\0\x78\x9c\x03\x00\x00\x00\x00\x01", 14);
    const struct
    {
        const char *What;
        QByteArray Png;
        QStringList Chunks;
    } Cases[] = {
        {"a plain PNG", PngWith({}), {"IHDR", "IDAT", "IEND"}},
        {"a colour profile", PngWith({{"iCCP", Profile}}), {"IHDR", "IDAT", "IEND"}},
        {"a profile that does not decompress", PngWithBadProfile(), {"IHDR", "IDAT", "IEND"}},
        {"gamma and chromaticities",
         PngWith({{"gAMA", QByteArray::fromHex("000186a0")}, {"cHRM", QByteArray(32, '\x01')}}), {"IHDR", "IDAT", "IEND"}},
        {"pixels twice as wide as high", PngWith({{"pHYs", QByteArray::fromHex("000000020000000100")}}), {"IHDR", "IDAT", "IEND"}},
        {"text and sRGB", PngWith({{"tEXt", QByteArray("Title\0skin", 10)}, {"sRGB", QByteArray(1, '\0')}}), {"IHDR", "IDAT", "IEND"}},
        {"a transparent colour", PngWith({{"tRNS", QByteArray::fromHex("000000000000")}}), {"IHDR", "tRNS", "IDAT", "IEND"}},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.What);
        QTemporaryDir Dir;
        ASSERT_TRUE(Dir.isValid());
        TMS3D_Model Model;
        BuildTextured(Model, Dir.path(), Case.Png);
        const TExportResult Glb = ExportAs(TExportAs::Glb, Model, Dir.filePath(QStringLiteral("out.glb")));
        ASSERT_EQ(Glb.Error, QString());
        const QByteArray Embedded = EmbeddedImage(Glb.Files.front().Bytes);
        EXPECT_EQ(PngChunkTypes(Embedded), Case.Chunks);
        EXPECT_EQ(QImage::fromData(Embedded).pixel(0, 0), qRgb(255, 0, 0));
        // The .gltf's PNG beside it is the same.
        const TExportResult Gltf = ExportAs(TExportAs::Gltf, Model, Dir.filePath(QStringLiteral("out.gltf")));
        ASSERT_EQ(Gltf.Error, QString());
        int Pngs = 0;
        for (const TExportFile &File : Gltf.Files) {
            if (File.Name.endsWith(QLatin1String(".png"))) {
                ++Pngs;
                EXPECT_EQ(File.Bytes, Embedded);
            }
        }
        EXPECT_EQ(Pngs, 1);
        // Nothing was re-encoded: a plain PNG stays a PNG file's bytes, so no warning.
        for (const TExportWarning &W : Glb.Warnings)
            EXPECT_NE(W.Code, QStringLiteral("texture-converted")) << W.Message.toStdString();
    }
}
