// Every planted problem of a code with a fix is mended until the check finds none, and
// the mended model saves and loads back without a problem.

#include "edit/unit_ModelFixes.h"
#include "planted_problems.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QStringList Codes(const std::vector<TMS3D_Problem> &Problems)
{
    QStringList All;
    for (const TMS3D_Problem &Problem : Problems)
        All << Problem.Code;
    return All;
}

void ExpectMendedForGood(TMS3D_Model &Model)
{
    EXPECT_EQ(Codes(CheckModel(Model)), QStringList());
    TMS3D_Model Again;
    ThroughFile(Model, Again);
    EXPECT_EQ(Codes(CheckModel(Again)), QStringList());
}

} // namespace

TEST(ModelFixes, EveryCodeWithAFixIsPlantedAndMended)
{
    QStringList Planted;
    for (const TPlantedProblem &Case : PlantedProblems()) {
        SCOPED_TRACE(Case.Code);
        Planted << Case.Code;
        TMS3D_Model Model;
        LoadChangedModel(Model, Case.Change);
        ASSERT_TRUE(Codes(CheckModel(Model)).contains(Case.Code));
        const std::vector<TFixDone> Done = FixModel(Model);
        EXPECT_TRUE(std::any_of(Done.begin(), Done.end(), [&](const TFixDone &One) { return One.Problem.Code == Case.Code; }));
        ExpectMendedForGood(Model);
    }
    QStringList WithFix;
    for (const TMS3D_ProblemFixInfo &Info : MS3D_ProblemFixes)
        WithFix << QString::fromLatin1(Info.Code.data(), qsizetype(Info.Code.size()));
    EXPECT_EQ(Planted, WithFix);
}

TEST(ModelFixes, AllAtOnceAndOnlyTheCodesAsked)
{
    TMS3D_Model Model;
    LoadChangedModel(Model, PlantEverything);
    const std::vector<TFixDone> Only = FixModel(Model, {QLatin1String(MS3D_ProblemCode::GroupMaterialIndex)});
    ASSERT_EQ(Only.size(), 1u);
    EXPECT_EQ(FixLine(Only[0]), "group 0: group-material-index: MaterialIndex set to -1");
    EXPECT_FALSE(Codes(CheckModel(Model)).contains(MS3D_ProblemCode::GroupMaterialIndex));
    FixModel(Model);
    ExpectMendedForGood(Model);
}

TEST(ModelFixes, EachFixDoesWhatItsCodeSays)
{
    namespace C = MS3D_ProblemCode;
    TMS3D_Model Model;
    LoadChangedModel(Model, [](TMS3D_Model &M) {
        M.Joints[0].SetParentName("Hand"); // a cycle of three
        M.Joints[2].KeyFramesRot[0].Rotation[1] = std::numeric_limits<float>::infinity();
        M.Triangles[1].GroupIndex = 9; // listed by group 0
    });
    FixModel(Model);
    EXPECT_EQ(TMS3D_FieldText(Model.Joints[0].ParentName), "");
    EXPECT_EQ(TMS3D_FieldText(Model.Joints[1].ParentName), "Root");
    EXPECT_EQ(Model.Joints[2].KeyFramesRot[0].Rotation[1], 0.0f); // the next keyframe's
    EXPECT_EQ(Model.Triangles[1].GroupIndex, 0);
    ExpectMendedForGood(Model);

    TMS3D_Model Duplicates;
    LoadChangedModel(Duplicates, [](TMS3D_Model &M) {
        M.Joints[1].SetName("Root");
        M.Joints[2].SetName("Root");
        M.Joints[2].SetParentName("Root");
    });
    FixModel(Duplicates);
    EXPECT_EQ(TMS3D_FieldText(Duplicates.Joints[1].Name), "Root1");
    EXPECT_EQ(TMS3D_FieldText(Duplicates.Joints[2].Name), "Root2");
    ExpectMendedForGood(Duplicates);
}
