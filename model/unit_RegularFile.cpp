#include "model/unit_RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TRegularFileRead ReadRegularFile(const QByteArray &Path, qint64 Cap)
{
    TRegularFileRead Read;
    const int Fd = ::open(Path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (Fd < 0) {
        Read.Failure = TRegularFileRead::TFailure::CannotOpen;
        Read.Error = errno;
        return Read;
    }
    struct stat Info = {};
    if (::fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
        ::close(Fd);
        Read.Failure = TRegularFileRead::TFailure::NotRegular;
        return Read;
    }
    Read.Size = qint64(Info.st_size);
    Read.Mode = Info.st_mode & 07777;
    if (Read.Size > Cap) {
        ::close(Fd);
        Read.Failure = TRegularFileRead::TFailure::TooLarge;
        return Read;
    }
    Read.Bytes.resize(qsizetype(Read.Size));
    qint64 Done = 0;
    while (Done < Read.Bytes.size()) {
        const ssize_t N = ::read(Fd, Read.Bytes.data() + Done, std::size_t(Read.Bytes.size() - Done));
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            break;
        Done += N;
    }
    ::close(Fd);
    Read.Bytes.truncate(qsizetype(Done));
    return Read;
}
