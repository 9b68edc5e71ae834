#pragma once

// Small glTF files made in the tests: JSON with one buffer, as a .gltf (the buffer as a
// data URI) or a .glb container.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <cstring>
#include <vector>

struct TGltfBuilder
{
    QJsonObject Root;
    QByteArray Bin;

    int Append(const char *Array, const QJsonObject &Object)
    {
        QJsonArray List = Root.value(QLatin1String(Array)).toArray();
        List.append(Object);
        Root[QLatin1String(Array)] = List;
        return int(List.size() - 1);
    }

    int View(const QByteArray &Bytes)
    {
        while (Bin.size() % 4)
            Bin.append('\0');
        const int Offset = int(Bin.size());
        Bin.append(Bytes);
        return Append("bufferViews", {{"buffer", 0}, {"byteOffset", Offset}, {"byteLength", int(Bytes.size())}});
    }

    int Floats(const std::vector<float> &Values, const char *Type, int Components)
    {
        const QByteArray Bytes(reinterpret_cast<const char *>(Values.data()), qsizetype(Values.size() * sizeof(float)));
        return Append("accessors", {{"bufferView", View(Bytes)}, {"componentType", 5126},
                                    {"count", int(Values.size()) / Components}, {"type", Type}});
    }

    int Shorts(const std::vector<uint16_t> &Values, const char *Type, int Components)
    {
        const QByteArray Bytes(reinterpret_cast<const char *>(Values.data()), qsizetype(Values.size() * 2));
        return Append("accessors", {{"bufferView", View(Bytes)}, {"componentType", 5123},
                                    {"count", int(Values.size()) / Components}, {"type", Type}});
    }

    void Finish()
    {
        if (!Root.contains(QLatin1String("asset")))
            Root[QLatin1String("asset")] = QJsonObject{{"version", "2.0"}};
        if (!Root.contains(QLatin1String("buffers")))
            Root[QLatin1String("buffers")] = QJsonArray{QJsonObject{{"byteLength", int(Bin.size())}}};
    }

    QByteArray Gltf()
    {
        Finish();
        QJsonObject Json = Root;
        QJsonArray Buffers = Json[QLatin1String("buffers")].toArray();
        QJsonObject First = Buffers[0].toObject();
        if (!First.contains(QLatin1String("uri")))
            First[QLatin1String("uri")] = QString::fromLatin1("data:application/octet-stream;base64," + Bin.toBase64());
        Buffers[0] = First;
        Json[QLatin1String("buffers")] = Buffers;
        return QJsonDocument(Json).toJson(QJsonDocument::Compact);
    }

    QByteArray Glb()
    {
        Finish();
        QByteArray Json = QJsonDocument(Root).toJson(QJsonDocument::Compact);
        while (Json.size() % 4)
            Json.append(' ');
        QByteArray Data = Bin;
        while (Data.size() % 4)
            Data.append('\0');
        QByteArray Out;
        auto U32 = [&Out](uint32_t V) {
            char B[4];
            qToLittleEndian(V, B);
            Out.append(B, 4);
        };
        U32(0x46546C67);
        U32(2);
        U32(uint32_t(12 + 8 + Json.size() + 8 + Data.size()));
        U32(uint32_t(Json.size()));
        U32(0x4E4F534A);
        Out.append(Json);
        U32(uint32_t(Data.size()));
        U32(0x004E4942);
        Out.append(Data);
        return Out;
    }
};

// Two joints in a chain, a strip of two triangles weighted across them, and an animation
// that turns the second joint and moves the first.
inline TGltfBuilder SkinnedStrip()
{
    TGltfBuilder B;
    const int Positions = B.Floats({0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 2, 0}, "VEC3", 3);
    const int Joints = B.Shorts({0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4", 4);
    const int Weights = B.Floats({1, 0, 0, 0, 0.75f, 0.25f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4", 4);
    const int Indices = B.Shorts({0, 1, 2, 2, 1, 3}, "SCALAR", 1);
    const int Inverse = B.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                                  1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1}, "MAT4", 16);
    const int Times = B.Floats({0, 1}, "SCALAR", 1);
    const int Turns = B.Floats({0, 0, 0, 1, 0, 0, 0.70710678f, 0.70710678f}, "VEC4", 4);
    const int Moves = B.Floats({0, 0, 0, 0, 0.5f, 0}, "VEC3", 3);
    B.Append("meshes", {{"name", "strip"}, {"primitives", QJsonArray{QJsonObject{
        {"attributes", QJsonObject{{"POSITION", Positions}, {"JOINTS_0", Joints}, {"WEIGHTS_0", Weights}}},
        {"indices", Indices}, {"material", 0}}}}});
    B.Append("materials", {{"name", "red"}, {"pbrMetallicRoughness", QJsonObject{{"baseColorFactor", QJsonArray{1, 0, 0, 0.5}}}}});
    B.Append("nodes", {{"name", "root"}, {"children", QJsonArray{1}}});
    B.Append("nodes", {{"name", "tip"}, {"translation", QJsonArray{0, 1, 0}}});
    B.Append("nodes", {{"name", "body"}, {"mesh", 0}, {"skin", 0}});
    B.Append("skins", {{"joints", QJsonArray{0, 1}}, {"inverseBindMatrices", Inverse}});
    B.Append("scenes", {{"nodes", QJsonArray{0, 2}}});
    B.Append("animations", {{"name", "Bend"}, {"samplers", QJsonArray{QJsonObject{{"input", Times}, {"output", Turns}},
                                                                       QJsonObject{{"input", Times}, {"output", Moves}}}},
                            {"channels", QJsonArray{QJsonObject{{"sampler", 0}, {"target", QJsonObject{{"node", 1}, {"path", "rotation"}}}},
                                                    QJsonObject{{"sampler", 1}, {"target", QJsonObject{{"node", 0}, {"path", "translation"}}}}}}});
    return B;
}
