#pragma once

// A glTF document being built: Debian's tinygltf holds and serialises its structure, one
// buffer collects every binary array, and the extras are JSON objects of their own. Nothing
// here touches a file: the result is bytes, which the caller writes where it decides.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <tiny_gltf.h>

#include <cstdint>
#include <vector>

class TGltfDocument
{
public:
    tinygltf::Model Gltf;

    TGltfDocument();

    // Room for Bytes in the buffer, so that it grows without copying itself.
    void Reserve(std::size_t Bytes) { Data.reserve(Bytes); }
    // A view of Size bytes appended to the buffer at the next 4-byte boundary.
    int AddView(const void *Bytes, std::size_t Size, int Target);
    // Floats, Components to an element, with min and max when Bounds (positions and
    // animation times need them; they are the exact float values).
    int AddFloats(const std::vector<float> &Values, int Type, int Target, bool Bounds);
    // Triangle indices as unsigned short when every one fits below the restart value
    // 65535, else unsigned int.
    int AddIndices(const std::vector<uint32_t> &Indices, std::size_t VertexCount);
    // Joint indices, four to a vertex: unsigned byte when all fit, else unsigned short.
    int AddJoints(const std::vector<uint16_t> &Joints);
    // Unsigned 32-bit values, little-endian, in a view no accessor reads: the lists the
    // import restores the model from, which as JSON numbers cost most of the export's time.
    int AddWords(const std::vector<uint32_t> &Values);
    // An image in the buffer (.glb), or in a file of a plain name beside the document.
    int AddImage(const QByteArray &Bytes, bool Jpeg);
    int AddImageFile(const QString &Uri);
    bool HasData() const { return !Data.empty(); }
    const std::vector<unsigned char> &Buffer() const { return Data; }

    // The value for an object's extras: {"tessarin": Fields}.
    tinygltf::Value Extras(QJsonObject Fields);

    // The binary container: the JSON chunk, then the buffer as the BIN chunk. Empty when
    // the document could not be serialised.
    QByteArray ToGlb();
    // The JSON alone, with the buffer named BinName (a plain name beside it).
    QByteArray ToJson(const QString &BinName);

private:
    std::vector<unsigned char> Data;
    std::vector<QJsonObject> ExtraFields;

    QByteArray Serialise(bool Pretty, const QByteArray &BufferEntry);
};

// Values for extras. A number is written with 9 significant digits (exact for float32);
// one that is not finite becomes null.
QJsonValue Number9(double Value);
QJsonArray Numbers9(const float *Values, int Count);
QJsonArray Integers(const std::vector<int> &Values);
// Floats as the integers of their 32 bits: the only form in which JSON keeps the sign of a
// zero and every last bit of a value as it was stored.
QJsonArray FloatBits(const std::vector<float> &Values);
// An 8-bit field as the panels show it (in UTF-8 once written).
QJsonValue Text8Value(const QByteArray &Bytes);
std::string Text8Utf8(const QByteArray &Bytes);
