#include "ui/cli/unit_CommandLine.h"
#include "ui/editors/unit_UserAction.h"
#include "ui/form_Main.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    SetApplicationIdentity();
    if (RunsWithoutWindow(ArgumentsOf(argc, argv))) {
        QCoreApplication Application(argc, argv);
        return RunCommandLine(ParseCommandLine(QCoreApplication::arguments()), stdout, stderr);
    }
    QApplication Application(argc, argv);
    const TCommandLine Line = ParseCommandLine(QCoreApplication::arguments());
    if (Line.Mode != TCommandLine::TMode::Window)
        return RunCommandLine(Line, stdout, stderr);
    TMainForm MainForm;
    MainForm.show();
    if (!Line.Files.isEmpty()) {
        // Once the loop runs, so the window is drawn before any message about the file.
        QMetaObject::invokeMethod(
            &MainForm, [&] { RunUserAction([&] { MainForm.OpenFileAtStart(Line.Files.front()); }); },
            Qt::QueuedConnection);
    }
    return Application.exec();
}
