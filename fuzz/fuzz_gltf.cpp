// Reads any bytes as a glTF file (a .glb container or .gltf JSON, told apart by the
// container's magic), beside a folder of a few files it may name. A file brought in must
// give a model the check finds sound, in memory and once saved and read back, whose
// sections read back whole; a refusal must leave the model empty. The sanitizers and
// libFuzzer's limits catch reads out of range, hangs and allocations out of proportion
// to the input.

#include "analysis/unit_ModelCheck.h"
#include "import/unit_GltfImport.h"
#include "model/unit_MS3D.h"
#include "tests/import/gltf_builder.h"
#include "tests/model/model_io.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Write(const QString &Path, const QByteArray &Bytes)
{
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size())
        std::abort();
}

// The files an input may name beside it: the strip's buffer (as strip.bin, which the seeds
// name), a link to it, a second name for it in a subfolder, a FIFO and a folder, so that
// inputs reach both the reading of files and each way of refusing one.
QString Folder()
{
    static QTemporaryDir Dir;
    static const bool Made = [] {
        const QDir Here(Dir.path());
        TGltfBuilder Strip = SkinnedStrip();
        Write(Here.filePath(QStringLiteral("strip.bin")), Strip.Bin);
        const QByteArray Bin = QFile::encodeName(Here.filePath(QStringLiteral("strip.bin")));
        return Here.mkdir(QStringLiteral("sub"))
            && ::link(Bin.constData(), QFile::encodeName(Here.filePath(QStringLiteral("sub/strip.bin"))).constData()) == 0
            && ::symlink("strip.bin", QFile::encodeName(Here.filePath(QStringLiteral("link.bin"))).constData()) == 0
            && ::mkfifo(QFile::encodeName(Here.filePath(QStringLiteral("pipe.bin"))).constData(), 0600) == 0;
    }();
    if (!Made)
        std::abort();
    return Dir.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray Bytes(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
    TMS3D_Model Model;
    const TGltfImportResult Result = ImportGltfBytes(Bytes, Folder(), Model);
    if (!Result.Ok) {
        if (Result.Error.isEmpty() || !Model.Vertices.empty() || !Model.Joints.empty() || !Model.Materials.empty())
            std::abort();
        return 0;
    }
    if (!ParseSections(Model).Consistent() || !CheckModel(Model).empty())
        std::abort();
    // What --check would find in the saved file: the names and the sections as read back.
    TMS3D_Model Saved;
    LoadBytes(Saved, SaveBytes(Model));
    if (Saved.LastLoad.TrailingCut || !ParseSections(Saved).Consistent() || !CheckModel(Saved).empty())
        std::abort();
    return 0;
}
