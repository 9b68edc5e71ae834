// Prints the MIME type that Qt finds for each file named, one per line. Run in a process
// of its own, so that the MIME database it reads is the one the environment points at.

#include <QCoreApplication>
#include <QMimeDatabase>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication Application(argc, argv);
    const QMimeDatabase Database;
    for (const QString &File : QCoreApplication::arguments().mid(1))
        std::printf("%s\n", qPrintable(Database.mimeTypeForFile(File).name()));
    return 0;
}
