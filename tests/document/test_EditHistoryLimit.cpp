// The history's bound on memory, with a small limit set for the test: the oldest steps
// go first, the kept ones still give back exact bytes, and the saved state is only
// reached while its step is kept.

#include "document/unit_Document.h"
#include "document/unit_EditHistory.h"
#include "edit/unit_EditedBytes.h"
#include "edit/unit_StructureEdits.h"
#include "tests/analysis/analysis_testing.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Ten renames of one material; States[I] is its bytes after I of them.
class HistoryLimit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Document.GetModel()->Materials.emplace_back(Document.GetModel());
        Document.GetModel()->NumMaterials = 1;
        States.push_back(Bytes());
    }

    QByteArray Bytes() { return EditedBytes(Document.GetModel()->Materials[0]); }

    // Each step holds the material's bytes twice; the limit keeps Kept of them.
    void KeepSteps(int Kept)
    {
        Rename(0);
        const qint64 Step = Document.History().Held();
        Document.ClearHistory();
        States.resize(1);
        Document.History().SetLimit(Step * Kept + Step / 2);
    }

    void Rename(int I)
    {
        const QByteArray Before = Bytes();
        Document.GetModel()->Materials[0].SetName("m" + QByteArray::number(I));
        Document.RecordEdit(TEntityAddress::Material(0), Before, Bytes(), nullptr);
        States.push_back(Bytes());
    }

    QUndoStack &Stack() { return *Document.History().Stack; }

    TDocument Document;
    std::vector<QByteArray> States;
};

TEST_F(HistoryLimit, TheOldestStepsGoAndTheKeptOnesUndoExactly)
{
    KeepSteps(3);
    for (int I = 1; I <= 10; ++I)
        Rename(I);
    EXPECT_EQ(Stack().count(), 3);
    EXPECT_LE(Document.History().Held(), Document.History().Limit());
    for (int Undone = 1; Undone <= 3; ++Undone) {
        Stack().undo();
        EXPECT_EQ(Bytes().toHex(), States[std::size_t(10 - Undone)].toHex());
    }
    EXPECT_FALSE(Stack().canUndo());
    EXPECT_EQ(Stack().undoText(), QString());
    for (int Redone = 1; Redone <= 3; ++Redone)
        Stack().redo();
    EXPECT_EQ(Bytes().toHex(), States[10].toHex());
    EXPECT_EQ(Stack().undoText(), QStringLiteral("Update Material# 0"));
    EXPECT_TRUE(Document.Modified());
}

// Saved after a number of renames, then renamed up to ten with three steps kept (those
// from state 7 on): walking the whole history, the model looks saved exactly at the saved
// state when it can still be reached, and nowhere when it cannot.
TEST_F(HistoryLimit, TheSavedStateIsOnlyReachedWhileItsStepIsKept)
{
    for (const int Saved : {2, 6, 7, 8, 10}) {
        SCOPED_TRACE(Saved);
        Document.History().SetLimit(TEditHistory::DefaultLimit());
        Document.ClearHistory();
        States.resize(1);
        KeepSteps(3);
        for (int I = 1; I <= 10; ++I) {
            Rename(I);
            if (I == Saved)
                Document.MarkSaved();
        }
        const int Reachable = Saved >= 7 ? Saved : -1; // no state is -1
        for (int State = 10;; --State) {
            EXPECT_EQ(Document.Modified(), State != Reachable) << "at state " << State;
            if (!Stack().canUndo())
                break;
            Stack().undo();
        }
        while (Stack().canRedo())
            Stack().redo();
        EXPECT_EQ(Document.Modified(), Reachable != 10);
    }
}

// A change of structure larger than the whole limit is still one step to undo, alone.
TEST_F(HistoryLimit, TheNewestStepStaysWhateverItsSize)
{
    TMS3D_Model &Model = *Document.GetModel();
    Model.Clear();
    BuildCleanModel(Model);
    Document.History().SetLimit(1);
    std::vector<QByteArray> Files = {SaveBytes(Model)};
    for (int Deleted = 0; Deleted < 3; ++Deleted) {
        ASSERT_TRUE(Document.EditStructure(QStringLiteral("Delete"), TEntityAddress::Joint(0), [](TMS3D_Model &M) {
            return DeleteEntity(M, TEntityAddress::Joint(0), nullptr);
        }));
        Files.push_back(SaveBytes(Model));
        EXPECT_EQ(Stack().count(), 1);
    }
    EXPECT_GT(Document.History().Held(), 1);
    Stack().undo();
    EXPECT_EQ(SaveBytes(Model), Files[2]);
    EXPECT_FALSE(Stack().canUndo());
    Stack().redo();
    EXPECT_EQ(SaveBytes(Model), Files[3]);
}

} // namespace
