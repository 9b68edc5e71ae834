#pragma once

// What the model's file calls share: a descriptor closed when it goes, and the reasons
// they give.

#include <QString>

#include <fcntl.h>
#include <sys/types.h>

// For every open of an existing path: a pipe or a device never blocks the open, and no
// terminal becomes the process's own.
inline constexpr int ExistingFileFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

class TDescriptor
{
public:
    explicit TDescriptor(int AFd = -1) : Fd(AFd) {}
    ~TDescriptor();
    TDescriptor(const TDescriptor &) = delete;
    TDescriptor &operator=(const TDescriptor &) = delete;

    int Fd;
};

// The system's text for an errno.
QString SystemReason(int Error);

// Why a path that exists cannot hold a model, or empty when it is a regular file.
QString NotARegularFile(mode_t Mode);
