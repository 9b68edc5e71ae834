// Imports raced by another user on the same machine: the owner of the glTF file's folder
// may change its entries at any moment, and root must still read nothing but what the
// folder holds. Only root can race a second user, so these skip otherwise.

#include "import/unit_GltfImport.h"

#include "model/unit_MS3D.h"
#include "tests/import/gltf_builder.h"
#include "tests/support/racing_user.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteBytes(const QByteArray &Path, const QByteArray &Bytes, mode_t Mode)
{
    QFile File(QFile::decodeName(Path));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
    File.close();
    ASSERT_EQ(::chmod(Path.constData(), Mode), 0);
}

} // namespace

// The folder's owner swaps the buffer's name between a file of their own and a link to a
// file only root may read, over and over, while root imports. Whatever the timing, no
// model ever holds the root-only file's bytes.
TEST(GltfRaces, ASwappedLinkNeverHandsOverARootOnlyFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to race a second user (uid 65534)";
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const auto Path = [&](const char *Name) { return QFile::encodeName(Dir.filePath(QString::fromLatin1(Name))); };
    ASSERT_EQ(::chmod(Path(""), 0755), 0);
    ASSERT_EQ(::mkdir(Path("root"), 0700), 0);
    ASSERT_EQ(::mkdir(Path("user"), 0755), 0);
    ASSERT_EQ(::chown(Path("user"), Nobody, Nobody), 0);

    TGltfBuilder B = SkinnedStrip();
    B.Finish();
    // The secret has the buffer's layout, so that a read of it imports; its positions (the
    // first view) are all a value the real file never holds.
    QByteArray Secret = B.Bin;
    const float Marker = 7777.0f;
    for (int At = 0; At < 48; At += 4)
        std::memcpy(Secret.data() + At, &Marker, 4);
    WriteBytes(Path("root/secret.bin"), Secret, 0600);
    WriteBytes(Path("user/data.bin"), B.Bin, 0644);
    ASSERT_EQ(::symlink(Path("root/secret.bin").constData(), Path("user/other.bin").constData()), 0);
    ASSERT_EQ(::lchown(Path("user/data.bin"), Nobody, Nobody), 0);
    ASSERT_EQ(::lchown(Path("user/other.bin"), Nobody, Nobody), 0);
    B.Root["buffers"] = QJsonArray{QJsonObject{{"byteLength", int(B.Bin.size())}, {"uri", "data.bin"}}};
    WriteBytes(Path("user/model.gltf"), B.Gltf(), 0644);

    const QByteArray Data = Path("user/data.bin"), Other = Path("user/other.bin");
    TRacingUser Swapper([&] {
        ::renameat2(AT_FDCWD, Data.constData(), AT_FDCWD, Other.constData(), RENAME_EXCHANGE);
        return false;
    });
    int Leaked = 0; // imports that read the secret
    for (int Import = 0; Import < 1000; ++Import) {
        TMS3D_Model Model;
        ImportGltfFile(Dir.filePath(QStringLiteral("user/model.gltf")), Model);
        Leaked += std::any_of(Model.Vertices.begin(), Model.Vertices.end(),
                              [&](const TMS3D_Vertex &V) { return V.Position[0] > Marker / 2; });
    }
    EXPECT_FALSE(Swapper.GotIn());
    EXPECT_EQ(Leaked, 0);
}
