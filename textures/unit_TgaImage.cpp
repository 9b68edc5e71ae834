#include "textures/unit_TgaImage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct TTgaHeader
{
    int IdLength;
    int ColorMapType;
    int ImageType;
    int ColorMapFirst;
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

int BytesOf(int Bits)
{
    return (Bits + 7) / 8;
}

// One pixel or colour map entry of Bits bits at Source as RGBA.
void ToRgba(const uint8_t *Source, int Bits, uint8_t *Out)
{
    switch (Bits) {
    case 8: Out[0] = Out[1] = Out[2] = Source[0]; Out[3] = 255; break;
    case 15:
    case 16: {
        // The top bit is an attribute that writers rarely mean as transparency; like
        // ImageMagick, the colour is taken as opaque.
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

bool FormatKnown(const TTgaHeader &Header)
{
    if (Header.ColorMapType > 1)
        return false;
    switch (Header.ImageType & ~8) { // +8 is run-length encoded
    case 1: // colour-mapped: 8 or 16 bit indices into a map that must be there
        return Header.ImageType != 8 && Header.ColorMapType == 1 && Header.ColorMapLength > 0 &&
               (Header.Bits == 8 || Header.Bits == 16) &&
               (Header.ColorMapEntryBits == 15 || Header.ColorMapEntryBits == 16 || Header.ColorMapEntryBits == 24 ||
                Header.ColorMapEntryBits == 32);
    case 2: return Header.Bits == 15 || Header.Bits == 16 || Header.Bits == 24 || Header.Bits == 32;
    case 3: return Header.Bits == 8;
    default: return false;
    }
}

// Where decoded pixels go: straight into the image's rows, in the order the file stores
// them. Rows are stored bottom first unless the descriptor says top first, and a row right
// to left when it says so.
class TPixelWriter
{
public:
    TPixelWriter(QImage &AImage, int Descriptor)
        : Image(AImage), Width(AImage.width()), Height(AImage.height()), TopFirst((Descriptor & 0x20) != 0),
          RightFirst((Descriptor & 0x10) != 0)
    {
        Line = RowStart(0);
    }

    // The next pixel's four bytes; called once for each pixel of the image.
    uint8_t *Next()
    {
        uint8_t *Pixel = Line + std::ptrdiff_t(RightFirst ? Width - 1 - Column : Column) * 4;
        if (++Column == Width) {
            Column = 0;
            if (++Row < Height)
                Line = RowStart(Row);
        }
        return Pixel;
    }

private:
    QImage &Image;
    const int Width;
    const int Height;
    const bool TopFirst;
    const bool RightFirst;
    int Row = 0;
    int Column = 0;
    uint8_t *Line = nullptr;

    uint8_t *RowStart(int StoredRow) { return Image.scanLine(TopFirst ? StoredRow : Height - 1 - StoredRow); }
};

} // namespace

QImage DecodeTga(const QByteArray &Data, qint64 MaxPixels)
{
    if (Data.size() < 18)
        return {};
    const TTgaHeader Header = {Byte(Data, 0),  Byte(Data, 1),  Byte(Data, 2),  Word(Data, 3),  Word(Data, 5),
                               Byte(Data, 7),  Word(Data, 12), Word(Data, 14), Byte(Data, 16), Byte(Data, 17)};
    const bool Mapped = (Header.ImageType & ~8) == 1;
    const bool Rle = (Header.ImageType & 8) != 0;
    const qint64 Pixels = qint64(Header.Width) * Header.Height;
    if (!FormatKnown(Header) || Pixels == 0 || Pixels > MaxPixels)
        return {};
    const int PixelBytes = BytesOf(Header.Bits);
    const int EntryBytes = BytesOf(Header.ColorMapEntryBits);
    const qsizetype MapAt = 18 + Header.IdLength;
    const qsizetype MapBytes = Header.ColorMapType ? qsizetype(Header.ColorMapLength) * EntryBytes : 0;
    const qsizetype End = Data.size();
    if (End - MapAt < MapBytes)
        return {};
    qsizetype At = MapAt + MapBytes;
    // The image is allocated only when the bytes left can fill it: a short file claiming a
    // huge image costs nothing. Each run-length packet is a count byte and at least one
    // pixel, and gives at most 128 pixels.
    const qint64 Left = End - At;
    const qint64 MostPixels = Rle ? (Left / (1 + PixelBytes)) * 128 : Left / PixelBytes;
    if (Pixels > MostPixels)
        return {};

    const auto *Source = reinterpret_cast<const uint8_t *>(Data.constData());
    std::vector<uint8_t> Map;
    if (Mapped) {
        Map.resize(std::size_t(Header.ColorMapLength) * 4);
        for (int Entry = 0; Entry < Header.ColorMapLength; ++Entry)
            ToRgba(Source + MapAt + qsizetype(Entry) * EntryBytes, Header.ColorMapEntryBits,
                   &Map[std::size_t(Entry) * 4]);
    }
    // One stored pixel as RGBA; false for an index the map does not hold.
    const auto Decode = [&](const uint8_t *Pixel, uint8_t *Out) {
        if (!Mapped) {
            ToRgba(Pixel, Header.Bits, Out);
            return true;
        }
        const int Index = (Header.Bits == 8 ? Pixel[0] : Pixel[0] | (Pixel[1] << 8)) - Header.ColorMapFirst;
        if (Index < 0 || Index >= Header.ColorMapLength)
            return false;
        std::copy_n(&Map[std::size_t(Index) * 4], 4, Out);
        return true;
    };

    // Left as allocated: every pixel is written below, or the image is dropped.
    QImage Image(Header.Width, Header.Height, QImage::Format_RGBA8888);
    if (Image.isNull())
        return {};
    TPixelWriter Writer(Image, Header.Descriptor);
    qint64 Done = 0;
    while (Done < Pixels) {
        qint64 Run = Pixels;
        bool Repeat = false;
        if (Rle) {
            if (At >= End)
                return {};
            const int Packet = Source[At++];
            Run = (Packet & 127) + 1;
            Repeat = (Packet & 128) != 0;
        }
        Run = std::min(Run, Pixels - Done);
        const qsizetype Needed = Repeat ? PixelBytes : qsizetype(Run) * PixelBytes;
        if (End - At < Needed)
            return {};
        if (Repeat) {
            uint8_t Rgba[4];
            if (!Decode(Source + At, Rgba))
                return {};
            for (qint64 i = 0; i < Run; ++i)
                std::copy_n(Rgba, 4, Writer.Next());
        } else {
            for (qint64 i = 0; i < Run; ++i)
                if (!Decode(Source + At + i * PixelBytes, Writer.Next()))
                    return {};
        }
        Done += Run;
        At += Needed;
    }
    return Image;
}
