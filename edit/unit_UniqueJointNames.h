#pragma once

// The joints' names as a set that answers at once, for giving duplicates new names: a
// model may hold 65,535 joints named alike, and trying each number against every joint
// would take hours.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

class TMS3D_Model;

class TUniqueJointNames
{
public:
    explicit TUniqueJointNames(const TMS3D_Model &Model);

    // The first joint named Name, or -1; the same answer as JointByName while every
    // rename goes through Take.
    int FirstOf(const QByteArray &Name) const;

    // Base with the lowest number appended that no joint's name has (the number replaces
    // the end of a name with no room for it, as a name holds 31 bytes), now Joint's.
    QByteArray Take(const QByteArray &Base, int Joint);

private:
    QHash<QByteArray, int> First;
    // Below this number every name made of the same cut name and a number of the same
    // digits is taken: the names only ever grow in number, so the next search starts here.
    QHash<QByteArray, qint64> Next;
};
