#pragma once

// Where an entity sits in a model: its kind and its place in its list, and for a keyframe
// its joint and its place in that joint's list. It is how the tree, the panels, the
// check, the 3D view, the Properties pane and the undo history name an entity, so that
// none of them needs a pointer that a load would leave dangling: an address is resolved
// against the model when it is used, and finds nothing once the model no longer holds
// such an entity.

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

class TMS3D_Model;
class TMS3D_Vertex;
class TMS3D_Triangle;
class TMS3D_Group;
class TMS3D_Material;
class TMS3D_Joint;
struct TMS3D_KeyFrameRot;
struct TMS3D_KeyFramePos;

enum class TEntityKind : uint8_t { Model, Vertex, Triangle, Group, Material, Joint, KeyFrameRot, KeyFramePos };

struct TEntityAddress
{
    TEntityKind Kind = TEntityKind::Model;
    int Index = -1; // the entity's place in its list; for a keyframe, its joint's
    int Sub = -1;   // a keyframe's place in its joint's list

    static TEntityAddress Model() { return {}; }
    static TEntityAddress Vertex(int I) { return {TEntityKind::Vertex, I}; }
    static TEntityAddress Triangle(int I) { return {TEntityKind::Triangle, I}; }
    static TEntityAddress Group(int I) { return {TEntityKind::Group, I}; }
    static TEntityAddress Material(int I) { return {TEntityKind::Material, I}; }
    static TEntityAddress Joint(int I) { return {TEntityKind::Joint, I}; }
    static TEntityAddress KeyFrameRot(int JointIndex, int Key) { return {TEntityKind::KeyFrameRot, JointIndex, Key}; }
    static TEntityAddress KeyFramePos(int JointIndex, int Key) { return {TEntityKind::KeyFramePos, JointIndex, Key}; }

    bool IsKeyFrame() const { return Kind == TEntityKind::KeyFrameRot || Kind == TEntityKind::KeyFramePos; }
    // The keyframe's joint, or the entity itself.
    TEntityAddress Owner() const { return IsKeyFrame() ? Joint(Index) : *this; }

    bool operator==(const TEntityAddress &) const = default;
};

// The entity an address names, or none when the model holds no such entity.
using TEntityRef = std::variant<std::monostate, TMS3D_Model *, TMS3D_Vertex *, TMS3D_Triangle *, TMS3D_Group *,
                                TMS3D_Material *, TMS3D_Joint *, TMS3D_KeyFrameRot *, TMS3D_KeyFramePos *>;

TEntityRef ResolveEntity(TMS3D_Model &Model, const TEntityAddress &Address);
bool HoldsEntity(const TMS3D_Model &Model, const TEntityAddress &Address);

// The entity's caption without its values, as the tree begins it: "MS3D Model",
// "Vertex# 3", "Joint# 3", "keyFramesRot# 0", "KeyframePos# 0".
QString EntityCaption(const TEntityAddress &Address);
// The caption of the list that holds entities of the kind: "Vertices" .. "Joints",
// "keyFramesRot", "keyFramesTrans"; empty for the model.
QString EntityListCaption(TEntityKind Kind);
// The kind in lower case, as the check's reports name it: "model", "vertex", "triangle",
// "group", "material", "joint", "rotation keyframe", "position keyframe".
QString EntityKindName(TEntityKind Kind);
