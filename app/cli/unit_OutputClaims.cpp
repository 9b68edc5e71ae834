#include "app/cli/unit_OutputClaims.h"

#include "model/unit_FileName.h"

#include <sys/stat.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

bool StatOf(const QByteArray &Path, struct stat &Info)
{
    return ::stat(Path.isEmpty() ? "." : Path.constData(), &Info) == 0;
}

// The file Path leads to, or nothing when there is none.
std::optional<TFileIdentity> FileOf(const QString &Path)
{
    struct stat Info{};
    if (!StatOf(FileName8::ToBytes(Path), Info))
        return std::nullopt;
    return TFileIdentity{Info.st_dev, Info.st_ino, {}};
}

} // namespace

TFileIdentity PlaceOf(const QString &Path)
{
    const QByteArray Bytes = FileName8::ToBytes(Path);
    const qsizetype Slash = Bytes.lastIndexOf('/');
    const QByteArray Folder = Slash < 0 ? QByteArray(".") : Slash == 0 ? QByteArray("/") : Bytes.left(Slash);
    struct stat Info{};
    if (StatOf(Folder, Info))
        return {Info.st_dev, Info.st_ino, Bytes.mid(Slash + 1)};
    return {0, 0, FileName8::ToBytes(FileName8::Absolute(Path))};
}

void TOutputClaims::ClaimInput(const QString &Input)
{
    const std::optional<TFileIdentity> File = FileOf(Input);
    if (!File)
        return; // a missing input is refused on its own
    const std::lock_guard<std::mutex> Guard(Lock);
    Claims.try_emplace(*File, TClaim{Input, true});
}

QString TOutputClaims::ClaimOutputs(const QString &Input, const QStringList &Outputs)
{
    // An output that exists may be an input under another name (a link); it is known by
    // its place otherwise.
    std::vector<std::pair<TFileIdentity, std::optional<TFileIdentity>>> Keys;
    for (const QString &Output : Outputs)
        Keys.emplace_back(PlaceOf(Output), FileOf(Output));
    const std::lock_guard<std::mutex> Guard(Lock);
    for (std::size_t I = 0; I < Keys.size(); ++I) {
        auto Found = Claims.find(Keys[I].first);
        if (Found == Claims.end() && Keys[I].second)
            Found = Claims.find(*Keys[I].second);
        if (Found == Claims.end())
            continue;
        const QString &Output = Outputs[qsizetype(I)];
        return Found->second.Input
                   ? QStringLiteral("%1: not converted: its output %2 is the input %3").arg(Input, Output, Found->second.Owner)
                   : QStringLiteral("%1: not converted: its output %2 is also the output of %3")
                         .arg(Input, Output, Found->second.Owner);
    }
    for (const auto &Key : Keys)
        Claims.try_emplace(Key.first, TClaim{Input, false});
    return {};
}
