#include "analysis/unit_CheckReport.h"

QString LoadModelForCheck(const QString &, TMS3D_Model &)
{
    return {};
}

TMS3D_FileReport CheckFile(const QString &FileName)
{
    TMS3D_FileReport Report;
    Report.FileName = FileName;
    return Report;
}

QString FormatProblemLine(const QString &, const TMS3D_Problem &)
{
    return {};
}

QString FormatProblemLines(const std::vector<TMS3D_FileReport> &)
{
    return {};
}

QByteArray FormatProblemsJson(const std::vector<TMS3D_FileReport> &)
{
    return "[]\n";
}

int CheckExitStatus(const std::vector<TMS3D_FileReport> &)
{
    return 0;
}

QString FormatInfo(const QString &, const TMS3D_Model &, const TMS3D_Sections &, const std::vector<TMS3D_Problem> &)
{
    return {};
}
