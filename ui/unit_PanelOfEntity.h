#pragma once

// Which of the window's editor panels shows an entity of each kind.

#include "model/unit_EntityAddress.h"
#include "ui/editors/frame_Group.h"
#include "ui/editors/frame_Joint.h"
#include "ui/editors/frame_KeyframePos.h"
#include "ui/editors/frame_KeyframeRot.h"
#include "ui/editors/frame_Material.h"
#include "ui/editors/frame_Model.h"
#include "ui/editors/frame_Triangle.h"
#include "ui/editors/frame_Vertex.h"
#include "ui/form_Main.h"

#include <variant>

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
void WithPanelOf(const TMainForm &Form, const TEntityRef &Entity, TAct Act)
{
    std::visit(TOverloaded{
                   [&](TMS3D_Model *Shown) { Act(Form.FrameModel, Shown); },
                   [&](TMS3D_Vertex *Shown) { Act(Form.FrameVertex, Shown); },
                   [&](TMS3D_Triangle *Shown) { Act(Form.FrameTriangle, Shown); },
                   [&](TMS3D_Group *Shown) { Act(Form.FrameGroup, Shown); },
                   [&](TMS3D_Material *Shown) { Act(Form.FrameMaterial, Shown); },
                   [&](TMS3D_Joint *Shown) { Act(Form.FrameJoint, Shown); },
                   [&](TMS3D_KeyFramePos *Shown) { Act(Form.FrameKeyFramePos, Shown); },
                   [&](TMS3D_KeyFrameRot *Shown) { Act(Form.FrameKeyFrameRot, Shown); },
                   [](auto) {},
               },
               Entity);
}

} // namespace PanelOfEntity

using PanelOfEntity::WithPanelOf;
