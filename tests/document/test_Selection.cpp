// The selection: each change tells what it was before, a move of the primary asks first,
// and a new or restructured model keeps only what still means the same.

#include "document/unit_Selection.h"
#include "model/unit_MS3D.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using A = TEntityAddress;

TSelectionState State(std::vector<TEntityAddress> Entities, std::optional<TEntityAddress> Primary)
{
    return {std::move(Entities), Primary};
}

// Two vertices and two joints; joint 1 has one rotation keyframe.
void Build(TMS3D_Model &Model)
{
    for (int I = 0; I < 2; ++I) {
        Model.Vertices.emplace_back(&Model);
        Model.Joints.emplace_back(&Model);
    }
    Model.Joints[1].KeyFramesRot.push_back({});
}

TEST(Selection, EachChangeSaysWhatItWasAndKeepsWhatStillHolds)
{
    // Every case starts from vertex 1 as the primary with joint 0 beside it, at frame 5.
    const TSelectionState Start = State({A::Vertex(1), A::Joint(0)}, A::Vertex(1));
    const struct
    {
        const char *What;
        std::function<bool(TSelection &, TMS3D_Model &)> Act;
        TSelectionState Expected;
        bool Changes;
        float Frame = 5;
    } Cases[] = {
        {"add", [](TSelection &S, TMS3D_Model &) { return S.Add(A::Vertex(0)); },
         State({A::Vertex(1), A::Joint(0), A::Vertex(0)}, A::Vertex(1)), true},
        {"add one held", [](TSelection &S, TMS3D_Model &) { return S.Add(A::Joint(0)); }, Start, false},
        {"replace", [](TSelection &S, TMS3D_Model &) { return S.Replace({A::Vertex(0), A::Joint(1)}, A::Joint(1)); },
         State({A::Vertex(0), A::Joint(1)}, A::Joint(1)), true},
        {"replace, the first the primary",
         [](TSelection &S, TMS3D_Model &) { return S.Replace({A::Joint(1), A::Vertex(0), A::Joint(1)}); },
         State({A::Joint(1), A::Vertex(0)}, A::Joint(1)), true},
        {"select one", [](TSelection &S, TMS3D_Model &) { return S.Select(A::KeyFrameRot(1, 0)); },
         State({A::KeyFrameRot(1, 0)}, A::KeyFrameRot(1, 0)), true},
        {"the primary may not move",
         [](TSelection &S, TMS3D_Model &) {
             S.MayMovePrimary = [](const std::optional<TEntityAddress> &) { return false; };
             return !S.Select(A::Joint(1)) && !S.SelectNone() && S.Add(A::Vertex(0));
         },
         State({A::Vertex(1), A::Joint(0), A::Vertex(0)}, A::Vertex(1)), true},
        {"none", [](TSelection &S, TMS3D_Model &) { return S.SelectNone(); }, State({}, {}), true},
        {"a new model",
         [](TSelection &S, TMS3D_Model &) {
             S.ModelReplaced();
             return true;
         },
         State({}, {}), true, 0},
        {"a restructure removes the primary: the one before it takes its place",
         [](TSelection &S, TMS3D_Model &Model) {
             Model.Vertices.pop_back();
             S.ModelRestructured(Model, A::Vertex(1));
             return true;
         },
         State({A::Joint(0), A::Vertex(0)}, A::Vertex(0)), true},
        {"a restructure removes one beside the primary",
         [](TSelection &S, TMS3D_Model &Model) {
             Model.Joints.pop_back();
             Model.Joints.pop_back();
             S.ModelRestructured(Model, A::Vertex(1));
             return true;
         },
         State({A::Vertex(1)}, A::Vertex(1)), true},
        {"a restructure about another entity selects it alone",
         [](TSelection &S, TMS3D_Model &Model) {
             S.ModelRestructured(Model, A::KeyFrameRot(1, 0));
             return true;
         },
         State({A::KeyFrameRot(1, 0)}, A::KeyFrameRot(1, 0)), true},
        {"a restructure that leaves its list empty selects nothing",
         [](TSelection &S, TMS3D_Model &Model) {
             Model.Joints[1].KeyFramesRot.clear();
             S.ModelRestructured(Model, A::KeyFrameRot(1, 0));
             return true;
         },
         State({}, {}), true},
        {"a frame", [](TSelection &S, TMS3D_Model &) { S.SetFrame(12.5f); return true; }, Start, false, 12.5f},
        {"the same frame", [](TSelection &S, TMS3D_Model &) { S.SetFrame(5); return true; }, Start, false},
        {"no frame before the rest pose",
         [](TSelection &S, TMS3D_Model &) {
             S.SetFrame(-3);
             S.SetFrame(std::nanf(""));
             return true;
         },
         Start, false, 0},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.What);
        TMS3D_Model Model;
        Build(Model);
        TSelection Selection;
        ASSERT_TRUE(Selection.Replace(Start.Entities, Start.Primary));
        Selection.SetFrame(5);
        ASSERT_EQ(Selection.Held(), Start);
        QSignalSpy Changed(&Selection, &TSelection::Changed);
        QSignalSpy FrameChanged(&Selection, &TSelection::FrameChanged);

        EXPECT_TRUE(Case.Act(Selection, Model));
        EXPECT_EQ(Selection.Held(), Case.Expected);
        ASSERT_EQ(Changed.count(), Case.Changes ? 1 : 0);
        if (Case.Changes) {
            EXPECT_EQ(Changed[0][0].value<TSelectionState>(), Start);
        }
        EXPECT_EQ(Selection.Frame(), Case.Frame);
        EXPECT_EQ(FrameChanged.count(), Case.Frame == 5 ? 0 : 1);
        for (const TEntityAddress &Entity : Case.Expected.Entities)
            EXPECT_TRUE(Selection.Holds(Entity));
    }
}

TEST(Selection, AMoveOfThePrimaryAsksWhereItGoesAndOnlyThen)
{
    TSelection Selection;
    std::vector<std::optional<TEntityAddress>> Asked;
    Selection.MayMovePrimary = [&](const std::optional<TEntityAddress> &To) {
        Asked.push_back(To);
        return true;
    };
    Selection.Select(A::Joint(0));
    Selection.Add(A::Joint(1)); // the primary stays
    Selection.Replace({A::Joint(1), A::Joint(0)}, A::Joint(0)); // the primary stays again
    Selection.SelectNone();
    TMS3D_Model Model;
    Build(Model);
    Selection.Select(A::Vertex(0));
    Selection.ModelRestructured(Model, A::Joint(1)); // the document's own moves ask nothing
    Selection.Select(A::Vertex(0));
    Selection.ModelReplaced();
    const std::vector<std::optional<TEntityAddress>> Expected = {A::Joint(0), std::nullopt, A::Vertex(0),
                                                                  A::Vertex(0)};
    EXPECT_EQ(Asked, Expected);
}

} // namespace
