// The document's signals: one "entity changed" for a panel's update and for each undo and
// redo of it, the modified state following the history, and one signal each for a new
// model and new problems; an open, a save and a model taken in naming it.

#include "document/unit_Document.h"
#include "document/unit_EditHistory.h"
#include "edit/unit_EditedBytes.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

TEST(Document, AnEditItsUndoAndRedoAreEachOneEntityChangeAndModifiedFollowsTheHistory)
{
    TDocument Document;
    Document.GetModel()->Materials.emplace_back(Document.GetModel());
    Document.GetModel()->NumMaterials = 1;
    TMS3D_Material &Material = Document.GetModel()->Materials[0];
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

    Document.History().Stack->undo();
    ASSERT_EQ(Changed.count(), 2);
    EXPECT_EQ(Changed[1][0].value<TEntityAddress>(), TEntityAddress::Material(0));
    EXPECT_EQ(Changed[1][1].value<QObject *>(), nullptr); // the history, not a panel
    EXPECT_EQ(EditedBytes(Material), Before);
    EXPECT_FALSE(Document.Modified());

    Document.History().Stack->redo();
    EXPECT_EQ(Changed.count(), 3);
    EXPECT_TRUE(Document.Modified());
    EXPECT_EQ(ModifiedChanged.count(), 3);

    // A history cleared after a failed load keeps the changes unsaved; one after an open
    // or a save does not.
    Document.ClearHistory(true);
    EXPECT_TRUE(Document.Modified());
    EXPECT_EQ(Document.History().Stack->count(), 0);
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
    Document.TakeIn(TMS3D_Model(), QStringLiteral("new.glb"));
    EXPECT_EQ(Replaced.count(), 1);
    Document.SetProblems({{TEntityAddress::Vertex(3), TMS3D_ProblemCode::VertexBoneId, QStringLiteral("m")}});
    EXPECT_EQ(ProblemsChanged.count(), 1);
    ASSERT_EQ(Document.Problems().size(), 1u);
    EXPECT_EQ(Document.Problems()[0].Entity, TEntityAddress::Vertex(3));
}

// An open, a save and a model taken in each name the document, and the model's own name,
// which the export and the command line read, is always the same.
TEST(Document, OpenSaveAndTakeInNameTheDocumentAndItsModelAlike)
{
    QTemporaryDir Dir;
    const QString Opened = Dir.filePath(QStringLiteral("opened.ms3d"));
    TMS3D_Model().SaveToFile(Opened);
    TDocument Document;
    QSignalSpy Replaced(&Document, &TDocument::ModelReplaced);
    EXPECT_TRUE(Document.FileName().isEmpty());

    Document.Open(Opened);
    EXPECT_EQ(Document.FileName(), Opened);
    EXPECT_EQ(Replaced.count(), 1);
    EXPECT_FALSE(Document.Modified());
    // A refused open changes nothing.
    const QString Missing = Dir.filePath(QStringLiteral("missing.ms3d"));
    EXPECT_THROW(Document.Open(Missing), EMS3D_FileError);
    EXPECT_EQ(Document.FileName(), Opened);
    EXPECT_EQ(Replaced.count(), 1);

    const QString Saved = Dir.filePath(QStringLiteral("saved.ms3d"));
    Document.SetModified(true);
    Document.Save(Saved);
    EXPECT_EQ(Document.FileName(), Saved);
    EXPECT_EQ(Document.GetModel()->FileName, Saved);
    EXPECT_FALSE(Document.Modified());

    TMS3D_Model Imported;
    Imported.Materials.emplace_back(&Imported);
    Imported.NumMaterials = 1;
    const QString Taken = Dir.filePath(QStringLiteral("taken.glb"));
    Document.TakeIn(Imported, Taken);
    EXPECT_EQ(Document.FileName(), Taken);
    EXPECT_EQ(Document.GetModel()->FileName, Taken);
    EXPECT_EQ(Document.GetModel()->NumMaterials, 1);
    EXPECT_EQ(Replaced.count(), 2);
    EXPECT_TRUE(Document.Modified());
    EXPECT_EQ(Document.History().Stack->count(), 0);
}
