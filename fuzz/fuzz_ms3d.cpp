// Loads any bytes as a model file, saves, loads the result again and saves once more:
// the two saves must be equal, whatever the input was.

#include "model/unit_MS3D.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray LoadAndSave(const QByteArray &Input)
{
    TMS3D_Model Model;
    QBuffer In;
    In.setData(Input);
    In.open(QIODevice::ReadOnly);
    Model.LoadFromStream(In);

    QByteArray Output;
    QBuffer Out(&Output);
    Out.open(QIODevice::WriteOnly);
    if (!Model.SaveToStream(Out))
        std::abort();
    return Output;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray Input(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
    const QByteArray First = LoadAndSave(Input);
    const QByteArray Second = LoadAndSave(First);
    if (First != Second)
        std::abort();
    return 0;
}
