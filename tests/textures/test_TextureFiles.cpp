#include "model/unit_FileName.h"
#include "textures/unit_TextureFiles.h"
#include "textures/unit_TgaImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <fstream>
#include <functional>
#include <string>

namespace {

QByteArray ReadAll(const QString &Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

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

    QString Path(const char *Name) const { return Dir.filePath(QString::fromUtf8(Name)); }

    // Name is the file's bytes, relative to the model folder.
    void Write(const char *Name, const QByteArray &Bytes)
    {
        const QByteArray Target = QFile::encodeName(Dir.path()) + '/' + Name;
        const int Fd = ::open(Target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(Fd, 0) << Target.toStdString();
        const bool Written = ::write(Fd, Bytes.constData(), std::size_t(Bytes.size())) == Bytes.size();
        ::close(Fd);
        ASSERT_TRUE(Written) << Target.toStdString();
    }

    // The file Name resolves to from Folder (by default the model folder), with every link
    // followed; empty when none. Names are bytes: a file's may not be UTF-8.
    QString Resolve(const char *Name, const QString &Folder = {}) const
    {
        return Real(ResolveTextureFile(Folder.isEmpty() ? Dir.path() : Folder, QByteArray(Name)));
    }

    // A name's exact bytes, for comparing and printing.
    static std::string Bytes(const QString &Name) { return FileName8::ToBytes(Name).toStdString(); }

    static QString Real(const QString &Path)
    {
        if (Path.isEmpty())
            return {};
        char *Found = ::realpath(FileName8::ToBytes(Path).constData(), nullptr);
        const QString Result = Found ? FileName8::FromBytes(Found) : QString();
        std::free(Found);
        return Result;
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

TEST_F(TextureFiles, NamesNeverLeaveTheModelFolder)
{
    // The model sits two folders down; beside its folder are files it must not reach, and
    // in it a link to a folder elsewhere, whose parent holds another.
    QDir Top(Dir.path());
    ASSERT_TRUE(Top.mkpath(QStringLiteral("models/car/tex")));
    ASSERT_TRUE(Top.mkpath(QStringLiteral("elsewhere/deep")));
    Write("models/car/Skin.png", ReadAll(Path("Skin.png")));
    Write("models/secret.png", ReadAll(Path("Skin.png")));
    Write("elsewhere/secret.png", ReadAll(Path("Skin.png")));
    ASSERT_EQ(::symlink(QFile::encodeName(Path("elsewhere/deep")).constData(),
                        QFile::encodeName(Path("models/car/door")).constData()),
              0);
    const QString Car = Path("models/car");
    const QString Skin = Real(Path("models/car/Skin.png"));
    const struct
    {
        const char *Name;
        QString Expected;
    } Cases[] = {
        {"../secret.png", {}},
        {"..\\..\\..\\..\\..\\..\\..\\..\\etc\\passwd", {}},
        {"tex/../../secret.png", {}},
        {"door/../secret.png", {}},  // the link's parent is not the model folder's
        {"tex/../Skin.png", Skin},    // climbs back before it leaves
        {"../car/SKIN.png", Skin},    // leaves, so only its file name is looked for beside the model
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(Bytes(Resolve(Case.Name, Car)), Bytes(Case.Expected)) << Case.Name;
}

TEST_F(TextureFiles, NamesBeyondAsciiResolveThroughTheCodePageOrAsTheyAre)
{
    // File names in the system's UTF-8, and one in Latin-1 bytes, as an old copy left it.
    Write("\xE2\x82\xACuro.png", ReadAll(Path("Skin.png")));
    Write("\xC3\x9C" "ber.png", ReadAll(Path("Skin.png")));
    Write("L\xE4tin.png", ReadAll(Path("Skin.png")));
    const QString Euro = Real(Path("\xE2\x82\xACuro.png"));
    const QString Uber = Real(Path("\xC3\x9C" "ber.png"));
    const QString Latin = Real(FileName8::FromBytes(QFile::encodeName(Dir.path()) + "/L\xE4tin.png"));
    ASSERT_FALSE(Latin.isEmpty());
    const struct
    {
        const char *Name;
        QString Expected;
    } Cases[] = {
        {"\x80uro.png", Euro},                  // the code page's euro sign
        {"\xE2\x82\xACuro.png", Euro},          // a name the model holds in UTF-8
        {"\xDC" "ber.png", Uber},
        {"\xFC" "BER.PNG", Uber},                 // letter case differs beyond ASCII too
        {"tex\\..\\\xDC" "ber.png", Uber},
        {"L\xE4tin.png", Latin},                // the bytes as they are
        {"C:\\art\\L\xE4tin.png", Latin},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(Bytes(Resolve(Case.Name)), Bytes(Case.Expected)) << QByteArray(Case.Name).toHex().toStdString();
    EXPECT_FALSE(LoadTextureImage(ResolveTextureFile(Dir.path(), "L\xE4tin.png")).isNull());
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

// A colour-mapped TGA: Entries map entries of EntryBits bits, the first numbered First,
// then the pixel bytes (indices of Bits bits, or run-length packets of them).
QByteArray MappedTga(int Type, int Width, int Height, int Bits, int Descriptor, int EntryBits, int First,
                     const QByteArray &Map, const QByteArray &Pixels, const QByteArray &Id = {})
{
    QByteArray Bytes = Tga(Type, Width, Height, Bits, Descriptor, {});
    const int Entries = Map.size() / ((EntryBits + 7) / 8);
    Bytes[0] = char(Id.size());
    Bytes[1] = 1;
    Bytes[3] = char(First);
    Bytes[5] = char(Entries);
    Bytes[7] = char(EntryBits);
    return Bytes + Id + Map + Pixels;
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
        {"colour-mapped without a map", Tga(1, 1, 1, 8, 0, QByteArray("\0", 1)), QSize(0, 0), {}, {}},
        {"16 bit indices", MappedTga(1, 2, 1, 16, 0, 24, 0, QByteArray("\1\2\3\4\5\6", 6), QByteArray("\1\0\0\0", 4)),
         {2, 1}, QColor(6, 5, 4), QColor(3, 2, 1)},
        {"an index past the map", MappedTga(1, 2, 1, 8, 0, 24, 0, QByteArray("\1\2\3", 3), QByteArray("\0\1", 2)),
         QSize(0, 0), {}, {}},
        {"an index before the map's first entry",
         MappedTga(9, 2, 1, 8, 0, 24, 3, QByteArray("\1\2\3", 3), QByteArray("\x81\2", 2)), QSize(0, 0), {}, {}},
        {"a map cut short", MappedTga(1, 1, 1, 8, 0, 32, 0, QByteArray("\1\2\3", 3), {}), QSize(0, 0), {}, {}},
        {"a map of 8 bit entries", MappedTga(1, 1, 1, 8, 0, 8, 0, QByteArray("\1", 1), QByteArray("\0", 1)),
         QSize(0, 0), {}, {}},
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

// Runs ImageMagick's convert; its error output when it fails.
QString RunConvert(const QString &Convert, const QStringList &Arguments)
{
    QProcess Process;
    Process.start(Convert, Arguments);
    if (!Process.waitForFinished(120000) || Process.exitStatus() != QProcess::NormalExit || Process.exitCode() != 0)
        return QStringLiteral("convert %1 failed: %2")
            .arg(Arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(Process.readAllStandardError()));
    return {};
}

TEST(TgaImage, ColourMappedImagesDecodeAsImageMagickDecodesThem)
{
    const QString Convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (Convert.isEmpty())
        GTEST_SKIP() << "needs ImageMagick's convert (Debian package imagemagick)";
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QByteArray Two24("\x10\x20\x30\x40\x50\x60", 6);
    const QStringList Plasma = {QStringLiteral("-size"), QStringLiteral("37x9"), QStringLiteral("-seed"),
                                QStringLiteral("3"),     QStringLiteral("plasma:"), QStringLiteral("-colors"),
                                QStringLiteral("50"),    QStringLiteral("-type"),   QStringLiteral("Palette")};
    const struct
    {
        const char *What;
        QStringList Written; // convert's arguments that write the image, else
        QByteArray Bytes;    // the image as made here
    } Cases[] = {
        {"written by ImageMagick", Plasma, {}},
        {"written by ImageMagick, run-length", Plasma + QStringList{QStringLiteral("-compress"), QStringLiteral("RLE")},
         {}},
        {"written by ImageMagick, runs of 128 pixels",
         {QStringLiteral("-size"), QStringLiteral("300x3"), QStringLiteral("xc:red"), QStringLiteral("-fill"),
          QStringLiteral("blue"), QStringLiteral("-draw"), QStringLiteral("rectangle 100,0 299,1"),
          QStringLiteral("-type"), QStringLiteral("Palette"), QStringLiteral("-compress"), QStringLiteral("RLE")},
         {}},
        {"15 bit entries", {}, MappedTga(1, 2, 2, 8, 0, 15, 0, QByteArray("\x1f\x00\xe0\x03\x00\x7c", 6),
                                         QByteArray("\0\1\2\1", 4))},
        {"16 bit entries, attribute bit set", {},
         MappedTga(1, 3, 1, 8, 0, 16, 0, QByteArray("\x1f\x80\xe0\x83\x21\x04", 6), QByteArray("\0\1\2", 3))},
        {"32 bit entries", {},
         MappedTga(1, 2, 1, 8, 8, 32, 0, QByteArray("\1\2\3\4\5\6\7\x80", 8), QByteArray("\1\0", 2))},
        {"the first entry numbered 5", {}, MappedTga(1, 2, 1, 8, 0, 24, 5, Two24, QByteArray("\6\5", 2))},
        {"right to left", {}, MappedTga(1, 2, 2, 8, 0x10, 24, 0, Two24, QByteArray("\0\1\1\1", 4))},
        {"top row first, after an image id", {},
         MappedTga(1, 1, 3, 8, 0x20, 24, 0, Two24, QByteArray("\1\0\1", 3), QByteArray("id!", 3))},
        {"a run across rows", {}, MappedTga(9, 3, 2, 8, 0x20, 24, 0, Two24, QByteArray("\x83\1\x01\0\1", 5))},
    };
    int Number = 0;
    for (const auto &Case : Cases) {
        const QString Tga = Dir.filePath(QStringLiteral("%1.tga").arg(++Number));
        const QString Rgba = Dir.filePath(QStringLiteral("%1.rgba").arg(Number));
        if (Case.Written.isEmpty()) {
            QFile File(Tga);
            ASSERT_TRUE(File.open(QIODevice::WriteOnly));
            File.write(Case.Bytes);
        } else {
            const QString Failed = RunConvert(Convert, Case.Written + QStringList{QStringLiteral("tga:") + Tga});
            ASSERT_TRUE(Failed.isEmpty()) << Failed.toStdString();
        }
        const QByteArray Data = ReadAll(Tga);
        ASSERT_TRUE(Data.size() > 2 && (Data[2] == 1 || Data[2] == 9)) << Case.What << ": not colour-mapped";
        // ImageMagick keeps a TGA's row and column order as an orientation tag;
        // -auto-orient applies it, as the format means it to be shown.
        const QString Failed =
            RunConvert(Convert, {QStringLiteral("tga:") + Tga, QStringLiteral("-auto-orient"), QStringLiteral("-depth"),
                                 QStringLiteral("8"), QStringLiteral("rgba:") + Rgba});
        ASSERT_TRUE(Failed.isEmpty()) << Failed.toStdString();
        const QByteArray Expected = ReadAll(Rgba);

        const QImage Image = DecodeTga(Data, 1000000);
        ASSERT_FALSE(Image.isNull()) << Case.What;
        ASSERT_EQ(Expected.size(), qsizetype(Image.width()) * Image.height() * 4) << Case.What;
        for (int Y = 0; Y < Image.height(); ++Y) {
            const QByteArray Row(reinterpret_cast<const char *>(Image.constScanLine(Y)), Image.width() * 4);
            const QByteArray Want = Expected.mid(qsizetype(Y) * Image.width() * 4, Image.width() * 4);
            ASSERT_EQ(Row.toHex(' ').toStdString(), Want.toHex(' ').toStdString()) << Case.What << ", row " << Y;
        }
    }
}

// How far the peak memory of this process rises while Run runs, in bytes; -1 when the
// system does not let the peak be reset.
qint64 PeakRise(const std::function<void()> &Run)
{
    const auto Status = [](const char *Field) {
        std::ifstream File("/proc/self/status");
        std::string Line;
        const std::string Key = std::string(Field) + ":";
        while (std::getline(File, Line))
            if (Line.rfind(Key, 0) == 0)
                return qint64(std::stoll(Line.substr(Key.size()))) * 1024;
        return qint64(-1);
    };
    {
        // Writing 5 here starts the peak over from the current size.
        std::ofstream Reset("/proc/self/clear_refs");
        if (!(Reset << "5" << std::flush))
            return -1;
    }
    const qint64 Before = Status("VmRSS");
    Run();
    const qint64 Peak = Status("VmHWM");
    return Before < 0 || Peak < 0 ? -1 : Peak - Before;
}

TEST(TgaImage, DecodingTakesNoMoreMemoryThanTheImageTheDataFills)
{
    constexpr int Side = 8192;
    const auto Claim = [](int Type, int Bits, const QByteArray &Rest) {
        QByteArray Bytes = Tga(Type, 0, 0, Bits, 0, Rest);
        Bytes[12] = Bytes[14] = char(Side & 255);
        Bytes[13] = Bytes[15] = char(Side >> 8);
        return Bytes;
    };
    // A real run-length image of one colour: 2048 x 2048 grey pixels in 64 KB of packets.
    QByteArray Packets;
    for (int i = 0; i < 2048 * 2048 / 128; ++i)
        Packets.append("\xff\x80", 2);
    QByteArray Flat = Tga(11, 0, 0, 8, 0, Packets);
    Flat[13] = Flat[15] = char(2048 >> 8);
    const qint64 FlatBytes = qint64(2048) * 2048 * 4;
    const struct
    {
        const char *What;
        QByteArray Data;
        bool Decodes;
        qint64 Allowed; // bytes the peak may rise by
    } Cases[] = {
        {"23 bytes claiming 8192 x 8192 run-length pixels", Claim(10, 24, QByteArray("\x81\1\2\3\4", 5)), false,
         16 << 20},
        {"18 bytes claiming 8192 x 8192 pixels", Claim(2, 32, {}), false, 16 << 20},
        {"a map and a few indices claiming 8192 x 8192 pixels",
         [&] {
             QByteArray Bytes = Claim(9, 8, QByteArray("\x10\x20\x30\xff\0", 5));
             Bytes[1] = 1;
             Bytes[5] = 1;
             Bytes[7] = 24;
             return Bytes;
         }(),
         false, 16 << 20},
        {"2048 x 2048 grey pixels in runs", Flat, true, FlatBytes + FlatBytes / 4},
    };
    for (const auto &Case : Cases) {
        QImage Image;
        const qint64 Rise = PeakRise([&] { Image = DecodeTga(Case.Data, qint64(Side) * Side); });
        if (Rise < 0)
            GTEST_SKIP() << "this system does not let a test reset its peak memory (/proc/self/clear_refs)";
        EXPECT_EQ(!Image.isNull(), Case.Decodes) << Case.What;
        EXPECT_LE(Rise, Case.Allowed) << Case.What;
        if (Case.Decodes) {
            EXPECT_EQ(Image.pixelColor(2047, 2047), QColor(0x80, 0x80, 0x80)) << Case.What;
        }
    }
}

} // namespace
