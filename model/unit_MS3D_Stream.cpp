#include "model/unit_MS3D_Stream.h"

#include <QIODevice>

#include <algorithm>

namespace {

// Large enough that device calls are rare, small enough to stay in cache.
constexpr qint64 ChunkSize = 64 * 1024;
constexpr qint64 DirectWriteSize = 4 * 1024;

} // namespace

TMS3D_StreamReader::TMS3D_StreamReader(QIODevice &ADevice) : Device(ADevice) {}

qint64 TMS3D_StreamReader::DeviceRead(void *Dest, qint64 Size)
{
    if (Dry || Size <= 0)
        return 0;
    const qint64 Got = Device.read(static_cast<char *>(Dest), Size);
    // A read error counts as the end of the data, and so does a read that gives nothing.
    if (Got <= 0) {
        Dry = true;
        return 0;
    }
    return Got;
}

bool TMS3D_StreamReader::Fill(qint64 Needed)
{
    if (End - Begin >= Needed)
        return true;
    if (Dry)
        return false;
    if (Begin > 0) {
        std::memmove(Buffer.get(), Buffer.get() + Begin, static_cast<std::size_t>(End - Begin));
        End -= Begin;
        Begin = 0;
    }
    if (Capacity < Needed || !Buffer) {
        const qint64 Wanted = std::max(Needed, ChunkSize);
        auto Larger = std::unique_ptr<unsigned char[]>(new unsigned char[static_cast<std::size_t>(Wanted)]);
        if (End > 0)
            std::memcpy(Larger.get(), Buffer.get(), static_cast<std::size_t>(End));
        Buffer = std::move(Larger);
        Capacity = Wanted;
    }
    while (End < Needed) {
        const qint64 Got = DeviceRead(Buffer.get() + End, Capacity - End);
        if (Got == 0)
            return false;
        End += Got;
    }
    return true;
}

qint64 TMS3D_StreamReader::Read(void *Dest, qint64 Size)
{
    auto *Out = static_cast<unsigned char *>(Dest);
    qint64 Copied = 0;
    while (Copied < Size) {
        if (Begin == End) {
            // Big blocks go straight from the device to their place.
            if (Size - Copied >= ChunkSize) {
                const qint64 Got = DeviceRead(Out + Copied, Size - Copied);
                if (Got == 0)
                    break;
                Copied += Got;
                continue;
            }
            if (!Fill(1))
                break;
        }
        const qint64 Take = std::min(Size - Copied, End - Begin);
        std::memcpy(Out + Copied, Buffer.get() + Begin, static_cast<std::size_t>(Take));
        Begin += Take;
        Copied += Take;
    }
    Delivered += Copied;
    if (Copied < Size && !Short) {
        Short = true;
        ShortAt = Delivered;
        ShortIn = CurrentSection;
    }
    return Copied;
}

QByteArray TMS3D_StreamReader::ReadRest(qint64 Limit, bool &Cut)
{
    // One byte more than the limit tells whether there was more.
    const qint64 Wanted = Limit + 1;
    const qint64 Buffered = std::min(End - Begin, Wanted);
    QByteArray Rest(reinterpret_cast<const char *>(Buffer.get() + Begin), Buffered);
    Begin += Buffered;
    while (Rest.size() < Wanted) {
        const qsizetype Had = Rest.size();
        const qint64 Step = std::min(ChunkSize, Wanted - Had);
        Rest.resize(Had + Step);
        const qint64 Got = DeviceRead(Rest.data() + Had, Step);
        Rest.truncate(Had + Got);
        if (Got == 0)
            break;
    }
    Cut = Rest.size() > Limit;
    if (Cut)
        Rest.truncate(Limit);
    Delivered += Rest.size();
    return Rest;
}

TMS3D_StreamWriter::TMS3D_StreamWriter(QIODevice &ADevice)
    : Device(ADevice), Buffer(new unsigned char[static_cast<std::size_t>(ChunkSize)]), Capacity(ChunkSize)
{
}

void TMS3D_StreamWriter::Write(const void *Source, qint64 Size)
{
    if (Size <= 0)
        return;
    // Blocks such as keyframe arrays go straight to the device, saving a copy.
    if (Size >= DirectWriteSize) {
        Flush();
        if (Device.write(static_cast<const char *>(Source), Size) != Size)
            Failed = true;
        return;
    }
    std::memcpy(Claim(Size), Source, static_cast<std::size_t>(Size));
}

bool TMS3D_StreamWriter::Flush()
{
    if (Used > 0) {
        if (Device.write(reinterpret_cast<const char *>(Buffer.get()), Used) != Used)
            Failed = true;
        Used = 0;
    }
    return !Failed;
}
