// Vexflash's state: programmer types, the settings file, Load and
// Information without a programmer, and the texts of an information record.
#include "firmwareupdater/core/ProgrammerInfo.h"
#include "firmwareupdater/core/ProgrammerTypes.h"
#include "firmwareupdater/core/Updater.h"
#include "firmwareupdater/core/UpdaterSettings.h"

#include "platform/Notifier.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>

using vextest::readAll;
using vextest::writeFile;

namespace {
const QString kVexflash = QStringLiteral(VEXFLASH_PATH);

class UpdaterTest : public ::testing::Test {
protected:
    QString ini() const { return dir.filePath(QStringLiteral("Vexflash.INI")); }
    std::unique_ptr<CUpdater> started(const QString &program = kVexflash)
    {
        auto updater = std::make_unique<CUpdater>(ini(), program);
        updater->initialize();
        return updater;
    }

    QTemporaryDir dir;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
};
} // namespace

TEST(ProgrammerTypes, NamesFamiliesAndImages)
{
    struct Case {
        int code;
        const char *name;
        int family;
        int image;
    };
    const Case cases[] = {
        {2, "Brisko (AVR)", 1, 1}, {3, "Brisko (8051)", 1, 0}, {1, "Nimbo III", 1, 2}, {4, "Nimbo III(LV)", 1, 3},
        {5, "Nimbo IV", 1, 2}, {6, "Nimbo IV(LV)", 1, 3}, {20, "Kodo1", 3, 4}, {7, "Parvin", 1, 5},
        {23, "Zeno3", 4, 6}, {24, "Ostrel5", 4, 7}, {25, "Zeno3 MK2", 4, 8}, {26, "Kodo3A", 4, 9},
        {27, "Wendle", 4, 10}, {-1, "Unknown", 1, 2}, {0, "Unknown", 1, 2}, {22, "Unknown", 1, 2},
        {28, "Unknown", 1, 2}, {255, "Unknown", 1, 2}};
    for (const Case &c : cases) {
        EXPECT_EQ(GetProgrammerName(c.code), QLatin1String(c.name)) << c.code;
        EXPECT_EQ(FamilyForType(c.code), c.family) << c.code;
        EXPECT_EQ(ImageIndexForType(c.code), c.image) << c.code;
    }
}

TEST_F(UpdaterTest, AFirstRunWritesEveryTimingWithItsDefault)
{
    const auto updater = started();
    EXPECT_EQ(updater->portIndex(), 0);
    EXPECT_EQ(updater->selectedType(), -1);
    EXPECT_TRUE(notifier.messages().isEmpty());
    if (!vextest::hasTool(QStringLiteral("python3")))
        GTEST_SKIP() << "python3 is not installed";
    const QString script = QStringLiteral(
        "import configparser,sys\n"
        "c=configparser.ConfigParser(); c.optionxform=str; c.read(sys.argv[1])\n"
        "print(' '.join('%s=%s' % kv for kv in c['Timings'].items()))\n");
    const std::optional<QByteArray> keys = vextest::runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, ini()});
    ASSERT_TRUE(keys);
    QStringList expected;
    for (const UpdaterTiming &timing : kUpdaterTimings)
        expected << QStringLiteral("%1=%2").arg(QLatin1String(timing.key)).arg(timing.defaultMs);
    EXPECT_EQ(QString::fromLatin1(*keys).trimmed(), expected.join(QLatin1Char(' ')));
}

TEST_F(UpdaterTest, StoredValuesOutsideTheirRangeReadAsDefaults)
{
    writeFile(ini(), "[Settings]\r\nPort=7\r\nPRGTYPE=26\r\n[Timings]\r\nclassicResetLow=abc\r\n"
                     "classicResetHi=-5\r\nparvinClkLow=60001\r\nclassicEnterT1=12.5\r\nclassicEnterT2=60000\r\n"
                     "classicEnterT3= 0 \r\nZeno3LockDelay=99999999999\r\nSmallUartDelay=0x10\r\n");
    const auto updater = started();
    EXPECT_EQ(updater->portIndex(), 0);
    EXPECT_EQ(updater->selectedType(), 26);
    const UpdaterTimingValues &timings = updaterTimings();
    EXPECT_EQ(timings.value("classicResetLow"), 200);
    EXPECT_EQ(timings.value("classicResetHi"), 500);
    EXPECT_EQ(timings.value("parvinClkLow"), 500);
    EXPECT_EQ(timings.value("classicEnterT1"), 2000);
    EXPECT_EQ(timings.value("classicEnterT2"), 60000);
    EXPECT_EQ(timings.value("classicEnterT3"), 0);
    EXPECT_EQ(timings.value("Zeno3LockDelay"), 256);
    EXPECT_EQ(timings.value("SmallUartDelay"), 10);
    EXPECT_TRUE(readAll(ini()).contains("parvinClkLow=500"));

    writeFile(ini(), "[Settings]\r\nPort=3\r\nPRGTYPE=22\r\n");
    const auto again = started();
    EXPECT_EQ(again->portIndex(), 2);
    EXPECT_EQ(again->selectedType(), -1); // 22 matches no row
}

TEST_F(UpdaterTest, LoadStoresTheChoicesAndInformationChangesNone)
{
    const auto updater = started();
    QSignalSpy beeps(updater.get(), &CUpdater::beep);
    updater->setPortIndex(-1);
    updater->load();
    updater->information();
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_TRUE(notifier.messages().isEmpty());
    EXPECT_FALSE(readAll(ini()).contains("PRGTYPE"));

    // No programmer on COM3: each action tells so, and Load's retry is cancelled.
    for (TModalResult answer : {mrOk, mrCancel, mrOk, mrOk, mrOk, mrCancel})
        notifier.queueAnswer(answer);
    updater->setPortIndex(2);
    updater->load(); // no type selected
    EXPECT_TRUE(readAll(ini()).contains("Port=3\r\nPRGTYPE=-1"));
    updater->setSelectedType(26);
    updater->information();
    EXPECT_TRUE(readAll(ini()).contains("PRGTYPE=-1"));
    updater->load();
    EXPECT_TRUE(readAll(ini()).contains("PRGTYPE=26"));
    QStringList texts;
    for (const auto &message : notifier.messages())
        texts.append(message.text.section(QLatin1Char('\n'), 0, 0));
    EXPECT_EQ(texts, QStringList({QStringLiteral("Error communicating with Programmer!"),
                                  QStringLiteral("The programmer's information could not be obtained."),
                                  QStringLiteral("The communication port is not available"),
                                  QStringLiteral("Warning - The programmer was not detected!"),
                                  QStringLiteral("The communication port is not available"),
                                  QStringLiteral("The programmer's information could not be obtained.")}));
    EXPECT_EQ(notifier.pendingAnswers(), 0);
    EXPECT_FALSE(updater->busy());
}

TEST_F(UpdaterTest, AProgramWithoutItsContainerSaysInternalError)
{
    CFirmwareContainer shipped(kVexflash);
    ASSERT_TRUE(shipped.LoadContainer());
    const QString cut = dir.filePath(QStringLiteral("cut"));
    ASSERT_TRUE(QFile::copy(kVexflash, cut));
    ASSERT_TRUE(QFile::resize(cut, shipped.fileOffset() + 100));
    for (const QString &program : {QStringLiteral(VEXFLASH_PACK_PATH), cut}) {
        SCOPED_TRACE(program.toStdString());
        const auto updater = started(program);
        ASSERT_EQ(notifier.messages().size(), 1);
        EXPECT_EQ(notifier.messages().first().text, QStringLiteral("Internal Error"));
        EXPECT_FALSE(updater->container().isLoaded());
        EXPECT_EQ(updater->container().ContainerVersion(), QString());
        notifier.clear();
    }
    EXPECT_TRUE(started()->container().isLoaded());
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST(ProgrammerInfo, TextsOfARecord)
{
    // An older Kodo1's record: serial, supplier and count 0, tested today.
    const QDate today = QDate::currentDate();
    QByteArray kodo(32, char(0xFF));
    const char head[] = {20, 'Q', '1', '0', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    kodo.replace(0, 16, QByteArray(head, 16));
    kodo[16] = char(today.day());
    kodo[17] = char(today.month());
    kodo[18] = char(today.year() >> 8);
    kodo[19] = char(today.year() & 0xFF);
    kodo[20] = kodo[21] = 0;
    const ProgrammerInfoTexts texts = programmerInfoTexts(kodo, QStringLiteral("1.5H"));
    EXPECT_EQ(texts.programmer, QStringLiteral("Kodo1"));
    EXPECT_EQ(texts.microRevision, QStringLiteral("Q"));
    EXPECT_EQ(texts.hardwareVersion, QStringLiteral("1.0"));
    EXPECT_EQ(texts.serial, QStringLiteral("0"));
    EXPECT_EQ(texts.supplier, QStringLiteral("0"));
    EXPECT_EQ(texts.updateCount, QStringLiteral("0"));
    EXPECT_EQ(texts.tested, QLocale().toString(today, QLocale::ShortFormat));
    EXPECT_EQ(texts.updated, QStringLiteral("Invalid DateTime"));
    EXPECT_EQ(texts.firmwareVersion, QStringLiteral("1.5H"));

    QByteArray record(32, char(0xFF));
    const char fields[] = {99, 'C', '2', '1', char(0xFF), char(0xFF), char(0xFF), char(0xFF), 0, 0,
                           14, 3, 7, char(0xE5), char(0xE8), 0x03, 2, 13, 7, char(0xE3), char(0xFF), char(0xFF)};
    record.replace(0, 22, QByteArray(fields, 22));
    const ProgrammerInfoTexts other = programmerInfoTexts(record, QString());
    EXPECT_EQ(other.programmer, QStringLiteral("Unknown"));
    EXPECT_EQ(other.serial, QStringLiteral("4294967295"));
    EXPECT_EQ(other.supplier, QStringLiteral("1000"));
    EXPECT_EQ(other.updateCount, QStringLiteral("65535"));
    EXPECT_EQ(other.updated, QLocale().toString(QDate(2021, 3, 14), QLocale::ShortFormat));
    EXPECT_EQ(other.tested, QStringLiteral("Invalid DateTime")); // month 13
}
