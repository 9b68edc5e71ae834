// A real model posed by the view against an evaluation of the format's rules written out
// here on its own, in double: joints in their own rest frame, vertices blending up to
// four joints by their stored weights.

#include "analysis/unit_MS3D_Sections.h"
#include "scene/unit_SceneBounds.h"
#include "scene/unit_SceneMesh.h"
#include "scene/unit_ScenePose.h"
#include "tests/support/fixture_files.h"

#include "analysis/unit_SkinWeights.h"
#include "model/unit_MS3D.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using TVec = std::array<double, 3>;
using TQuat = std::array<double, 4>; // w, x, y, z

// A rotation and a translation: x -> R x + T.
struct TRigid
{
    double R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    TVec T = {0, 0, 0};

    TVec Turn(const TVec &V) const
    {
        TVec Out{};
        for (int I = 0; I < 3; ++I)
            Out[I] = R[I][0] * V[0] + R[I][1] * V[1] + R[I][2] * V[2];
        return Out;
    }
    TVec Map(const TVec &V) const
    {
        TVec Out = Turn(V);
        for (int I = 0; I < 3; ++I)
            Out[I] += T[I];
        return Out;
    }
    TRigid operator*(const TRigid &B) const
    {
        TRigid Out;
        for (int I = 0; I < 3; ++I)
            for (int J = 0; J < 3; ++J)
                Out.R[I][J] = R[I][0] * B.R[0][J] + R[I][1] * B.R[1][J] + R[I][2] * B.R[2][J];
        Out.T = Map(B.T);
        return Out;
    }
    TRigid Inverse() const
    {
        TRigid Out;
        for (int I = 0; I < 3; ++I)
            for (int J = 0; J < 3; ++J)
                Out.R[I][J] = R[J][I];
        const TVec Back = Out.Turn(T);
        Out.T = {-Back[0], -Back[1], -Back[2]};
        return Out;
    }
};

TQuat Mul(const TQuat &A, const TQuat &B)
{
    return {A[0] * B[0] - A[1] * B[1] - A[2] * B[2] - A[3] * B[3], A[0] * B[1] + A[1] * B[0] + A[2] * B[3] - A[3] * B[2],
            A[0] * B[2] - A[1] * B[3] + A[2] * B[0] + A[3] * B[1], A[0] * B[3] + A[1] * B[2] - A[2] * B[1] + A[3] * B[0]};
}

// About X, then Y, then Z, fixed axes.
TQuat FromAngles(const float (&A)[3])
{
    const TQuat X = {std::cos(A[0] / 2.0), std::sin(A[0] / 2.0), 0, 0};
    const TQuat Y = {std::cos(A[1] / 2.0), 0, std::sin(A[1] / 2.0), 0};
    const TQuat Z = {std::cos(A[2] / 2.0), 0, 0, std::sin(A[2] / 2.0)};
    return Mul(Z, Mul(Y, X));
}

TQuat Slerp(const TQuat &A, TQuat B, double F)
{
    double Dot = A[0] * B[0] + A[1] * B[1] + A[2] * B[2] + A[3] * B[3];
    if (Dot < 0) {
        Dot = -Dot;
        for (double &V : B)
            V = -V;
    }
    double Wa = 1 - F, Wb = F;
    if (Dot < 0.999999) {
        const double Angle = std::acos(Dot);
        Wa = std::sin((1 - F) * Angle) / std::sin(Angle);
        Wb = std::sin(F * Angle) / std::sin(Angle);
    }
    TQuat Out;
    for (int I = 0; I < 4; ++I)
        Out[I] = Wa * A[I] + Wb * B[I];
    const double Length = std::sqrt(Out[0] * Out[0] + Out[1] * Out[1] + Out[2] * Out[2] + Out[3] * Out[3]);
    for (double &V : Out)
        V /= Length;
    return Out;
}

TRigid Transform(const TQuat &Q, const TVec &T)
{
    const double W = Q[0], X = Q[1], Y = Q[2], Z = Q[3];
    TRigid M;
    const double R[3][3] = {{1 - 2 * (Y * Y + Z * Z), 2 * (X * Y - W * Z), 2 * (X * Z + W * Y)},
                            {2 * (X * Y + W * Z), 1 - 2 * (X * X + Z * Z), 2 * (Y * Z - W * X)},
                            {2 * (X * Z - W * Y), 2 * (Y * Z + W * X), 1 - 2 * (X * X + Y * Y)}};
    std::copy(&R[0][0], &R[0][0] + 9, &M.R[0][0]);
    M.T = T;
    return M;
}

// The keys' values at Time: the first before the first key, the last after the last,
// linear positions and spherical rotations between.
template <typename TKey>
void Surrounding(std::vector<TKey> Keys, double Time, TKey &A, TKey &B, double &F)
{
    std::stable_sort(Keys.begin(), Keys.end(), [](const TKey &L, const TKey &R) { return L.Time < R.Time; });
    A = B = Time < Keys.front().Time ? Keys.front() : Keys.back();
    F = 0;
    for (std::size_t K = 0; K + 1 < Keys.size(); ++K) {
        if (Time >= Keys[K].Time && Time < Keys[K + 1].Time) {
            A = Keys[K];
            B = Keys[K + 1];
            F = (Time - A.Time) / (B.Time - A.Time);
        }
    }
}

TRigid Animation(const TMS3D_Joint &Joint, double Time)
{
    TQuat Q = {1, 0, 0, 0};
    TVec P = {0, 0, 0};
    double F;
    if (!Joint.KeyFramesRot.empty()) {
        TMS3D_KeyFrameRot A, B;
        Surrounding(Joint.KeyFramesRot, Time, A, B, F);
        Q = Slerp(FromAngles(A.Rotation), FromAngles(B.Rotation), F);
    }
    if (!Joint.KeyFramesTrans.empty()) {
        TMS3D_KeyFramePos A, B;
        Surrounding(Joint.KeyFramesTrans, Time, A, B, F);
        for (int I = 0; I < 3; ++I)
            P[I] = A.Position[I] + F * (double(B.Position[I]) - A.Position[I]);
    }
    return Transform(Q, P);
}

// Every joint's global transform, at rest (Time < 0) or at Time; parents by first name.
std::vector<TRigid> Globals(const TMS3D_Model &Model, double Time)
{
    std::vector<TRigid> Out(Model.Joints.size());
    std::vector<bool> Done(Model.Joints.size(), false);
    const auto Evaluate = [&](const auto &Self, std::size_t J) -> void {
        if (Done[J])
            return;
        const TMS3D_Joint &Joint = Model.Joints[J];
        TRigid Local = Transform(FromAngles(Joint.Rotation), {Joint.Position[0], Joint.Position[1], Joint.Position[2]});
        if (Time >= 0)
            Local = Local * Animation(Joint, Time);
        Out[J] = Local;
        const QByteArray Parent = TMS3D_FieldText(Joint.ParentName);
        for (std::size_t P = 0; P < Model.Joints.size() && !Parent.isEmpty(); ++P) {
            if (TMS3D_FieldText(Model.Joints[P].Name) == Parent) {
                Self(Self, P);
                Out[J] = Out[P] * Local;
                break;
            }
        }
        Done[J] = true;
    };
    for (std::size_t J = 0; J < Model.Joints.size(); ++J)
        Evaluate(Evaluate, J);
    return Out;
}

} // namespace

TEST(SceneFixtures, WeightedPoseEqualsAnEvaluationOfTheRules)
{
    const QString File = FixtureFolder().filePath(QStringLiteral("glscene_Woman4.ms3d"));
    if (!QFileInfo::exists(File))
        GTEST_SKIP() << "no glscene_Woman4.ms3d in " << TESSARIN_FIXTURES_DIR;
    TMS3D_Model Model;
    Model.LoadFromFile(File);
    const TMS3D_Sections Sections = ParseSections(Model);
    ASSERT_EQ(Sections.VertexExtras.size(), Model.Vertices.size());
    const float Frame = 1500;
    TSceneSkeleton Skeleton;
    Skeleton.Build(Model);
    TScenePose Pose;
    Pose.Compute(Model, Skeleton, Frame);
    TSceneMesh Mesh;
    Mesh.Build(Model, SkinInfluencesOf(Model, Sections));
    Mesh.ApplyPose(Pose);

    const std::vector<TRigid> Rest = Globals(Model, -1);
    const std::vector<TRigid> Posed = Globals(Model, Frame / double(Model.AnimationFPS));
    const int Joints = int(Model.Joints.size());
    std::vector<TVec> Expected(Model.Vertices.size());
    for (std::size_t V = 0; V < Model.Vertices.size(); ++V) {
        const TMS3D_Vertex &Vertex = Model.Vertices[V];
        const TMS3D_VertexExtra &Extra = Sections.VertexExtras[V];
        const TVec Stored = {Vertex.Position[0], Vertex.Position[1], Vertex.Position[2]};
        Expected[V] = Stored;
        if (Vertex.BoneId < 0 || Vertex.BoneId >= Joints)
            continue;
        const int Joint[4] = {Vertex.BoneId, Extra.BoneIds[0], Extra.BoneIds[1], Extra.BoneIds[2]};
        int Weight[4] = {100, 0, 0, 0};
        if (Extra.Weights[0] || Extra.Weights[1] || Extra.Weights[2])
            Weight[0] = Extra.Weights[0], Weight[1] = Extra.Weights[1], Weight[2] = Extra.Weights[2],
            Weight[3] = 100 - Weight[0] - Weight[1] - Weight[2];
        int Count = 0;
        while (Count < 4 && Weight[Count] > 0 && Joint[Count] >= 0 && Joint[Count] < Joints)
            ++Count;
        if (Count == 0)
            Count = 1, Weight[0] = 100;
        Expected[V] = {0, 0, 0};
        for (int I = 0; I < Count; ++I) {
            const std::size_t J = std::size_t(Joint[I]);
            const TVec Moved = (Posed[J] * Rest[J].Inverse()).Map(Stored);
            for (int A = 0; A < 3; ++A)
                Expected[V][A] += Weight[I] / 100.0 * Moved[A];
        }
    }

    const double Tolerance = 1.0e-5 * double(SceneModelBounds(Model).Radius()) * 2;
    int Moved = 0;
    for (const TSceneBatch &Batch : Mesh.Batches) {
        for (std::size_t K = 0; K < Batch.Corners.size(); ++K) {
            const TVec &Want = Expected[Batch.CornerVertex[K]];
            const float(&Got)[3] = Batch.Corners[K].Position;
            for (int A = 0; A < 3; ++A)
                ASSERT_NEAR(Got[A], Want[A], Tolerance) << "vertex " << Batch.CornerVertex[K];
            Moved += std::fabs(Got[0] - Model.Vertices[Batch.CornerVertex[K]].Position[0]) > Tolerance;
        }
    }
    EXPECT_GT(Moved, 0);
}
