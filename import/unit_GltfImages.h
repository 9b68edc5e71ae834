#pragma once

// The images a glTF file holds inside itself, made PNGs to be written beside the model.
// Each is checked to be an image, and of a size the import's budget allows, before its
// bytes are kept or decoded: a few bytes can claim a huge picture, and many images can lie
// on one large buffer view. What all images of one import keep and decode together stays
// in proportion to the bytes the file holds. Internal to the import.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <map>
#include <utility>

class TGltfFile;

class TGltfImages
{
public:
    explicit TGltfImages(const TGltfFile &AFile) : File(AFile) {}

    // The file name that these same bytes were already given, empty when none.
    QString NameOf(QByteArrayView Data) const;
    void Name(QByteArrayView Data, const QString &FileName);

    // The image as PNG bytes: a PNG as it is, anything else decoded and encoded again.
    // Empty when it is refused, with Why saying so ("cannot be read: ..." or
    // "is left out: ...").
    QByteArray AsPng(QByteArrayView Data, QString *Why);

private:
    bool Spend(qint64 Pixels, qint64 Bytes, QString *Why);

    const TGltfFile &File;
    std::map<std::pair<const char *, qsizetype>, QString> Names;
    qint64 PixelsSpent = 0;
    qint64 BytesSpent = 0;
};
