#include "export/unit_GltfDocument.h"

#include "ui/editors/unit_Text8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

TGltfDocument::TGltfDocument()
{
    Gltf.asset.version = "2.0";
    Gltf.buffers.emplace_back();
}

int TGltfDocument::AddView(const void *Bytes, std::size_t Size, int Target)
{
    Data.resize((Data.size() + 3) / 4 * 4, 0);
    tinygltf::BufferView View;
    View.buffer = 0;
    View.byteOffset = Data.size();
    View.byteLength = Size;
    View.target = Target;
    const auto *From = static_cast<const unsigned char *>(Bytes);
    Data.insert(Data.end(), From, From + Size);
    Gltf.bufferViews.push_back(View);
    return int(Gltf.bufferViews.size()) - 1;
}

namespace {

int ComponentsOf(int Type)
{
    switch (Type) {
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    case TINYGLTF_TYPE_MAT4: return 16;
    default: return 1;
    }
}

} // namespace

int TGltfDocument::AddFloats(const std::vector<float> &Values, int Type, int Target, bool Bounds)
{
    const int Components = ComponentsOf(Type);
    tinygltf::Accessor Accessor;
    Accessor.bufferView = AddView(Values.data(), Values.size() * sizeof(float), Target);
    Accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    Accessor.type = Type;
    Accessor.count = Values.size() / std::size_t(Components);
    if (Bounds && Accessor.count > 0) {
        Accessor.minValues.assign(std::size_t(Components), std::numeric_limits<double>::infinity());
        Accessor.maxValues.assign(std::size_t(Components), -std::numeric_limits<double>::infinity());
        for (std::size_t I = 0; I < Values.size(); ++I) {
            const std::size_t C = I % std::size_t(Components);
            Accessor.minValues[C] = std::min(Accessor.minValues[C], double(Values[I]));
            Accessor.maxValues[C] = std::max(Accessor.maxValues[C], double(Values[I]));
        }
    }
    Gltf.accessors.push_back(Accessor);
    return int(Gltf.accessors.size()) - 1;
}

int TGltfDocument::AddIndices(const std::vector<uint32_t> &Indices, std::size_t VertexCount)
{
    tinygltf::Accessor Accessor;
    Accessor.type = TINYGLTF_TYPE_SCALAR;
    Accessor.count = Indices.size();
    if (VertexCount <= 65535) {
        std::vector<uint16_t> Short(Indices.begin(), Indices.end());
        Accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
        Accessor.bufferView = AddView(Short.data(), Short.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    } else {
        Accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        Accessor.bufferView = AddView(Indices.data(), Indices.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    }
    Gltf.accessors.push_back(Accessor);
    return int(Gltf.accessors.size()) - 1;
}

int TGltfDocument::AddJoints(const std::vector<uint16_t> &Joints)
{
    tinygltf::Accessor Accessor;
    Accessor.type = TINYGLTF_TYPE_VEC4;
    Accessor.count = Joints.size() / 4;
    if (std::all_of(Joints.begin(), Joints.end(), [](uint16_t J) { return J < 256; })) {
        std::vector<uint8_t> Bytes(Joints.begin(), Joints.end());
        Accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
        Accessor.bufferView = AddView(Bytes.data(), Bytes.size(), TINYGLTF_TARGET_ARRAY_BUFFER);
    } else {
        Accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
        Accessor.bufferView = AddView(Joints.data(), Joints.size() * 2, TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    Gltf.accessors.push_back(Accessor);
    return int(Gltf.accessors.size()) - 1;
}

int TGltfDocument::AddImage(const QByteArray &Bytes, bool Jpeg)
{
    tinygltf::Image Image;
    Image.mimeType = Jpeg ? "image/jpeg" : "image/png";
    Image.bufferView = AddView(Bytes.constData(), std::size_t(Bytes.size()), 0);
    Gltf.images.push_back(Image);
    return int(Gltf.images.size()) - 1;
}

int TGltfDocument::AddImageFile(const QString &Uri)
{
    tinygltf::Image Image;
    Image.uri = Uri.toStdString();
    Gltf.images.push_back(Image);
    return int(Gltf.images.size()) - 1;
}

QByteArray TGltfDocument::ToGlb()
{
    Data.resize((Data.size() + 3) / 4 * 4, 0);
    // A buffer holds at least one byte; a model with nothing to put there has none.
    std::vector<tinygltf::Buffer> Buffers(Data.empty() ? 0 : 1);
    if (!Data.empty())
        Buffers.front().data = Data;
    Buffers.swap(Gltf.buffers);
    tinygltf::TinyGLTF Writer;
    // No image is ever encoded or written by the library: images are bytes in the buffer.
    Writer.SetImageWriter(nullptr, nullptr);
    std::ostringstream Stream;
    Writer.WriteGltfSceneToStream(&Gltf, Stream, false, true);
    Buffers.swap(Gltf.buffers);
    const std::string Text = Stream.str();
    return QByteArray(Text.data(), qsizetype(Text.size()));
}

QByteArray TGltfDocument::ToJson(const QString &BinName)
{
    // The library writes a buffer of a stream as base64 inside the JSON; the buffer is a
    // file of its own here, so it is left out of what the library writes and named below.
    std::vector<tinygltf::Buffer> Buffers;
    Buffers.swap(Gltf.buffers);
    tinygltf::TinyGLTF Writer;
    Writer.SetImageWriter(nullptr, nullptr);
    std::ostringstream Stream;
    Writer.WriteGltfSceneToStream(&Gltf, Stream, true, false);
    Buffers.swap(Gltf.buffers);
    QByteArray Json = QByteArray::fromStdString(Stream.str());
    const int Open = int(Json.indexOf('{'));
    if (Open < 0 || Data.empty())
        return Json;
    const QByteArray Buffer = QStringLiteral("\n  \"buffers\": [{\"byteLength\": %1, \"uri\": \"%2\"}],")
                                  .arg(Data.size())
                                  .arg(BinName)
                                  .toUtf8();
    Json.insert(Open + 1, Buffer);
    return Json;
}

tinygltf::Value Number9(double Value)
{
    if (!std::isfinite(Value))
        return tinygltf::Value(std::numeric_limits<double>::quiet_NaN());
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.9g", Value);
    return tinygltf::Value(std::strtod(Text, nullptr));
}

tinygltf::Value Numbers9(const float *Values, int Count)
{
    tinygltf::Value::Array Array;
    for (int I = 0; I < Count; ++I)
        Array.push_back(Number9(double(Values[I])));
    return tinygltf::Value(std::move(Array));
}

tinygltf::Value Integers(const std::vector<int> &Values)
{
    tinygltf::Value::Array Array;
    Array.reserve(Values.size());
    for (int V : Values)
        Array.emplace_back(V);
    return tinygltf::Value(std::move(Array));
}

std::string Text8Utf8(const QByteArray &Bytes)
{
    return Text8ToString(Bytes).toStdString();
}

tinygltf::Value Text8Value(const QByteArray &Bytes)
{
    return tinygltf::Value(Text8Utf8(Bytes));
}
