#include "analysis/unit_FolderListings.h"

#include "model/unit_FileName.h"

#include <dirent.h>

namespace {

// The form two names share when they differ only in letter case, folded one code point
// at a time as QString::compare does when it ignores case, so that the two agree.
QString CaseFree(const QByteArray &Name)
{
    QList<uint> Points = FileName8::FromBytes(Name).toUcs4();
    for (uint &Point : Points)
        Point = QChar::toCaseFolded(char32_t(Point));
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(Points.constData()), Points.size());
}

} // namespace

std::shared_ptr<const TFolderListings::TListing> TFolderListings::ListingOf(const QByteArray &Folder)
{
    {
        const std::lock_guard<std::mutex> Guard(Lock);
        if (const auto Found = Listings.constFind(Folder); Found != Listings.constEnd())
            return Found.value();
    }
    // Listed without the lock, so that threads looking in other folders do not wait; two
    // threads may list the same folder at once, and the first to finish is kept.
    auto Listing = std::make_shared<TListing>();
    if (DIR *Folders = ::opendir(Folder.constData())) {
        while (const dirent *Entry = ::readdir(Folders)) {
            const QByteArray Name(Entry->d_name);
            if (Name == "." || Name == "..")
                continue;
            QByteArray &Kept = (*Listing)[CaseFree(Name)];
            if (Kept.isEmpty() || Name < Kept)
                Kept = Name;
        }
        ::closedir(Folders);
    }
    ++Listed;
    const std::lock_guard<std::mutex> Guard(Lock);
    auto Kept = Listings.find(Folder);
    if (Kept == Listings.end())
        Kept = Listings.insert(Folder, std::move(Listing));
    return Kept.value();
}

QByteArray TFolderListings::CaseInsensitiveEntry(const QByteArray &Folder, const QByteArray &Name)
{
    return ListingOf(Folder)->value(CaseFree(Name));
}
