// Writing what an import made: the images beside the model and the model itself.

#include "import/unit_GltfImport.h"

#include "model/unit_FileReplace.h"
#include "model/unit_MS3D.h"

#include <memory>

namespace {

// The images written whole beside Model, each to its temporary file; Order gets them in
// the order they are to take their places.
std::vector<std::unique_ptr<TFileReplace>> WriteBeside(const TFilePlace &Model, const std::vector<TGltfImage> &Images,
                                                       std::optional<mode_t> SourceMode, std::vector<TFileReplace *> &Order)
{
    std::vector<std::unique_ptr<TFileReplace>> Files;
    for (const TGltfImage &Image : Images) {
        Files.push_back(std::make_unique<TFileReplace>(Model.Beside(Image.FileName), SourceMode));
        Files.back()->Write(Image.Png);
        Order.push_back(Files.back().get());
    }
    return Files;
}

} // namespace

bool WriteGltfImages(const std::vector<TGltfImage> &Images, const QString &ModelFileName, std::optional<mode_t> SourceMode,
                     QString *Error)
{
    try {
        std::vector<TFileReplace *> Order;
        const auto Files = WriteBeside(TFilePlace::Named(ModelFileName), Images, SourceMode, Order);
        ReplaceAll(Order);
    } catch (const EMS3D_FileError &Failure) {
        if (Error)
            *Error = QString::fromStdString(Failure.what());
        return false;
    }
    return true;
}

void SaveGltfImport(const TMS3D_Model &Model, const std::vector<TGltfImage> &Images, const QString &FileName)
{
    // The model's place first, so that a target that cannot take it is refused before any
    // image is written.
    const TFilePlace Place = TFilePlace::Named(FileName);
    TFileReplace ModelFile(Place, Model.SourceMode);
    std::vector<TFileReplace *> Order;
    const auto Files = WriteBeside(Place, Images, Model.SourceMode, Order);
    ModelFile.Write([&Model](QIODevice &Device) { return Model.SaveToStream(Device); });
    Order.push_back(&ModelFile);
    ReplaceAll(Order);
}
