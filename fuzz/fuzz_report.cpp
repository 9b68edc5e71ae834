// Formats the check of any model under any file name, the way --check and --info print
// it. The JSON must read back as the documented objects with the same texts, each line
// must begin with the file name, and the summary must quote the header's id as read.

#include "analysis/unit_CheckReport.h"
#include "fuzz_support.h"
#include "model/unit_FileName.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The text as it comes back from UTF-8: a stand-in for a byte that is not text cannot.
QString ThroughUtf8(const QString &Text)
{
    return QString::fromUtf8(Text.toUtf8());
}

bool SameObject(const QJsonObject &Object, const QString &FileName, const TMS3D_Problem &Problem)
{
    const QJsonValue Index = Object.value(QLatin1String("index"));
    const bool IndexHolds = Problem.Index ? Index.isDouble() && Index.toInt() == *Problem.Index : Index.isNull();
    return Object.size() == 5 && IndexHolds && Object.value(QLatin1String("file")).toString() == ThroughUtf8(FileName)
        && Object.value(QLatin1String("entity")).toString() == TEntityKindName(Problem.Entity)
        && Object.value(QLatin1String("code")).toString() == Problem.Code
        && Object.value(QLatin1String("message")).toString() == ThroughUtf8(Problem.Message);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    // The file name's bytes, a zero byte, then the model file.
    const auto *Zero = static_cast<const uint8_t *>(std::memchr(Data, 0, Size));
    if (Zero == nullptr)
        return -1;
    const QString FileName = FileName8::FromBytes(
        QByteArrayView(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Zero - Data)));
    const uint8_t *File = Zero + 1;
    const std::size_t FileSize = Size - std::size_t(File - Data);
    if (!TInputCost(File, FileSize).AboutItsSize())
        return -1;

    TMS3D_Model Model;
    LoadForFuzzing(Model, QByteArray(reinterpret_cast<const char *>(File), static_cast<qsizetype>(FileSize)));
    const TMS3D_Sections Sections = ParseSections(Model);
    // A second file that could not be read: it gives no line and no object.
    const std::vector<TMS3D_FileReport> Reports = {{FileName, {}, CheckModel(Model, Sections)},
                                                   {FileName, QStringLiteral("unread"), {}}};
    const std::vector<TMS3D_Problem> &Problems = Reports.front().Problems;

    for (const TMS3D_Problem &Problem : Problems)
        if (!FormatProblemLine(FileName, Problem).startsWith(FileName + QLatin1String(": ")))
            std::abort();
    const QString Lines = FormatProblemLines(Reports);
    if (Problems.empty() ? !Lines.isEmpty() : !Lines.startsWith(FileName) || !Lines.endsWith(QLatin1Char('\n')))
        std::abort();

    QJsonParseError Error{};
    const QJsonDocument Json = QJsonDocument::fromJson(FormatProblemsJson(Reports), &Error);
    if (Error.error != QJsonParseError::NoError || !Json.isArray() || Json.array().size() != qsizetype(Problems.size()))
        std::abort();
    for (std::size_t I = 0; I < Problems.size(); ++I)
        if (!SameObject(Json.array().at(qsizetype(I)).toObject(), FileName, Problems[I]))
            std::abort();

    const QString Info = FormatInfo(FileName, Model, Sections, Problems);
    const QString Header = QStringLiteral("  header: id \"") + QString::fromLatin1(Model.GetId()) + QLatin1Char('"');
    if (!Info.startsWith(FileName + QLatin1String(":\n") + Header) || !Info.endsWith(QLatin1Char('\n')))
        std::abort();
    return 0;
}
