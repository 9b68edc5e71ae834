#pragma once

// The skinned strip of the import's tests with a PNG held inside the file, which an import
// writes beside the model it saves as "red.png" (after the material).

#include "tests/import/gltf_builder.h"

inline QByteArray TinyPng()
{
    return QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c4944415478"
                               "9c6360f8cf0000020201007b0981780000000049454e44ae426082");
}

inline QByteArray TexturedStripGlb()
{
    TGltfBuilder B = SkinnedStrip();
    B.Append("images", {{"bufferView", B.View(TinyPng())}, {"mimeType", "image/png"}});
    B.Append("textures", {{"source", 0}});
    QJsonArray Materials = B.Root["materials"].toArray();
    QJsonObject Red = Materials[0].toObject();
    QJsonObject Pbr = Red["pbrMetallicRoughness"].toObject();
    Pbr["baseColorTexture"] = QJsonObject{{"index", 0}};
    Red["pbrMetallicRoughness"] = Pbr;
    Materials[0] = Red;
    B.Root["materials"] = Materials;
    return B.Glb();
}
