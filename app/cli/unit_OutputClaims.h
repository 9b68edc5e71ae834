#pragma once

// The files a conversion run writes, so that no output replaces an input or another
// output of the same run. A file is known by where it leads, not by how it is spelt:
// "a/x.glb", "a/./x.glb" and a name through a linked folder are one file.

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <map>
#include <mutex>
#include <tuple>

struct TFileIdentity
{
    dev_t Device = 0;
    ino_t Inode = 0;
    QByteArray Name; // empty for a file itself; else the name in the folder Device/Inode

    friend bool operator<(const TFileIdentity &A, const TFileIdentity &B)
    {
        return std::tie(A.Device, A.Inode, A.Name) < std::tie(B.Device, B.Inode, B.Name);
    }
};

// The folder Path is in and its name there (the absolute name when the folder does not
// exist). An output is known by its place, which stays the same once a worker has made
// the file, so a later claim of the same place still meets the first.
TFileIdentity PlaceOf(const QString &Path);

// Threads may claim at once.
class TOutputClaims
{
public:
    // Inputs are claimed first, so that no output may be one of them.
    void ClaimInput(const QString &Input);
    // Claims every one of Outputs for Input, or none. Returns empty when all were free, or
    // the line saying why Input is not converted.
    QString ClaimOutputs(const QString &Input, const QStringList &Outputs);

private:
    struct TClaim
    {
        QString Owner;
        bool Input = false;
    };
    std::mutex Lock;
    std::map<TFileIdentity, TClaim> Claims;
};
