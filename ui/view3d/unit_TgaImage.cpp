#include "ui/view3d/unit_TgaImage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct TTgaHeader
{
    int IdLength;
    int ColorMapType;
    int ImageType;
    int ColorMapLength;
    int ColorMapEntryBits;
    int Width;
    int Height;
    int Bits;
    int Descriptor;
};

int Byte(const QByteArray &Data, qsizetype At)
{
    return uint8_t(Data[At]);
}

int Word(const QByteArray &Data, qsizetype At)
{
    return Byte(Data, At) | (Byte(Data, At + 1) << 8);
}

// One pixel of Bits bits at Source as RGBA.
void ToRgba(const uint8_t *Source, int Bits, uint8_t *Out)
{
    switch (Bits) {
    case 8: Out[0] = Out[1] = Out[2] = Source[0]; Out[3] = 255; break;
    case 16: {
        const int Value = Source[0] | (Source[1] << 8);
        const auto Five = [](int Part) { return uint8_t((Part << 3) | (Part >> 2)); };
        Out[0] = Five((Value >> 10) & 31);
        Out[1] = Five((Value >> 5) & 31);
        Out[2] = Five(Value & 31);
        Out[3] = 255;
        break;
    }
    default:
        Out[0] = Source[2];
        Out[1] = Source[1];
        Out[2] = Source[0];
        Out[3] = Bits == 32 ? Source[3] : 255;
        break;
    }
}

} // namespace

QImage DecodeTga(const QByteArray &Data, qint64 MaxPixels)
{
    if (Data.size() < 18)
        return {};
    const TTgaHeader Header = {Byte(Data, 0), Byte(Data, 1), Byte(Data, 2), Word(Data, 5), Byte(Data, 7),
                               Word(Data, 12), Word(Data, 14), Byte(Data, 16), Byte(Data, 17)};
    const int Kind = Header.ImageType & ~8; // 2 true colour, 3 grey; +8 run-length encoded
    const bool Rle = (Header.ImageType & 8) != 0;
    const bool BitsFit = Kind == 2 ? (Header.Bits == 16 || Header.Bits == 24 || Header.Bits == 32)
                                   : (Kind == 3 && Header.Bits == 8);
    if (Header.ColorMapType > 1 || !BitsFit || Header.Width == 0 || Header.Height == 0 ||
        qint64(Header.Width) * Header.Height > MaxPixels)
        return {};
    const int PixelBytes = Header.Bits / 8;
    qsizetype At = 18 + Header.IdLength +
                   (Header.ColorMapType ? qsizetype(Header.ColorMapLength) * ((Header.ColorMapEntryBits + 7) / 8) : 0);
    QImage Image(Header.Width, Header.Height, QImage::Format_RGBA8888);
    if (Image.isNull())
        return {};
    const qint64 Pixels = qint64(Header.Width) * Header.Height;
    const auto *Source = reinterpret_cast<const uint8_t *>(Data.constData());
    const qsizetype End = Data.size();
    std::vector<uint8_t> Rgba(std::size_t(Pixels) * 4);
    qint64 Done = 0;
    while (Done < Pixels) {
        qint64 Run = 1;
        bool Repeat = false;
        if (Rle) {
            if (At >= End)
                return {};
            const int Packet = Source[At++];
            Run = (Packet & 127) + 1;
            Repeat = (Packet & 128) != 0;
        } else {
            Run = Pixels;
        }
        Run = std::min(Run, Pixels - Done);
        const qsizetype Needed = Repeat ? PixelBytes : qsizetype(Run) * PixelBytes;
        if (End - At < Needed)
            return {};
        for (qint64 i = 0; i < Run; ++i, ++Done)
            ToRgba(Source + At + (Repeat ? 0 : i * PixelBytes), Header.Bits, &Rgba[std::size_t(Done) * 4]);
        At += Needed;
    }
    // Rows are stored bottom first unless the descriptor says top first.
    const bool TopFirst = (Header.Descriptor & 0x20) != 0;
    const bool RightFirst = (Header.Descriptor & 0x10) != 0;
    for (int Y = 0; Y < Header.Height; ++Y) {
        const uint8_t *Row = &Rgba[std::size_t(TopFirst ? Y : Header.Height - 1 - Y) * std::size_t(Header.Width) * 4];
        uint8_t *Line = Image.scanLine(Y);
        for (int X = 0; X < Header.Width; ++X) {
            const int From = RightFirst ? Header.Width - 1 - X : X;
            std::copy_n(Row + std::size_t(From) * 4, 4, Line + std::size_t(X) * 4);
        }
    }
    return Image;
}
