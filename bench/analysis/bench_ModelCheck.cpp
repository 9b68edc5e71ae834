// The model check on the largest realistic model, beside loading the same model, and
// printed as a ratio: checking a model should cost no more than loading it.

#include "analysis/unit_ModelCheck.h"
#include "bench/support/largest_model.h"
#include "bench/support/ratio_reporter.h"
#include "model/unit_MS3D.h"
#include "tests/model/model_io.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <iostream>

namespace {

void AppendI32(QByteArray &Out, uint32_t Value)
{
    for (int Shift = 0; Shift < 32; Shift += 8)
        Out.append(char((Value >> Shift) & 0xFF));
}

// What real files carry after the joints: a few comments, weights for every vertex
// (sub-version 3), a colour for every joint and the model extras.
QByteArray RealisticSections(int NumVertices, int NumJoints)
{
    QByteArray Out;
    AppendI32(Out, 1);
    AppendI32(Out, 10); // group comments
    for (int I = 0; I < 10; ++I) {
        const QByteArray Text = QByteArray("BB::DIM=64\r\n").repeated(25);
        AppendI32(Out, uint32_t(I));
        AppendI32(Out, uint32_t(Text.size()));
        Out += Text;
    }
    AppendI32(Out, 0);
    AppendI32(Out, 0);
    AppendI32(Out, 1);
    AppendI32(Out, 9);
    Out += "scale=0.5";
    AppendI32(Out, 3);
    for (int V = 0; V < NumVertices; ++V) {
        Out += char(V % std::min(NumJoints, 100)); // bone ids are signed bytes
        for (const char Byte : {'\xff', '\xff', '\x3c', '\x28', '\x00'}) // two more bone ids, three weights
            Out.append(Byte);
        AppendI32(Out, 0);
        AppendI32(Out, 0);
    }
    AppendI32(Out, 1);
    for (int J = 0; J < NumJoints * 3; ++J)
        AppendI32(Out, std::bit_cast<uint32_t>(float(J % 2)));
    AppendI32(Out, 1);
    AppendI32(Out, std::bit_cast<uint32_t>(1.0f));
    AppendI32(Out, 0);
    AppendI32(Out, std::bit_cast<uint32_t>(0.5f));
    return Out;
}

// The generator lists triangles in groups by blocks of 257 but numbers their groups
// round-robin; a clean model lists each triangle in the group it names.
QByteArray CleanFile()
{
    TMS3D_Model Model;
    BuildLargestModel(Model);
    for (std::size_t I = 0; I < Model.Triangles.size(); ++I)
        Model.Triangles[I].GroupIndex = uint8_t(I / 257);
    Model.TrailingBytes = RealisticSections(Model.NumVertices, Model.NumJoints);
    return SaveBytes(Model);
}

// The generator as it is: every triangle but a few names another group than the one
// that lists it, so nearly 65,535 problems are found and worded.
QByteArray MismatchedFile()
{
    TMS3D_Model Model;
    BuildLargestModel(Model);
    return SaveBytes(Model);
}

const QByteArray &File()
{
    static const QByteArray Bytes = CleanFile();
    return Bytes;
}

void BM_Load(benchmark::State &State)
{
    TMS3D_Model Model;
    for (auto _ : State) {
        LoadBytes(Model, File());
        benchmark::DoNotOptimize(Model.NumJoints);
    }
    State.SetBytesProcessed(State.iterations() * File().size());
}

void BM_Check(benchmark::State &State)
{
    TMS3D_Model Model;
    LoadBytes(Model, File());
    std::vector<TMS3D_Problem> Problems;
    for (auto _ : State) {
        Problems = CheckModel(Model, ParseSections(Model));
        benchmark::DoNotOptimize(Problems.data());
    }
    if (!Problems.empty())
        State.SkipWithError(("the clean model has problems, the first: " + ProblemCodeText(Problems[0].Code) + ": "
                             + Problems[0].Message)
                                .toStdString()
                                .c_str());
}

void BM_CheckEveryTriangleBroken(benchmark::State &State)
{
    TMS3D_Model Model;
    LoadBytes(Model, MismatchedFile());
    std::size_t Found = 0;
    for (auto _ : State) {
        Found = CheckModel(Model, ParseSections(Model)).size();
        benchmark::DoNotOptimize(Found);
    }
    State.counters["problems"] = double(Found);
}

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CheckEveryTriangleBroken)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    std::cout << "Model file: " << File().size() << " bytes\n";
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    Reporter.PrintRatios("BM_Load", {"BM_Check", "BM_CheckEveryTriangleBroken"}, "the load");
    return 0;
}
