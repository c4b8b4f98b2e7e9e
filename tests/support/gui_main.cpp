#include "tests/support/child.h"

#include <QApplication>
#include <gtest/gtest.h>

// GUI tests drive the real widgets without a display unless the caller chose a platform.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const int child = curvix::test::runChildIfRequested(argc, argv); child >= 0)
        return child;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
