// Real model files written by other tools: loading and saving without edits gives the
// same bytes, except that each material's alpha components take its transparency.

#include "model_io.h"
#include "tests/support/fixture_files.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Reads a little-endian 16-bit number; the caller must have checked that both bytes exist. The
// casts to uint8_t matter where char is signed: without them the bytes FF 00 would give FFFF
// instead of 00FF.
uint16_t U16At(const QByteArray &B, qsizetype At)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(B[At]) | (static_cast<uint8_t>(B[At + 1]) << 8));
}

// Walks the file on its own to the materials and patches their alphas, or gives
// nothing when the file ends before that.
std::optional<QByteArray> WithAlphasFromTransparency(QByteArray File)
{
    // Skips the ten id bytes and the four version bytes, which are not checked here.
    qsizetype At = 14;
    const auto Fits = [&](qsizetype N) { return At + N <= File.size(); };
    if (!Fits(2))
        return std::nullopt;
    // The jump may land past the end when the count promises more records than the file has. The
    // next Fits call catches that before anything is read.
    At += 2 + 15 * qsizetype(U16At(File, At));
    if (!Fits(2))
        return std::nullopt;
    At += 2 + 70 * qsizetype(U16At(File, At));
    if (!Fits(2))
        return std::nullopt;
    const int Groups = U16At(File, At);
    At += 2;
    for (int G = 0; G < Groups; ++G) {
        if (!Fits(35))
            return std::nullopt;
        // The triangle count sits at offset 33, after the flags byte and the 32-byte name. Two
        // indices give 35 + 4 + 1 = 40 bytes.
        At += 35 + 2 * qsizetype(U16At(File, At + 33)) + 1;
    }
    if (!Fits(2))
        return std::nullopt;
    const int Materials = U16At(File, At);
    At += 2;
    for (int M = 0; M < Materials; ++M, At += 361) {
        if (!Fits(361))
            return std::nullopt;
        // Transparency follows the name (32), four colours (64) and shininess (4). The alphas it
        // overwrites are at 44, 60, 76 and 92 in the record, and equal lengths keep later offsets
        // valid.
        const QByteArray Transparency = File.mid(At + 100, 4);
        for (int Colour = 0; Colour < 4; ++Colour)
            File.replace(At + 32 + 16 * Colour + 12, 4, Transparency);
    }
    return File;
}

} // namespace

TEST(Fixtures, RealFilesRoundTrip)
{
    const QDir Folder = FixtureFolder();
    const QStringList Names = FixtureNames();
    if (Names.isEmpty())
        GTEST_SKIP() << "no real model files in " << TESSARIN_FIXTURES_DIR;

    for (const QString &Name : Names) {
        SCOPED_TRACE(Name.toStdString());
        QFile File(Folder.filePath(Name));
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        const QByteArray Original = File.readAll();

        TMS3D_Model Model;
        Model.LoadFromFile(Folder.filePath(Name));
        const QByteArray Saved = SaveBytes(Model);
        switch (Model.LastLoad.Status) {
        case TMS3D_LoadResult::TStatus::Accepted:
            // If the walk gives up on a file the loader accepted, the fallback text cannot equal
            // the saved bytes, so the disagreement fails the test.
            EXPECT_EQ(Saved, WithAlphasFromTransparency(Original).value_or("unreadable"));
            break;
        case TMS3D_LoadResult::TStatus::Refused:
            EXPECT_EQ(Saved, Original.left(14) + BlankFile().mid(14));
            break;
        // The saved bytes may differ from the damaged original, so the check is for stability:
        // loading them and saving again must change nothing.
        default: {
            // A damaged file keeps everything up to where its data ended.
            const qsizetype End = Model.LastLoad.EndOffset;
            EXPECT_EQ(End, Original.size());
            TMS3D_Model Again;
            LoadBytes(Again, Saved);
            EXPECT_EQ(SaveBytes(Again), Saved);
            break;
        }
        }
    }
}

TEST(Fixtures, KnownFilesAreReadAsTheyAre)
{
    const QDir Folder = FixtureFolder();
    // One known file stands for the whole set; without it the test is skipped.
    if (!Folder.exists("assimp_Wuson.ms3d"))
        GTEST_SKIP() << "no real model files in " << TESSARIN_FIXTURES_DIR;
    using TStatus = TMS3D_LoadResult::TStatus;
    struct TCase
    {
        const char *Name;
        TStatus Status;
        int Vertices;
    };
    // A vertex count of -1 means that only the load status is checked.
    for (const TCase &Case : {TCase{"assimp_Wuson.ms3d", TStatus::Accepted, 2117},
                              TCase{"hg3_svnbridge_small_box.ms3d", TStatus::Refused, 0},
                              TCase{"assimp_Wuson_oldblob_crlf_damaged.ms3d", TStatus::CutShort, -1}}) {
        TMS3D_Model Model;
        Model.LoadFromFile(Folder.filePath(Case.Name));
        EXPECT_EQ(Model.LastLoad.Status, Case.Status) << Case.Name;
        if (Case.Vertices >= 0) {
            EXPECT_EQ(Model.NumVertices, Case.Vertices) << Case.Name;
        }
    }
    TMS3D_Model Wuson;
    Wuson.LoadFromFile(Folder.filePath("assimp_Wuson.ms3d"));
    // The data after the last joint has to come through whole under the default trailing limit,
    // which this test leaves untouched.
    EXPECT_EQ(Wuson.TrailingBytes.size(), 29682);
}
