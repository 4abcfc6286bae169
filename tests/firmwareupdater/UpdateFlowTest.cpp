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

using vextest::SimIspController;
using vextest::SimIspInstruction;
using vextest::SimIspSetup;
using vextest::SimProgrammer;

namespace {

constexpr int kCom = 4;
constexpr int kImageSize = 1536; // six pages, some all 0xFF

QByteArray record(int type, quint32 serial, quint16 updates)
{
    QByteArray r(32, char(0xFF));
    r[0] = char(type);
    r[1] = 'B';
    r[2] = '3';
    r[3] = '1';
    for (int i = 0; i < 4; ++i)
        r[4 + i] = char(serial >> (8 * i));
    r[20] = char(updates & 0xFF);
    r[21] = char(updates >> 8);
    return r;
}

class UpdateFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vextest::hasTool(QStringLiteral("objcopy")))
            GTEST_SKIP() << "objcopy is not installed";
        // A program carrying a container of small images.
        vextest::writeFile(dir.filePath(QStringLiteral("small.manifest")),
                           "container 9.99\n7 3.07 stand-in-erased:1536\n6 1.13 stand-in:1024\n");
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
