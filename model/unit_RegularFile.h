#pragma once

// Reading a whole file whose name came from outside (a texture named inside a model, a
// glTF buffer or image): opened without blocking, so that a FIFO or a device cannot stall
// the program, read only when it is a regular file, and only up to a size cap, so that a
// huge file cannot take the memory.

#include <QByteArray>

#include <sys/types.h>

struct TRegularFileRead
{
    enum class TFailure { None, CannotOpen, NotRegular, TooLarge };

    QByteArray Bytes;           // what was read; empty on any failure
    TFailure Failure = TFailure::None;
    int Error = 0;              // errno of a failed open
    qint64 Size = 0;            // the file's size, also when it was too large
    mode_t Mode = 0;            // its permission bits, from the descriptor it was read through
};

// Path holds the name's bytes as the system has them (FileName8::ToBytes).
TRegularFileRead ReadRegularFile(const QByteArray &Path, qint64 Cap);
