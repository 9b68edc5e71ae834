#include "import/unit_GltfFolder.h"

#include "import/unit_GltfFile.h"
#include "model/unit_FileName.h"
#include "model/unit_RegularFile.h"

#include <cerrno>

namespace {

[[noreturn]] void Fail(const QString &Message)
{
    throw EGltfError(Message);
}

[[noreturn]] void FailRead(const TRegularFileRead &Read, const QString &Shown, qint64 Cap)
{
    using TFailure = TRegularFileRead::TFailure;
    switch (Read.Failure) {
    case TFailure::None:
    case TFailure::CannotOpen: Fail(QStringLiteral("\"%1\" cannot be read: %2").arg(Shown, SystemReason(Read.Error)));
    case TFailure::NotRegular: Fail(QStringLiteral("\"%1\" is not a regular file").arg(Shown));
    case TFailure::TooLarge:
        Fail(QStringLiteral("\"%1\" holds %2 bytes, more than the %3 a file may hold here").arg(Shown).arg(Read.Size).arg(Cap));
    case TFailure::Outside: Fail(QStringLiteral("\"%1\" is not a file name inside the glTF file's folder").arg(Shown));
    case TFailure::Link: {
        const QString Link = QString::fromUtf8(Read.Link);
        const QString What = Link == Shown ? QStringLiteral("\"%1\" is a link").arg(Shown)
                                           : QStringLiteral("\"%1\" goes through the link \"%2\"").arg(Shown, Link);
        Fail(QStringLiteral("%1, and links are not followed, so that none can lead out of the glTF file's folder").arg(What));
    }
    }
    Fail(Shown);
}

// The checks of the name alone, which say more than the open would.
void CheckName(const QByteArray &RelativeName, const QString &Shown)
{
    if (RelativeName.isEmpty() || RelativeName.contains('\0') || RelativeName.startsWith('/'))
        Fail(QStringLiteral("\"%1\" is not a file name inside the glTF file's folder").arg(Shown));
    for (const QByteArray &Part : RelativeName.split('/')) {
        if (Part == "..")
            Fail(QStringLiteral("\"%1\" climbs out of the glTF file's folder").arg(Shown));
    }
}

} // namespace

int TGltfFolder::Descriptor(const QString &Shown)
{
    if (Fd.Fd < 0) {
        Fd.Fd = OpenFolder(FileName8::ToBytes(Folder));
        if (Fd.Fd < 0)
            Fail(QStringLiteral("\"%1\" cannot be read: %2").arg(Shown, SystemReason(errno)));
    }
    return Fd.Fd;
}

const QByteArray &TGltfFolder::Read(const QByteArray &RelativeName, qint64 Cap)
{
    const QString Shown = QString::fromUtf8(RelativeName);
    if (Folder.isEmpty())
        Fail(QStringLiteral("\"%1\" is a file beside the glTF file, and none may be read here").arg(Shown));
    CheckName(RelativeName, Shown);
    const int At = Descriptor(Shown);
    const TRegularFile File = TRegularFile::OpenInside(At, RelativeName);
    if (!File.IsOpen())
        FailRead(File.Failure(), Shown, Cap);
    const auto Key = std::make_pair(File.Device(), File.Inode());
    const auto Known = Files.find(Key);
    if (Known != Files.end())
        return Known->second;
    TRegularFileRead Read = File.Read(Cap);
    if (Read.Failure != TRegularFileRead::TFailure::None)
        FailRead(Read, Shown, Cap);
    Total += Read.Bytes.size();
    return Files.emplace(Key, std::move(Read.Bytes)).first->second;
}

QByteArray GltfReadInsideFolder(const QString &Folder, const QByteArray &RelativeName, qint64 Cap)
{
    TGltfFolder Files(Folder);
    return Files.Read(RelativeName, Cap);
}

QByteArray GltfReadRegularFile(const QByteArray &Path, const QString &Shown, qint64 Cap, mode_t *Mode)
{
    TRegularFileRead Read = ReadRegularFile(Path, Cap);
    if (Mode)
        *Mode = Read.Mode;
    if (Read.Failure != TRegularFileRead::TFailure::None)
        FailRead(Read, Shown, Cap);
    return std::move(Read.Bytes);
}
