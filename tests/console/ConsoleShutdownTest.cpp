// The shutdown on a control event, in the process: asked from inside a tick's
// wait (where the signal is served), it cannot wait for that tick, which lies
// below it on the stack; it lets the tick end and finishes after it.
#include "ConsoleFormFixture.h"

#include "platform/Clock.h"

#include <QMetaObject>

namespace {

using ConsoleShutdown = ConsoleFormFixture;

TEST_F(ConsoleShutdown, AskedDuringATickItFinishesWhenTheTickReturnsWithoutWaiting)
{
    platform::TestClock clock;
    const platform::ScopedClock scoped(clock);
    TfVexconsole &console = makeForm({"/NODB"});
    int done = 0;
    bool tickBusyAtDone = true;
    console.OnShutdownDone = [&] {
        ++done;
        tickBusyAtDone = console.TickBusy;
    };
    bool nested = false;
    // The tick handles events between channels: the signal's slot runs there.
    QMetaObject::invokeMethod(
        &console,
        [&] {
            nested = console.TickBusy;
            console.timShutdownTimer();
            EXPECT_EQ(done, 0);
        },
        Qt::QueuedConnection);
    console.timerMainTimer();

    EXPECT_TRUE(nested);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tickBusyAtDone);
    EXPECT_LT(clock.totalSleptMs(), 1000) << "the shutdown waited for a tick that could not end";
    EXPECT_TRUE(printed.contains("Vexconsole>Aborted now closing COM Port")) << printed.join('\n').toStdString();
    EXPECT_FALSE(console.Engine().Coms().Abort());
}

TEST_F(ConsoleShutdown, AskedBetweenTicksItFinishesAtOnce)
{
    TfVexconsole &console = makeForm({"/NODB"});
    int done = 0;
    console.OnShutdownDone = [&] { ++done; };
    console.timShutdownTimer();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(printed.contains("Vexconsole>Aborted now closing COM Port"));
}

} // namespace
