#include "export/unit_GltfDocument.h"

#include "gltf/unit_GltfExtras.h"
#include "text/unit_Text8.h"

#include <QJsonDocument>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

namespace {

const std::string &GltfExtrasKey()
{
    static const std::string Key = GltfExtras::Key;
    return Key;
}

} // namespace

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

int TGltfDocument::AddWords(const std::vector<uint32_t> &Values)
{
    if constexpr (std::endian::native == std::endian::little)
        return AddView(Values.data(), Values.size() * 4, 0);
    std::vector<unsigned char> Bytes(Values.size() * 4);
    for (std::size_t I = 0; I < Values.size(); ++I) {
        for (int B = 0; B < 4; ++B)
            Bytes[4 * I + std::size_t(B)] = static_cast<unsigned char>(Values[I] >> (8 * B));
    }
    return AddView(Bytes.data(), Bytes.size(), 0);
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

namespace {

// The stand-in for extras number Index, as a string and as the JSON text the library
// writes for it (control characters escaped). Salt changes it should a name in the model
// happen to read the same.
std::string StandIn(std::size_t Index, int Salt)
{
    return "\x01tessarin-extras-" + std::to_string(Salt) + "-" + std::to_string(Index) + "\x01";
}

QByteArray StandInPrefixJson(int Salt)
{
    return QByteArray("\"\\u0001tessarin-extras-") + QByteArray::number(Salt) + '-';
}

QByteArray StandInJson(std::size_t Index, int Salt)
{
    return StandInPrefixJson(Salt) + QByteArray::number(qulonglong(Index)) + "\\u0001\"";
}

// Every object's extras that can hold Tessarin's.
template <typename TVisit>
void ForEachExtras(tinygltf::Model &Gltf, TVisit Visit)
{
    Visit(Gltf.asset.extras);
    for (tinygltf::Material &M : Gltf.materials)
        Visit(M.extras);
    for (tinygltf::Mesh &Mesh : Gltf.meshes) {
        for (tinygltf::Primitive &P : Mesh.primitives)
            Visit(P.extras);
    }
    for (tinygltf::Node &N : Gltf.nodes)
        Visit(N.extras);
}

} // namespace

tinygltf::Value TGltfDocument::Extras(QJsonObject Fields)
{
    // tinygltf holds a value tree of some hundred bytes a number and copies it on its way
    // to text, which for the index lists of a large model costs more than the rest of the
    // export; so the library writes a stand-in string, replaced by these fields afterwards.
    tinygltf::Value::Object Outer;
    Outer[GltfExtrasKey()] = tinygltf::Value(StandIn(ExtraFields.size(), 0));
    ExtraFields.push_back(std::move(Fields));
    return tinygltf::Value(std::move(Outer));
}


QByteArray TGltfDocument::Serialise(bool Pretty, const QByteArray &BufferEntry)
{
    // The buffer is written by the caller (a BIN chunk or a file beside): the library would
    // copy it, or write it into the JSON as base64.
    std::vector<tinygltf::Buffer> Buffers;
    Buffers.swap(Gltf.buffers);
    for (int Salt = 0; Salt < 8; ++Salt) {
        if (Salt > 0) {
            // A name read the same as a stand-in: all of them change.
            ForEachExtras(Gltf, [&](tinygltf::Value &Extras) {
                if (!Extras.Has(GltfExtrasKey()))
                    return;
                const std::string Old = Extras.Get(GltfExtrasKey()).Get<std::string>();
                const std::size_t Index = std::stoul(Old.substr(Old.rfind('-') + 1));
                tinygltf::Value::Object Outer;
                Outer[GltfExtrasKey()] = tinygltf::Value(StandIn(Index, Salt));
                Extras = tinygltf::Value(std::move(Outer));
            });
        }
        tinygltf::TinyGLTF Writer;
        // No image is ever encoded or written by the library: images are bytes, written by
        // the caller.
        Writer.SetImageWriter(nullptr, nullptr);
        std::ostringstream Stream;
        Writer.WriteGltfSceneToStream(&Gltf, Stream, Pretty, false);
        const std::string Text = Stream.str();
        const QByteArray Json = QByteArray::fromRawData(Text.data(), qsizetype(Text.size()));
        // Each stand-in once, where the library put it: one pass over the text.
        const QByteArray Prefix = StandInPrefixJson(Salt);
        std::vector<std::pair<qsizetype, std::size_t>> Places;
        std::vector<uint8_t> Seen(ExtraFields.size(), 0);
        bool Unique = true;
        for (qsizetype At = Json.indexOf(Prefix); At >= 0 && Unique; At = Json.indexOf(Prefix, At + 1)) {
            const qsizetype Digits = At + Prefix.size();
            qsizetype End = Digits;
            while (End < Json.size() && Json[End] >= '0' && Json[End] <= '9')
                ++End;
            const std::size_t I = std::size_t(Json.mid(Digits, End - Digits).toULongLong());
            // A name that only starts like a stand-in is left as it is.
            if (End == Digits || I >= ExtraFields.size() || Json.mid(At, StandInJson(I, Salt).size()) != StandInJson(I, Salt))
                continue;
            Unique = !Seen[I];
            Seen[I] = 1;
            Places.emplace_back(At, I);
        }
        if (!Unique || Places.size() != ExtraFields.size())
            continue;
        std::sort(Places.begin(), Places.end());
        QByteArray Out;
        Out.reserve(Json.size() + BufferEntry.size());
        qsizetype From = 0;
        for (const auto &[At, I] : Places) {
            Out.append(Json.constData() + From, At - From);
            Out.append(QJsonDocument(ExtraFields[I]).toJson(QJsonDocument::Compact));
            From = At + StandInJson(I, Salt).size();
        }
        Out.append(Json.constData() + From, Json.size() - From);
        const qsizetype Open = Out.indexOf('{');
        if (Open >= 0 && !BufferEntry.isEmpty())
            Out.insert(Open + 1, BufferEntry);
        Buffers.swap(Gltf.buffers);
        return Out;
    }
    Buffers.swap(Gltf.buffers);
    return {};
}

QByteArray TGltfDocument::ToGlb()
{
    const QByteArray Entry = Data.empty() ? QByteArray() : "\"buffers\":[{\"byteLength\":" + QByteArray::number(qulonglong(Data.size())) + "}],";
    QByteArray Json = Serialise(false, Entry);
    if (Json.isEmpty())
        return {};
    while (Json.size() % 4)
        Json.append(' ');
    const qsizetype BinSize = qsizetype((Data.size() + 3) / 4 * 4);
    const qsizetype Total = 12 + 8 + Json.size() + (Data.empty() ? 0 : 8 + BinSize);
    QByteArray Glb;
    Glb.reserve(Total);
    const auto Word = [&](uint32_t W) {
        const char Bytes[4] = {char(W & 0xff), char((W >> 8) & 0xff), char((W >> 16) & 0xff), char(W >> 24)};
        Glb.append(Bytes, 4);
    };
    Glb.append("glTF", 4);
    Word(2);
    Word(uint32_t(Total));
    Word(uint32_t(Json.size()));
    Glb.append("JSON", 4);
    Glb.append(Json);
    if (!Data.empty()) {
        Word(uint32_t(BinSize));
        Glb.append("BIN\0", 4);
        Glb.append(reinterpret_cast<const char *>(Data.data()), qsizetype(Data.size()));
        Glb.append(QByteArray(BinSize - qsizetype(Data.size()), '\0'));
    }
    return Glb;
}

QByteArray TGltfDocument::ToJson(const QString &BinName)
{
    const QByteArray Entry = Data.empty() ? QByteArray()
                                          : QStringLiteral("\n  \"buffers\": [{\"byteLength\": %1, \"uri\": \"%2\"}],")
                                                .arg(Data.size())
                                                .arg(BinName)
                                                .toUtf8();
    return Serialise(true, Entry);
}

QJsonValue Number9(double Value)
{
    if (!std::isfinite(Value))
        return QJsonValue(QJsonValue::Null);
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.9g", Value);
    return QJsonValue(std::strtod(Text, nullptr));
}

QJsonArray Numbers9(const float *Values, int Count)
{
    QJsonArray Array;
    for (int I = 0; I < Count; ++I)
        Array.append(Number9(double(Values[I])));
    return Array;
}

QJsonArray FloatBits(const std::vector<float> &Values)
{
    QJsonArray Array;
    for (float V : Values) {
        uint32_t Bits;
        std::memcpy(&Bits, &V, sizeof Bits);
        Array.append(qint64(Bits));
    }
    return Array;
}

QJsonArray Integers(const std::vector<int> &Values)
{
    QJsonArray Array;
    for (int V : Values)
        Array.append(V);
    return Array;
}

std::string Text8Utf8(const QByteArray &Bytes)
{
    return Text8ToString(Bytes).toStdString();
}

QJsonValue Text8Value(const QByteArray &Bytes)
{
    return QJsonValue(Text8ToString(Bytes));
}
