// Loads the bytes from a sequential device that hands out a few bytes per read, and from
// a buffer in one read: both must give the same model and the same load outcome.

#include "fuzz_support.h"

namespace {

bool SameOutcome(const TMS3D_LoadResult &A, const TMS3D_LoadResult &B)
{
    return A.Status == B.Status && A.Id == B.Id && A.Version == B.Version && A.EndOffset == B.EndOffset
        && A.Section == B.Section && A.TrailingCut == B.TrailingCut;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    // The first byte picks how many bytes each read gives; the rest is the file.
    if (Size == 0)
        return -1;
    const qint64 Step = 1 + Data[0] % 7;
    ++Data;
    --Size;
    if (!TInputCost(Data, Size).AboutItsSize())
        return -1;
    const QByteArray Input(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));

    TMS3D_Model Whole;
    LoadForFuzzing(Whole, Input);

    TMS3D_Model Trickled;
    Trickled.TrailingLimit = FuzzTrailingLimit;
    TTrickleDevice Device(Input, Step);
    Device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    Trickled.LoadFromStream(Device);

    if (!SameOutcome(Whole.LastLoad, Trickled.LastLoad) || SaveToBytes(Whole) != SaveToBytes(Trickled))
        std::abort();
    return 0;
}
