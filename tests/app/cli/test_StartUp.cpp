// The command line starts without the window's libraries: the loader's own account of the
// files it maps (LD_DEBUG=files) names no widget or OpenGL library.

#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QSet<QString> LoadedLibraries(const QStringList &Arguments)
{
    QProcess Process;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    for (const char *Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        Environment.remove(QLatin1String(Name));
    Environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    Process.setProcessEnvironment(Environment);
    Process.start(QStringLiteral(TESSARIN_EXECUTABLE), Arguments);
    EXPECT_TRUE(Process.waitForFinished(60000));
    EXPECT_EQ(Process.exitStatus(), QProcess::NormalExit);
    QSet<QString> Loaded;
    static const QRegularExpression Mapped(QStringLiteral("file=(\\S+) .*generating link map"));
    const QString Err = QString::fromLocal8Bit(Process.readAllStandardError());
    for (auto Match = Mapped.globalMatch(Err); Match.hasNext();)
        Loaded.insert(Match.next().captured(1).section(QLatin1Char('/'), -1));
    return Loaded;
}

} // namespace

TEST(StartUp, TheCommandLineLoadsNoWindowLibrary)
{
    const QString Model = QStringLiteral(TESSARIN_FIXTURES_DIR "/") + QStringLiteral("glscene_Woman4.ms3d");
    const QStringList Runs[] = {{QStringLiteral("--version")}, {QStringLiteral("--check"), Model},
                                {QStringLiteral("--info"), Model}};
    for (const QStringList &Arguments : Runs) {
        SCOPED_TRACE(Arguments.join(QLatin1Char(' ')).toStdString());
        const QSet<QString> Loaded = LoadedLibraries(Arguments);
        EXPECT_TRUE(Loaded.contains(QStringLiteral("libQt6Core.so.6"))) << "the loader's account was read";
        for (const QString &Library : Loaded)
            EXPECT_FALSE(Library.startsWith(QLatin1String("libQt6Widgets")) || Library.startsWith(QLatin1String("libQt6OpenGL"))
                         || Library.startsWith(QLatin1String("libGL.so")))
                << Library.toStdString();
    }
}
