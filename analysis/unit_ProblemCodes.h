#pragma once

// Every code the model check reports, defined once: the kind of place it is reported on,
// how serious it is, a short message and one line that says what it means. The README's
// table of codes is checked against this list by a test, so the two cannot drift apart.

#include <cstddef>
#include <string_view>

namespace MS3D_ProblemCode {
inline constexpr char FileRefused[] = "file-refused";
inline constexpr char FileCutShort[] = "file-cut-short";
inline constexpr char SectionInconsistent[] = "section-inconsistent";
inline constexpr char TriangleVertexIndex[] = "triangle-vertex-index";
inline constexpr char TriangleGroupIndex[] = "triangle-group-index";
inline constexpr char TriangleGroupMismatch[] = "triangle-group-mismatch";
inline constexpr char GroupTriangleIndex[] = "group-triangle-index";
inline constexpr char GroupMaterialIndex[] = "group-material-index";
inline constexpr char VertexBoneId[] = "vertex-bone-id";
inline constexpr char JointParentMissing[] = "joint-parent-missing";
inline constexpr char JointParentCycle[] = "joint-parent-cycle";
inline constexpr char JointNameDuplicate[] = "joint-name-duplicate";
inline constexpr char KeyframeTimeOrder[] = "keyframe-time-order";
inline constexpr char KeyframeAfterEnd[] = "keyframe-after-end";
inline constexpr char FrameRate[] = "frame-rate";
inline constexpr char ClipRange[] = "clip-range";
inline constexpr char CommentIndex[] = "comment-index";
inline constexpr char TextureMissing[] = "texture-missing";
inline constexpr char ValueNotFinite[] = "value-not-finite";
} // namespace MS3D_ProblemCode

// An error makes the file unusable as it stands for other tools (an index that points
// nowhere, data that ends early); a warning is legal but most likely a mistake; an info
// is worth knowing and harms nothing.
enum class TMS3D_Severity { Error, Warning, Info };

// "error", "warning", "info": how the reports and the README name a severity.
constexpr std::string_view SeverityName(TMS3D_Severity Severity)
{
    switch (Severity) {
    case TMS3D_Severity::Error: return "error";
    case TMS3D_Severity::Warning: return "warning";
    case TMS3D_Severity::Info: break;
    }
    return "info";
}

struct TMS3D_ProblemCodeInfo
{
    std::string_view Code;
    std::string_view Entity; // what it is reported on: "file", a kind, or "any entity"
    TMS3D_Severity Severity;
    std::string_view Message; // the gist; each problem's own message gives the details
    std::string_view Doc;     // one line: what it means and when it is reported
};

// In the order the check reports codes within one entity.
inline constexpr TMS3D_ProblemCodeInfo MS3D_ProblemCodes[] = {
    {MS3D_ProblemCode::FileRefused, "file", TMS3D_Severity::Error, "the header was not accepted",
     "The file is not a MilkShape 3D model of version 3 or 4; nothing else is checked."},
    {MS3D_ProblemCode::FileCutShort, "file", TMS3D_Severity::Error, "the data ends early",
     "The file ends inside a section; what was read is kept and checked, against the lists read whole."},
    {MS3D_ProblemCode::SectionInconsistent, "file", TMS3D_Severity::Error, "the later sections do not read",
     "The bytes after the joints do not read as comments, vertex weights and joint colours."},
    {MS3D_ProblemCode::TriangleVertexIndex, "triangle", TMS3D_Severity::Error, "a corner is past the vertices",
     "A corner names a vertex past the last one."},
    {MS3D_ProblemCode::TriangleGroupIndex, "triangle", TMS3D_Severity::Error, "the group is past the groups",
     "The triangle's GroupIndex is past the last group."},
    {MS3D_ProblemCode::TriangleGroupMismatch, "triangle", TMS3D_Severity::Warning,
     "listed by another group than it names",
     "The triangle's GroupIndex names another group than the one that lists it (or none lists it)."},
    {MS3D_ProblemCode::GroupTriangleIndex, "group", TMS3D_Severity::Error, "a triangle index is past the triangles",
     "The group lists a triangle past the last one."},
    {MS3D_ProblemCode::GroupMaterialIndex, "group", TMS3D_Severity::Error, "the material is past the materials",
     "The group's MaterialIndex is neither -1 (none) nor one of the materials."},
    {MS3D_ProblemCode::VertexBoneId, "vertex", TMS3D_Severity::Error, "the bone is no joint",
     "The vertex's BoneId, or one of its extra bones, is neither -1 (none) nor one of the joints."},
    {MS3D_ProblemCode::JointParentMissing, "joint", TMS3D_Severity::Error, "the parent names no joint",
     "The joint's ParentName is not empty and names no joint."},
    {MS3D_ProblemCode::JointParentCycle, "joint", TMS3D_Severity::Error, "the parents form a cycle",
     "Following the parents from the joint comes back to it."},
    {MS3D_ProblemCode::JointNameDuplicate, "joint", TMS3D_Severity::Warning, "the name is another joint's",
     "An earlier joint has the same name, so a parent name cannot tell them apart."},
    {MS3D_ProblemCode::KeyframeTimeOrder, "keyframe", TMS3D_Severity::Warning, "keyframes out of time order",
     "The keyframe's time is not after the one before it in its joint's list (a NaN time never is)."},
    {MS3D_ProblemCode::KeyframeAfterEnd, "keyframe", TMS3D_Severity::Warning, "a keyframe after the last frame",
     "The keyframe's time is later than TotalFrames / AnimationFPS, the end of the timeline."},
    {MS3D_ProblemCode::FrameRate, "model", TMS3D_Severity::Error, "the frame rate is unusable",
     "AnimationFPS is not finite or not above 0 while keyframes exist."},
    {MS3D_ProblemCode::ClipRange, "model", TMS3D_Severity::Warning, "a clip is outside the timeline",
     "A clip read from the model comment (a line like \"Walk 2-14\") ends past TotalFrames or starts after it ends."},
    {MS3D_ProblemCode::CommentIndex, "model", TMS3D_Severity::Warning, "a comment names no entity",
     "A comment belongs to a group, material or joint that does not exist."},
    {MS3D_ProblemCode::TextureMissing, "material", TMS3D_Severity::Warning, "the texture file is not found",
     "The material's texture or alpha map is not found beside the file the way the 3D view looks for it."},
    {MS3D_ProblemCode::ValueNotFinite, "any entity", TMS3D_Severity::Error, "a number is NaN or infinite",
     "A stored number of the entity (or of what the later sections hold for it) is NaN or infinite."},
};

// The definition of Code, or null when the check has no such code.
constexpr const TMS3D_ProblemCodeInfo *FindProblemCode(std::string_view Code)
{
    for (const TMS3D_ProblemCodeInfo &Info : MS3D_ProblemCodes)
        if (Info.Code == Code)
            return &Info;
    return nullptr;
}

// What mending a problem of each code does, where the program can mend it: the Problems
// pane's fix and `--fix` do exactly this. Codes not listed have no fix.
struct TMS3D_ProblemFixInfo
{
    std::string_view Code;
    std::string_view Fix; // one line, as the README's table of codes gives it
};

inline constexpr TMS3D_ProblemFixInfo MS3D_ProblemFixes[] = {
    {MS3D_ProblemCode::SectionInconsistent, "Drop every byte after the joints (the window asks first, naming how many)."},
    {MS3D_ProblemCode::TriangleVertexIndex, "Delete the triangle."},
    {MS3D_ProblemCode::TriangleGroupIndex,
     "Rebuild the groups' triangle lists from the triangles' GroupIndex; a triangle whose GroupIndex is past the "
     "groups takes the first group that lists it, or is deleted when none does."},
    {MS3D_ProblemCode::TriangleGroupMismatch, "Rebuild the groups' triangle lists (as for `triangle-group-index`)."},
    {MS3D_ProblemCode::GroupTriangleIndex, "Rebuild the groups' triangle lists (as for `triangle-group-index`)."},
    {MS3D_ProblemCode::GroupMaterialIndex, "Set the MaterialIndex to -1."},
    {MS3D_ProblemCode::VertexBoneId, "Set each bone id that is no joint to -1."},
    {MS3D_ProblemCode::JointParentMissing, "Make the joint a root (empty ParentName)."},
    {MS3D_ProblemCode::JointParentCycle, "Make the lowest-numbered joint of the cycle a root."},
    {MS3D_ProblemCode::JointNameDuplicate, "Append the lowest number that makes the name unique."},
    {MS3D_ProblemCode::KeyframeTimeOrder,
     "Sort both of the joint's keyframe lists by time; of keyframes with equal times only the first stays."},
    {MS3D_ProblemCode::KeyframeAfterEnd,
     "Raise TotalFrames to the frame of the latest keyframe (rounded up), so the timeline holds it."},
    {MS3D_ProblemCode::FrameRate, "Set AnimationFPS to 24, the format's default."},
    {MS3D_ProblemCode::CommentIndex, "Drop the comments that belong to no entity."},
    {MS3D_ProblemCode::ValueNotFinite,
     "Set the number to 0; a keyframe's takes the previous keyframe's value (the next one's for the first)."},
};

// How a problem of Code is mended, or empty when it is not.
constexpr std::string_view ProblemFixText(std::string_view Code)
{
    for (const TMS3D_ProblemFixInfo &Info : MS3D_ProblemFixes)
        if (Info.Code == Code)
            return Info.Fix;
    return {};
}
