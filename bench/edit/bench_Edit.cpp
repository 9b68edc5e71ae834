// Structure edits on the largest realistic model beside loading it: deleting a joint
// with every reference renumbered (the vertices' bones, the weights and colours after the
// joints, the children's parent names), alone and with the copy its undo step keeps (the
// lists a joint's deletion may change); and the full check the window runs after every edit.
// Apart, the fixes of models with as many joints as a file holds, all named alike or all
// on one cycle of parents, each beside loading that model.

#include "analysis/unit_ModelCheck.h"
#include "bench/support/largest_model.h"
#include "bench/support/ratio_reporter.h"
#include "edit/unit_ModelFixes.h"
#include "edit/unit_ModelSnapshot.h"
#include "edit/unit_StructureEdits.h"
#include "tests/model/model_io.h"

#include <benchmark/benchmark.h>

#include <iostream>

namespace {

// The largest model, clean, with comments, weights for every vertex and a colour for
// every joint after the joints.
QByteArray MakeFile()
{
    TMS3D_Model Model;
    BuildLargestModel(Model);
    for (std::size_t I = 0; I < Model.Triangles.size(); ++I)
        Model.Triangles[I].GroupIndex = uint8_t(I / 257);
    TMS3D_Sections Sections;
    for (int G = 0; G < 10; ++G)
        Sections.GroupComments.push_back({G, QByteArray("BB::DIM=64\r\n").repeated(25)});
    Sections.JointComments.push_back({150, "a joint's note"});
    Sections.ModelComment = QByteArray("scale=0.5");
    Sections.Comments.State = Sections.VertexExtra.State = Sections.JointExtra.State = Sections.ModelExtra.State =
        TMS3D_SectionState::Present;
    Sections.VertexExtra.SubVersion = 3;
    Sections.VertexExtras.resize(Model.Vertices.size());
    for (std::size_t V = 0; V < Model.Vertices.size(); ++V)
        Sections.VertexExtras[V] = {{int8_t((V + 1) % 100), -1, -1}, {60, 40, 0}, {0, 0}};
    Sections.JointColors.resize(Model.Joints.size(), {{1, 0.5f, 0}});
    Sections.JointSize = 1;
    Sections.AlphaRef = 0.5f;
    Model.TrailingBytes = WriteSections(Sections, Model.NumVertices, Model.NumJoints);
    return SaveBytes(Model);
}

const QByteArray &File()
{
    static const QByteArray Bytes = MakeFile();
    return Bytes;
}

// 65,535 joints, joint J named Name(J) with the parent name Parent(J).
template <class TName, class TParent>
QByteArray JointsFile(TName Name, TParent Parent)
{
    TMS3D_Model Model;
    Model.Joints.reserve(65535);
    for (int J = 0; J < 65535; ++J) {
        TMS3D_Joint &Joint = Model.Joints.emplace_back(&Model);
        Joint.SetName(Name(J));
        Joint.SetParentName(Parent(J));
    }
    Model.NumJoints = 65535;
    return SaveBytes(Model);
}

// Every joint named "joint", each but the first a child of the first.
const QByteArray &DuplicateNamesFile()
{
    static const QByteArray Bytes = JointsFile([](int) { return QByteArray("joint"); },
                                               [](int J) { return J > 0 ? QByteArray("joint") : QByteArray(); });
    return Bytes;
}

// Joint J the child of joint J + 1, and the last the child of the first.
const QByteArray &CycleFile()
{
    static const QByteArray Bytes = JointsFile([](int J) { return "j" + QByteArray::number(J); },
                                               [](int J) { return "j" + QByteArray::number((J + 1) % 65535); });
    return Bytes;
}

void BM_Load(benchmark::State &State)
{
    TMS3D_Model Model;
    for (auto _ : State) {
        LoadBytes(Model, File());
        benchmark::DoNotOptimize(Model.NumJoints);
    }
}

template <bool WithUndo>
void DeleteJoint(benchmark::State &State)
{
    TMS3D_Model Model;
    for (auto _ : State) {
        State.PauseTiming();
        LoadBytes(Model, File());
        State.ResumeTiming();
        if (WithUndo) {
            const TModelSnapshot Before(Model, ListsChangedByDelete(TEntityKind::Joint));
            benchmark::DoNotOptimize(&Before);
            DeleteEntity(Model, TEntityAddress::Joint(50), nullptr);
        } else {
            DeleteEntity(Model, TEntityAddress::Joint(50), nullptr);
        }
        benchmark::DoNotOptimize(Model.NumJoints);
    }
    if (Model.NumJoints != 199 || !CheckModel(Model).empty())
        State.SkipWithError("the joint did not go cleanly");
}

void BM_DeleteJoint(benchmark::State &State)
{
    DeleteJoint<false>(State);
}

void BM_DeleteJointWithUndoCopy(benchmark::State &State)
{
    DeleteJoint<true>(State);
}

void BM_CheckAfterEdit(benchmark::State &State)
{
    TMS3D_Model Model;
    LoadBytes(Model, File());
    std::size_t Found = 0;
    for (auto _ : State) {
        Model.Vertices[1000].Position[0] += 1;
        Found = CheckModel(Model, ParseSections(Model)).size();
        benchmark::DoNotOptimize(Found);
    }
    if (Found != 0)
        State.SkipWithError("the clean model has problems");
}

void LoadJoints(benchmark::State &State, const QByteArray &File)
{
    TMS3D_Model Model;
    for (auto _ : State) {
        LoadBytes(Model, File);
        benchmark::DoNotOptimize(Model.NumJoints);
    }
}

// What --fix does: check, mend every problem, check again.
void FixJoints(benchmark::State &State, const QByteArray &File, std::size_t Fixes)
{
    TMS3D_Model Model;
    std::size_t Fixed = 0;
    for (auto _ : State) {
        State.PauseTiming();
        LoadBytes(Model, File);
        State.ResumeTiming();
        Fixed = FixModel(Model).size();
        benchmark::DoNotOptimize(Fixed);
    }
    if (Fixed != Fixes || !CheckModel(Model).empty())
        State.SkipWithError("the problems were not all mended");
}

void BM_LoadDuplicateNames(benchmark::State &State)
{
    LoadJoints(State, DuplicateNamesFile());
}

void BM_FixDuplicateNames(benchmark::State &State)
{
    FixJoints(State, DuplicateNamesFile(), 65534);
}

void BM_LoadCycle(benchmark::State &State)
{
    LoadJoints(State, CycleFile());
}

void BM_FixCycle(benchmark::State &State)
{
    FixJoints(State, CycleFile(), 1);
}

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DeleteJoint)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DeleteJointWithUndoCopy)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CheckAfterEdit)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadDuplicateNames)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FixDuplicateNames)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadCycle)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FixCycle)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    std::cout << "Model file: " << File().size() << " bytes\n";
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    Reporter.PrintRatios("BM_Load", {"BM_DeleteJoint", "BM_DeleteJointWithUndoCopy", "BM_CheckAfterEdit"}, "the load");
    Reporter.PrintRatios("BM_LoadDuplicateNames", {"BM_FixDuplicateNames"}, "the load of the same model");
    Reporter.PrintRatios("BM_LoadCycle", {"BM_FixCycle"}, "the load of the same model");
    return 0;
}
