// The document's signals: one "entity changed" for a panel's update and for each undo and
// redo of it, the modified state following the history, and one signal each for a new
// model and new problems; an open, a save and a model taken in naming it.

#include "document/unit_Document.h"
#include "document/unit_EditHistory.h"
#include "edit/unit_EditedBytes.h"
#include "edit/unit_StructureEdits.h"
#include "tests/model/model_io.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <sys/stat.h>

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

// A model taken in is saved no more readable than the file it came from, as an opened
// one is.
TEST(Document, AModelTakenInIsSavedWithItsFilesPermissionBits)
{
    QTemporaryDir Dir;
    TMS3D_Model Imported;
    Imported.SourceMode = 0600;
    TDocument Document;
    Document.TakeIn(Imported, Dir.filePath(QStringLiteral("private.glb")));
    const QString Saved = Dir.filePath(QStringLiteral("private.ms3d"));
    Document.Save(Saved);
    struct stat Info = {};
    ASSERT_EQ(::stat(QFile::encodeName(Saved).constData(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 077, 0u);
}

namespace {

// Joints named and parented as the pairs say.
QByteArray JointsFile(std::initializer_list<std::pair<const char *, const char *>> Joints)
{
    TMS3D_Model Model;
    for (const auto &[Name, Parent] : Joints) {
        TMS3D_Joint &Joint = Model.Joints.emplace_back(&Model);
        Joint.SetName(Name);
        Joint.SetParentName(Parent);
    }
    Model.NumJoints = uint16_t(Model.Joints.size());
    return SaveBytes(Model);
}

} // namespace

// A panel's rename of a joint ends as the structure edit's rename does, and its undo and
// redo give back the bytes before and after; it is a change of the structure exactly when
// other joints took the new name.
TEST(Document, AJointsRenameFromAPanelIsTheStructureEditsRename)
{
    struct TCase
    {
        const char *Why;
        QByteArray File;
        int Joint;
        const char *Name;
    };
    const TCase Cases[] = {
        {"its child follows", JointsFile({{"Hip", ""}, {"Arm", "Hip"}, {"Hand", "Arm"}}), 1, "Elbow"},
        {"no child", JointsFile({{"Hip", ""}, {"Arm", "Hip"}, {"Hand", "Arm"}}), 2, "Finger"},
        {"an earlier joint of the name is the parent", JointsFile({{"Arm", ""}, {"Arm", ""}, {"Hand", "Arm"}}), 1,
         "Wrist"},
        {"its own parent", JointsFile({{"Hip", ""}, {"Arm", "Arm"}, {"Hand", "Arm"}}), 1, "Loop"},
        {"an empty name", JointsFile({{"", ""}, {"Hand", ""}}), 0, "Palm"},
        {"a name that fills the field", JointsFile({{"Hip", ""}, {"Hand", "Hip"}}), 0,
         "A name longer than the thirty-one bytes a field holds"},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Why);
        TMS3D_Model Expected;
        LoadBytes(Expected, Case.File);
        ASSERT_TRUE(RenameJoint(Expected, Case.Joint, Case.Name));
        const QByteArray Renamed = SaveBytes(Expected);
        TMS3D_Model Original;
        LoadBytes(Original, Case.File);
        bool ChildrenFollowed = false;
        for (std::size_t J = 0; J < Expected.Joints.size(); ++J)
            ChildrenFollowed |= TMS3D_FieldText(Expected.Joints[J].ParentName) != TMS3D_FieldText(Original.Joints[J].ParentName);

        TDocument Document;
        LoadBytes(*Document.GetModel(), Case.File);
        QSignalSpy Restructured(&Document, &TDocument::ModelRestructured);
        TMS3D_Joint &Joint = Document.GetModel()->Joints[std::size_t(Case.Joint)];
        const QByteArray Before = EditedBytes(Joint);
        Joint.SetName(Case.Name);
        Document.RecordEdit(TEntityAddress::Joint(Case.Joint), Before, EditedBytes(Joint), nullptr);
        EXPECT_EQ(SaveBytes(*Document.GetModel()), Renamed);
        EXPECT_EQ(Restructured.count(), ChildrenFollowed ? 1 : 0);
        EXPECT_EQ(Document.History().Stack->count(), 1);
        Document.History().Stack->undo();
        EXPECT_EQ(SaveBytes(*Document.GetModel()), Case.File);
        Document.History().Stack->redo();
        EXPECT_EQ(SaveBytes(*Document.GetModel()), Renamed);
    }
}
