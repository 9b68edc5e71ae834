/*
 * Turns an address into a pointer into the model, a yes or no, or a text. ResolveEntity goes
 * through the model's getters, while HoldsEntity tests the lists of a const model directly; for a
 * keyframe both find the joint by Index, then the key by Sub. The text functions read no model, so
 * they can also name an entity that is gone. A resolved pointer points into the model's own
 * vectors and must not be kept past a Clear.
 */
#include "model/unit_EntityAddress.h"

#include "model/unit_MS3D.h"

namespace {

template <typename TList>
auto *At(TList &List, int Index)
{
    // With 4 keys in the list, 0 to 3 give a pointer; 4, or the -1 of a Sub that was not set,
    // gives null.
    return Index >= 0 && std::size_t(Index) < List.size() ? &List[std::size_t(Index)] : nullptr;
}

template <typename TFound>
TEntityRef Found(TFound *Entity)
{
    // A null pointer stored in the variant would still count as an entity of its type, so absence
    // becomes std::monostate instead.
    if (Entity)
        return Entity;
    return {};
}

} // namespace

TEntityRef ResolveEntity(TMS3D_Model &Model, const TEntityAddress &Address)
{
    switch (Address.Kind) {
    case TEntityKind::Model: return &Model;
    case TEntityKind::Vertex: return Found(Model.GetVertex(Address.Index));
    case TEntityKind::Triangle: return Found(Model.GetTriangle(Address.Index));
    case TEntityKind::Group: return Found(Model.GetGroup(Address.Index));
    case TEntityKind::Material: return Found(Model.GetMaterial(Address.Index));
    case TEntityKind::Joint: return Found(Model.GetJoint(Address.Index));
    case TEntityKind::KeyFrameRot:
        // KeyFrameRot(2, 5) takes joint 2 and then its rotation key 5; without joint 2 no key list
        // is touched.
        if (TMS3D_Joint *Joint = Model.GetJoint(Address.Index))
            return Found(At(Joint->KeyFramesRot, Address.Sub));
        return {};
    case TEntityKind::KeyFramePos:
        if (TMS3D_Joint *Joint = Model.GetJoint(Address.Index))
            return Found(At(Joint->KeyFramesTrans, Address.Sub));
        return {};
    }
    return {};
}

bool HoldsEntity(const TMS3D_Model &Model, const TEntityAddress &Address)
{
    // Tests list sizes alone, where the getters behind ResolveEntity also test the model's counts;
    // the two agree as long as counts and sizes match.
    const auto In = [](int Index, const auto &List) { return Index >= 0 && std::size_t(Index) < List.size(); };
    switch (Address.Kind) {
    case TEntityKind::Model: return true;
    case TEntityKind::Vertex: return In(Address.Index, Model.Vertices);
    case TEntityKind::Triangle: return In(Address.Index, Model.Triangles);
    case TEntityKind::Group: return In(Address.Index, Model.Groups);
    case TEntityKind::Material: return In(Address.Index, Model.Materials);
    case TEntityKind::Joint: return In(Address.Index, Model.Joints);
    case TEntityKind::KeyFrameRot:
        // The joint's range must be tested first: the right side indexes Joints without a check of
        // its own.
        return In(Address.Index, Model.Joints) && In(Address.Sub, Model.Joints[std::size_t(Address.Index)].KeyFramesRot);
    case TEntityKind::KeyFramePos:
        return In(Address.Index, Model.Joints) &&
               In(Address.Sub, Model.Joints[std::size_t(Address.Index)].KeyFramesTrans);
    }
    return false;
}

QString EntityCaption(const TEntityAddress &Address)
{
    const QString Index = QString::number(Address.Index);
    switch (Address.Kind) {
    case TEntityKind::Model: return QStringLiteral("MS3D Model");
    case TEntityKind::Vertex: return QStringLiteral("Vertex# ") + Index;
    case TEntityKind::Triangle: return QStringLiteral("Triangle# ") + Index;
    case TEntityKind::Group: return QStringLiteral("Group# ") + Index;
    case TEntityKind::Material: return QStringLiteral("Material# ") + Index;
    case TEntityKind::Joint: return QStringLiteral("Joint# ") + Index;
    // The two labels differ in capitalisation; both are the captions the tree has always had.
    case TEntityKind::KeyFrameRot: return QStringLiteral("keyFramesRot# ") + QString::number(Address.Sub);
    // Shows the key's place but not its joint: KeyFramePos(2, 5) gives "KeyframePos# 5".
    case TEntityKind::KeyFramePos: return QStringLiteral("KeyframePos# ") + QString::number(Address.Sub);
    }
    return QString();
}

QString EntityListCaption(TEntityKind Kind)
{
    switch (Kind) {
    case TEntityKind::Model: return QString();
    case TEntityKind::Vertex: return QStringLiteral("Vertices");
    case TEntityKind::Triangle: return QStringLiteral("Triangles");
    case TEntityKind::Group: return QStringLiteral("Groups");
    case TEntityKind::Material: return QStringLiteral("Materials");
    case TEntityKind::Joint: return QStringLiteral("Joints");
    case TEntityKind::KeyFrameRot: return QStringLiteral("keyFramesRot");
    // Differs from the "KeyframePos# " of EntityCaption, so neither text can be derived from the
    // other.
    case TEntityKind::KeyFramePos: return QStringLiteral("keyFramesTrans");
    }
    return QString();
}

QString EntityKindName(TEntityKind Kind)
{
    switch (Kind) {
    case TEntityKind::Model: return QStringLiteral("model");
    case TEntityKind::Vertex: return QStringLiteral("vertex");
    case TEntityKind::Triangle: return QStringLiteral("triangle");
    case TEntityKind::Group: return QStringLiteral("group");
    case TEntityKind::Material: return QStringLiteral("material");
    case TEntityKind::Joint: return QStringLiteral("joint");
    case TEntityKind::KeyFrameRot: return QStringLiteral("rotation keyframe");
    case TEntityKind::KeyFramePos: return QStringLiteral("position keyframe");
    }
    // Reached just for a Kind value outside the enumeration; the model does have a name here,
    // unlike in EntityListCaption.
    return QString();
}
