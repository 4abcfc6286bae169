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

} // namespace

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
    QString path;
    ASSERT_TRUE(vextest::startVexsim(vexsim, QStringLiteral(VEXSIM_PATH), QProcessEnvironment::systemEnvironment(),
                                     {"--com", QString::number(kCom), "--updater", "zeno3", "--type", "24", "--serial",
                                      "4242", "--container", program, "--save-flash", flashFile},
                                     path, error))
        << error.toStdString();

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
