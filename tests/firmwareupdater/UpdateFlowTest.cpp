// Load's update of a Zeno3-family programmer end to end: identification over
// protocol B, in-system programming of the simulated controller behind the
// line hook, the record in the new firmware, and an update cut mid-pages
// that the next Load finishes. Timings are all 0; the programs carry a test
// container of small stand-in images.
#include "firmwareupdater/core/Identification.h"
#include "firmwareupdater/core/UpdateSequences.h"
#include "firmwareupdater/core/Updater.h"
#include "firmwareupdater/core/UpdaterSettings.h"

#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "sim/SimLineHook.h"
#include "sim/SimProgrammer.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <array>

using vextest::SimIspController;
using vextest::SimIspInstruction;
using vextest::SimIspSetup;
using vextest::SimProgrammer;

namespace {

constexpr int kCom = 4;
constexpr int kImageSize = 1536; // six pages, some all 0xFF

QByteArray record(int type, quint32 serial, quint16 updates)
{
    return vextest::simUpdaterRecord(type, serial, updates);
}

class UpdateFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vextest::hasTool(QStringLiteral("objcopy")))
            GTEST_SKIP() << "objcopy is not installed";
        // A program carrying a container of small images.
        vextest::writeFile(dir.filePath(QStringLiteral("small.manifest")),
                           "container 9.99\n7 3.07 stand-in-erased:1536\n6 1.13 stand-in:1024\n4 2.53 stand-in:1024\n1 2.50 stand-in:2048\n");
        const QString container = dir.filePath(QStringLiteral("small.bin"));
        ASSERT_TRUE(vextest::runTool(QStringLiteral(VEXFLASH_PACK_PATH),
                                     {dir.filePath(QStringLiteral("small.manifest")), container}));
        program = dir.filePath(QStringLiteral("Vexflash"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VEXFLASH_PACK_PATH), program));
        ASSERT_TRUE(vextest::runTool(QStringLiteral("objcopy"),
                                     {QStringLiteral("--add-section"),
                                      QStringLiteral(".vexflash_container=") + container, program}));
        QByteArray timings = "[Timings]\r\n";
        for (const UpdaterTiming &timing : kUpdaterTimings)
            timings += QByteArray(timing.key) + "=0\r\n";
        vextest::writeFile(dir.filePath(QStringLiteral("Vexflash.INI")), timings);

        sim.addNode(0);
        sim.setVersion(0, "306k");
        sim.setInfoBlock(0, record(24, 4242, 5));
        isp = &sim.attachIspController(
            SimIspSetup{vextest::SimResetLine::DtrLow, 128 * 1024, true, {0x1E, 0x97, 0x02}, false});
        sim.start();
        platform::TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
        ASSERT_TRUE(settings.WriteString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(kCom), sim.portPath()));
        vextest::mapPortLines(kCom, lines.name());

        updater = std::make_unique<CUpdater>(dir.filePath(QStringLiteral("Vexflash.INI")), program);
        updater->initialize();
        ASSERT_TRUE(notifier.messages().isEmpty());
        updater->setPortIndex(kCom - 1);
        updater->setSelectedType(24);
    }

    QByteArray image() const
    {
        CFirmwareContainer container(program);
        EXPECT_TRUE(container.LoadContainer());
        return container.ReadImage(7).value_or(QByteArray());
    }

    QTemporaryDir dir;
    QString program;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
    SimProgrammer sim;
    vextest::SimLineHook lines{sim};
    SimIspController *isp = nullptr;
    std::unique_ptr<CUpdater> updater;
};

// The checksum as the record carries it: sum + checksum = 0 over big-endian words.
quint16 wordSum(const QByteArray &flash, int count)
{
    quint32 sum = 0;
    for (int i = 0; i < count; i += 2)
        sum += (quint8(flash[i]) << 8) | quint8(flash[i + 1]);
    return quint16(sum);
}

} // namespace

TEST_F(UpdateFlow, LoadRewritesTheFirmwareWithTheRecordAtPage511)
{
    QSignalSpy shown(updater.get(), &CUpdater::showInformation);
    updater->load();
    ASSERT_EQ(shown.count(), 1) << (notifier.messages().isEmpty() ? std::string()
                                                                  : notifier.messages().front().text.toStdString());
    EXPECT_TRUE(notifier.messages().isEmpty());
    const QByteArray flash = isp->flash();
    const QByteArray expectedImage = image();
    ASSERT_EQ(expectedImage.size(), kImageSize);
    EXPECT_EQ(flash.left(kImageSize), expectedImage);
    EXPECT_EQ(flash.mid(kImageSize, 511 * 256 - kImageSize), QByteArray(511 * 256 - kImageSize, char(0xFF)));
    EXPECT_EQ(flash.mid(511 * 256, 224), QByteArray(224, char(0xFF)));
    const QByteArray written = flash.mid(511 * 256 + 224, 32);
    EXPECT_EQ(written.left(8), record(24, 4242, 0).left(8));
    EXPECT_EQ(quint8(written[20]), 6); // raised once
    const QDate today = QDate::currentDate();
    EXPECT_EQ(quint8(written[10]), today.day());
    EXPECT_EQ(quint8(written[12]) * 256 + quint8(written[13]), today.year());
    const quint16 checksum = quint16(quint8(written[8]) | (quint8(written[9]) << 8));
    QByteArray summed = flash.left(131040);
    summed.replace(511 * 256, 224, QByteArray(224, char(0xFF))); // the image's own bytes only
    EXPECT_EQ(quint16(wordSum(summed, 131040) + checksum), 0);
    EXPECT_EQ(isp->fuseLow(), 0xFF);
    EXPECT_EQ(isp->fuseHigh(), 0x80);
    EXPECT_EQ(isp->fuseExtended(), 0xFF);
    EXPECT_EQ(isp->lock(), std::optional<quint8>(0xFC));
    // Pages all 0xFF are skipped.
    QList<int> expectedPages;
    for (int p = 0; p < kImageSize / 256; ++p)
        if (expectedImage.mid(p * 256, 256) != QByteArray(256, char(0xFF)))
            expectedPages.append(p);
    EXPECT_LT(expectedPages.size(), kImageSize / 256);
    expectedPages.append(511);
    QList<int> pages;
    for (const SimIspInstruction &in : isp->instructions())
        if (in[0] == 0x4C)
            pages.append(in[1] * 2 + in[2] / 128);
    EXPECT_EQ(pages, expectedPages);
    EXPECT_EQ(shown.front().at(1).toString(), QStringLiteral("3.07"));
    EXPECT_EQ(shown.front().at(0).toByteArray(), written);
    EXPECT_FALSE(QFile::exists(updater->pendingUpdatePath()));
}

TEST_F(UpdateFlow, ACutMidPagesLeavesAProgrammerTheNextLoadFinishes)
{
    isp->cutAfter(700); // inside the pages
    updater->load();
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages().front().text.startsWith(QStringLiteral("Error Programming")));
    EXPECT_TRUE(notifier.messages().front().text.contains(QStringLiteral("run Load again")));
    ASSERT_TRUE(QFile::exists(updater->pendingUpdatePath()));

    // The erased programmer's firmware no longer answers; the link is back.
    sim.setSilentAfter(0, 0);
    isp->reconnect();
    notifier.clear();
    notifier.queueAnswer(mrYes); // finish with the saved record
    QSignalSpy shown(updater.get(), &CUpdater::showInformation);
    updater->load();
    ASSERT_EQ(shown.count(), 1);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages().front().text.contains(QStringLiteral("was cut short")));
    const QByteArray written = isp->flash().mid(511 * 256 + 224, 32);
    EXPECT_EQ(written.mid(4, 4), record(24, 4242, 0).mid(4, 4)); // same serial number
    EXPECT_EQ(quint8(written[20]), 6); // not raised twice
    EXPECT_EQ(isp->flash().left(kImageSize), image());
    EXPECT_FALSE(QFile::exists(updater->pendingUpdatePath()));
}

TEST_F(UpdateFlow, NothingIsErasedWhenTheFlowStopsBeforeProgramming)
{
    const QByteArray before = isp->flash();
    // Type mismatch answered No; the same version answered Cancel.
    sim.setInfoBlock(0, record(25, 1, 0));
    notifier.queueAnswer(mrNo);
    updater->load();
    sim.setInfoBlock(0, record(24, 1, 0));
    sim.setVersion(0, "307k");
    notifier.queueAnswer(mrCancel);
    updater->load();
    ASSERT_EQ(notifier.messages().size(), 2);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith(QStringLiteral("The selected programmer type does not match")));
    EXPECT_TRUE(notifier.messages()[1].text.contains(QStringLiteral("Firmware version: 3.07")));
    EXPECT_TRUE(isp->instructions().isEmpty());
    EXPECT_EQ(isp->flash(), before);
}

TEST_F(UpdateFlow, Kodo1WithTheOlderControllerTakesItsOwnFuseAndLockOrder)
{
    struct Case {
        std::array<quint8, 3> signature;
        QList<SimIspInstruction> securing; // AC instructions after the pages
    };
    const Case cases[] = {
        {{0x1E, 0x97, 0x01}, {{0xAC, 0xA7, 0x00, 0x00}, {0xAC, 0xE0, 0x00, 0x00}}},
        {{0x1E, 0x97, 0x02}, {{0xAC, 0xE0, 0x00, 0xFC}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.signature[2]));
        isp = &sim.attachIspController(
            SimIspSetup{vextest::SimResetLine::WakeFrame, 128 * 1024, true, c.signature, false});
        sim.setCableConnected(0, true);
        sim.setVersion(0, "252k");
        sim.setInfoBlock(0, record(20, 777, 1));
        updater->setSelectedType(20);
        notifier.clear();
        QSignalSpy shown(updater.get(), &CUpdater::showInformation);
        updater->load();
        ASSERT_EQ(shown.count(), 1) << (notifier.messages().isEmpty() ? std::string()
                                                                      : notifier.messages().front().text.toStdString());
        CFirmwareContainer container(program);
        ASSERT_TRUE(container.LoadContainer());
        EXPECT_EQ(isp->flash().left(1024), container.ReadImage(4).value_or(QByteArray()));
        EXPECT_EQ(isp->flash().mid(511 * 256 + 224, 8), record(20, 777, 0).left(8));
        QList<SimIspInstruction> fuses;
        QList<SimIspInstruction> securing;
        bool pagesDone = false;
        for (const SimIspInstruction &in : isp->instructions()) {
            pagesDone = pagesDone || (in[0] == 0x4C && in[1] == 0xFF);
            if (in[0] == 0xAC && in[1] != 0x53 && in[1] != 0x80)
                (pagesDone ? securing : fuses).append(in);
        }
        EXPECT_EQ(securing, c.securing);
        EXPECT_EQ(fuses.size(), c.signature[2] == 0x02 ? 2 : 0); // high and extended fuses on the newer one
    }
}

namespace {
// A classic programmer's firmware on protocol A: the version reply, four
// configuration copies (0 bad, 1 good) read scrambled with the PC's key, and
// the record in four parts.
struct ClassicFirmware {
    explicit ClassicFirmware(SimProgrammer &sim, const QByteArray &record)
    {
        QByteArray good(24, char(0));
        for (int i = 2; i < 22; ++i)
            good[i] = char(i * 7);
        const quint16 check = ConfigBlockCheck(good);
        good[22] = char(check & 0xFF);
        good[23] = char(check >> 8);
        QByteArray bad = good;
        bad[5] = char(bad[5] + 1);
        config = bad + good + QByteArray(48, char(0x11));
        goodCopy = good;
        const QByteArray ack(1, char(SimProgrammer::kAck));
        sim.setProtocolA(0, true);
        sim.setReplyA(0, 50, QByteArray("ZZZZ24"));
        sim.setHandler(0, 8, [this, ack](const vextest::SimRequest &r) {
            if (r.data.size() != 4)
                return std::optional<QByteArray>();
            key = r.data;
            return std::optional<QByteArray>(ack);
        });
        sim.setHandler(0, 9, [this, ack](const vextest::SimRequest &r) {
            if (r.data.size() != 2)
                return std::optional<QByteArray>();
            at = quint8(r.data[0]) | (quint8(r.data[1]) << 8);
            return std::optional<QByteArray>(ack);
        });
        sim.setHandler(0, 10, [this](const vextest::SimRequest &) {
            QByteArray four = config.mid(at, 4);
            for (int j = 0; j < 4; ++j)
                four[j] = char(quint8(four[j]) ^ quint8(key[j]));
            at += 4;
            ++configReads;
            return std::optional<QByteArray>(four);
        });
        sim.setHandler(0, 12, [record](const vextest::SimRequest &r) {
            if (r.data.size() != 1)
                return std::optional<QByteArray>();
            return std::optional<QByteArray>(record.mid(quint8(r.data[0]), 8));
        });
    }
    QByteArray config;
    QByteArray goodCopy;
    QByteArray key;
    int at = 0;
    int configReads = 0;
};
} // namespace

TEST_F(UpdateFlow, ClassicIdentifiesFromTheGoodCopyAndRewritesFlashAndConfiguration)
{
    // On the real clock: the 3 ms waits of 8192 polled byte writes make this
    // the slow one of the updates.
    ClassicFirmware firmware(sim, record(2, 32001, 9));
    isp = &sim.attachIspController(SimIspSetup{});
    sim.setCableConnected(0, true);
    sim.setModemInputs(0, false, true);
    updater->setSelectedType(2);

    CSerialLink link;
    ProgrammerIdentity identity;
    const bool identified = CIdentification(link).ConnectAndIdentify(kCom, 2, identity);
    QStringList seen;
    for (const vextest::SimRequest &r : sim.requests(0))
        seen.append(QString::number(r.command));
    for (const auto &m : notifier.messages())
        seen.append(m.text);
    ASSERT_TRUE(identified) << seen.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(identity.version, QStringLiteral("2.4"));
    EXPECT_EQ(identity.block, firmware.goodCopy);
    EXPECT_EQ(firmware.configReads, 12); // copy 2 and 3 never read
    EXPECT_EQ(identity.record, record(2, 32001, 9));
    link.Close();

    QSignalSpy shown(updater.get(), &CUpdater::showInformation);
    updater->load();
    ASSERT_EQ(shown.count(), 1) << (notifier.messages().isEmpty() ? std::string()
                                                                  : notifier.messages().front().text.toStdString());
    CFirmwareContainer container(program);
    ASSERT_TRUE(container.LoadContainer());
    const QByteArray flash = isp->flash();
    EXPECT_EQ(flash.left(2048), container.ReadImage(1).value_or(QByteArray()));
    EXPECT_EQ(flash.mid(2048, 8160 - 2048), QByteArray(8160 - 2048, char(0xFF)));
    const QByteArray written = flash.mid(8160, 32);
    EXPECT_EQ(written.left(8), record(2, 32001, 0).left(8));
    EXPECT_EQ(quint8(written[20]), 10);
    quint32 sum = 0;
    for (int i = 0; i < 8160; i += 2)
        sum += quint8(flash[i]) | (quint8(flash[i + 1]) << 8); // little-endian words
    EXPECT_EQ(quint16(sum + (quint8(written[8]) | (quint8(written[9]) << 8))), 0);
    EXPECT_EQ(isp->eeprom().left(24), firmware.goodCopy);
    EXPECT_EQ(isp->lock(), std::optional<quint8>(0x00));
}

TEST_F(UpdateFlow, ProtocolBFamiliesIdentifyByTheirVersionReplies)
{
    struct Case {
        int type;
        QByteArray version; // the 29 reply
        int dropped;        // replies lost before it
        bool identified;
        const char *text;
        int recordType;
    };
    const Case cases[] = {
        {20, "153", 0, true, "1.5H", 20},  // firmware without the record command
        {20, "253", 0, true, "2.53", 24},  // the record as read
        {24, "307", 2, true, "3.07", 24},  // silent twice, then answers
        {24, "307", 3, false, "", 0},      // three silences end it
        {24, "30", 0, false, "", 0},       // a short answer
    };
    sim.setCableConnected(0, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version.toStdString() + " dropped " + std::to_string(c.dropped));
        sim.setVersion(0, c.version);
        for (int i = 0; i < c.dropped; ++i)
            sim.injectFault(0, vextest::SimFault::drop());
        CSerialLink link;
        ProgrammerIdentity identity;
        EXPECT_EQ(CIdentification(link).ConnectAndIdentify(kCom, c.type, identity), c.identified);
        if (c.identified) {
            EXPECT_EQ(identity.version, QLatin1String(c.text));
            EXPECT_EQ(identity.type(), c.recordType);
        }
    }
}

TEST_F(UpdateFlow, OlderClassicFirmwareTakesItsTypeFromTheSerialNumber)
{
    ClassicFirmware firmware(sim, record(2, 1, 0));
    sim.setCableConnected(0, true);
    sim.setModemInputs(0, false, true);
    struct Case {
        QByteArray version;
        int selected;
        quint32 serial;
        bool identified;
        int type;
    };
    const Case cases[] = {
        {"ZZZZ19", 1, 32800, true, 1}, {"ZZZZ19", 1, 32801, true, 1}, {"ZZZZ19", 2, 32827, false, 0},
        {"ZZZZ19", 2, 60100, true, 2}, {"XP2300", 7, 32800, false, 0}, // type 7 without "PP"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.serial);
        QByteArray legacy(132, char(0));
        legacy[1] = 'C';
        legacy[2] = '1';
        legacy[3] = '2';
        legacy[16] = 3;
        legacy[17] = 4;
        for (int i = 0; i < 4; ++i)
            legacy[32 + i] = char(c.serial >> (8 * i));
        legacy[30] = 7;
        firmware.config = legacy;
        sim.setReplyA(0, 50, c.version);
        CSerialLink link;
        ProgrammerIdentity identity;
        EXPECT_EQ(CIdentification(link).ConnectAndIdentify(kCom, c.selected, identity), c.identified);
        if (!c.identified)
            continue;
        EXPECT_EQ(identity.version, QStringLiteral("1.9"));
        EXPECT_EQ(identity.type(), c.type);
        EXPECT_EQ(identity.record.mid(1, 7), legacy.mid(1, 3) + legacy.mid(32, 4));
        EXPECT_EQ(quint8(identity.record[20]), 7);
        EXPECT_EQ(quint8(identity.record[16]), 3);
        EXPECT_EQ(identity.record.mid(22), QByteArray(10, char(0xFF)));
        EXPECT_TRUE(configBlockValid(identity.block)); // cleared
    }
}

TEST(Identification, ConfigBlockCheckAndSerialRanges)
{
    QByteArray block(24, char(0));
    block[2] = char(0x10);
    block[21] = char(0xF0);
    EXPECT_EQ(ConfigBlockCheck(block), quint16(~quint32(0x100)));
    EXPECT_FALSE(configBlockValid(block));
    block[22] = char(0xFF);
    block[23] = char(0xFE);
    EXPECT_TRUE(configBlockValid(block));
    clearConfigBlock(block);
    EXPECT_TRUE(configBlockValid(block));
    EXPECT_EQ(TypeFromSerial(32800), std::optional<int>(1));
    EXPECT_EQ(TypeFromSerial(32801), std::optional<int>(1));
    EXPECT_EQ(TypeFromSerial(32827), std::nullopt);
    EXPECT_EQ(TypeFromSerial(60222), std::optional<int>(2));
    EXPECT_EQ(TypeFromSerial(29669), std::optional<int>(1));
}
