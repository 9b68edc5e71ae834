#pragma once

// Brings a glTF 2.0 model (.glb or .gltf) into a MilkShape 3D model: meshes, materials,
// the skeleton of the skin the meshes use with each vertex's weights, and the animations.
// What the program's own export kept in the glTF `extras` is restored where it still
// agrees with the glTF values beside it (gltf/unit_GltfExtras.h). Every loss or
// substitution is a warning; a file that cannot be brought in at all is an error with
// the reason, and the model is then left empty.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <sys/types.h>
#include <vector>

class TMS3D_Model;

struct TGltfWarning
{
    QString Code;    // a short fixed word, as the command line prints it
    QString Message; // one line, plain English
};

// An image the glTF file holds inside itself, as a PNG to be written beside the saved
// model: the model's material names it by FileName.
struct TGltfImage
{
    QString FileName;
    QByteArray Png;
};

struct TGltfImportOptions
{
    // "all" (one after another, each a clip), an animation's name or its index.
    QString Animation = QStringLiteral("all");
    // Asked between the import's steps and every few thousand vertices, triangles and
    // keyframes, with how far it got (0 to 100), on the thread that runs the import. False
    // stops it: the import then ends as cancelled, with the model left empty.
    std::function<bool(int Percent)> Progress;
};

struct TGltfImportResult
{
    bool Ok = false;
    QString Error; // why the file could not be brought in, when !Ok
    bool Cancelled = false; // Options.Progress said to stop
    std::vector<TGltfWarning> Warnings;
    std::vector<TGltfImage> Images;
};

// Reads the file itself: its other files (buffers, images) only from its own folder. The
// model's SourceMode is the file's permission bits, so that nothing written from it is
// more readable than the file.
TGltfImportResult ImportGltfFile(const QString &FileName, TMS3D_Model &Model, const TGltfImportOptions &Options = {});
// From bytes; Folder is where other files may be read, empty for none.
TGltfImportResult ImportGltfBytes(const QByteArray &Bytes, const QString &Folder, TMS3D_Model &Model,
                                  const TGltfImportOptions &Options = {});

// What an import writes goes by the rule every written file follows (model/unit_FileReplace):
// the images under the names the import made, never through a link, each no more readable
// than SourceMode (the glTF file's bits) allows.

// Writes the images beside the file ModelFileName leads to, once all of them are whole.
// Returns false with the reason when one cannot be written; then none was.
bool WriteGltfImages(const std::vector<TGltfImage> &Images, const QString &ModelFileName, std::optional<mode_t> SourceMode,
                     QString *Error);
// Saves the model to FileName with its images beside it: nothing is replaced until the
// model and every image are written whole, and the model goes in last. Raises
// EMS3D_FileError with the reason; then nothing was written.
void SaveGltfImport(const TMS3D_Model &Model, const std::vector<TGltfImage> &Images, const QString &FileName);

