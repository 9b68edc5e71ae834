#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // ctest sets the offscreen platform; this default also covers test discovery and manual runs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
