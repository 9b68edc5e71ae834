// Reads any bytes as what follows the joints of a small clean model, and checks that
// model. The sections must never be read past their bytes nor change them, a section read
// whole must hold one record per vertex or joint, and the check must find only what the
// sections can hold, and that they are inconsistent exactly when they are. Sections read
// whole are written back to the very bytes they came from.

#include "analysis/unit_ModelCheck.h"
#include "fuzz_support.h"
#include "tests/analysis/analysis_testing.h"

namespace {

// The clean model's file without anything after the joints.
const QByteArray &CleanFile()
{
    static const QByteArray Bytes = [] {
        TMS3D_Model Model;
        BuildCleanModel(Model);
        return SaveToBytes(Model);
    }();
    return Bytes;
}

bool Holds(const TMS3D_SectionPart &Part, std::size_t Records, std::size_t Expected)
{
    return Part.State == TMS3D_SectionState::Present ? Records == Expected : Records == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray Tail(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
    TMS3D_Model Model;
    LoadBytes(Model, CleanFile() + Tail);
    if (Model.TrailingBytes != Tail)
        std::abort();

    const TMS3D_Sections Sections = ParseSections(Model);
    const std::vector<TMS3D_Problem> Problems = CheckModel(Model, Sections);
    const bool Consistent = Sections.Consistent();
    bool Reported = false;
    for (const TMS3D_Problem &Problem : Problems) {
        // The sections hold comments and their indices, clips in the model comment, extra
        // bone ids, colours and sizes; nothing else can be wrong.
        if (Problem.Code == TMS3D_ProblemCode::SectionInconsistent)
            Reported = true;
        else if (Problem.Code != TMS3D_ProblemCode::VertexBoneId && Problem.Code != TMS3D_ProblemCode::ValueNotFinite
                 && Problem.Code != TMS3D_ProblemCode::CommentIndex && Problem.Code != TMS3D_ProblemCode::ClipRange)
            std::abort();
    }
    if (Reported == Consistent || Model.TrailingBytes != Tail
        || !Holds(Sections.VertexExtra, Sections.VertexExtras.size(), Model.Vertices.size())
        || !Holds(Sections.JointExtra, Sections.JointColors.size(), Model.Joints.size())
        || Sections.LeftoverBytes < 0 || Sections.LeftoverBytes > Tail.size())
        std::abort();
    bool ReadWhole = true;
    for (const TMS3D_SectionPart *Part : {&Sections.Comments, &Sections.VertexExtra, &Sections.JointExtra, &Sections.ModelExtra})
        ReadWhole = ReadWhole && (Part->State == TMS3D_SectionState::Present || Part->State == TMS3D_SectionState::Absent);
    if (ReadWhole) {
        const QByteArray Kept = Tail.right(Sections.LeftoverBytes);
        if (WriteSections(Sections, int(Model.Vertices.size()), int(Model.Joints.size()), Kept) != Tail)
            std::abort();
    }
    return 0;
}
