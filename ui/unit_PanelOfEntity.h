#pragma once

// Which of the editor panels shows an entity of each kind.

#include "model/unit_EntityAddress.h"
#include "ui/editors/frame_Group.h"
#include "ui/editors/frame_Joint.h"
#include "ui/editors/frame_KeyframePos.h"
#include "ui/editors/frame_KeyframeRot.h"
#include "ui/editors/frame_Material.h"
#include "ui/editors/frame_Model.h"
#include "ui/editors/frame_Triangle.h"
#include "ui/editors/frame_Vertex.h"

#include <variant>

// The panel of each kind, as the window made them.
struct TEntityPanels
{
    TFrameModel *Model = nullptr;
    TFrameVertex *Vertex = nullptr;
    TFrameTriangle *Triangle = nullptr;
    TFrameGroup *Group = nullptr;
    TFrameMaterial *Material = nullptr;
    TFrameJoint *Joint = nullptr;
    TFrameKeyFramePos *KeyFramePos = nullptr;
    TFrameKeyFrameRot *KeyFrameRot = nullptr;
};

namespace PanelOfEntity {

// One lambda for each kind of entity a node can refer to.
template <typename... TCases>
struct TOverloaded : TCases...
{
    using TCases::operator()...;
};
template <typename... TCases>
TOverloaded(TCases...) -> TOverloaded<TCases...>;

// Calls Act(Panel, Entity) with the panel that shows the entity's kind. Nodes without an
// entity have no panel.
template <typename TAct>
void WithPanelOf(const TEntityPanels &Panels, const TEntityRef &Entity, TAct Act)
{
    std::visit(TOverloaded{
                   [&](TMS3D_Model *Shown) { Act(Panels.Model, Shown); },
                   [&](TMS3D_Vertex *Shown) { Act(Panels.Vertex, Shown); },
                   [&](TMS3D_Triangle *Shown) { Act(Panels.Triangle, Shown); },
                   [&](TMS3D_Group *Shown) { Act(Panels.Group, Shown); },
                   [&](TMS3D_Material *Shown) { Act(Panels.Material, Shown); },
                   [&](TMS3D_Joint *Shown) { Act(Panels.Joint, Shown); },
                   [&](TMS3D_KeyFramePos *Shown) { Act(Panels.KeyFramePos, Shown); },
                   [&](TMS3D_KeyFrameRot *Shown) { Act(Panels.KeyFrameRot, Shown); },
                   [](auto) {},
               },
               Entity);
}

} // namespace PanelOfEntity

using PanelOfEntity::WithPanelOf;
