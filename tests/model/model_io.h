#pragma once

#include "model/unit_MS3D.h"

#include <QBuffer>

#include <algorithm>
#include <cstring>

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

// A pipe-like device: no size, no seeking, and each read gives at most Step bytes.
class TTrickleDevice : public QIODevice
{
public:
    TTrickleDevice(QByteArray AData, qint64 AStep) : Data(std::move(AData)), Step(AStep) {}

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *Dest, qint64 MaxSize) override
    {
        const qint64 N = std::min({MaxSize, Step, qint64(Data.size()) - Pos});
        if (N <= 0)
            return -1;
        std::memcpy(Dest, Data.constData() + Pos, std::size_t(N));
        Pos += N;
        return N;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray Data;
    qint64 Step;
    qint64 Pos = 0;
};
