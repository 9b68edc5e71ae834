#pragma once

#include "model/unit_MS3D.h"

#include <QBuffer>

inline void LoadBytes(TMS3D_Model &Model, const QByteArray &Bytes)
{
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    Model.LoadFromStream(Buffer);
}

inline QByteArray SaveBytes(const TMS3D_Model &Model)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Model.SaveToStream(Buffer);
    return Bytes;
}

inline QByteArray BlankFile()
{
    return QByteArray::fromHex("4D5333443030303030300400000000000000000000000000C0410000803F000000000000");
}
