// Loading and saving the largest realistic model from and to memory, each beside a plain
// copy of the same number of bytes into memory already in use, and printed as a ratio.

#include "model/unit_MS3D.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <string>

namespace {

// 65,535 vertices and triangles, 255 groups sharing 65,535 triangle indices, 128
// materials and 200 joints with 300 rotation and 300 position keyframes each.
QByteArray LargestModelFile()
{
    TMS3D_Model Model;
    Model.NumVertices = 65535;
    Model.Vertices.reserve(Model.NumVertices);
    for (int I = 0; I < Model.NumVertices; ++I) {
        auto &V = Model.Vertices.emplace_back(&Model);
        V.Position[0] = I * 0.25f;
        V.Position[1] = -I * 0.5f;
        V.Position[2] = 1.0f / (I + 1);
        V.BoneId = static_cast<int8_t>(I % 200);
    }
    Model.NumTriangles = 65535;
    Model.Triangles.reserve(Model.NumTriangles);
    for (int I = 0; I < Model.NumTriangles; ++I) {
        auto &T = Model.Triangles.emplace_back(&Model);
        for (int C = 0; C < 3; ++C) {
            T.VertexIndices[C] = static_cast<uint16_t>((I + C) % 65535);
            T.VertexNormals[C][2] = 1.0f;
            T.S[C] = C * 0.5f;
            T.T[C] = I * 1e-5f;
        }
        T.GroupIndex = static_cast<uint8_t>(I % 255);
    }
    Model.NumGroups = 255;
    Model.Groups.reserve(Model.NumGroups);
    for (int G = 0, Next = 0; G < Model.NumGroups; ++G) {
        auto &Group = Model.Groups.emplace_back(&Model);
        const int Count = 65535 / 255;
        Group.NumTriangles = static_cast<uint16_t>(Count);
        for (int I = 0; I < Count; ++I)
            Group.TriangleIndices.push_back(static_cast<uint16_t>(Next++));
        Group.MaterialIndex = static_cast<int8_t>(G % 128);
    }
    Model.NumMaterials = 128;
    Model.Materials.reserve(Model.NumMaterials);
    for (int M = 0; M < Model.NumMaterials; ++M)
        Model.Materials.emplace_back(&Model).SetName(QByteArray("Material ") + QByteArray::number(M));
    Model.NumJoints = 200;
    Model.Joints.reserve(Model.NumJoints);
    for (int J = 0; J < Model.NumJoints; ++J) {
        auto &Joint = Model.Joints.emplace_back(&Model);
        Joint.SetName(QByteArray("Bone") + QByteArray::number(J));
        Joint.NumKeyFramesRot = Joint.NumKeyFramesTrans = 300;
        Joint.KeyFramesRot.resize(300);
        Joint.KeyFramesTrans.resize(300);
        for (int K = 0; K < 300; ++K) {
            Joint.KeyFramesRot[K] = {K / 24.0f, {0.1f * K, 0, 0}};
            Joint.KeyFramesTrans[K] = {K / 24.0f, {0, 0.2f * K, 0}};
        }
    }
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Model.SaveToStream(Buffer);
    return Bytes;
}

const QByteArray &File()
{
    static const QByteArray Bytes = LargestModelFile();
    return Bytes;
}

void BM_PlainCopy(benchmark::State &State)
{
    const QByteArray &Source = File();
    std::string Target(static_cast<std::size_t>(Source.size()), '\0');
    for (auto _ : State) {
        std::memcpy(Target.data(), Source.constData(), Target.size());
        benchmark::DoNotOptimize(Target.data());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(State.iterations() * Source.size());
}

void BM_LoadFromStream(benchmark::State &State)
{
    const QByteArray &Source = File();
    TMS3D_Model Model;
    for (auto _ : State) {
        QBuffer Buffer;
        Buffer.setData(Source);
        Buffer.open(QIODevice::ReadOnly);
        Model.LoadFromStream(Buffer);
        benchmark::DoNotOptimize(Model.NumJoints);
    }
    if (Model.LastLoad.Status != TMS3D_LoadResult::TStatus::Accepted)
        State.SkipWithError("the model was not accepted");
    State.SetBytesProcessed(State.iterations() * Source.size());
}

void BM_SaveToStream(benchmark::State &State)
{
    TMS3D_Model Model;
    QBuffer In;
    In.setData(File());
    In.open(QIODevice::ReadOnly);
    Model.LoadFromStream(In);
    QByteArray Target(File().size(), '\0');
    QBuffer Out(&Target);
    Out.open(QIODevice::WriteOnly);
    for (auto _ : State) {
        Out.seek(0);
        Model.SaveToStream(Out);
        benchmark::ClobberMemory();
    }
    if (Target != File())
        State.SkipWithError("the saved bytes differ");
    State.SetBytesProcessed(State.iterations() * File().size());
}

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadFromStream)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveToStream)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps each benchmark's CPU time per iteration (steadier than wall time on a busy machine) so the ratios can be printed at the end.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        // With repetitions the median stands for the run; a single run stands for itself.
        for (const Run &R : Runs) {
            if (R.run_type == Run::RT_Aggregate && R.aggregate_name == "median")
                Seconds[R.run_name.function_name] = R.GetAdjustedCPUTime(), Medians.insert(R.run_name.function_name);
            else if (R.run_type == Run::RT_Iteration && !Medians.count(R.run_name.function_name))
                Seconds[R.run_name.function_name] = R.GetAdjustedCPUTime();
        }
    }
    std::map<std::string, double> Seconds;
    std::set<std::string> Medians;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    std::cout << "Model file: " << File().size() << " bytes\n";
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    const double Copy = Reporter.Seconds["BM_PlainCopy"];
    for (const char *Name : {"BM_LoadFromStream", "BM_SaveToStream"}) {
        const double Time = Reporter.Seconds[Name];
        if (Copy > 0 && Time > 0)
            std::cout << Name << ": " << Time / Copy << "x the plain copy\n";
    }
    return 0;
}
