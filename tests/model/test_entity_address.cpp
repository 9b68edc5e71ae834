// An entity's address: what it resolves to in a model, when it names nothing, and the
// caption every view of the program begins the entity with.

#include "model/unit_EntityAddress.h"
#include "model/unit_MS3D.h"

#include <gtest/gtest.h>

namespace {

// Two vertices, one triangle, one group, one material, two joints; the second joint has
// two rotation keyframes and one position keyframe.
void BuildModel(TMS3D_Model &Model)
{
    for (int I = 0; I < 2; ++I) {
        Model.Vertices.emplace_back(&Model);
        Model.Joints.emplace_back(&Model);
    }
    Model.Triangles.emplace_back(&Model);
    Model.Groups.emplace_back(&Model);
    Model.Materials.emplace_back(&Model);
    Model.Joints[1].KeyFramesRot.resize(2);
    Model.Joints[1].KeyFramesTrans.resize(1);
    // The counts always equal the lists' lengths.
    Model.NumVertices = 2;
    Model.NumTriangles = Model.NumGroups = Model.NumMaterials = 1;
    Model.NumJoints = 2;
    Model.Joints[1].NumKeyFramesRot = 2;
    Model.Joints[1].NumKeyFramesTrans = 1;
}

} // namespace

TEST(EntityAddress, ResolvesToItsOwnEntityAndCaptionsItAsTheTreeDoes)
{
    TMS3D_Model Model;
    BuildModel(Model);
    using A = TEntityAddress;
    struct TCase
    {
        TEntityAddress Address;
        TEntityRef Entity;
        const char *Caption;
    };
    const TCase Cases[] = {
        {A::Model(), &Model, "MS3D Model"},
        {A::Vertex(1), &Model.Vertices[1], "Vertex# 1"},
        {A::Triangle(0), &Model.Triangles[0], "Triangle# 0"},
        {A::Group(0), &Model.Groups[0], "Group# 0"},
        {A::Material(0), &Model.Materials[0], "Material# 0"},
        {A::Joint(1), &Model.Joints[1], "Joint# 1"},
        {A::KeyFrameRot(1, 1), &Model.Joints[1].KeyFramesRot[1], "keyFramesRot# 1"},
        {A::KeyFramePos(1, 0), &Model.Joints[1].KeyFramesTrans[0], "KeyframePos# 0"},
        // Past the lists, or a keyframe of a joint that has none: nothing.
        {A::Vertex(2), {}, "Vertex# 2"},
        {A::Vertex(-1), {}, "Vertex# -1"},
        {A::Material(1), {}, "Material# 1"},
        {A::Joint(2), {}, "Joint# 2"},
        {A::KeyFrameRot(0, 0), {}, "keyFramesRot# 0"},
        {A::KeyFramePos(1, 1), {}, "KeyframePos# 1"},
        {A::KeyFramePos(5, 0), {}, "KeyframePos# 0"},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Caption);
        EXPECT_EQ(ResolveEntity(Model, Case.Address), Case.Entity);
        EXPECT_EQ(HoldsEntity(Model, Case.Address), !std::holds_alternative<std::monostate>(Case.Entity));
        EXPECT_EQ(EntityCaption(Case.Address).toStdString(), Case.Caption);
    }
    // A keyframe belongs to its joint; any other entity to itself.
    EXPECT_EQ(A::KeyFramePos(1, 0).Owner(), A::Joint(1));
    EXPECT_EQ(A::Group(0).Owner(), A::Group(0));
}

TEST(EntityAddress, ListCaptionsAndKindNames)
{
    const struct
    {
        TEntityKind Kind;
        const char *List;
        const char *Name;
    } Cases[] = {
        {TEntityKind::Model, "", "model"},
        {TEntityKind::Vertex, "Vertices", "vertex"},
        {TEntityKind::Triangle, "Triangles", "triangle"},
        {TEntityKind::Group, "Groups", "group"},
        {TEntityKind::Material, "Materials", "material"},
        {TEntityKind::Joint, "Joints", "joint"},
        {TEntityKind::KeyFrameRot, "keyFramesRot", "rotation keyframe"},
        {TEntityKind::KeyFramePos, "keyFramesTrans", "position keyframe"},
    };
    for (const auto &Case : Cases) {
        EXPECT_EQ(EntityListCaption(Case.Kind).toStdString(), Case.List);
        EXPECT_EQ(EntityKindName(Case.Kind).toStdString(), Case.Name);
    }
}
