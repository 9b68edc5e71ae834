#include "ui/view3d/unit_TextureFiles.h"
#include "ui/view3d/unit_TgaImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A model folder with the files that texture names point at, sane and hostile.
class TextureFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        QImage Skin(2, 2, QImage::Format_RGB32);
        Skin.fill(QColor(200, 30, 30));
        ASSERT_TRUE(Skin.save(Path("Skin.png")));
        ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("tex")));
        ASSERT_TRUE(Skin.save(Path("tex/Wood.PNG"), "PNG"));
        ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("folder.png")));
        ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.png")).constData(), 0600), 0);
        Write("garbage.png", "this is no image");
        QFile Huge(Path("huge.png"));
        ASSERT_TRUE(Huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(Huge.resize(TextureFileLimit + 1));
        // A 2x2 24-bit TGA, rows stored top first: the format a plugin must be installed for.
        QByteArray Tga(18, '\0');
        Tga[2] = 2;
        Tga[12] = 2;
        Tga[14] = 2;
        Tga[16] = 24;
        Tga[17] = 0x20;
        for (int i = 0; i < 4; ++i)
            Tga.append("\x10\x20\x30", 3); // blue, green, red
        Write("skin.tga", Tga);
    }

    QString Path(const char *Name) const { return Dir.filePath(QString::fromLatin1(Name)); }

    void Write(const char *Name, const QByteArray &Bytes)
    {
        QFile File(Path(Name));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
    }

    QString Resolve(const char *Name) const
    {
        const QString Found = ResolveTextureFile(Dir.path(), QByteArray(Name));
        return Found.isEmpty() ? QString() : QFileInfo(Found).canonicalFilePath();
    }

    QTemporaryDir Dir;
};

TEST_F(TextureFiles, NamesFromWindowsResolveInTheModelFolder)
{
    const QString Skin = QFileInfo(Path("Skin.png")).canonicalFilePath();
    const QString Wood = QFileInfo(Path("tex/Wood.PNG")).canonicalFilePath();
    const struct
    {
        const char *Name;
        QString Expected;
    } Cases[] = {
        {"Skin.png", Skin},
        {"SKIN.PNG", Skin},                 // letter case differs
        {"tex\\wood.png", Wood},            // backslash, and case in the last part
        {"TEX/Wood.PNG", Wood},             // case in the folder
        {".\\tex\\.\\Wood.PNG", Wood},
        {"C:\\Models\\Art\\skin.png", Skin}, // the modeller's absolute path: its file name beside the model
        {"/home/someone/Skin.png", Skin},
        {"/etc/passwd", {}},                // an absolute path is never followed
        {"missing.png", {}},
        {"tex\\missing.png", {}},
        {"", {}},
        {"\\\\", {}},
        {"..", {}},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(Resolve(Case.Name), Case.Expected) << Case.Name;
}

TEST_F(TextureFiles, OnlyRegularImageFilesWithinTheLimitsLoad)
{
    const QImage Png = LoadTextureImage(Path("Skin.png"));
    ASSERT_EQ(Png.size(), QSize(2, 2));
    EXPECT_EQ(Png.pixelColor(1, 1), QColor(200, 30, 30));
    const QImage Tga = LoadTextureImage(Path("skin.tga"));
    ASSERT_EQ(Tga.size(), QSize(2, 2));
    EXPECT_EQ(Tga.pixelColor(0, 0), QColor(0x30, 0x20, 0x10));

    // Each of these is absent, and none may block: a FIFO with no writer would.
    for (const QString &Hostile : {Path("pipe.png"), Path("folder.png"), Path("garbage.png"), Path("huge.png"),
                                   QStringLiteral("/dev/zero"), Path("nothing.png")})
        EXPECT_TRUE(LoadTextureImage(Hostile).isNull()) << Hostile.toStdString();
}

TEST_F(TextureFiles, AHeaderClaimingAHugeImageIsRefusedBeforeDecoding)
{
    // A PNG header for 100000 x 100000 pixels: far more than any texture.
    QImage Small(1, 1, QImage::Format_RGB32);
    Small.fill(Qt::white);
    ASSERT_TRUE(Small.save(Path("claim.png")));
    QFile File(Path("claim.png"));
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    QByteArray Bytes = File.readAll();
    const char Side[4] = {0x00, 0x01, static_cast<char>(0x86), static_cast<char>(0xA0)};
    Bytes.replace(16, 4, Side, 4);
    Bytes.replace(20, 4, Side, 4);
    // The header chunk's checksum must match, or the decoder refuses it for that reason alone.
    uint32_t Crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {
        Crc ^= uint8_t(Bytes[i]);
        for (int Bit = 0; Bit < 8; ++Bit)
            Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
    }
    Crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i)
        Bytes[29 + i] = char(uint8_t(Crc >> (24 - 8 * i)));
    File.seek(0);
    File.write(Bytes);
    File.close();
    EXPECT_TRUE(LoadTextureImage(Path("claim.png")).isNull());
}

// A TGA header for Width x Height pixels of Bits bits, then the pixel bytes.
QByteArray Tga(int Type, int Width, int Height, int Bits, int Descriptor, const QByteArray &Pixels)
{
    QByteArray Bytes(18, '\0');
    Bytes[2] = char(Type);
    Bytes[12] = char(Width);
    Bytes[14] = char(Height);
    Bytes[16] = char(Bits);
    Bytes[17] = char(Descriptor);
    return Bytes + Pixels;
}

TEST(TgaImage, DecodesTheLayoutsModellersWroteAndRefusesBrokenOnes)
{
    const struct
    {
        const char *What;
        QByteArray Data;
        QSize Size;
        QColor First; // the top left pixel
        QColor Last;  // the bottom right pixel
    } Cases[] = {
        {"24 bits, bottom row first", Tga(2, 1, 2, 24, 0, QByteArray("\1\2\3\4\5\6", 6)), {1, 2},
         QColor(6, 5, 4), QColor(3, 2, 1)},
        {"32 bits, run-length, top row first",
         Tga(10, 3, 1, 32, 0x28, QByteArray("\x81\x0a\x14\x1e\x28\x00\x32\x3c\x46\x50", 10)), {3, 1},
         QColor(30, 20, 10, 40), QColor(70, 60, 50, 80)},
        {"8 bits grey", Tga(3, 1, 1, 8, 0, QByteArray("\x63", 1)), {1, 1}, QColor(99, 99, 99), QColor(99, 99, 99)},
        {"16 bits", Tga(2, 1, 1, 16, 0, QByteArray("\xff\x7f", 2)), {1, 1}, QColor(255, 255, 255),
         QColor(255, 255, 255)},
        {"cut short", Tga(2, 1, 2, 24, 0, QByteArray("\1\2\3\4\5", 5)), QSize(0, 0), {}, {}},
        {"a run past the end", Tga(10, 2, 1, 24, 0, QByteArray("\x01\1\2\3", 4)), QSize(0, 0), {}, {}},
        {"colour-mapped", Tga(1, 1, 1, 8, 0, QByteArray("\0", 1)), QSize(0, 0), {}, {}},
        {"no pixels", Tga(2, 0, 1, 24, 0, {}), QSize(0, 0), {}, {}},
        {"no header", QByteArray("\0\0\2", 3), QSize(0, 0), {}, {}},
    };
    for (const auto &Case : Cases) {
        const QImage Image = DecodeTga(Case.Data, 1000);
        ASSERT_EQ(Image.size(), Case.Size) << Case.What;
        if (Image.isNull())
            continue;
        EXPECT_EQ(Image.pixelColor(0, 0), Case.First) << Case.What;
        EXPECT_EQ(Image.pixelColor(Image.width() - 1, Image.height() - 1), Case.Last) << Case.What;
    }
    // More pixels than allowed: refused before anything is decoded.
    EXPECT_TRUE(DecodeTga(Tga(2, 200, 200, 24, 0, QByteArray(120000, '\0')), 1000).isNull());
}

} // namespace
