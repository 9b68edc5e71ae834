#pragma once

// The files a glTF file names beside itself (buffers, images), read through one descriptor
// of its folder, a name's parts one at a time and never through a link, so that the
// folder's owner cannot hand over another file between a check and the read. Each file is
// read once, however many names lead to it. Internal to the import.

#include "model/unit_FileDescriptor.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <utility>

class TGltfFolder
{
public:
    // Folder as FileName8 has it; empty allows no file.
    explicit TGltfFolder(QString AFolder) : Folder(std::move(AFolder)) {}

    // The bytes of the regular file RelativeName (percent-decoded) names, at most Cap;
    // raises EGltfError with the reason otherwise. The bytes stay put as long as the folder.
    const QByteArray &Read(const QByteArray &RelativeName, qint64 Cap);
    // What the files read hold together, each counted once.
    qint64 BytesRead() const { return Total; }

private:
    int Descriptor(const QString &Shown);

    QString Folder;
    TDescriptor Fd; // opened at the first file read
    std::map<std::pair<uint64_t, uint64_t>, QByteArray> Files; // by device and inode
    qint64 Total = 0;
};
