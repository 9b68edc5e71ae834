// Loads any bytes as a model file, checks it, saves, loads the result again and saves
// once more: the two saves must be equal, whatever the input was, and the check and its
// report must neither crash nor change what is saved.

#include "analysis/unit_CheckReport.h"
#include "fuzz_support.h"

namespace {

QByteArray LoadAndSave(const QByteArray &Input, bool Check)
{
    TMS3D_Model Model;
    LoadForFuzzing(Model, Input);
    if (Check) {
        const QByteArray Kept = Model.TrailingBytes;
        const TMS3D_Sections Sections = ParseSections(Model);
        TMS3D_FileReport Report{QStringLiteral("f"), {}, CheckModel(Model, Sections), {}};
        if (FormatReportJson({Report}).isEmpty() || FormatInfo(Report.FileName, Model, Sections, Report.Problems).isEmpty()
            || Model.TrailingBytes != Kept)
            std::abort();
    }
    return SaveToBytes(Model);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    if (!TInputCost(Data, Size).AboutItsSize())
        return -1;
    const QByteArray Input(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
    const QByteArray First = LoadAndSave(Input, true);
    const QByteArray Second = LoadAndSave(First, false);
    if (First != Second)
        std::abort();
    return 0;
}
