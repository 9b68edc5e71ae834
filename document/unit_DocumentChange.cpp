#include "document/unit_DocumentChange.h"

#include <algorithm>

TDocumentChange TDocumentChange::OfBytes(std::vector<TEntityAddress> Entities, QObject *By)
{
    TDocumentChange Change;
    Change.Entities = std::move(Entities);
    for (const TEntityAddress &Entity : Change.Entities)
        Change.Lists = Change.Lists | ListOf(Entity.Kind);
    Change.By = By;
    return Change;
}

TDocumentChange TDocumentChange::OfStructure(TModelLists Lists, const TEntityAddress &Focus)
{
    TDocumentChange Change;
    Change.Kind = TChangeKind::Structure;
    Change.Entities = {Focus};
    Change.Lists = Lists;
    Change.Focus = Focus;
    return Change;
}

TModelLists ListOf(TEntityKind Kind)
{
    switch (Kind) {
    case TEntityKind::Model: return TModelLists::None;
    case TEntityKind::Vertex: return TModelLists::Vertices;
    case TEntityKind::Triangle: return TModelLists::Triangles;
    case TEntityKind::Group: return TModelLists::Groups;
    case TEntityKind::Material: return TModelLists::Materials;
    case TEntityKind::Joint:
    case TEntityKind::KeyFrameRot:
    case TEntityKind::KeyFramePos: return TModelLists::Joints;
    }
    return TModelLists::None;
}

bool TDocumentChange::Touches(const TEntityAddress &Entity) const
{
    if (Restructured())
        return Entity.Kind == TEntityKind::Model || Holds(Lists, ListOf(Entity.Kind));
    return std::find(Entities.begin(), Entities.end(), Entity) != Entities.end();
}

bool TDocumentChange::TouchesKind(TEntityKind EntityKind) const
{
    // A change of structure puts the header, the counts and the bytes after the joints
    // back too, which are the model's.
    if (Restructured())
        return EntityKind == TEntityKind::Model || Holds(Lists, ListOf(EntityKind));
    return std::any_of(Entities.begin(), Entities.end(),
                       [&](const TEntityAddress &Entity) { return Entity.Kind == EntityKind; });
}

std::vector<int> TDocumentChange::IndicesOf(TEntityKind EntityKind) const
{
    std::vector<int> Indices;
    for (const TEntityAddress &Entity : Entities)
        if (Entity.Kind == EntityKind)
            Indices.push_back(Entity.Index);
    return Indices;
}
