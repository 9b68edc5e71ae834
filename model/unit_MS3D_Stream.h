#pragma once

// Buffered byte streams for the model file. The file is read and written a chunk at a
// time rather than one device call per field, while every request still sees exactly
// the bytes a plain stream would deliver: when the data ends, the request during which
// it ends gets what was left and every later request gets nothing.

#include "model/unit_MS3D.h"

#include <QtGlobal>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

class QIODevice;

// Little-endian field access on raw bytes; memcpy keeps it free of alignment traps.
namespace MS3D_Bytes {

inline uint16_t GetU16(const unsigned char *P)
{
    return static_cast<uint16_t>(P[0] | (P[1] << 8));
}

inline uint32_t GetU32(const unsigned char *P)
{
    return static_cast<uint32_t>(P[0]) | (static_cast<uint32_t>(P[1]) << 8)
        | (static_cast<uint32_t>(P[2]) << 16) | (static_cast<uint32_t>(P[3]) << 24);
}

inline int32_t GetI32(const unsigned char *P)
{
    return static_cast<int32_t>(GetU32(P));
}

inline float GetF32(const unsigned char *P)
{
    return std::bit_cast<float>(GetU32(P));
}

inline void PutU16(unsigned char *P, uint16_t V)
{
    P[0] = static_cast<unsigned char>(V);
    P[1] = static_cast<unsigned char>(V >> 8);
}

inline void PutU32(unsigned char *P, uint32_t V)
{
    P[0] = static_cast<unsigned char>(V);
    P[1] = static_cast<unsigned char>(V >> 8);
    P[2] = static_cast<unsigned char>(V >> 16);
    P[3] = static_cast<unsigned char>(V >> 24);
}

inline void PutI32(unsigned char *P, int32_t V)
{
    PutU32(P, static_cast<uint32_t>(V));
}

inline void PutF32(unsigned char *P, float V)
{
    PutU32(P, std::bit_cast<uint32_t>(V));
}

// Runs of floats are the bulk of a file. On a little-endian host their bytes are
// already in file order, so they move as one block.
template <int Count>
inline void GetF32s(const unsigned char *P, float *V)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(V, P, 4 * Count);
    } else {
        for (int I = 0; I < Count; ++I)
            V[I] = GetF32(P + 4 * I);
    }
}

template <int Count>
inline void PutF32s(unsigned char *P, const float *V)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(P, V, 4 * Count);
    } else {
        for (int I = 0; I < Count; ++I)
            PutF32(P + 4 * I, V[I]);
    }
}

} // namespace MS3D_Bytes

class TMS3D_StreamReader
{
public:
    explicit TMS3D_StreamReader(QIODevice &Device);

    // Copies up to Size bytes into Dest and returns how many it copied.
    qint64 Read(void *Dest, qint64 Size);

    // The next Size bytes when all of them are there, else nullptr. Lets a whole record
    // be decoded in place; Skip then consumes it. Inline, because a file holds a hundred
    // thousand small records and the call would cost more than the check.
    const unsigned char *Peek(qint64 Size)
    {
        if (End - Begin >= Size)
            return Buffer.get() + Begin;
        return Fill(Size) ? Buffer.get() + Begin : nullptr;
    }
    void Skip(qint64 Size)
    {
        Begin += Size;
        Delivered += Size;
    }
    // How many bytes are buffered now: that many can be peeked without touching the device.
    qint64 Buffered() const { return End - Begin; }

    // What is still to come, for the bytes after the last joint, but never more than
    // Limit bytes: Cut tells whether anything lay beyond them. Nothing past the first
    // byte over the limit is read.
    QByteArray ReadRest(qint64 Limit, bool &Cut);

    // Which part of the file the next requests belong to, for reporting where data ended.
    void SetSection(TMS3D_Section Section) { CurrentSection = Section; }

    bool CameUpShort() const { return Short; }
    qint64 ShortOffset() const { return ShortAt; }
    TMS3D_Section ShortSection() const { return ShortIn; }

private:
    bool Fill(qint64 Needed);
    qint64 DeviceRead(void *Dest, qint64 Size);

    QIODevice &Device;
    // Left uninitialised: filling 64 KB with zeros would cost more than reading a small file.
    std::unique_ptr<unsigned char[]> Buffer;
    qint64 Capacity = 0;
    qint64 Begin = 0;
    qint64 End = 0;
    qint64 Delivered = 0;
    bool Dry = false; // the device has nothing more to give
    bool Short = false;
    qint64 ShortAt = 0;
    TMS3D_Section CurrentSection = TMS3D_Section::Header;
    TMS3D_Section ShortIn = TMS3D_Section::Header;
};

class TMS3D_StreamWriter
{
public:
    explicit TMS3D_StreamWriter(QIODevice &Device);

    void Write(const void *Source, qint64 Size);

    // Room for the next Size bytes (at most a chunk), to be filled in place.
    unsigned char *Claim(qint64 Size)
    {
        if (Used + Size > Capacity)
            Flush();
        unsigned char *Room = Buffer.get() + Used;
        Used += Size;
        return Room;
    }
    // How many bytes can be claimed before the buffer goes to the device.
    qint64 Room() const { return Capacity - Used; }

    // Hands the buffered bytes to the device; false when it refused any byte so far.
    bool Flush();

private:
    QIODevice &Device;
    std::unique_ptr<unsigned char[]> Buffer;
    qint64 Capacity = 0;
    qint64 Used = 0;
    bool Failed = false;
};
