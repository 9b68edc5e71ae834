#include "app/cli/unit_CommandLine.h"
#include "ui/editors/unit_UserAction.h"
#include "ui/form_Main.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    SetApplicationIdentity();
    const TCommandLine Line = ParseCommandLine(WithoutQtOptions(ArgumentsOf(argc, argv)));
    if (Line.Mode != TCommandLine::TMode::Window) {
        QCoreApplication Application(argc, argv);
        return RunCommandLine(Line, stdout, stderr);
    }
    QApplication Application(argc, argv);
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
