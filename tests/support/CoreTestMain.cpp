// Test entry: a private environment and every processor first, then the Qt
// application object that event loops, timers and serial ports need.
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

int main(int argc, char **argv)
{
    vextest::isolateEnvironment();
    vextest::runOnAllProcessors();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
