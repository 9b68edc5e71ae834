#pragma once

// The real executable, started as a script would start it: without a display, so that the
// command line is shown to need none.

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

struct TCliRun
{
    int Status = -1; // -1 when it did not exit normally
    QString Out;
    QString Err;
};

// AddressSpace: when not 0, the bytes the program may map (RLIMIT_AS), as a machine low
// on memory would allow it.
inline TCliRun RunTessarin(const QStringList &Arguments, rlim_t AddressSpace = 0)
{
    QProcess Process;
    if (AddressSpace != 0)
        Process.setChildProcessModifier([AddressSpace] {
            const rlimit Limit{AddressSpace, AddressSpace};
            ::setrlimit(RLIMIT_AS, &Limit);
        });
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    for (const char *Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        Environment.remove(QLatin1String(Name));
    Process.setProcessEnvironment(Environment);
    Process.start(QStringLiteral(TESSARIN_EXECUTABLE), Arguments);
    EXPECT_TRUE(Process.waitForFinished(60000));
    return {Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1,
            QString::fromLocal8Bit(Process.readAllStandardOutput()), QString::fromLocal8Bit(Process.readAllStandardError())};
}
