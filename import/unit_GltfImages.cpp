#include "import/unit_GltfImages.h"

#include "import/unit_GltfFile.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>

namespace {

constexpr int MaxImageSide = 8192;
// Whatever the file's size, room for one image of the largest size decoded here.
constexpr qint64 PixelFloor = qint64(MaxImageSide) * MaxImageSide;
constexpr qint64 ByteFloor = qint64(64) * 1024 * 1024;
// A PNG made from a JPEG of photographs takes several times the JPEG's bytes.
constexpr qint64 BytesPerByteHeld = 8;
constexpr qint64 PixelsPerByteHeld = 16;

bool IsPng(QByteArrayView Data)
{
    return Data.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8));
}

QString Cannot(const QString &Why)
{
    return QStringLiteral("cannot be read: %1").arg(Why);
}

} // namespace

QString TGltfImages::NameOf(QByteArrayView Data) const
{
    const auto Found = Names.find({Data.data(), Data.size()});
    return Found == Names.end() ? QString() : Found->second;
}

void TGltfImages::Name(QByteArrayView Data, const QString &FileName)
{
    Names[{Data.data(), Data.size()}] = FileName;
}

bool TGltfImages::Spend(qint64 Pixels, qint64 Bytes, QString *Why)
{
    const qint64 Held = File.BytesHeld();
    const qint64 PixelBudget = PixelFloor + PixelsPerByteHeld * Held;
    const qint64 ByteBudget = ByteFloor + BytesPerByteHeld * Held;
    if (PixelsSpent + Pixels > PixelBudget) {
        *Why = QStringLiteral("is left out: its images would hold more than the %1 pixels allowed for the %2 bytes of the file")
                   .arg(GltfCount(PixelBudget), GltfCount(Held));
        return false;
    }
    if (BytesSpent + Bytes > ByteBudget) {
        *Why = QStringLiteral("is left out: its images would take more than the %1 bytes allowed for the %2 bytes of the file")
                   .arg(GltfCount(ByteBudget), GltfCount(Held));
        return false;
    }
    PixelsSpent += Pixels;
    BytesSpent += Bytes;
    return true;
}

QByteArray TGltfImages::AsPng(QByteArrayView Data, QString *Why)
{
    const QByteArray Bytes = QByteArray::fromRawData(Data.data(), Data.size());
    QBuffer Device;
    Device.setData(Bytes);
    Device.open(QIODevice::ReadOnly);
    QImageReader Reader(&Device);
    // The size comes from the image's header alone; nothing is decoded yet.
    const QSize Size = Reader.size();
    if (!Size.isValid() || Size.isEmpty()) {
        *Why = Cannot(QStringLiteral("it is no image this program reads"));
        return {};
    }
    const qint64 Pixels = qint64(Size.width()) * Size.height();
    if (IsPng(Data)) {
        if (!Spend(Pixels, Data.size(), Why))
            return {};
        return QByteArray(Data.data(), Data.size());
    }
    // What is decoded stays in proportion to the image's own bytes too.
    const qint64 Allowed = std::min<qint64>(PixelFloor, std::max<qint64>(qint64(1) << 20, 256 * Data.size()));
    if (Size.width() > MaxImageSide || Size.height() > MaxImageSide || Pixels > Allowed) {
        *Why = Cannot(QStringLiteral("%1 x %2 pixels is more than this program decodes from %3 bytes")
                          .arg(Size.width()).arg(Size.height()).arg(Data.size()));
        return {};
    }
    if (!Spend(Pixels, 0, Why))
        return {};
    const QImage Image = Reader.read();
    if (Image.isNull()) {
        *Why = Cannot(Reader.errorString());
        return {};
    }
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Out, "png");
    if (!Writer.write(Image)) {
        *Why = Cannot(Writer.errorString());
        return {};
    }
    if (!Spend(0, Out.data().size(), Why))
        return {};
    return Out.data();
}
