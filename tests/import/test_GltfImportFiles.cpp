// The images an import writes beside the saved model: under the names the import made,
// never through a link, and all of them or none.

#include "import/unit_GltfImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadFile(const QString &Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

} // namespace

TEST(GltfImportFiles, ImagesReplaceLinksAndGoInAllOrNone)
{
    QTemporaryDir Dir;
    const QString Model = Dir.filePath(QStringLiteral("model.ms3d"));
    QFile Secret(Dir.filePath(QStringLiteral("secret")));
    ASSERT_TRUE(Secret.open(QIODevice::WriteOnly));
    Secret.write("someone else's");
    Secret.close();
    ASSERT_EQ(::symlink("secret", QFile::encodeName(Dir.filePath(QStringLiteral("a.png"))).constData()), 0);
    const std::vector<TGltfImage> Images = {{QStringLiteral("a.png"), "first"}, {QStringLiteral("b.png"), "second"}};

    QString Error;
    ASSERT_TRUE(WriteGltfImages(Images, Model, std::nullopt, &Error)) << Error.toStdString();
    EXPECT_FALSE(QFileInfo(Dir.filePath(QStringLiteral("a.png"))).isSymLink());
    EXPECT_EQ(ReadFile(Dir.filePath(QStringLiteral("a.png"))), QByteArray("first"));
    EXPECT_EQ(ReadFile(Secret.fileName()), QByteArray("someone else's"));

    // The second image cannot go in, so the first is not replaced either.
    ASSERT_TRUE(QFile::remove(Dir.filePath(QStringLiteral("b.png"))));
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("b.png")));
    const std::vector<TGltfImage> Again = {{QStringLiteral("a.png"), "new"}, {QStringLiteral("b.png"), "new"}};
    EXPECT_FALSE(WriteGltfImages(Again, Model, std::nullopt, &Error));
    EXPECT_EQ(Error, QStringLiteral("Cannot create file %1: it is a folder, not a regular file").arg(Dir.filePath(QStringLiteral("b.png"))));
    EXPECT_EQ(ReadFile(Dir.filePath(QStringLiteral("a.png"))), QByteArray("first"));
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.png", "secret"}));
}
