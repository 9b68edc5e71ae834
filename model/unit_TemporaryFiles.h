#pragma once

// The temporary files a write goes to before it replaces its target: named after the
// target, hidden, beside it in the same folder, and locked by their writer for as long as
// they are being written. A temporary nobody holds locked any more was left by a write
// that was killed; the next write to the same target removes it.

#include <QByteArray>

// A new, empty temporary file for Target (a name in the folder Folder, a descriptor),
// readable by its owner only and locked exclusively (flock) until its descriptor is
// closed. Its name fits the system's limit whatever the target's length. Returns the
// descriptor and the name, or -1 with errno.
int CreateLockedTemporary(int Folder, const QByteArray &Target, QByteArray &Name);

// Whether Entry is a name CreateLockedTemporary gives for Target.
bool IsTemporaryNameOf(const QByteArray &Entry, const QByteArray &Target);

// Removes what earlier writes to Target left in Folder: regular files of the temporaries'
// names for Target, owned by this process's user and locked by no one. Anything else of
// such a name is left alone.
void RemoveStaleTemporaries(int Folder, const QByteArray &Target);
