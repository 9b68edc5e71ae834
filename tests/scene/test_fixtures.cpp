// Real model files written by other tools, damaged ones included, posed across their
// animation: every parent they name is found, and everything the view gets is usable.

#include "scene/unit_SceneBounds.h"
#include "tests/support/fixture_files.h"
#include "scene/unit_SceneCamera.h"
#include "scene/unit_SceneMesh.h"
#include "scene/unit_ScenePicker.h"
#include "scene/unit_ScenePose.h"

#include "model/unit_MS3D.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

bool Finite(const float (&Values)[3])
{
    return std::isfinite(Values[0]) && std::isfinite(Values[1]) && std::isfinite(Values[2]);
}

} // namespace

TEST(SceneFixtures, RealFilesPoseDrawAndPick)
{
    const QDir Folder = FixtureFolder();
    const QStringList Names = FixtureNames();
    if (Names.isEmpty())
        GTEST_SKIP() << "no real model files in " << TESSARIN_FIXTURES_DIR;
    for (const QString &Name : Names) {
        SCOPED_TRACE(Name.toStdString());
        TMS3D_Model Model;
        Model.LoadFromFile(Folder.filePath(Name));
        TSceneSkeleton Skeleton;
        Skeleton.Build(Model);
        if (Model.LastLoad.Status == TMS3D_LoadResult::TStatus::Accepted) {
            for (int J = 0; J < Skeleton.Count(); ++J) {
                const bool Named = Model.Joints[std::size_t(J)].ParentName[0] != 0;
                EXPECT_EQ(Skeleton.Parent[std::size_t(J)] >= 0, Named) << "joint " << J;
            }
        }
        TSceneMesh Mesh;
        Mesh.Build(Model);
        TScenePose Pose;
        const int Last = std::max(Model.TotalFrames, 1);
        for (int Frame : {1, Last / 2, Last, Last + 10}) {
            Pose.Compute(Model, Skeleton, float(Frame));
            Mesh.ApplyPose(Pose);
            for (const QVector3D &Joint : Pose.Positions)
                EXPECT_TRUE(std::isfinite(Joint.x()) && std::isfinite(Joint.y()) && std::isfinite(Joint.z()));
            for (const TSceneBatch &Batch : Mesh.Batches) {
                for (const TSceneCorner &Corner : Batch.Corners)
                    ASSERT_TRUE(Finite(Corner.Position) && Finite(Corner.Normal)) << "frame " << Frame;
            }
        }

        // Aimed at the centre of a drawn triangle, a pick finds it or one in front of it.
        TScenePicker Picker;
        Picker.Build(Mesh);
        QVector3D Center;
        bool Found = false;
        for (const TSceneBatch &Batch : Mesh.Batches) {
            for (std::size_t K = 0; K + 2 < Batch.Corners.size() && !Found; K += 3) {
                QVector3D P[3];
                for (int C = 0; C < 3; ++C) {
                    const float(&Position)[3] = Batch.Corners[K + std::size_t(C)].Position;
                    P[C] = QVector3D(Position[0], Position[1], Position[2]);
                }
                Found = QVector3D::crossProduct(P[1] - P[0], P[2] - P[0]).length() > 1e-3f;
                Center = (P[0] + P[1] + P[2]) / 3;
            }
        }
        if (!Found)
            continue;
        TSceneCamera Camera;
        Camera.SetViewport(800, 600);
        Camera.Frame(SceneModelBounds(Model));
        const QVector3D Eye = Camera.Eye();
        const TScenePickHit Hit = Picker.Pick({Eye, (Center - Eye).normalized()});
        ASSERT_TRUE(Hit.Hit());
        EXPECT_LE(Hit.Distance, (Center - Eye).length() * 1.0001f);
    }
}
