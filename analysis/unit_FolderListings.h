#pragma once

// The entries of folders, listed once and kept, so that a run that looks up many texture
// names in the same folders (the command line's check of a whole folder of models) lists
// each folder once instead of once per name that is not there as written. Safe to share
// between threads. Qt Core only.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class TFolderListings {
public:
    // The entry of Folder whose name equals Name ignoring letter case (the first in byte
    // order, should there be several), or empty when there is none or Folder cannot be
    // listed. The folder is listed the first time it is asked about; later changes to it
    // are not seen.
    QByteArray CaseInsensitiveEntry(const QByteArray &Folder, const QByteArray &Name);

    // How many folders have been listed, for the tests.
    int ListingCount() const { return Listed.load(); }

private:
    // The names of one folder, by their letter-case-free form.
    using TListing = QHash<QString, QByteArray>;

    std::shared_ptr<const TListing> ListingOf(const QByteArray &Folder);

    std::mutex Lock;
    QHash<QByteArray, std::shared_ptr<const TListing>> Listings;
    std::atomic<int> Listed{0};
};
