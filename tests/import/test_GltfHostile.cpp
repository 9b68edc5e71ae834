// Files built to break the reader: each is refused with a message that says why, and
// nothing is read outside the ranges the file declares or outside its folder.

#include "import/unit_GltfImport.h"

#include "model/unit_MS3D.h"
#include "tests/import/gltf_builder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Set(QJsonObject &Root, const char *Array, int Index, const char *Key, const QJsonValue &Value)
{
    QJsonArray List = Root[QLatin1String(Array)].toArray();
    QJsonObject Object = List[Index].toObject();
    Object[QLatin1String(Key)] = Value;
    List[Index] = Object;
    Root[QLatin1String(Array)] = List;
}

struct TCase
{
    const char *What;
    std::function<void(QJsonObject &)> Break;
    const char *Expected; // part of the message
};

} // namespace

TEST(GltfHostile, BrokenRangesAndGraphsAreRefusedWithTheReason)
{
    const TCase Cases[] = {
        {"a buffer view past its buffer", [](QJsonObject &R) { Set(R, "bufferViews", 0, "byteLength", 100000); },
         "buffer view 0 runs past the end of its buffer"},
        {"an accessor past its view", [](QJsonObject &R) { Set(R, "accessors", 0, "count", 5); },
         "accessor 0 runs past the end of its buffer view"},
        {"a stride shorter than an element", [](QJsonObject &R) { Set(R, "bufferViews", 0, "byteStride", 4); },
         "stride 4 is less than"},
        {"an offset near the top of int", [](QJsonObject &R) { Set(R, "accessors", 0, "byteOffset", 2147483647); },
         "runs past the end of its buffer view"},
        {"an index past the vertices", [](QJsonObject &R) { Set(R, "accessors", 0, "count", 2); },
         "index 2 is past its 2 vertices"},
        {"sparse indices out of order",
         [](QJsonObject &R) {
             Set(R, "accessors", 0, "sparse", QJsonObject{{"count", 4}, {"indices", QJsonObject{{"bufferView", 3}, {"componentType", 5123}}},
                                                          {"values", QJsonObject{{"bufferView", 0}}}});
         },
         "out of order"},
        {"a node loop", [](QJsonObject &R) { Set(R, "nodes", 1, "children", QJsonArray{0}); }, "loop through node"},
        {"a node with two parents", [](QJsonObject &R) { Set(R, "nodes", 2, "children", QJsonArray{1}); },
         "child of more than one node"},
        {"a skin naming no node", [](QJsonObject &R) { Set(R, "skins", 0, "joints", QJsonArray{0, 9}); }, "no node"},
        {"a skin naming a node twice", [](QJsonObject &R) { Set(R, "skins", 0, "joints", QJsonArray{0, 0}); }, "twice"},
        {"a vertex naming a joint the skin lacks", [](QJsonObject &R) { Set(R, "skins", 0, "joints", QJsonArray{0}); },
         "names joint 1 of a skin with 1"},
        {"an absolute file name", [](QJsonObject &R) { Set(R, "buffers", 0, "uri", "/etc/passwd"); },
         "not a file name inside"},
        {"a name climbing out", [](QJsonObject &R) { Set(R, "buffers", 0, "uri", "a/../../x.bin"); }, "climbs out"},
        {"a URL", [](QJsonObject &R) { Set(R, "buffers", 0, "uri", "https://example.com/x.bin"); },
         "not a file beside"},
        {"a buffer shorter than it claims", [](QJsonObject &R) { Set(R, "buffers", 0, "byteLength", 1000000); },
         "claims 1000000 bytes"},
        {"glTF 1.0", [](QJsonObject &R) { R["asset"] = QJsonObject{{"version", "1.0"}}; }, "version 1.0"},
        {"a compressed mesh", [](QJsonObject &R) { R["extensionsRequired"] = QJsonArray{"KHR_draco_mesh_compression"}; },
         "requires the extension"},
        {"an unknown animation", [](QJsonObject &R) { Set(R, "animations", 0, "channels", QJsonArray{QJsonObject{{"sampler", 0}, {"target", QJsonObject{{"node", 2}, {"path", "rotation"}}}}}); },
         "no joint"},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.What);
        TGltfBuilder B = SkinnedStrip();
        B.Finish();
        const QByteArray Data = B.Bin;
        B.Root["buffers"] = QJsonArray{QJsonObject{{"byteLength", int(Data.size())},
                                                   {"uri", QString::fromLatin1("data:;base64," + Data.toBase64())}}};
        Case.Break(B.Root);
        TMS3D_Model Model;
        const TGltfImportResult Result = ImportGltfBytes(B.Gltf(), QDir::tempPath(), Model);
        if (QByteArray(Case.What) == "an unknown animation") {
            // A channel on no joint is left out with a warning, not refused.
            EXPECT_TRUE(Result.Ok);
            ASSERT_FALSE(Result.Warnings.empty());
            EXPECT_TRUE(Result.Warnings[0].Message.contains(QLatin1String(Case.Expected))) << Result.Warnings[0].Message.toStdString();
            continue;
        }
        EXPECT_FALSE(Result.Ok);
        EXPECT_TRUE(Result.Error.contains(QLatin1String(Case.Expected))) << Result.Error.toStdString();
        EXPECT_TRUE(Model.Vertices.empty() && Model.Joints.empty());
    }
}

TEST(GltfHostile, OnlyRegularFilesInsideTheFolderAreRead)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    ASSERT_EQ(mkfifo(QFile::encodeName(Dir.filePath("pipe.bin")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), Dir.filePath("link.bin")));
    // Links that stay inside are not followed either: which file one leads to can change
    // between any check and the read.
    QFile Real(Dir.filePath("real.bin"));
    ASSERT_TRUE(Real.open(QIODevice::WriteOnly));
    Real.close();
    ASSERT_TRUE(QFile::link(QStringLiteral("real.bin"), Dir.filePath("inside.bin")));
    ASSERT_TRUE(QFile::link(QStringLiteral("."), Dir.filePath("here")));
    const struct { const char *Uri; const char *Expected; } Cases[] = {
        {"pipe.bin", "not a regular file"},
        {"link.bin", "\"link.bin\" is a link, and links are not followed"},
        {"inside.bin", "\"inside.bin\" is a link"},
        {"here/real.bin", "\"here/real.bin\" goes through the link \"here\""},
        {"real.bin/x.bin", "Not a directory"},
        {"missing.bin", "No such file"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Uri);
        TGltfBuilder B = SkinnedStrip();
        B.Finish();
        B.Root["buffers"] = QJsonArray{QJsonObject{{"byteLength", int(B.Bin.size())}, {"uri", Case.Uri}}};
        QFile File(Dir.filePath("model.gltf"));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(B.Gltf());
        File.close();
        TMS3D_Model Model;
        const TGltfImportResult Result = ImportGltfFile(File.fileName(), Model);
        EXPECT_FALSE(Result.Ok);
        EXPECT_TRUE(Result.Error.contains(QLatin1String(Case.Expected))) << Result.Error.toStdString();
    }
    // The glTF file itself: a pipe is refused at once, not waited on.
    TMS3D_Model Model;
    EXPECT_TRUE(ImportGltfFile(Dir.filePath("pipe.bin"), Model).Error.contains(QLatin1String("not a regular file")));
}

namespace {

// What this process has read through read() and its kind so far, from /proc: memory and
// timing aside, how often a file was read shows here.
qint64 BytesReadSoFar()
{
    QFile Io(QStringLiteral("/proc/self/io"));
    if (!Io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &Line : Io.readAll().split('\n')) {
        if (Line.startsWith("rchar:"))
            return Line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

void WriteFile(const QString &Path, const QByteArray &Bytes)
{
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    ASSERT_EQ(File.write(Bytes), Bytes.size());
}

QByteArray SmallPng(int Width, int Height)
{
    QImage Image(Width, Height, QImage::Format_RGB32);
    Image.fill(QColor(10, 200, 30));
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "PNG");
    return Bytes;
}

uint32_t Crc32(QByteArrayView Bytes)
{
    uint32_t Crc = 0xffffffffu;
    for (const char C : Bytes) {
        Crc ^= uint8_t(C);
        for (int Bit = 0; Bit < 8; ++Bit)
            Crc = (Crc >> 1) ^ (0xedb88320u & (0u - (Crc & 1u)));
    }
    return ~Crc;
}

// A real PNG whose header claims another size: its few bytes then stand for any number of
// pixels.
QByteArray PngClaiming(int Width, int Height)
{
    QByteArray Png = SmallPng(1, 1);
    qToBigEndian(uint32_t(Width), Png.data() + 16);
    qToBigEndian(uint32_t(Height), Png.data() + 20);
    qToBigEndian(Crc32(QByteArrayView(Png).sliced(12, 17)), Png.data() + 29);
    return Png;
}

// The strip with one material per image, each image on the buffer view Views gives it.
TGltfBuilder WithImages(TGltfBuilder B, const std::vector<int> &Views)
{
    QJsonArray Materials, Textures, Images;
    for (int I = 0; I < int(Views.size()); ++I) {
        Images.append(QJsonObject{{"bufferView", Views[std::size_t(I)]}, {"mimeType", "image/png"}});
        Textures.append(QJsonObject{{"source", I}});
        Materials.append(QJsonObject{{"name", QStringLiteral("m%1").arg(I)},
                                     {"pbrMetallicRoughness", QJsonObject{{"baseColorTexture", QJsonObject{{"index", I}}}}}});
    }
    B.Root["images"] = Images;
    B.Root["textures"] = Textures;
    B.Root["materials"] = Materials;
    return B;
}

} // namespace

// Buffers that name one file, by one name or by several (a hard link, "./"), share one read
// of it, so a file that names a large one many times costs what the large one holds.
TEST(GltfHostile, BuffersNamingOneFileReadItOnce)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    TGltfBuilder B = SkinnedStrip();
    B.Finish();
    const qint64 Size = 8 * 1024 * 1024;
    WriteFile(Dir.filePath("big.bin"), B.Bin + QByteArray(qsizetype(Size) - B.Bin.size(), '\0'));
    ASSERT_TRUE(::link(QFile::encodeName(Dir.filePath("big.bin")).constData(), QFile::encodeName(Dir.filePath("same.bin")).constData()) == 0);
    QJsonArray Buffers, Views = B.Root["bufferViews"].toArray();
    const char *Names[] = {"big.bin", "./big.bin", "same.bin"};
    for (int V = 0; V < int(Views.size()); ++V) {
        Buffers.append(QJsonObject{{"byteLength", int(Size)}, {"uri", Names[V % 3]}});
        QJsonObject View = Views[V].toObject();
        View["buffer"] = V;
        Views[V] = View;
    }
    ASSERT_GE(Buffers.size(), 6);
    B.Root["buffers"] = Buffers;
    B.Root["bufferViews"] = Views;
    WriteFile(Dir.filePath("model.gltf"), B.Gltf());
    TMS3D_Model Model;
    const qint64 Before = BytesReadSoFar();
    ASSERT_GE(Before, 0);
    const TGltfImportResult Result = ImportGltfFile(Dir.filePath("model.gltf"), Model);
    const qint64 Read = BytesReadSoFar() - Before;
    ASSERT_TRUE(Result.Ok) << Result.Error.toStdString();
    EXPECT_EQ(Model.Vertices.size(), 4u);
    EXPECT_LT(Read, 2 * Size) << Read << " bytes read for " << Buffers.size() << " buffers on one file";
}

// Images are images, of a size the import's budget allows: a PNG's signature alone does
// not make one, nor do a few bytes that claim billions of pixels.
TEST(GltfHostile, EachImageIsCheckedBeforeItIsKept)
{
    const struct { const char *What; QByteArray Bytes; const char *Expected; } Cases[] = {
        {"a PNG", SmallPng(4, 4), nullptr},
        {"a PNG's signature, then no image", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x'), "no image this program reads"},
        {"a PNG claiming 60,000 x 60,000 pixels", PngClaiming(60000, 60000), "is left out: its images would hold more than"},
        {"no image at all", QByteArray(64, 'x'), "no image this program reads"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.What);
        TGltfBuilder B = SkinnedStrip();
        const int View = B.View(Case.Bytes);
        B = WithImages(B, {View});
        TMS3D_Model Model;
        const TGltfImportResult Result = ImportGltfBytes(B.Glb(), {}, Model);
        ASSERT_TRUE(Result.Ok) << Result.Error.toStdString();
        if (!Case.Expected) {
            ASSERT_EQ(Result.Images.size(), 1u) << (Result.Warnings.empty() ? "" : Result.Warnings[0].Message.toStdString());
            EXPECT_EQ(Result.Images[0].Png, Case.Bytes);
            continue;
        }
        EXPECT_TRUE(Result.Images.empty());
        ASSERT_FALSE(Result.Warnings.empty());
        EXPECT_EQ(Result.Warnings[0].Code, QStringLiteral("texture-lost"));
        EXPECT_TRUE(Result.Warnings[0].Message.contains(QLatin1String(Case.Expected))) << Result.Warnings[0].Message.toStdString();
    }
}

// 128 images on one large buffer view: those on the very same bytes are one PNG; those on
// views that overlap it keep to what the file's size allows, the rest lost with the reason.
TEST(GltfHostile, ManyImagesOnOneLargeViewStayWithinTheBudget)
{
    const qsizetype Size = 2 * 1024 * 1024;
    const QByteArray Png = SmallPng(16, 16);
    TGltfBuilder B = SkinnedStrip();
    const int Whole = B.View(Png + QByteArray(Size - Png.size(), '\0'));
    const int Offset = B.Root["bufferViews"].toArray()[Whole].toObject()["byteOffset"].toInt();
    std::vector<int> Views(64, Whole);
    for (int I = 1; Views.size() < 128; ++I)
        Views.push_back(B.Append("bufferViews", {{"buffer", 0}, {"byteOffset", Offset}, {"byteLength", int(Size) - 4 * I}}));
    B = WithImages(B, Views);
    const QByteArray File = B.Glb();
    TMS3D_Model Model;
    const TGltfImportResult Result = ImportGltfBytes(File, {}, Model);
    ASSERT_TRUE(Result.Ok) << Result.Error.toStdString();
    qint64 Kept = 0;
    for (const TGltfImage &Image : Result.Images)
        Kept += Image.Png.size();
    // 64 MiB, and eight times the file's own bytes: what a file of PNGs made from JPEGs needs.
    EXPECT_LE(Kept, 64 * 1024 * 1024 + 8 * File.size());
    EXPECT_GT(Result.Images.size(), 1u);
    for (int M = 1; M < 64; ++M)
        EXPECT_EQ(TMS3D_FieldText(Model.Materials[std::size_t(M)].Texture), TMS3D_FieldText(Model.Materials[0].Texture));
    const auto Lost = std::count_if(Result.Warnings.begin(), Result.Warnings.end(), [](const TGltfWarning &W) {
        return W.Code == QLatin1String("texture-lost") && W.Message.contains(QLatin1String("is left out"));
    });
    EXPECT_GT(Lost, 0);
    EXPECT_EQ(Lost + qsizetype(Result.Images.size()), 65);
}
