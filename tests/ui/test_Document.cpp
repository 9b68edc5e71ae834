// The document's signals: one "entity changed" for a panel's update and for each undo and
// redo of it, the modified state following the history, and one signal each for a new
// model and new problems.

#include "ui/editors/unit_EditedBytes.h"
#include "ui/unit_Document.h"
#include "ui/unit_EditHistory.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

TEST(Document, AnEditItsUndoAndRedoAreEachOneEntityChangeAndModifiedFollowsTheHistory)
{
    TDocument Document;
    Document.Model->Materials.emplace_back(Document.Model.get());
    Document.Model->NumMaterials = 1;
    TMS3D_Material &Material = Document.Model->Materials[0];
    QObject Panel;
    QSignalSpy Changed(&Document, &TDocument::EntityChanged);
    QSignalSpy ModifiedChanged(&Document, &TDocument::ModifiedChanged);

    const QByteArray Before = EditedBytes(Material);
    Material.SetName("renamed");
    Document.RecordEdit(TEntityAddress::Material(0), Before, EditedBytes(Material), &Panel);
    ASSERT_EQ(Changed.count(), 1);
    EXPECT_EQ(Changed[0][0].value<TEntityAddress>(), TEntityAddress::Material(0));
    EXPECT_EQ(Changed[0][1].value<QObject *>(), &Panel);
    EXPECT_TRUE(Document.Modified());

    Document.History->Stack->undo();
    ASSERT_EQ(Changed.count(), 2);
    EXPECT_EQ(Changed[1][0].value<TEntityAddress>(), TEntityAddress::Material(0));
    EXPECT_EQ(Changed[1][1].value<QObject *>(), nullptr); // the history, not a panel
    EXPECT_EQ(EditedBytes(Material), Before);
    EXPECT_FALSE(Document.Modified());

    Document.History->Stack->redo();
    EXPECT_EQ(Changed.count(), 3);
    EXPECT_TRUE(Document.Modified());
    EXPECT_EQ(ModifiedChanged.count(), 3);

    // A history cleared after a failed load keeps the changes unsaved; one after an open
    // or a save does not.
    Document.ClearHistory(true);
    EXPECT_TRUE(Document.Modified());
    EXPECT_EQ(Document.History->Stack->count(), 0);
    Document.SetModified(true);
    Document.MarkSaved();
    EXPECT_FALSE(Document.Modified());
    Document.SetModified(true);
    Document.ClearHistory();
    EXPECT_FALSE(Document.Modified());
}

TEST(Document, ANewModelAndNewProblemsAreAnnounced)
{
    TDocument Document;
    QSignalSpy Replaced(&Document, &TDocument::ModelReplaced);
    QSignalSpy ProblemsChanged(&Document, &TDocument::ProblemsChanged);
    Document.ReplaceModel();
    EXPECT_EQ(Replaced.count(), 1);
    Document.SetProblems({{TEntityAddress::Vertex(3), TMS3D_ProblemCode::VertexBoneId, QStringLiteral("m")}});
    EXPECT_EQ(ProblemsChanged.count(), 1);
    ASSERT_EQ(Document.Problems().size(), 1u);
    EXPECT_EQ(Document.Problems()[0].Entity, TEntityAddress::Vertex(3));
}
