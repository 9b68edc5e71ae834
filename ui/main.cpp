#include "ui/form_Main.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication Application(argc, argv);
    TMainForm MainForm;
    MainForm.show();
    return Application.exec();
}
