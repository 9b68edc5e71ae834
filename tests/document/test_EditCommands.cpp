// The commands in the history: one step that changes the bytes of many entities and
// gives each back exactly, consecutive changes that merge into one step only when their
// source says so for the same entities, and what a merged step costs.

#include "document/unit_Document.h"
#include "document/unit_EditHistory.h"
#include "edit/unit_EditedBytes.h"
#include "tests/analysis/analysis_testing.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace {

class EditCommands : public ::testing::Test
{
protected:
    void SetUp() override { BuildCleanModel(Model()); }

    TMS3D_Model &Model() { return *Document.GetModel(); }
    QUndoStack &Stack() { return *Document.History().Stack; }

    std::vector<QByteArray> BytesOf(const std::vector<TEntityAddress> &Entities)
    {
        std::vector<QByteArray> Bytes;
        for (const TEntityAddress &Entity : Entities)
            Bytes.push_back(EditedBytesAt(Model(), Entity).value_or("none"));
        return Bytes;
    }

    // Moves every vertex named by Offset along X, as one change with the key.
    bool Move(const std::vector<int> &Vertices, float Offset, TMergeKey Key)
    {
        std::vector<TEntityAddress> Named;
        for (const int V : Vertices)
            Named.push_back(TEntityAddress::Vertex(V));
        return Document.EditEntities(Named, [&](TMS3D_Model &Edited) {
            for (const int V : Vertices)
                Edited.Vertices[std::size_t(V)].Position[0] += Offset;
        }, Key);
    }

    TDocument Document;
};

// Values a panel could not type: -0, a NaN with a payload, bytes after a name's NUL.
TEST_F(EditCommands, OneStepChangesManyEntitiesAndGivesEachItsExactBytesBack)
{
    const std::vector<TEntityAddress> Named = {TEntityAddress::Vertex(2), TEntityAddress::Material(1),
                                               TEntityAddress::Joint(0), TEntityAddress::KeyFrameRot(2, 1)};
    const std::vector<QByteArray> Before = BytesOf(Named);
    QSignalSpy Changed(&Document, &TDocument::Changed);
    ASSERT_TRUE(Document.EditEntities(Named, [](TMS3D_Model &M) {
        M.Vertices[2].Position[1] = -0.0f;
        M.Materials[1].Shininess = std::bit_cast<float>(0x7fc01234u);
        M.Joints[0].Name[10] = 'x';
        M.Joints[2].KeyFramesRot[1].Time = std::numeric_limits<float>::infinity();
    }));
    const std::vector<QByteArray> After = BytesOf(Named);
    EXPECT_EQ(Stack().count(), 1);
    EXPECT_EQ(Stack().undoText(), QStringLiteral("Update 4 Entities"));
    const auto NamedBy = [&](int I) {
        std::vector<TEntityAddress> Entities = Changed[I][0].value<TDocumentChange>().Entities;
        std::vector<TEntityAddress> Expected = Named;
        const auto Place = [](const TEntityAddress &E) { return std::tuple(E.Kind, E.Index, E.Sub); };
        const auto Order = [&](const auto &A, const auto &B) { return Place(A) < Place(B); };
        std::sort(Entities.begin(), Entities.end(), Order);
        std::sort(Expected.begin(), Expected.end(), Order);
        return Entities == Expected;
    };
    ASSERT_EQ(Changed.count(), 1);
    EXPECT_TRUE(NamedBy(0));

    Stack().undo();
    EXPECT_EQ(BytesOf(Named), Before);
    Stack().redo();
    EXPECT_EQ(BytesOf(Named), After);
    ASSERT_EQ(Changed.count(), 3);
    EXPECT_TRUE(NamedBy(1) && NamedBy(2));
    for (int I = 1; I < 3; ++I)
        EXPECT_EQ(Changed[I][0].value<TDocumentChange>().Kind, TChangeKind::Bytes);

    // A change that leaves every byte as it was is no step.
    EXPECT_FALSE(Document.EditEntities(Named, [](TMS3D_Model &) {}));
    EXPECT_EQ(Stack().count(), 1);
}

// Two moves of vertices one after the other, and how many steps they make.
TEST_F(EditCommands, OnlyConsecutiveChangesOfOneKeyAndTheSameEntitiesMerge)
{
    const TMergeKey Drag = 7, OtherDrag = 8;
    struct TCase
    {
        const char *What;
        TMergeKey FirstKey;
        std::vector<int> First;
        TMergeKey SecondKey;
        std::vector<int> Second;
        bool SavedBetween;
        int Steps;
    };
    const TCase Cases[] = {
        {"one drag of the same vertices", Drag, {0, 1}, Drag, {0, 1}, false, 1},
        {"named in another order", Drag, {1, 0}, Drag, {0, 1, 0}, false, 1},
        {"other vertices", Drag, {0, 1}, Drag, {0, 2}, false, 2},
        {"fewer vertices", Drag, {0, 1}, Drag, {0}, false, 2},
        {"another drag", Drag, {0, 1}, OtherDrag, {0, 1}, false, 2},
        {"not marked to merge", 0, {0, 1}, 0, {0, 1}, false, 2},
        {"the first not marked", 0, {0, 1}, Drag, {0, 1}, false, 2},
        {"saved in between", Drag, {0, 1}, Drag, {0, 1}, true, 2},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.What);
        Document.ClearHistory();
        const std::vector<QByteArray> Start = BytesOf({TEntityAddress::Vertex(0), TEntityAddress::Vertex(1),
                                                       TEntityAddress::Vertex(2)});
        ASSERT_TRUE(Move(Case.First, 0.5f, Case.FirstKey));
        if (Case.SavedBetween)
            Document.MarkSaved();
        ASSERT_TRUE(Move(Case.Second, 0.25f, Case.SecondKey));
        EXPECT_EQ(Stack().count(), Case.Steps);
        const std::vector<QByteArray> End = BytesOf({TEntityAddress::Vertex(0), TEntityAddress::Vertex(1),
                                                     TEntityAddress::Vertex(2)});
        while (Stack().canUndo())
            Stack().undo();
        EXPECT_EQ(BytesOf({TEntityAddress::Vertex(0), TEntityAddress::Vertex(1), TEntityAddress::Vertex(2)}),
                  Start);
        while (Stack().canRedo())
            Stack().redo();
        EXPECT_EQ(BytesOf({TEntityAddress::Vertex(0), TEntityAddress::Vertex(1), TEntityAddress::Vertex(2)}), End);
    }
}

// A panel's update is a step of its own, even between two changes of one drag.
TEST_F(EditCommands, APanelsUpdateNeverMerges)
{
    const TMergeKey Drag = Document.NewMergeKey();
    ASSERT_TRUE(Move({3}, 1, Drag));
    TMS3D_Vertex &Vertex = Model().Vertices[3];
    for (int Update = 0; Update < 2; ++Update) {
        const QByteArray Before = EditedBytes(Vertex);
        Vertex.Position[0] += 1;
        Document.RecordEdit(TEntityAddress::Vertex(3), Before, EditedBytes(Vertex), nullptr);
    }
    ASSERT_TRUE(Move({3}, 1, Drag));
    EXPECT_EQ(Stack().count(), 4);
    EXPECT_NE(Document.NewMergeKey(), Drag);
}

// Many changes merged into one step cost what one step of those entities costs, and its
// undo gives back the bytes from before the first of them; a drag goes on merging after
// the bound dropped the step before it.
TEST_F(EditCommands, AMergedStepIsCountedOnceAndUndoesToBeforeItsFirstChange)
{
    const std::vector<TEntityAddress> Named = {TEntityAddress::Vertex(0), TEntityAddress::Vertex(1)};
    ASSERT_TRUE(Move({0, 1}, 0.5f, 0));
    const qint64 OneStep = Document.History().Held();
    Document.History().SetLimit(OneStep + OneStep / 2);
    const std::vector<QByteArray> BeforeDrag = BytesOf(Named);
    const TMergeKey Drag = Document.NewMergeKey();
    for (int I = 0; I < 100; ++I)
        ASSERT_TRUE(Move({0, 1}, 0.125f, Drag));
    EXPECT_EQ(Stack().count(), 1);
    EXPECT_EQ(Document.History().Held(), OneStep);
    // A vertex's bytes end with those after the joints: growing them grows the step.
    ASSERT_TRUE(Document.EditEntities(
        Named, [](TMS3D_Model &M) { M.TrailingBytes += QByteArray(4096, 'x'); }, Drag));
    EXPECT_EQ(Stack().count(), 1);
    EXPECT_EQ(Document.History().Held(), OneStep + 2 * 4096);
    const std::vector<QByteArray> AfterDrag = BytesOf(Named);
    Stack().undo();
    EXPECT_EQ(BytesOf(Named), BeforeDrag);
    EXPECT_FALSE(Stack().canUndo());
    Stack().redo();
    EXPECT_EQ(BytesOf(Named), AfterDrag);
    Document.ClearHistory();
    EXPECT_EQ(Document.History().Held(), 0);
}

} // namespace
