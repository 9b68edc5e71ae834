#include "export/unit_PngChunks.h"

#include <QtEndian>

#include <cstring>

QByteArray PngPixelsOnly(const QByteArray &Png)
{
    static constexpr char Signature[] = "\x89PNG\r\n\x1a\n";
    if (Png.size() < 8 || std::memcmp(Png.constData(), Signature, 8) != 0)
        return {};
    QByteArray Out(Png.constData(), 8);
    qsizetype At = 8;
    bool Ended = false;
    while (!Ended) {
        if (Png.size() - At < 12)
            return {};
        const quint32 Length = qFromBigEndian<quint32>(Png.constData() + At);
        // A chunk's length is at most 2^31 - 1, and it must fit what is left.
        if (Length > 0x7fffffffu || qint64(Length) > qint64(Png.size() - At - 12))
            return {};
        const char *Type = Png.constData() + At + 4;
        const bool Critical = (Type[0] & 0x20) == 0;
        const bool Transparency = std::memcmp(Type, "tRNS", 4) == 0;
        if (Critical || Transparency)
            Out.append(Png.constData() + At, qsizetype(Length) + 12);
        Ended = std::memcmp(Type, "IEND", 4) == 0;
        At += qsizetype(Length) + 12;
    }
    return Out;
}
