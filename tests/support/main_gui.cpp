#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // ctest sets the offscreen platform; this default also covers test discovery and manual runs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The designed sizes of the window and its panels are those at an 8-point font; the
    // layout tests set the other sizes themselves.
    QFont Reference = QApplication::font();
    Reference.setPointSize(8);
    QApplication::setFont(Reference);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
