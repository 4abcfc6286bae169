// Model, firmware version and serial number of the simulated programmers,
// the hour-long cache of the console program and the way out of text mode.
#include "Common/engine/ProgrammerOnSim.h"

#include "platform/Clock.h"
#include "platform/DelphiFormat.h"
#include "platform/RegIniFile.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>

using namespace programmertest;

namespace {

// Checks how the engine learns a programmer's model, version and serial number, and when it takes
// them from the cache instead of the line. Each COM port has its own cache key, with %1 as the
// port number, and one section per channel in which a value stands beside its date. The tests
// plant or read entries there and count the requests the simulator received, which shows where an
// answer came from. The rest covers model names, multiplexer sizes, the exit from text mode and
// the advice about old firmware.
const QString kCacheKey = QStringLiteral("Software\\Vextron\\Tools\\Startup\\Cache\\COM%1");

class ProgrammerIdentityTest : public ProgrammerOnSim {
protected:
    platform::TRegIniFile cacheOf(int com) const { return platform::TRegIniFile(kCacheKey.arg(com)); }

    // A cache entry for channel 0 of the test's port, dated minutesAgo.
    void putCached(const QString &dateIdent, const QString &valueIdent, const QString &value, int minutesAgo)
    {
        platform::TRegIniFile cache = cacheOf(kCom);
        // The age is turned into seconds: 59 minutes is 3540 seconds back, just inside the hour,
        // and 61 minutes is 3660, just outside it.
        const QDateTime stamp = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
        ASSERT_TRUE(cache.WriteString(QStringLiteral("Channel0"), dateIdent,
                                      platform::FormatDateTime(QStringLiteral("ddddd tt"), stamp)));
        ASSERT_TRUE(cache.WriteString(QStringLiteral("Channel0"), valueIdent, value));
    }
    QString cached(const QString &ident) const
    {
        // A missing entry reads as an empty string.
        return cacheOf(kCom).ReadString(QStringLiteral("Channel0"), ident, QString());
    }
};

} // namespace

TEST_F(ProgrammerIdentityTest, VersionReplyNamesModelAndVersion)
{
    struct Case {
        const char *reply;
        TProgTypes model;
        const char *text;
        const char *number;
    };
    // The three digits become the number, 402 giving 4.02, and the letter picks the model, with
    // upper and lower case kept apart: 516N is the multiplexer. An unknown letter such as Z still
    // gives a version text and success, with the model unknown.
    const Case cases[] = {
        {"402k", ptTindle, "Version 4.02k", "4.02"},
        {"516N", ptTindleMUX, "Version 5.16N", "5.16"},
        {"310e", ptOstrel5, "Version 3.10e", "3.10"},
        {"600p", ptZeno, "Version 6.00p", "6.00"},
        {"516Z", ptUnknownProgrammer, "Version 5.16Z", "5.16"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        sim.setVersion(0, c.reply);
        // Preset to a model that no case expects, so an argument left untouched would show.
        TProgTypes model = ptKodo1A;
        ASSERT_TRUE(engine.GetFirmwareVersion(0, model));
        EXPECT_EQ(model, c.model);
        EXPECT_EQ(kelvo[0].GetVersionNumber(), QLatin1String(c.text));
        EXPECT_EQ(TZenoScript::StripVersionNumber(kelvo[0].GetVersionNumber()), QLatin1String(c.number));
    }

    attach(1, 5);
    TProgTypes model = ptKodo1A;
    EXPECT_FALSE(engine.GetFirmwareVersion(1, model));
    // Without a reply this method overwrites the model with unknown, whereas GetVersion leaves it
    // as it was.
    EXPECT_EQ(model, ptUnknownProgrammer);
}

TEST_F(ProgrammerIdentityTest, ModelNamesBothWays)
{
    EXPECT_EQ(engine.GetProgDescription(ptUnknownProgrammer), QStringLiteral("Unknown Programmer"));
    EXPECT_EQ(engine.GetProgDescription(15), QStringLiteral("Unknown Programmer"));
    EXPECT_EQ(engine.GetProgDescription(ptTindle3), QStringLiteral("Tindle Series III/IV"));
    // Kodo1 by channel 0's model letter, whichever channel is meant.
    for (const auto &[version, name] : {std::pair{"Version 3.00B", "Kodo1B"}, std::pair{"Version 3.00F", "Kodo1A"},
                                        std::pair{"Version 3.00H", "Kodo1A"}, std::pair{"", "Kodo1A"}}) {
        // Just the letter B gives Kodo1B; other letters and an empty version fall back to Kodo1A.
        kelvo[0].SetVersionNumber(QLatin1String(version));
        EXPECT_EQ(engine.GetProgDescription(ptKodo1A), QLatin1String(name)) << version;
    }

    // The comparison heeds letter case: WENDLE gives 5, while Wendle matches nothing and gets the
    // fallback 2, as the empty name does.
    const std::pair<const char *, int> names[] = {
        {"Wendle", 2}, {"WENDLE", 5}, {"Zeno", 2}, {"", 2}, {"Tindle Series III", 10}, {"Tindle", 9},
        {"kodo1a", 2}, {"Kodo1B", 0}, {"Zeno3 MK2", 4}, {"Dovra-No LCD", 13}, {"Ostrel5 MK4", 14}};
    for (const auto &[name, code] : names)
        EXPECT_EQ(TZenoScript::ProgDescToType(QLatin1String(name)), code) << name;
}

TEST_F(ProgrammerIdentityTest, VersionNumberOutOfItsText)
{
    // The number is what follows the space, less its last character: "Version 4.02k" gives "4.02k"
    // and then "4.02". Text without a space, or with it in first place, comes back unchanged, and
    // "A " has nothing after the space, so the result is empty.
    const std::pair<const char *, const char *> table[] = {
        {"Version 4.02k", "4.02"}, {" 4.02k", " 4.02k"}, {"Version", "Version"}, {"NK", "NK"}, {"A ", ""}};
    for (const auto &[text, number] : table)
        EXPECT_EQ(TZenoScript::StripVersionNumber(QLatin1String(text)), QLatin1String(number)) << text;
}

TEST_F(ProgrammerIdentityTest, VersionCacheServesAnHourThenAsksAgain)
{
    engine.CacheVersion = true;
    collectConsole();
    // The simulator says 516n and the planted entries say 402k, so the model alone tells which
    // source was used.
    sim.setVersion(0, "516n");

    putCached(QStringLiteral("Version Date"), QStringLiteral("Version Number"), QStringLiteral("402k"), 59);
    TProgTypes model = ptKodo1A;
    ASSERT_TRUE(engine.GetFirmwareVersion(0, model));
    EXPECT_EQ(model, ptTindle);
    EXPECT_EQ(console, QStringList(QStringLiteral("GOT VERSION NUMBER from cache")));
    // Served from the cache without a single frame on the line.
    EXPECT_EQ(sim.framesReceived(), 0);

    putCached(QStringLiteral("Version Date"), QStringLiteral("Version Number"), QStringLiteral("402k"), 61);
    ASSERT_TRUE(engine.GetFirmwareVersion(0, model));
    EXPECT_EQ(model, ptTindle3);
    EXPECT_EQ(requestsOf(0, VERSION).size(), 1);
    // The fresh reply replaces the outdated entry.
    EXPECT_EQ(cached(QStringLiteral("Version Number")), QStringLiteral("516n"));

    // Dated one minute ago, so that its length and not its age is what rules it out.
    putCached(QStringLiteral("Version Date"), QStringLiteral("Version Number"), QStringLiteral("402kk"), 1);
    ASSERT_TRUE(engine.GetFirmwareVersion(0, model));
    EXPECT_EQ(requestsOf(0, VERSION).size(), 2); // five characters are no version

    putCached(QStringLiteral("Version Date"), QStringLiteral("Version Number"), QStringLiteral("402k"), 1);
    // The entry is valid and fresh here; switching CacheVersion off must be enough to send the
    // request.
    engine.CacheVersion = false;
    ASSERT_TRUE(engine.GetFirmwareVersion(0, model));
    EXPECT_EQ(requestsOf(0, VERSION).size(), 3);
}

TEST_F(ProgrammerIdentityTest, CacheEntriesBelongToOnePortAndClearCacheRemovesThem)
{
    engine.CacheVersion = true;
    putCached(QStringLiteral("Version Date"), QStringLiteral("Version Number"), QStringLiteral("402k"), 1);

    // The same node address on another port is another programmer.
    mapComPort(kCom + 1, sim.portPath());
    // Both COM numbers lead to the same simulated line. The entry planted for the first port must
    // not be served for the second.
    engine.Coms().SetComNumber(kCom + 1);
    TProgTypes model = ptKodo1A;
    ASSERT_TRUE(engine.GetFirmwareVersion(0, model));
    EXPECT_EQ(model, ptTindle3);
    EXPECT_EQ(requestsOf(0, VERSION).size(), 1);
    EXPECT_EQ(cacheOf(kCom + 1).ReadString(QStringLiteral("Channel0"), QStringLiteral("Version Number"), QString()),
              QStringLiteral("516n"));
    // Writing the second port's entry leaves the first port's entry alone.
    EXPECT_EQ(cached(QStringLiteral("Version Number")), QStringLiteral("402k"));

    // Clears the entries of both ports, not just of the port in use.
    TZenoScript::ClearCache();
    EXPECT_FALSE(QFileInfo::exists(cacheOf(kCom).path()));
    EXPECT_FALSE(QFileInfo::exists(cacheOf(kCom + 1).path()));
}

TEST_F(ProgrammerIdentityTest, SerialNumberIsLittleEndianAndCachedUnlessErased)
{
    vextest::SimInfoBlock block;
    // Four different bytes give away a wrong byte order: 0x01020304 is 16909060 in decimal, as
    // cached below, while the reverse order would give 67305985.
    block.serial = 0x01020304;
    sim.setInfoBlock(0, block);
    engine.CacheSecurity = true;
    collectConsole();

    quint32 serial = 0;
    ASSERT_TRUE(engine.GetSerialNo(0, serial));
    EXPECT_EQ(serial, 0x01020304u);
    EXPECT_EQ(cached(QStringLiteral("Serial Number")), QStringLiteral("16909060"));
    ASSERT_TRUE(engine.GetSerialNo(0, serial));
    // Still one read after two calls, as the second was served from the cache.
    EXPECT_EQ(requestsOf(0, READ_TOP_FLASH).size(), 1);
    EXPECT_EQ(console, QStringList({QStringLiteral("GOT SERIAL NUMBER"), QStringLiteral("GOT SERIAL NUMBER from cache")}));

    // An erased block is stored as -1, which means "not cached".
    TZenoScript::ClearCache();
    // As a signed 32-bit number 0xFFFFFFFF is -1, the very value that marks an entry as not
    // cached.
    block.serial = 0xFFFFFFFF;
    sim.setInfoBlock(0, block);
    ASSERT_TRUE(engine.GetSerialNo(0, serial));
    EXPECT_EQ(serial, 0xFFFFFFFFu);
    EXPECT_EQ(cached(QStringLiteral("Serial Number")), QStringLiteral("-1"));
    ASSERT_TRUE(engine.GetSerialNo(0, serial));
    // One read from before the cache was cleared and two for the erased block, because the stored
    // -1 is not served.
    EXPECT_EQ(requestsOf(0, READ_TOP_FLASH).size(), 3);

    attach(1, 5);
    // Any recognisable value will do: a failed read must leave the caller's variable alone.
    serial = 7;
    EXPECT_FALSE(engine.GetSerialNo(1, serial));
    EXPECT_EQ(serial, 7u);
}

TEST_F(ProgrammerIdentityTest, InformationBlockGivesSerialAndMultiplexerSize)
{
    struct Case {
        quint8 hardware;
        quint8 muxType;
        int muxCount;
    };
    // With hardware 'm' the types 2, 1 and 0 mean 8, 4 and 2 sockets. 108 is one below the code of
    // 'm', so the type 2 beside it is ignored and the count is 0.
    for (const Case &c : {Case{'m', 2, 8}, Case{'m', 1, 4}, Case{'m', 0, 2}, Case{108, 2, 0}}) {
        vextest::SimInfoBlock block;
        block.hardware = c.hardware;
        block.muxType = c.muxType;
        block.serial = 4242;
        sim.setInfoBlock(0, block);
        ASSERT_TRUE(engine.GetSerialNumber(0));
        EXPECT_EQ(kelvo[0].SerialNo, 4242);
        EXPECT_EQ(kelvo[0].MUXCount, c.muxCount) << int(c.hardware) << "/" << int(c.muxType);
        EXPECT_EQ(engine.ChannelReadBuffer(0)[32], 0); // the rest of the buffer is cleared
    }
    attach(1, 5);
    EXPECT_FALSE(engine.GetSerialNumber(1));
    // A failed read marks the serial number as unknown with -1.
    EXPECT_EQ(kelvo[1].SerialNo, -1);
}

TEST_F(ProgrammerIdentityTest, MachineNameOfAMultiplexerCountsItsChannels)
{
    vextest::SimInfoBlock block;
    block.hardware = 'm';
    block.muxType = 2;
    sim.setInfoBlock(0, block);
    sim.setVersion(0, "516N");
    TProgTypes model = ptKodo1A;
    ASSERT_TRUE(engine.GetVersion(0, model, true, true));
    EXPECT_EQ(model, ptTindleMUX);
    EXPECT_EQ(kelvo[0].GetMachineName(), QStringLiteral("Tindle-MUX8 @address:0"));

    // The information block still describes a multiplexer, but the model now comes from the letter
    // k, so the name must carry no count.
    sim.setVersion(0, "402k");
    ASSERT_TRUE(engine.GetVersion(0, model, true, true));
    EXPECT_EQ(kelvo[0].GetMachineName(), QStringLiteral("Tindle Series I/II @address:0"));
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(ProgrammerIdentityTest, ProgrammerLeftInTextModeIsSwitchedBackToBinary)
{
    // A node in text mode does not answer the binary VERSION request; GetVersion has to switch it
    // back and ask again to reach the model.
    sim.setTextMode(0, true);
    sim.setVersion(0, "402k");
    TProgTypes model = ptKodo1A;
    ASSERT_TRUE(engine.GetVersion(0, model, true, false));
    EXPECT_EQ(model, ptTindle);
    EXPECT_FALSE(sim.inTextMode(0));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].type, mtInformation);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith(
        QStringLiteral("This programmer was configured for ASCII Text communications protocol,\n")));
}

TEST_F(ProgrammerIdentityTest, SilentProgrammerGivesUpAfterOneTextModeExit)
{
    attach(1, 5);
    TProgTypes model = ptKodo1A;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(engine.GetVersion(1, model, false, true));
    // VERSION twice (the link's attempts), the pause, two text tries, nothing more
    EXPECT_GE(timer.elapsed(), 2 * kTimeoutMs + 1000 + 2 * 1000);
    // Generous: a loaded machine stretches the waits; the frame count below
    // is what shows that nothing more was tried.
    EXPECT_LT(timer.elapsed(), 2 * kTimeoutMs + 1000 + 2 * 1000 + 4000);
    // Waits for a third frame that must not come. The two text tries are not counted as frames, so
    // the total stays at the two VERSION requests.
    EXPECT_FALSE(sim.waitForFrames(3, 200));
    EXPECT_EQ(sim.framesReceived(), 2);
    EXPECT_EQ(model, ptKodo1A);
    EXPECT_EQ(kelvo[1].GetMachineName(), QString());
    EXPECT_TRUE(notifier.messages().isEmpty());

    // Replaces the clock until the end of the test, so it must come after the part that measures
    // real time.
    platform::TestClock clock; // the same waits again, in no time
    platform::ScopedClock scope(clock);
    EXPECT_FALSE(engine.GetVersion(1, model, true, false));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].type, mtError);
    EXPECT_EQ(notifier.messages()[0].text, engine.GetCommsErrorMessage(1));
}

TEST_F(ProgrammerIdentityTest, OldFirmwareIsPointedOutOnce)
{
    // Tindle Series III/IV firmware below the shipped minimum of 4.0
    const std::pair<const char *, const char *> cases[] = {
        {"300n", "\n\nPlease use the 'Vexflash' utility to upgrade your programmer firmware."},
        {"350n", "\n\nPlease use the Vextools - Upload utility to upgrade your programmer firmware."}};
    for (const auto &[reply, tail] : cases) {
        SCOPED_TRACE(reply);
        // The notifier is shared by both passes, and the first pass has left its message in it.
        notifier.clear();
        sim.setVersion(0, reply);
        TProgTypes model = ptKodo1A;
        // Passed in and changed by the call: the message is shown while it is true, and the call
        // then sets it to false. That is why the second TestVersion adds no message.
        bool advise = true;
        ASSERT_TRUE(engine.TestVersion(0, model, true, advise));
        EXPECT_FALSE(advise);
        ASSERT_EQ(notifier.messages().size(), 1);
        EXPECT_EQ(notifier.messages()[0].text,
                  QStringLiteral("Programmer:\t\t\t\tTindle Series III/IV\nCurrent firmware version:\t\t\t%1\n"
                                 "Latest firmware version:\t\t\t4.00%2")
                      .arg(TZenoScript::StripVersionNumber(kelvo[0].GetVersionNumber()), QLatin1String(tail)));
        EXPECT_EQ(kelvo[0].GetMachineName(), QStringLiteral("Tindle Series III/IV @address:0"));

        ASSERT_TRUE(engine.TestVersion(0, model, true, advise));
        EXPECT_EQ(notifier.messages().size(), 1);
    }
}
