#include "model/unit_FileDescriptor.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

TDescriptor::~TDescriptor()
{
    if (Fd >= 0)
        ::close(Fd);
}

QString SystemReason(int Error)
{
    return QString::fromLocal8Bit(::strerror(Error));
}

QString NotARegularFile(mode_t Mode)
{
    if (S_ISREG(Mode))
        return QString();
    if (S_ISDIR(Mode))
        return QStringLiteral("it is a folder, not a regular file");
    if (S_ISFIFO(Mode))
        return QStringLiteral("it is a pipe (FIFO), not a regular file");
    if (S_ISSOCK(Mode))
        return QStringLiteral("it is a socket, not a regular file");
    if (S_ISCHR(Mode) || S_ISBLK(Mode))
        return QStringLiteral("it is a device, not a regular file");
    return QStringLiteral("it is not a regular file");
}
