#include "app/cli/unit_CommandLine.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

// The window's program, found from this program's own file, where the build and the
// install both put it (TESSARIN_WINDOW_PROGRAM is relative to this program's folder).
std::string WindowProgram()
{
    char Self[PATH_MAX] = {};
    const ssize_t Size = ::readlink("/proc/self/exe", Self, sizeof Self - 1);
    if (Size <= 0)
        return {};
    std::string Path(Self, std::size_t(Size));
    return Path.substr(0, Path.rfind('/') + 1) + TESSARIN_WINDOW_PROGRAM;
}

} // namespace

int main(int argc, char **argv)
{
    const TCommandLine Line = StartCommandLine(argc, argv);
    if (Line.Mode != TCommandLine::TMode::Window)
        return RunCommandLineProgram(Line, argc, argv);
    // The same arguments, argv[0] included, so that Qt's options and the window's name
    // are as if this program had opened the window itself.
    const std::string Window = WindowProgram();
    ::execv(Window.c_str(), argv);
    std::fprintf(stderr, "tessarin: cannot start the window (%s): %s\n", Window.c_str(), std::strerror(errno));
    return 1;
}
