// The first open of the largest realistic model in a fresh process, beside reading the
// same bytes into fresh memory in a fresh process. Every measurement is a process of its
// own, started from this program, so that nothing is warm but the file in the page cache.
// Each reports the CPU time and the page faults of just that work (getrusage before and
// after); the load process also loads the file a second time into the same model, which
// should fault no more. Medians of the runs are printed with their ratios.
//
//   bench_cold_open [RUNS]           runs the measurements and prints the summary
//   bench_cold_open load|read FILE   one measurement (used by the above)

#include "bench/support/largest_model.h"
#include "model/unit_MS3D.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct TUsage
{
    double CpuMs = 0;
    long Faults = 0;
};

TUsage Now()
{
    rusage Usage{};
    ::getrusage(RUSAGE_SELF, &Usage);
    const auto Ms = [](const timeval &T) { return double(T.tv_sec) * 1e3 + double(T.tv_usec) / 1e3; };
    return {Ms(Usage.ru_utime) + Ms(Usage.ru_stime), Usage.ru_minflt + Usage.ru_majflt};
}

TUsage Since(const TUsage &Start)
{
    const TUsage End = Now();
    return {End.CpuMs - Start.CpuMs, End.Faults - Start.Faults};
}

// The limit: the file's bytes read into memory that this process has never touched.
int MeasureRead(const char *FileName)
{
    const TUsage Start = Now();
    const int Fd = ::open(FileName, O_RDONLY);
    const off_t Size = ::lseek(Fd, 0, SEEK_END);
    ::lseek(Fd, 0, SEEK_SET);
    auto *Bytes = static_cast<char *>(std::malloc(std::size_t(Size)));
    off_t Done = 0;
    while (Done < Size) {
        const ssize_t Got = ::read(Fd, Bytes + Done, std::size_t(Size - Done));
        if (Got <= 0)
            return 1;
        Done += Got;
    }
    ::close(Fd);
    const TUsage Used = Since(Start);
    std::printf("%.3f %ld 0 0\n", Used.CpuMs, Used.Faults);
    std::free(Bytes);
    return 0;
}

int MeasureLoad(const char *FileName)
{
    TMS3D_Model Model;
    const QString Name = QString::fromLocal8Bit(FileName);
    const TUsage Start = Now();
    Model.LoadFromFile(Name);
    const TUsage First = Since(Start);
    const TUsage Again = Now();
    Model.LoadFromFile(Name);
    const TUsage Second = Since(Again);
    if (Model.LastLoad.Status != TMS3D_LoadResult::TStatus::Accepted)
        return 1;
    std::printf("%.3f %ld %.3f %ld\n", First.CpuMs, First.Faults, Second.CpuMs, Second.Faults);
    return 0;
}

struct TRun
{
    double CpuMs, SecondCpuMs;
    long Faults, SecondFaults;
};

TRun RunChild(const std::string &Self, const char *Mode, const std::string &File)
{
    const std::string Command = "'" + Self + "' " + Mode + " '" + File + "'";
    FILE *Pipe = ::popen(Command.c_str(), "r");
    TRun Run{};
    if (!Pipe || std::fscanf(Pipe, "%lf %ld %lf %ld", &Run.CpuMs, &Run.Faults, &Run.SecondCpuMs, &Run.SecondFaults) != 4) {
        std::fprintf(stderr, "measurement '%s' failed\n", Mode);
        std::exit(1);
    }
    ::pclose(Pipe);
    return Run;
}

template <typename T>
T Median(std::vector<T> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "read") == 0)
        return MeasureRead(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "load") == 0)
        return MeasureLoad(argv[2]);

    const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("largest.ms3d"));
    {
        TMS3D_Model Model;
        BuildLargestModel(Model);
        Model.SaveToFile(File);
    }
    char Self[4096] = {};
    if (::readlink("/proc/self/exe", Self, sizeof Self - 1) <= 0)
        return 1;

    std::vector<double> ReadMs, LoadMs, AgainMs;
    std::vector<long> ReadFaults, LoadFaults, AgainFaults;
    // Interleaved, so that a busy spell on the machine hits both alike.
    for (int I = 0; I < Runs; ++I) {
        const TRun Read = RunChild(Self, "read", File.toStdString());
        const TRun Load = RunChild(Self, "load", File.toStdString());
        ReadMs.push_back(Read.CpuMs);
        ReadFaults.push_back(Read.Faults);
        LoadMs.push_back(Load.CpuMs);
        LoadFaults.push_back(Load.Faults);
        AgainMs.push_back(Load.SecondCpuMs);
        AgainFaults.push_back(Load.SecondFaults);
    }
    const double R = Median(ReadMs), L = Median(LoadMs);
    const long RF = Median(ReadFaults), LF = Median(LoadFaults);
    std::printf("Medians of %d fresh processes each:\n", Runs);
    std::printf("  read the file into fresh memory: %.2f ms CPU, %ld page faults\n", R, RF);
    std::printf("  first load of the model:         %.2f ms CPU, %ld page faults\n", L, LF);
    std::printf("  second load, same process:       %.2f ms CPU, %ld page faults\n", Median(AgainMs),
                Median(AgainFaults));
    std::printf("First load: %.2fx the read's CPU time, %.2fx its page faults\n", R > 0 ? L / R : 0.0,
                RF > 0 ? double(LF) / double(RF) : 0.0);
    return 0;
}
