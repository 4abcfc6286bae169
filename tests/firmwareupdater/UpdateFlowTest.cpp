// Load's updates end to end: identification over protocol A or B, in-system
// programming of the simulated controller behind the line hook, the record
// in the new firmware, which then answers from its flash, and an update cut
// mid-pages that the next Load finishes. Timings are all 0; the program
// carries a test container of small stand-in images (SmallContainer.h).
#include "firmwareupdater/core/Identification.h"
#include "firmwareupdater/core/ProgrammerTypes.h"
#include "firmwareupdater/core/UpdateSequences.h"
#include "firmwareupdater/core/Updater.h"
#include "firmwareupdater/core/UpdaterSettings.h"

#include "SmallContainer.h"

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

#include <algorithm>
#include <array>
#include <functional>

using vextest::SimIspController;
using vextest::SimIspInstruction;
using vextest::SimIspSetup;
using vextest::SimProgrammer;
using vextest::SimUpdaterFamily;
using vextest::SimUpdaterSetup;

namespace {

constexpr int kCom = 4;
constexpr int kImageSize = 1536; // six pages, some all 0xFF
constexpr int kRecordPage = 511 * 256;

QByteArray record(int type, quint32 serial, quint16 updates)
{
    return vextest::simUpdaterRecord(type, serial, updates);
}

std::string firstMessage(const platform::TestNotifier &notifier)
{
    return notifier.messages().isEmpty() ? std::string() : notifier.messages().front().text.toStdString();
}

class UpdateFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vextest::hasTool(QStringLiteral("objcopy")))
            GTEST_SKIP() << "objcopy is not installed";
        QString error;
        program = vextest::programWithSmallContainer(dir.path(), QStringLiteral(VEXFLASH_PACK_PATH), error);
        ASSERT_FALSE(program.isEmpty()) << error.toStdString();

        sim.addNode(0);
        sim.start();
        platform::TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
        ASSERT_TRUE(settings.WriteString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(kCom), sim.portPath()));
        vextest::mapPortLines(kCom, lines.name());

        updater = std::make_unique<CUpdater>(vextest::zeroTimingsSettings(dir.path()), program);
        updater->initialize();
        ASSERT_TRUE(notifier.messages().isEmpty());
        updater->setPortIndex(kCom - 1);
    }

    QByteArray image(int entry) const
    {
        CFirmwareContainer container(program);
        EXPECT_TRUE(container.LoadContainer());
        return container.ReadImage(entry).value_or(QByteArray());
    }

    // A programmer of the family that knows its container image, selected.
    void attach(SimUpdaterFamily family, int type, quint32 serial, quint16 updates, const QString &version,
                std::optional<SimIspSetup> controller = std::nullopt)
    {
        SimUpdaterSetup setup;
        setup.family = family;
        setup.type = type;
        setup.serial = serial;
        setup.updates = updates;
        setup.version = version;
        setup.controller = controller;
        setup.configuration = configuration;
        CFirmwareContainer container(program);
        ASSERT_TRUE(container.LoadContainer());
        const int entry = ImageIndexForType(type);
        setup.images.append({container.ReadImage(entry).value_or(QByteArray()), container.ImageVersion(entry)});
        sim.attachUpdater(0, setup);
        isp = sim.ispController();
        updater->setSelectedType(type);
    }

    // Information's view of the programmer: the record and version shown.
    std::optional<std::pair<QByteArray, QString>> information()
    {
        QSignalSpy shown(updater.get(), &CUpdater::showInformation);
        updater->information();
        if (shown.count() != 1)
            return std::nullopt;
        return std::make_pair(shown.front().at(0).toByteArray(), shown.front().at(1).toString());
    }

    // Load of a classic programmer: the entry's image, erased bytes up to the
    // record, the record with its raised update count and a checksum that
    // holds; the record written, or empty when Load showed none.
    QByteArray loadClassic(int entry, int recordAt, int updateCount, bool bigEndianWords);

    QTemporaryDir dir;
    QString program;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
    SimProgrammer sim;
    vextest::SimLineHook lines{sim};
    SimIspController *isp = nullptr;
    std::optional<QByteArray> configuration;
    std::unique_ptr<CUpdater> updater;
};

// The checksum recomputed by python3 from the flash file: the word sum over
// the summed area (big- or little-endian words) plus the record's checksum
// is 0 modulo 65536. Prints "ok" or what it found.
void expectChecksumHolds(const QTemporaryDir &dir, const QByteArray &flash, int summed, bool bigEndian)
{
    if (!vextest::hasTool(QStringLiteral("python3")))
        return;
    const QString file = dir.filePath(QStringLiteral("flash.bin"));
    vextest::writeFile(file, flash);
    const QString script = QStringLiteral(
        "import sys\n"
        "f = open(sys.argv[1], 'rb').read(); n = int(sys.argv[2]); order = sys.argv[3]\n"
        "s = sum(int.from_bytes(f[i:i + 2], order) for i in range(0, n, 2))\n"
        "c = int.from_bytes(f[n + 8:n + 10], 'little')\n"
        "print('ok' if (s + c) % 65536 == 0 else 'sum %d checksum %d' % (s % 65536, c))\n");
    const std::optional<QByteArray> out = vextest::runTool(
        QStringLiteral("python3"), {QStringLiteral("-c"), script, file, QString::number(summed),
                                    bigEndian ? QStringLiteral("big") : QStringLiteral("little")});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->trimmed(), QByteArray("ok"));
}

QByteArray UpdateFlow::loadClassic(int entry, int recordAt, int updateCount, bool bigEndianWords)
{
    QSignalSpy shown(updater.get(), &CUpdater::showInformation);
    updater->load();
    EXPECT_EQ(shown.count(), 1) << firstMessage(notifier);
    if (shown.count() != 1)
        return {};
    const QByteArray flash = isp->flash();
    const QByteArray expected = image(entry);
    EXPECT_EQ(flash.left(expected.size()), expected);
    EXPECT_EQ(flash.mid(expected.size(), recordAt - expected.size()),
              QByteArray(recordAt - expected.size(), char(0xFF)));
    const QByteArray written = flash.mid(recordAt, 32);
    EXPECT_EQ(quint8(written[20]), updateCount);
    expectChecksumHolds(dir, flash, recordAt, bigEndianWords);
    EXPECT_EQ(shown.front().at(0).toByteArray(), written);
    return written;
}

// The pages written, in order.
QList<int> pagesWritten(const SimIspController &isp)
{
    QList<int> pages;
    for (const SimIspInstruction &in : isp.instructions())
        if (in[0] == 0x4C)
            pages.append(in[1] * 2 + in[2] / 128);
    return pages;
}

} // namespace

TEST_F(UpdateFlow, Zeno3LoadRewritesTheFirmwareWhichThenAnswersWithTheNewVersion)
{
    struct Case {
        int type; // 23 holds its controller in reset with DTR high
        int entry;
        int imageSize;
        QString version;
    };
    const Case cases[] = {{24, 7, kImageSize, QStringLiteral("3.07")}, {23, 6, 1024, QStringLiteral("3.05")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        attach(SimUpdaterFamily::Zeno3, c.type, 4242, 5, QStringLiteral("3.06"));
        const auto before = information();
        ASSERT_TRUE(before) << firstMessage(notifier);
        EXPECT_EQ(before->second, QStringLiteral("3.06"));
        QSignalSpy shown(updater.get(), &CUpdater::showInformation);
        updater->load();
        ASSERT_EQ(shown.count(), 1) << firstMessage(notifier);
        EXPECT_TRUE(notifier.messages().isEmpty());
        const QByteArray flash = isp->flash();
        const QByteArray expectedImage = image(c.entry);
        ASSERT_EQ(expectedImage.size(), c.imageSize);
        EXPECT_EQ(flash.left(c.imageSize), expectedImage);
        EXPECT_EQ(flash.mid(c.imageSize, kRecordPage + 224 - c.imageSize),
                  QByteArray(kRecordPage + 224 - c.imageSize, char(0xFF)));
        const QByteArray written = flash.mid(kRecordPage + 224, 32);
        EXPECT_EQ(written.left(8), record(c.type, 4242, 0).left(8));
        EXPECT_EQ(quint8(written[20]), 6); // raised once
        const QDate today = QDate::currentDate();
        EXPECT_EQ(quint8(written[10]), today.day());
        EXPECT_EQ(quint8(written[12]) * 256 + quint8(written[13]), today.year());
        expectChecksumHolds(dir, flash, 131040, true);
        EXPECT_EQ(isp->fuseLow(), 0xFF);
        EXPECT_EQ(isp->fuseHigh(), 0x80);
        EXPECT_EQ(isp->fuseExtended(), 0xFF);
        EXPECT_EQ(isp->lock(), std::optional<quint8>(0xFC));
        // Fuses after the erase and before the pages, the lock after them.
        QList<SimIspInstruction> order;
        for (const SimIspInstruction &in : isp->instructions())
            if ((in[0] == 0xAC && in[1] != 0x53) || in[0] == 0x4C)
                order.append(in[0] == 0x4C ? SimIspInstruction{0x4C, 0, 0, 0} : in);
        order.erase(std::unique(order.begin(), order.end()), order.end());
        const QList<SimIspInstruction> expectedOrder = {{0xAC, 0x80, 0x00, 0x00}, {0xAC, 0xA0, 0x00, 0xFF},
                                                        {0xAC, 0xA8, 0x00, 0x80}, {0xAC, 0xA4, 0x00, 0xFF},
                                                        {0x4C, 0, 0, 0},          {0xAC, 0xE0, 0x00, 0xFC}};
        EXPECT_EQ(order, expectedOrder);
        // Pages all 0xFF are skipped.
        QList<int> expectedPages;
        for (int p = 0; p < c.imageSize / 256; ++p)
            if (expectedImage.mid(p * 256, 256) != QByteArray(256, char(0xFF)))
                expectedPages.append(p);
        if (c.type == 24) { // its image holds an erased page
            EXPECT_LT(expectedPages.size(), c.imageSize / 256);
        }
        expectedPages.append(511);
        EXPECT_EQ(pagesWritten(*isp), expectedPages);
        EXPECT_EQ(shown.front().at(1).toString(), c.version);
        EXPECT_EQ(shown.front().at(0).toByteArray(), written);
        EXPECT_FALSE(QFile::exists(updater->pendingUpdatePath()));
        // The new firmware reports itself from the flash.
        const auto after = information();
        ASSERT_TRUE(after) << firstMessage(notifier);
        EXPECT_EQ(after->first, written);
        EXPECT_EQ(after->second, c.version);
    }
}

TEST_F(UpdateFlow, ACutMidPagesLeavesASilentProgrammerTheNextLoadFinishes)
{
    attach(SimUpdaterFamily::Zeno3, 24, 4242, 5, QStringLiteral("3.06"));
    isp->cutAfter(700); // inside the pages
    updater->load();
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages().front().text.startsWith(QStringLiteral("Error Programming")));
    EXPECT_TRUE(notifier.messages().front().text.contains(QStringLiteral("run Load again")));
    ASSERT_TRUE(QFile::exists(updater->pendingUpdatePath()));

    // The link is back, but the half-written firmware does not run.
    isp->reconnect();
    notifier.clear();
    EXPECT_FALSE(information());
    EXPECT_TRUE(sim.updaterFirmware() && !sim.updaterFirmware()->running());
    notifier.clear();
    notifier.queueAnswer(mrYes); // finish with the saved record
    QSignalSpy shown(updater.get(), &CUpdater::showInformation);
    updater->load();
    ASSERT_EQ(shown.count(), 1) << firstMessage(notifier);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages().front().text.contains(QStringLiteral("was cut short")));
    const QByteArray written = isp->flash().mid(kRecordPage + 224, 32);
    EXPECT_EQ(written.mid(4, 4), record(24, 4242, 0).mid(4, 4)); // same serial number
    EXPECT_EQ(quint8(written[20]), 6);                            // not raised twice
    EXPECT_EQ(isp->flash().left(kImageSize), image(7));
    EXPECT_FALSE(QFile::exists(updater->pendingUpdatePath()));
    notifier.clear();
    const auto after = information();
    ASSERT_TRUE(after) << firstMessage(notifier);
    EXPECT_EQ(after->first.mid(4, 4), record(24, 4242, 0).mid(4, 4));
    EXPECT_EQ(after->second, QStringLiteral("3.07"));
}

TEST_F(UpdateFlow, NothingIsErasedWhenTheFlowStopsBeforeProgramming)
{
    // Type mismatch answered No; the same version answered Cancel.
    attach(SimUpdaterFamily::Zeno3, 25, 1, 0, QStringLiteral("3.06"));
    updater->setSelectedType(24);
    const QByteArray before = isp->flash();
    notifier.queueAnswer(mrNo);
    updater->load();
    EXPECT_TRUE(isp->instructions().isEmpty());
    EXPECT_EQ(isp->flash(), before);
    attach(SimUpdaterFamily::Zeno3, 24, 1, 0, QStringLiteral("3.07"));
    const QByteArray same = isp->flash();
    notifier.queueAnswer(mrCancel);
    updater->load();
    ASSERT_EQ(notifier.messages().size(), 2);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith(QStringLiteral("The selected programmer type does not match")));
    EXPECT_TRUE(notifier.messages()[1].text.contains(QStringLiteral("Firmware version: 3.07")));
    EXPECT_TRUE(isp->instructions().isEmpty());
    EXPECT_EQ(isp->flash(), same);
}

TEST_F(UpdateFlow, TheSupplyWarningOfTypes1And5CancelledSendsNothing)
{
    // A container with the image of types 1 and 5 (entry 2): without it Load
    // stops at the container before it asks anything.
    QString error;
    program = vextest::programWithSmallContainer(dir.path(), QStringLiteral(VEXFLASH_PACK_PATH), error,
                                                 "container 9.99\n2 2.5 stand-in:1024\n");
    ASSERT_FALSE(program.isEmpty()) << error.toStdString();
    updater = std::make_unique<CUpdater>(vextest::zeroTimingsSettings(dir.path()), program);
    updater->initialize();
    updater->setPortIndex(kCom - 1);
    for (int type : {1, 5}) {
        SCOPED_TRACE(type);
        attach(SimUpdaterFamily::Classic, type, 32800, 0, QStringLiteral("2.4"));
        sim.clearCounters();
        notifier.clear();
        notifier.queueAnswer(mrCancel);
        updater->load();
        ASSERT_EQ(notifier.messages().size(), 1);
        EXPECT_TRUE(notifier.messages().front().text.startsWith(QStringLiteral("Please make sure that the programmer")));
        EXPECT_TRUE(sim.requests(0).isEmpty());
        EXPECT_TRUE(isp->instructions().isEmpty());
        EXPECT_FALSE(updater->link().isOpen());
    }
}

TEST_F(UpdateFlow, AnImageReachingTheRecordsBytesIsRefusedBeforeAnyErase)
{
    // Data in page 510 (Zeno3), page 511 (Kodo1), the classic record's bytes.
    QString error;
    program = vextest::programWithSmallContainer(
        dir.path(), QStringLiteral(VEXFLASH_PACK_PATH), error,
        "container 9.99\n7 3.07 stand-in:130561\n4 2.53 stand-in:130817\n1 2.5 stand-in:8193\n");
    ASSERT_FALSE(program.isEmpty()) << error.toStdString();
    updater = std::make_unique<CUpdater>(vextest::zeroTimingsSettings(dir.path()), program);
    updater->initialize();
    updater->setPortIndex(kCom - 1);
    struct Case {
        SimUpdaterFamily family;
        int type;
    };
    for (const Case &c : {Case{SimUpdaterFamily::Zeno3, 24}, Case{SimUpdaterFamily::Kodo1, 20},
                          Case{SimUpdaterFamily::Classic, 2}}) {
        SCOPED_TRACE(c.type);
        attach(c.family, c.type, 99, 0, QStringLiteral("2.4"));
        const QByteArray before = isp->flash();
        notifier.clear();
        updater->load();
        ASSERT_EQ(notifier.messages().size(), 1);
        EXPECT_EQ(notifier.messages().front().text, UpdaterText::kInternalError);
        EXPECT_TRUE(isp->instructions().isEmpty());
        EXPECT_EQ(isp->flash(), before);
        EXPECT_FALSE(QFile::exists(updater->pendingUpdatePath()));
    }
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
        attach(SimUpdaterFamily::Kodo1, 20, 777, 1, QStringLiteral("2.52"),
               SimIspSetup{vextest::SimResetLine::WakeFrame, 128 * 1024, true, c.signature, false});
        notifier.clear();
        QSignalSpy shown(updater.get(), &CUpdater::showInformation);
        updater->load();
        ASSERT_EQ(shown.count(), 1) << firstMessage(notifier);
        EXPECT_EQ(isp->flash().left(1024), image(4));
        EXPECT_EQ(isp->flash().mid(kRecordPage + 224, 8), record(20, 777, 0).left(8));
        expectChecksumHolds(dir, isp->flash(), 131040, true);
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
        const auto after = information();
        ASSERT_TRUE(after) << firstMessage(notifier);
        EXPECT_EQ(after->second, QStringLiteral("2.53"));
    }
}

TEST_F(UpdateFlow, ClassicIdentifiesFromTheGoodCopyAndRewritesFlashAndConfiguration)
{
    // Configuration copy 0 fails its check, copy 1 passes.
    const QByteArray good = vextest::simConfigBlock();
    QByteArray bad = good;
    bad[5] = char(bad[5] + 1);
    configuration = bad + good + QByteArray(48, char(0x11));
    // On the real clock: the 3 ms waits of 8192 polled byte writes make this
    // the slow one of the updates.
    attach(SimUpdaterFamily::Classic, 2, 32001, 9, QStringLiteral("2.4"));

    CSerialLink link;
    ProgrammerIdentity identity;
    ASSERT_TRUE(CIdentification(link).ConnectAndIdentify(kCom, 2, identity)) << firstMessage(notifier);
    EXPECT_EQ(identity.version, QStringLiteral("2.4"));
    EXPECT_EQ(identity.block, good);
    int configReads = 0;
    for (const vextest::SimRequest &r : sim.requests(0))
        configReads += r.command == 10 ? 1 : 0;
    EXPECT_EQ(configReads, 12); // copies 2 and 3 never read
    EXPECT_EQ(identity.record, isp->flash().mid(8160, 32));
    EXPECT_EQ(identity.record.mid(4, 4), record(2, 32001, 9).mid(4, 4));
    link.Close();

    const QByteArray written = loadClassic(1, 8160, 10, false);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written.left(8), record(2, 32001, 0).left(8));
    EXPECT_EQ(isp->eeprom().left(24), good);
    EXPECT_EQ(isp->lock(), std::optional<quint8>(0x00));
    const auto after = information();
    ASSERT_TRUE(after) << firstMessage(notifier);
    EXPECT_EQ(after->first, written);
    EXPECT_EQ(after->second, QStringLiteral("2.5"));
}

TEST_F(UpdateFlow, ClassicType7WritesOnly2048BytesWithItsBigEndianChecksum)
{
    attach(SimUpdaterFamily::Classic, 7, 5150, 2, QStringLiteral("2.3"));
    const QByteArray written = loadClassic(5, 2016, 3, true);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written.left(8), record(7, 5150, 0).left(8));
    const QByteArray flash = isp->flash();
    int byteWrites = 0;
    int highest = 0;
    for (const SimIspInstruction &in : isp->instructions())
        if (in[0] == 0x40 || in[0] == 0x48) {
            ++byteWrites;
            highest = std::max(highest, 2 * ((in[1] << 8) | in[2]) + (in[0] == 0x48 ? 1 : 0));
        }
    EXPECT_EQ(byteWrites, 2048);
    EXPECT_EQ(highest, 2047);
    EXPECT_EQ(flash.mid(2048), QByteArray(8192 - 2048, char(0xFF)));
    const auto after = information();
    ASSERT_TRUE(after) << firstMessage(notifier);
    EXPECT_EQ(after->first, written);
    EXPECT_EQ(after->second, QStringLiteral("1.0"));
}

namespace {
// Answers from a queue and lets the programmer change while a message shows.
class ActingNotifier final : public platform::Notifier {
public:
    QStringList texts;
    QList<TModalResult> answers;
    std::function<void()> onMessage;
    TModalResult showMessage(const QString &text, TMsgDlgType, TMsgDlgButtons) override
    {
        texts << text;
        if (onMessage)
            onMessage();
        return answers.isEmpty() ? mrCancel : answers.takeFirst();
    }
};
} // namespace

TEST_F(UpdateFlow, CableAndPowerChecksAskUntilTheProgrammerIsReady)
{
    enum class Fix { None, Cable, Power };
    struct Case {
        SimUpdaterFamily family;
        bool cable;
        bool dsr; // Kodo1: on means not powered; classic: on means powered
        QList<TModalResult> answers;
        Fix fix; // what the user mends while the message shows
        bool ready;
        QStringList texts;
    };
    const QString cable = UpdaterText::kCableNotConnected;
    const QString power = UpdaterText::kNotPowered;
    const Case cases[] = {
        {SimUpdaterFamily::Kodo1, true, false, {}, Fix::None, true, {}},
        {SimUpdaterFamily::Kodo1, false, false, {mrCancel}, Fix::None, false, {cable}},
        {SimUpdaterFamily::Kodo1, false, false, {mrRetry}, Fix::Cable, true, {cable}},
        {SimUpdaterFamily::Kodo1, true, true, {mrCancel}, Fix::None, false, {power}},
        {SimUpdaterFamily::Kodo1, true, true, {mrRetry}, Fix::Power, true, {power}},
        {SimUpdaterFamily::Kodo1, false, true, {mrRetry, mrCancel}, Fix::Cable, false, {cable, power}},
        {SimUpdaterFamily::Classic, true, true, {}, Fix::None, true, {}},
        {SimUpdaterFamily::Classic, true, false, {mrCancel}, Fix::None, false, {power}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 cable %2 dsr %3").arg(int(c.family)).arg(c.cable).arg(c.dsr).toStdString());
        attach(c.family, c.family == SimUpdaterFamily::Kodo1 ? 20 : 2, 1, 0, QStringLiteral("2.4"));
        sim.setCableConnected(0, c.cable);
        sim.setModemInputs(0, false, c.dsr);
        ActingNotifier acting;
        platform::ScopedNotifier scopedActing(acting);
        acting.answers = c.answers;
        acting.onMessage = [&] {
            if (c.fix == Fix::Cable)
                sim.setCableConnected(0, true);
            if (c.fix == Fix::Power)
                sim.setModemInputs(0, false, false);
        };
        CSerialLink link;
        CIdentification identification(link);
        const bool ready = c.family == SimUpdaterFamily::Kodo1 ? identification.OpenAndCheckKodo1(kCom)
                                                               : identification.OpenAndCheckClassic(kCom);
        EXPECT_EQ(ready, c.ready);
        EXPECT_EQ(acting.texts, c.texts);
    }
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
    // Reply tables, no firmware model: answers it would never give.
    sim.setCableConnected(0, true);
    sim.setInfoBlock(0, record(24, 4242, 5));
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
    struct Case {
        int selected;
        quint32 serial;
        bool identified;
        int type;
    };
    const Case cases[] = {{1, 32800, true, 1}, {1, 32801, true, 1}, {2, 32827, false, 0}, {2, 60100, true, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.serial);
        attach(SimUpdaterFamily::Classic, c.selected, c.serial, 7, QStringLiteral("1.9"));
        CSerialLink link;
        ProgrammerIdentity identity;
        EXPECT_EQ(CIdentification(link).ConnectAndIdentify(kCom, c.selected, identity), c.identified);
        if (!c.identified)
            continue;
        const QByteArray installed = record(c.selected, c.serial, 7);
        EXPECT_EQ(identity.version, QStringLiteral("1.9"));
        EXPECT_EQ(identity.type(), c.type);
        EXPECT_EQ(identity.record.mid(1, 7), installed.mid(1, 7)); // revisions and serial number
        EXPECT_EQ(identity.record.mid(14, 2), installed.mid(14, 2));
        EXPECT_EQ(quint8(identity.record[20]), 7);
        EXPECT_EQ(identity.record.mid(16, 2), installed.mid(16, 2));
        EXPECT_EQ(identity.record.mid(22), QByteArray(10, char(0xFF)));
        EXPECT_TRUE(configBlockValid(identity.block)); // cleared
    }
}

TEST_F(UpdateFlow, Type7IsIdentifiedOnlyByFirmwareWithItsMark)
{
    attach(SimUpdaterFamily::Classic, 7, 5150, 2, QStringLiteral("2.3"));
    CSerialLink link;
    ProgrammerIdentity identity;
    ASSERT_TRUE(CIdentification(link).ConnectAndIdentify(kCom, 7, identity)) << firstMessage(notifier);
    EXPECT_EQ(identity.version, QStringLiteral("2.3"));
    EXPECT_EQ(identity.record, isp->flash().mid(2016, 32));
    EXPECT_EQ(identity.block, vextest::simConfigBlock());

    // Firmware of another kind answering the version without "PP".
    sim.attachIspController(SimIspSetup{});
    sim.setReplyA(0, 50, "XP2300");
    EXPECT_FALSE(CIdentification(link).ConnectAndIdentify(kCom, 7, identity));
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
