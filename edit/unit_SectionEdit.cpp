/*
 * Reads the bytes after the joints into sections, lets a caller change them and writes them back.
 * EditSections is the whole path: the read also sets aside the bytes to be carried over unchanged,
 * the callback edits the parsed copy, and the write replaces TrailingBytes only if the result
 * differs. SectionsEditable tells beforehand whether the parts that a change needs can be read,
 * and the remaining functions edit parsed sections in place.
 */
#include "edit/unit_SectionEdit.h"

#include "model/unit_MS3D.h"

#include <algorithm>

namespace {

// An absent part counts as readable: it holds nothing that could be misread or lost.
bool Readable(const TMS3D_SectionPart &Part)
{
    return Part.State == TMS3D_SectionState::Absent || Part.State == TMS3D_SectionState::Present;
}

// Where the bytes that are kept as they are begin: at the first part that did not read,
// or after the last part that did.
qint64 KeptFrom(const TMS3D_Model &Model, const TMS3D_Sections &Sections)
{
    // The first unreadable part ends the search, and all bytes from it on are kept, later parts
    // included. If all read, only the leftover is kept: 200 bytes with 12 left over give 188. An
    // unreadable part with a negative offset keeps everything.
    for (const TMS3D_SectionPart *Part :
         {&Sections.Comments, &Sections.VertexExtra, &Sections.JointExtra, &Sections.ModelExtra})
        if (!Readable(*Part))
            return Part->Offset >= 0 ? Part->Offset : 0;
    return Model.TrailingBytes.size() - Sections.LeftoverBytes;
}

} // namespace

bool SectionsEditable(const TMS3D_Sections &Sections, TSectionNeed Need, QString *Why)
{
    const struct
    {
        TSectionNeed Part;
        const TMS3D_SectionPart &State;
        const char *Name;
    } Parts[] = {
        {TSectionNeed::Comments, Sections.Comments, "comments"},
        {TSectionNeed::VertexExtras, Sections.VertexExtra, "vertex weights"},
        {TSectionNeed::JointColors, Sections.JointExtra, "joint colours"},
        {TSectionNeed::ModelExtras, Sections.ModelExtra, "model extras"},
    };
    for (const auto &Part : Parts) {
        // Need is a set of bits; a part outside it may be unreadable without blocking the change.
        if (!(unsigned(Need) & unsigned(Part.Part)) || Readable(Part.State))
            continue;
        if (Why)
            *Why = QStringLiteral("the %1 after the joints do not read (%2), so they could not follow the change")
                       .arg(QLatin1String(Part.Name), TMS3D_SectionStateText(Part.State.State));
        return false;
    }
    return true;
}

TSectionsEdit ReadSectionsForEdit(const TMS3D_Model &Model)
{
    TSectionsEdit Edit;
    Edit.Sections = ParseSections(Model);
    // Absent comments mean there are no bytes at all: sections may be made from nothing.
    Edit.Writable = Readable(Edit.Sections.Comments);
    if (Edit.Writable)
        Edit.Kept = Model.TrailingBytes.mid(KeptFrom(Model, Edit.Sections));
    return Edit;
}

bool WriteEditedSections(TMS3D_Model &Model, const TSectionsEdit &Edit)
{
    if (!Edit.Writable)
        return false;
    // The counts are those of the model at this moment, so a change to the vertices or joints must
    // be made before the write.
    QByteArray Bytes = WriteSections(Edit.Sections, int(Model.Vertices.size()), int(Model.Joints.size()), Edit.Kept);
    if (Bytes == Model.TrailingBytes)
        return false;
    Model.TrailingBytes = std::move(Bytes);
    return true;
}

bool EditSections(TMS3D_Model &Model, const std::function<bool(TMS3D_Sections &)> &Change)
{
    TSectionsEdit Edit = ReadSectionsForEdit(Model);
    // The callback does not run when the sections cannot be written. If it returns false, its
    // edits are lost with the local copy.
    if (!Edit.Writable || !Change(Edit.Sections))
        return false;
    return WriteEditedSections(Model, Edit);
}

// Follows the removal of one entity: for Index 2, comments on 1, 2 and 4 become comments on 1 and
// 3. For several removals, go from the highest index down, so that the numbers still to come stay
// right.
void RenumberComments(std::vector<TMS3D_Comment> &Comments, int Index)
{
    // Must come before the renumbering, which would otherwise move the comment on Index + 1 to
    // Index and have it erased too.
    std::erase_if(Comments, [Index](const TMS3D_Comment &Comment) { return Comment.Index == Index; });
    for (TMS3D_Comment &Comment : Comments)
        if (Comment.Index > Index)
            --Comment.Index;
}

void MakePresent(TMS3D_Sections &S, TSectionNeed Part, int VertexCount, int JointCount)
{
    // Returns true only when it starts the part, so the data of a part that is already present is
    // not overwritten with defaults.
    const auto Begin = [](TMS3D_SectionPart &State, int32_t SubVersion) {
        if (State.State == TMS3D_SectionState::Present)
            return false;
        State = {};
        State.State = TMS3D_SectionState::Present;
        State.SubVersion = SubVersion;
        return true;
    };
    switch (Part) {
    case TSectionNeed::Comments: Begin(S.Comments, 1); break;
    case TSectionNeed::VertexExtras:
        // One default entry for each vertex. A negative count is taken as 0, since the cast would
        // make it huge.
        if (Begin(S.VertexExtra, 3))
            S.VertexExtras.assign(std::size_t(std::max(VertexCount, 0)), TMS3D_VertexExtra());
        break;
    case TSectionNeed::JointColors:
        if (Begin(S.JointExtra, 1))
            S.JointColors.assign(std::size_t(std::max(JointCount, 0)), TMS3D_Sections::TColor());
        break;
    case TSectionNeed::ModelExtras:
        if (Begin(S.ModelExtra, 1)) {
            S.JointSize = 0;
            S.TransparencyMode = 0;
            S.AlphaRef = 0;
        }
        break;
    // Part must be one single part; a combination of several matches no case and does nothing.
    default: break;
    }
}

void SetComment(std::vector<TMS3D_Comment> &Comments, int Index, const QByteArray &Text)
{
    const auto Found = std::find_if(Comments.begin(), Comments.end(),
                                    [Index](const TMS3D_Comment &Comment) { return Comment.Index == Index; });
    // Empty text means no comment, so the entry is removed rather than stored empty.
    if (Text.isEmpty()) {
        if (Found != Comments.end())
            Comments.erase(Found);
    } else if (Found != Comments.end()) {
        Found->Text = Text;
    } else {
        Comments.push_back({Index, Text});
    }
}
