// Vexflash's update against vexsim as a program of its own: the port is
// vexsim's pseudo-terminal, the modem lines its socket, and the flash it
// saves on exit is what the update wrote.
#include "SmallContainer.h"

#include "firmwareupdater/core/FirmwareContainer.h"
#include "firmwareupdater/core/Updater.h"
#include "platform/Notifier.h"
#include "support/TestSupport.h"
#include "support/VexsimProcess.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>

namespace {

constexpr int kCom = 3;

std::string messagesOf(const platform::TestNotifier &notifier)
{
    QStringList texts;
    for (const auto &message : notifier.messages())
        texts << message.text;
    return texts.join(QStringLiteral(" | ")).toStdString();
}

// The updater on the simulated programmer's port, the programmer's type chosen.
void connectToVexsim(CUpdater &updater, int type)
{
    updater.initialize();
    updater.setPortIndex(kCom - 1);
    updater.setSelectedType(type);
}

// True once vexsim has said that line, false after ten seconds without.
bool waitForLine(QProcess &vexsim, const QString &said)
{
    for (;;) {
        while (!vexsim.canReadLine())
            if (!vexsim.waitForReadyRead(10000))
                return false;
        if (QString::fromUtf8(vexsim.readLine()).trimmed() == said)
            return true;
    }
}

// vexsim as a Zeno3-family programmer (type 24, serial 4242) that Vexflash
// updates from program's container, its flash saved to flashFile at exit.
bool startZeno3Updater(QProcess &vexsim, const QString &program, const QString &flashFile, QString &error)
{
    QString path;
    return vextest::startVexsim(vexsim, QStringLiteral(VEXSIM_PATH), QProcessEnvironment::systemEnvironment(),
                                {"--com", QString::number(kCom), "--updater", "zeno3", "--type", "24", "--serial",
                                 "4242", "--container", program, "--save-flash", flashFile},
                                path, error);
}

} // namespace

// A line that dies in the middle of an update leaves a silent programmer;
// once it is back, the next Load finishes the update with the record saved
// before the erase.
TEST(VexsimUpdate, AnUpdateCutByASilencedLineIsFinishedByTheNextLoad)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    const QString program = vextest::programWithSmallContainer(dir.path(), QStringLiteral(VEXFLASH_PACK_PATH), error);
    if (program.isEmpty())
        GTEST_SKIP() << error.toStdString();
    const QString flashFile = dir.filePath(QStringLiteral("flash.bin"));
    QProcess vexsim;
    ASSERT_TRUE(startZeno3Updater(vexsim, program, flashFile, error)) << error.toStdString();
    const auto toggleLine = [&vexsim](const char *said) {
        ::kill(pid_t(vexsim.processId()), SIGUSR1);
        return waitForLine(vexsim, QString::fromLatin1(said));
    };

    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped(notifier);
    CUpdater updater(vextest::zeroTimingsSettings(dir.path()), program);
    connectToVexsim(updater, 24);
    bool cut = false;
    QObject::connect(&updater, &CUpdater::progressChanged, &updater, [&](int position) {
        if (!cut && position > 40) // inside the pages
            cut = toggleLine("programmers silent");
    });
    updater.load();
    ASSERT_TRUE(cut);
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_TRUE(notifier.messages().front().text.startsWith(QStringLiteral("Error Programming"))) << messagesOf(notifier);
    ASSERT_TRUE(QFile::exists(updater.pendingUpdatePath()));

    ASSERT_TRUE(toggleLine("programmers answer"));
    notifier.clear();
    notifier.queueAnswer(mrYes); // finish with the saved record
    QSignalSpy shown(&updater, &CUpdater::showInformation);
    updater.load();
    ASSERT_EQ(shown.count(), 1) << messagesOf(notifier);
    EXPECT_TRUE(notifier.messages().front().text.contains(QStringLiteral("was cut short"))) << messagesOf(notifier);
    EXPECT_EQ(shown.at(0).at(1).toString(), QStringLiteral("3.07"));
    const QByteArray written = shown.at(0).at(0).toByteArray();
    EXPECT_EQ(quint8(written[4]) | (quint8(written[5]) << 8), 4242); // the serial number kept
    EXPECT_FALSE(QFile::exists(updater.pendingUpdatePath()));

    ::kill(pid_t(vexsim.processId()), SIGTERM);
    ASSERT_TRUE(vexsim.waitForFinished(10000));
    CFirmwareContainer container(program);
    ASSERT_TRUE(container.LoadContainer());
    const QByteArray image = container.ReadImage(7).value_or(QByteArray());
    ASSERT_FALSE(image.isEmpty());
    EXPECT_EQ(vextest::readAll(flashFile).left(image.size()), image);
}

// Started as a cut update or an erase left it, the programmer does not
// answer; Vexflash says so and asks to retry.
TEST(VexsimUpdate, AProgrammerStartedCutOrErasedIsSilent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *state : {"cut", "erased"}) {
        SCOPED_TRACE(state);
        QProcess vexsim;
        QString path;
        QString error;
        ASSERT_TRUE(vextest::startVexsim(vexsim, QStringLiteral(VEXSIM_PATH), QProcessEnvironment::systemEnvironment(),
                                         {"--com", QString::number(kCom), "--updater", "zeno3", "--type", "24",
                                          "--updater-flash", state},
                                         path, error))
            << error.toStdString();
        platform::TestNotifier notifier;
        platform::ScopedNotifier scoped(notifier);
        CUpdater updater(vextest::zeroTimingsSettings(dir.path()), QStringLiteral(VEXFLASH_PATH));
        connectToVexsim(updater, 24);
        QSignalSpy shown(&updater, &CUpdater::showInformation);
        updater.information();
        EXPECT_EQ(shown.count(), 0);
        EXPECT_EQ(messagesOf(notifier), UpdaterText::kNotDetected.toStdString());
        ::kill(pid_t(vexsim.processId()), SIGTERM);
        ASSERT_TRUE(vexsim.waitForFinished(10000));
        EXPECT_EQ(vexsim.exitCode(), 0);
    }
}

TEST(VexsimUpdate, VexflashRewritesTheFlashOfVexsimOverItsPortAndLineSocket)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    const QString program = vextest::programWithSmallContainer(dir.path(), QStringLiteral(VEXFLASH_PACK_PATH), error);
    if (program.isEmpty())
        GTEST_SKIP() << error.toStdString();
    const QString flashFile = dir.filePath(QStringLiteral("flash.bin"));

    QProcess vexsim;
    ASSERT_TRUE(startZeno3Updater(vexsim, program, flashFile, error)) << error.toStdString();

    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped(notifier);
    CUpdater updater(vextest::zeroTimingsSettings(dir.path()), program);
    connectToVexsim(updater, 24);
    QSignalSpy shown(&updater, &CUpdater::showInformation);
    updater.information();
    ASSERT_EQ(shown.count(), 1) << messagesOf(notifier);
    EXPECT_EQ(shown.at(0).at(1).toString(), QStringLiteral("3.06"));
    const QByteArray before = shown.at(0).at(0).toByteArray();
    EXPECT_EQ(quint8(before[0]), 24);

    updater.load();
    ASSERT_EQ(shown.count(), 2) << messagesOf(notifier);
    EXPECT_EQ(shown.at(1).at(1).toString(), QStringLiteral("3.07"));
    const QByteArray written = shown.at(1).at(0).toByteArray();
    EXPECT_EQ(written.mid(4, 4), before.mid(4, 4)); // serial number kept
    updater.information();
    ASSERT_EQ(shown.count(), 3) << messagesOf(notifier);
    EXPECT_EQ(shown.at(2).at(0).toByteArray(), written);
    EXPECT_EQ(shown.at(2).at(1).toString(), QStringLiteral("3.07"));
    EXPECT_TRUE(notifier.messages().isEmpty()) << messagesOf(notifier);

    ::kill(pid_t(vexsim.processId()), SIGTERM);
    ASSERT_TRUE(vexsim.waitForFinished(10000));
    EXPECT_EQ(vexsim.exitCode(), 0) << vexsim.readAllStandardError().toStdString();
    const QByteArray flash = vextest::readAll(flashFile);
    ASSERT_EQ(flash.size(), 128 * 1024);
    CFirmwareContainer container(program);
    ASSERT_TRUE(container.LoadContainer());
    const QByteArray image = container.ReadImage(7).value_or(QByteArray());
    ASSERT_FALSE(image.isEmpty());
    EXPECT_EQ(flash.left(image.size()), image);
    EXPECT_EQ(flash.mid(image.size(), 511 * 256 + 224 - image.size()),
              QByteArray(511 * 256 + 224 - image.size(), char(0xFF)));
    EXPECT_EQ(flash.mid(511 * 256 + 224), written);
}

TEST(VexsimUpdate, ClassicAndKodo1ProgrammersAnswerInformationWithTheBuildsContainer)
{
    struct Case {
        const char *family;
        int type;
        const char *version; // the running firmware's
        QString shown;
    };
    const Case cases[] = {{"classic", 2, "2.4", QStringLiteral("2.4")},
                          {"classic", 7, "2.3", QStringLiteral("2.3")},
                          {"kodo1", 20, "1.5H", QStringLiteral("1.5H")}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        QProcess vexsim;
        QString path;
        QString error;
        ASSERT_TRUE(vextest::startVexsim(vexsim, QStringLiteral(VEXSIM_PATH), QProcessEnvironment::systemEnvironment(),
                                         {"--com", QString::number(kCom), "--updater", c.family, "--type",
                                          QString::number(c.type), "--serial", "31000", "--version", c.version},
                                         path, error))
            << error.toStdString();
        platform::TestNotifier notifier;
        platform::ScopedNotifier scoped(notifier);
        CUpdater updater(vextest::zeroTimingsSettings(dir.path()), QStringLiteral(VEXFLASH_PATH));
        connectToVexsim(updater, c.type);
        QSignalSpy shown(&updater, &CUpdater::showInformation);
        updater.information();
        ASSERT_EQ(shown.count(), 1) << messagesOf(notifier);
        EXPECT_EQ(shown.at(0).at(1).toString(), c.shown);
        const QByteArray record = shown.at(0).at(0).toByteArray();
        EXPECT_EQ(quint8(record[0]), c.type);
        if (c.type != 20) { // Kodo1 1.x: a record made by Vexflash
            EXPECT_EQ(quint8(record[4]) | (quint8(record[5]) << 8), 31000);
        }
        ::kill(pid_t(vexsim.processId()), SIGTERM);
        ASSERT_TRUE(vexsim.waitForFinished(10000));
        EXPECT_EQ(vexsim.exitCode(), 0);
    }
}

TEST(VexsimUpdate, AfterAnUpdateTheClassicProgrammerAnswersTheVersionItNowCarries)
{
    // Its image reaches into the record area that the update fills.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess vexsim;
    QString path;
    QString error;
    ASSERT_TRUE(vextest::startVexsim(vexsim, QStringLiteral(VEXSIM_PATH), QProcessEnvironment::systemEnvironment(),
                                     {"--com", QString::number(kCom), "--updater", "classic", "--type", "2"},
                                     path, error))
        << error.toStdString();
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped(notifier);
    CUpdater updater(vextest::zeroTimingsSettings(dir.path()), QStringLiteral(VEXFLASH_PATH));
    connectToVexsim(updater, 2);
    QSignalSpy shown(&updater, &CUpdater::showInformation);
    updater.load();
    ASSERT_EQ(shown.count(), 1) << messagesOf(notifier);
    const QString loaded = shown.at(0).at(1).toString();
    updater.information();
    ASSERT_EQ(shown.count(), 2) << messagesOf(notifier);
    // A classic firmware answers two digits of its version (2.50: 2.5).
    EXPECT_EQ(shown.at(1).at(1).toString().remove(u'.'), loaded.left(4).remove(u'.').left(2)) << loaded.toStdString();
    EXPECT_NE(shown.at(1).at(1).toString(), QStringLiteral("2.4"));
    ::kill(pid_t(vexsim.processId()), SIGTERM);
    ASSERT_TRUE(vexsim.waitForFinished(10000));
}
