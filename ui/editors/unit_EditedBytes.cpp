#include "ui/editors/unit_EditedBytes.h"

#include <cstring>

namespace {

// Each field's object representation, appended in the order given.
template <class... TFields>
QByteArray Gather(const TFields &...Fields)
{
    QByteArray Bytes;
    Bytes.reserve((qsizetype(sizeof(TFields)) + ...));
    (Bytes.append(reinterpret_cast<const char *>(&Fields), qsizetype(sizeof(TFields))), ...);
    return Bytes;
}

// The reverse of Gather. Bytes of the wrong size leave the fields alone.
template <class... TFields>
void Scatter(QByteArrayView Bytes, TFields &...Fields)
{
    if (Bytes.size() != (qsizetype(sizeof(TFields)) + ...))
        return;
    const char *From = Bytes.data();
    ((std::memcpy(&Fields, From, sizeof(TFields)), From += sizeof(TFields)), ...);
}

} // namespace

QByteArray EditedBytes(const TMS3D_Model &Model)
{
    return Gather(Model.AnimationFPS);
}

QByteArray EditedBytes(const TMS3D_Material &Material)
{
    return Gather(Material.Name, Material.Texture, Material.AlphaMap);
}

QByteArray EditedBytes(const TMS3D_Joint &Joint)
{
    return Gather(Joint.Name, Joint.ParentName, Joint.Rotation, Joint.Position);
}

QByteArray EditedBytes(const TMS3D_KeyFramePos &KeyFrame)
{
    return Gather(KeyFrame.Time, KeyFrame.Position);
}

QByteArray EditedBytes(const TMS3D_KeyFrameRot &KeyFrame)
{
    return Gather(KeyFrame.Time, KeyFrame.Rotation);
}

void RestoreEditedBytes(TMS3D_Model &Model, QByteArrayView Bytes)
{
    Scatter(Bytes, Model.AnimationFPS);
}

void RestoreEditedBytes(TMS3D_Material &Material, QByteArrayView Bytes)
{
    Scatter(Bytes, Material.Name, Material.Texture, Material.AlphaMap);
}

void RestoreEditedBytes(TMS3D_Joint &Joint, QByteArrayView Bytes)
{
    Scatter(Bytes, Joint.Name, Joint.ParentName, Joint.Rotation, Joint.Position);
}

void RestoreEditedBytes(TMS3D_KeyFramePos &KeyFrame, QByteArrayView Bytes)
{
    Scatter(Bytes, KeyFrame.Time, KeyFrame.Position);
}

void RestoreEditedBytes(TMS3D_KeyFrameRot &KeyFrame, QByteArrayView Bytes)
{
    Scatter(Bytes, KeyFrame.Time, KeyFrame.Rotation);
}
