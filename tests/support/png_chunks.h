#pragma once

// PNG files with the chunks a test asks for, and the chunk list of a PNG, for the tests of
// the images the export keeps.

#include <QByteArray>
#include <QStringList>
#include <QtEndian>

#include <cstdint>
#include <utility>
#include <vector>

inline uint32_t PngCrc(const QByteArray &Bytes)
{
    uint32_t Crc = 0xffffffffu;
    for (const char C : Bytes) {
        Crc ^= uint8_t(C);
        for (int K = 0; K < 8; ++K)
            Crc = (Crc >> 1) ^ (0xedb88320u & (0u - (Crc & 1u)));
    }
    return ~Crc;
}

inline QByteArray PngChunk(const char *Type, const QByteArray &Data)
{
    QByteArray Chunk(4, '\0');
    qToBigEndian(uint32_t(Data.size()), Chunk.data());
    const QByteArray Body = QByteArray(Type, 4) + Data;
    Chunk += Body;
    QByteArray Crc(4, '\0');
    qToBigEndian(PngCrc(Body), Crc.data());
    return Chunk + Crc;
}

// One red pixel, with the given chunks between its header and its pixels.
inline QByteArray PngWith(const std::vector<std::pair<const char *, QByteArray>> &Chunks)
{
    const QByteArray Plain = QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c4944415478"
                                                 "9c63f8cfc0000003010100c9fe92ef0000000049454e44ae426082");
    QByteArray Png = Plain.left(33);
    for (const auto &[Type, Data] : Chunks)
        Png += PngChunk(Type, Data);
    return Png + Plain.mid(33);
}

// An embedded colour profile that does not decompress, which libpng warns of as it reads.
inline QByteArray PngWithBadProfile()
{
    return PngWith({{"iCCP", QByteArray("bad\0\0\x01\x02\x03", 8)}});
}

inline QStringList PngChunkTypes(const QByteArray &Png)
{
    QStringList Types;
    for (qsizetype At = 8; At + 12 <= Png.size();) {
        const uint32_t Length = qFromBigEndian<uint32_t>(Png.constData() + At);
        Types << QString::fromLatin1(Png.mid(At + 4, 4));
        At += qsizetype(Length) + 12;
    }
    return Types;
}
