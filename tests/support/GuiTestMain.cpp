// Test entry: a private environment and every processor first, then the Qt
// application object that event loops, timers and serial ports need.
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char **argv)
{
    vextest::isolateEnvironment();
    vextest::runOnAllProcessors();
    // Draw offscreen also when CTest lists the tests, which it does without
    // the tests' environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
