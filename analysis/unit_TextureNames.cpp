#include "analysis/unit_TextureNames.h"

#include "model/unit_FileName.h"
#include "text/unit_Text8.h"

#include <QByteArrayList>

#include <sys/stat.h>

namespace {

// The entry of Folder named Part: as written, or else the entry whose name differs from it
// only in letter case; empty when none.
QByteArray FindEntry(TFolderListings &Listings, const QByteArray &Folder, const QByteArray &Part)
{
    const QByteArray Exact = Folder + '/' + Part;
    struct stat Info = {};
    if (::stat(Exact.constData(), &Info) == 0)
        return Exact;
    const QByteArray Match = Listings.CaseInsensitiveEntry(Folder, Part);
    return Match.isEmpty() ? QByteArray() : Folder + '/' + Match;
}

// Follows Parts (no "." or ".." among them) from Folder; empty when a part is missing or
// the end is a folder, which is never a texture.
QByteArray WalkFolder(TFolderListings &Listings, const QByteArray &Folder, const QByteArrayList &Parts)
{
    QByteArray Path = Folder;
    for (const QByteArray &Part : Parts) {
        Path = FindEntry(Listings, Path, Part);
        if (Path.isEmpty())
            return {};
    }
    struct stat Info = {};
    return ::stat(Path.constData(), &Info) == 0 && S_ISDIR(Info.st_mode) ? QByteArray() : Path;
}

// The parts of a relative name with each "." dropped and each ".." taking back the part
// before it; false when a ".." would climb above the folder the name starts in.
//
// Only the name as written is judged, so a ".." is settled here and never walked: after a
// symbolic link it would lead into the link target's parent. Links that are inside the
// model's folder are followed all the same: whoever owns the folder put them there, while
// the name comes from the model file, which anyone may have written.
bool StayInside(const QByteArrayList &Parts, QByteArrayList &Clean)
{
    Clean.clear();
    for (const QByteArray &Part : Parts) {
        if (Part == ".")
            continue;
        if (Part != "..") {
            Clean.append(Part);
            continue;
        }
        if (Clean.isEmpty())
            return false;
        Clean.removeLast();
    }
    return true;
}

} // namespace

QString ResolveTextureFile(const QString &ModelFolder, const QByteArray &Name)
{
    TFolderListings Listings;
    return ResolveTextureFile(ModelFolder, Name, Listings);
}

QString ResolveTextureFile(const QString &ModelFolder, const QByteArray &Name, TFolderListings &Listings)
{
    QByteArray Text = Name;
    Text.replace('\\', '/');
    const auto PartsOf = [](const QByteArray &Path) {
        QByteArrayList Parts = Path.split('/');
        Parts.removeAll(QByteArray());
        return Parts;
    };
    if (PartsOf(Text).isEmpty())
        return {};
    const QByteArray Folder = ModelFolder.isEmpty() ? QByteArray(".") : FileName8::ToBytes(ModelFolder);
    // The name as the panels show it (the code page's characters, in the system's UTF-8),
    // then its bytes as they are: a name written in UTF-8, or a file whose name is in
    // another 8-bit encoding.
    QByteArrayList Spellings = {Text8ToString(Text).toUtf8()};
    if (Spellings.front() != Text)
        Spellings.append(Text);
    // A path from another machine ("C:/art/skin.bmp", "/home/me/skin.png") is never
    // followed, nor is one that climbs out of the model's folder; their file name may
    // still sit beside the model.
    const bool Absolute = Text.startsWith('/') || (Text.size() >= 2 && Text[1] == ':');
    QByteArrayList Clean;
    for (const QByteArray &Spelling : Spellings) {
        if (Absolute || !StayInside(PartsOf(Spelling), Clean) || Clean.isEmpty())
            continue;
        const QByteArray Found = WalkFolder(Listings, Folder, Clean);
        if (!Found.isEmpty())
            return FileName8::FromBytes(Found);
    }
    for (const QByteArray &Spelling : Spellings) {
        const QByteArray Last = PartsOf(Spelling).last();
        if (Last == ".." || Last == ".")
            return {};
        const QByteArray Found = WalkFolder(Listings, Folder, {Last});
        if (!Found.isEmpty())
            return FileName8::FromBytes(Found);
    }
    return {};
}
