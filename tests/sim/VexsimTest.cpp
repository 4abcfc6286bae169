// vexsim, the simulated programmer as a program: it maps its port, answers
// as it was set up and takes its mapping away again when it is terminated.
#include "Common/files/ZNCReader.h"
#include "Common/link/ZenoComs.h"
#include "platform/ComPort.h"
#include "platform/RegIniFile.h"
#include "sim/SimDemo.h"
#include "support/PrjBuilder.h"
#include "support/TestSupport.h"
#include "support/VexsimProcess.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <csignal>

namespace {

QString mappedPort(const QString &com)
{
    return platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools")).ReadString("Ports", com, QString());
}

// Starts vexsim with its settings under config; path gets the port it prints.
void startVexsim(QProcess &vexsim, const QString &config, const QStringList &arguments, QString &path)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VEXTRON_CONFIG_DIR", config);
    QString error;
    ASSERT_TRUE(vextest::startVexsim(vexsim, QStringLiteral(VEXSIM_PATH), environment, arguments, path, error))
        << error.toStdString();
}

// Opens COMn at 38400 baud with the time-out and attempts given.
void openLink(TZenoComs &link, int com, int timeoutMs, int attempts)
{
    link.SetComNumber(com);
    link.SetBaud(38400);
    link.SetTimeout(timeoutMs);
    link.SetAttempts(attempts);
    link.SetOpen(true);
}

TEST(Vexsim, ServesItsProgrammersOnAMappedPortUntilTerminated)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath("config");
    const QString collection = dir.filePath("store.znc");
    vextest::ProjectSpec project;
    project.padPages = 0;
    vextest::writeFile(collection, vextest::buildCollection({{1, 1}}, {vextest::buildProject(project)}));
    TZNCReader expected;
    ASSERT_TRUE(expected.LoadFromFile(collection, false));
    const QByteArray image = expected.CreateUploadBuffer();

    QProcess vexsim;
    QString path;
    startVexsim(vexsim, config, {"--com", "9", "--version", "402K", "--store", collection}, path);
    EXPECT_TRUE(path.startsWith("/dev/pts/")) << path.toStdString();

    const QByteArray ownConfig = qgetenv("VEXTRON_CONFIG_DIR");
    qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(config));
    EXPECT_EQ(mappedPort("COM9"), path);
    {
        TZenoComs link;
        openLink(link, 9, 2000, 2);
        std::array<quint8, 8> version{};
        quint8 error = 0;
        ASSERT_TRUE(link.WaitForData(VERSION, '0', {}, version, 4, error)) << int(error);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(version.data()), 4), QByteArray("402K"));
        std::array<quint8, 259> page{};
        ASSERT_TRUE(link.ReadPage('0', page, 1, 256));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(page.data()), 256), image.mid(1 + 260, 256));
    }

    ::kill(pid_t(vexsim.processId()), SIGTERM);
    ASSERT_TRUE(vexsim.waitForFinished(10000));
    EXPECT_EQ(vexsim.exitCode(), 0);
    EXPECT_TRUE(mappedPort("COM9").isEmpty());
    qputenv("VEXTRON_CONFIG_DIR", ownConfig);
}

TEST(Vexsim, AMultiplexerCodeSetsTheTopFlashByteAndTheSubChannels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath("config");
    QProcess vexsim;
    QString path;
    startVexsim(vexsim, config, {"--com", "9", "--version", "402N", "--mux", "2"}, path);
    const QByteArray ownConfig = qgetenv("VEXTRON_CONFIG_DIR");
    qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(config));
    {
        TZenoComs link;
        openLink(link, 9, 2000, 2);
        std::array<quint8, 64> reply{};
        quint8 error = 0;
        ASSERT_TRUE(link.WaitForData(READ_TOP_FLASH, '0', {}, reply, -1, error)) << int(error);
        EXPECT_EQ(reply[0x17], 2);
        const quint8 last = 7;
        ASSERT_TRUE(link.WaitForData(CONTROL_MUX, '0', QByteArrayView(reinterpret_cast<const char *>(&last), 1), reply, -1, error));
        EXPECT_EQ(reply[0], 0x06);
        const quint8 beyond = 8;
        ASSERT_TRUE(link.WaitForData(CONTROL_MUX, '0', QByteArrayView(reinterpret_cast<const char *>(&beyond), 1), reply, -1, error));
        EXPECT_EQ(reply[0], 0x15);
    }
    ::kill(pid_t(vexsim.processId()), SIGTERM);
    ASSERT_TRUE(vexsim.waitForFinished(10000));
    qputenv("VEXTRON_CONFIG_DIR", ownConfig);
}

TEST(Vexsim, BadArgumentsAreNamedWithTheUsage)
{
    struct Case {
        QStringList arguments;
        QString problem;
    };
    const QList<Case> cases = {
        {{"--bogus"}, "vexsim: unknown option --bogus"},
        {{"--bogus", "1"}, "vexsim: unknown option --bogus"},
        {{"--com"}, "vexsim: --com needs a value"},
    };
    for (const Case &c : cases) {
        QProcess vexsim;
        vexsim.start(QStringLiteral(VEXSIM_PATH), c.arguments);
        ASSERT_TRUE(vexsim.waitForFinished(30000));
        const QString errors = QString::fromUtf8(vexsim.readAllStandardError());
        EXPECT_NE(vexsim.exitCode(), 0);
        EXPECT_TRUE(errors.startsWith(c.problem + "\nusage: vexsim ")) << errors.toStdString();
    }
}

TEST(Vexsim, PacedLineTakesTheTimeOfItsBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess vexsim;
    QString path;
    startVexsim(vexsim, dir.filePath("config"), {"--com", "8", "--paced"}, path);

    const QByteArray ownConfig = qgetenv("VEXTRON_CONFIG_DIR");
    qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(dir.filePath("config")));
    {
        TZenoComs link;
        openLink(link, 8, 2000, 1);
        // 20 exchanges of a 9-byte request and a 9-byte reply: 360 bytes of 260 us at least.
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 20; ++i) {
            std::array<quint8, 8> version{};
            quint8 error = 0;
            ASSERT_TRUE(link.WaitForData(VERSION, '0', {}, version, 4, error)) << int(error);
        }
        EXPECT_GE(timer.nsecsElapsed(), 360 * 260000LL);
    }
    qputenv("VEXTRON_CONFIG_DIR", ownConfig);
    ::kill(pid_t(vexsim.processId()), SIGTERM);
    ASSERT_TRUE(vexsim.waitForFinished(10000));
}

TEST(Vexsim, StartsInTextModeAndSavesTheEepromAtExit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString eepromFile = dir.filePath("eeprom.bin");
    QProcess vexsim;
    QString path;
    startVexsim(vexsim, dir.filePath("config"), {"--com", "7", "--text-mode", "--save-eeprom", eepromFile}, path);
    const QByteArray ownConfig = qgetenv("VEXTRON_CONFIG_DIR");
    qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(dir.filePath("config")));
    {
        TZenoComs link;
        openLink(link, 7, 300, 1);
        std::array<quint8, 8> version{};
        quint8 error = 0;
        EXPECT_FALSE(link.WaitForData(VERSION, '0', {}, version, 4, error));
        QString received;
        EXPECT_TRUE(link.SendSimpleText('0', "RESET\r\n", "OK\r\n", received)) << received.toStdString();
        QString message;
        ASSERT_TRUE(link.SimpleComms('0', false, message)) << message.toStdString();
        link.SetTimeout(2000);
        ASSERT_TRUE(link.WaitForAck(EEPROM_WRITE, '0', QByteArray("\x06\x90\x09\xF6", 4), error)) << int(error);
    }
    qputenv("VEXTRON_CONFIG_DIR", ownConfig);
    ::kill(pid_t(vexsim.processId()), SIGTERM);
    ASSERT_TRUE(vexsim.waitForFinished(10000));
    EXPECT_EQ(vexsim.exitCode(), 0);
    QFile saved(eepromFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray eeprom = saved.readAll();
    ASSERT_EQ(eeprom.size(), 4096);
    EXPECT_EQ(eeprom.mid(0x0690, 2), QByteArray("\x09\xF6", 2));
    EXPECT_EQ(eeprom.at(0), char(0xFF));
}

TEST(Vexsim, SavesTheTargetMemoriesAtExit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString flashFile = dir.filePath("flash.bin");
    const QString eepromFile = dir.filePath("target-eeprom.bin");
    QProcess vexsim;
    QString path;
    startVexsim(vexsim, dir.filePath("config"),
                {"--com", "6", "--save-target-flash", flashFile, "--save-target-eeprom", eepromFile}, path);
    const QByteArray ownConfig = qgetenv("VEXTRON_CONFIG_DIR");
    qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(dir.filePath("config")));
    {
        TZenoComs link;
        openLink(link, 6, 2000, 1);
        quint8 error = 0;
        ASSERT_TRUE(link.WaitForAck(NIMB_SET_ADDRESS, '0', QByteArray("\x10\x00", 2), error)) << int(error);
        ASSERT_TRUE(link.WaitForAck(NIMB_FLASH_WRITE, '0', QByteArray("\x12\x34", 2), error)) << int(error);
        ASSERT_TRUE(link.WaitForAck(NIMB_SET_ADDRESS, '0', QByteArray("\x00\x20", 2), error)) << int(error);
        ASSERT_TRUE(link.WaitForAck(NIMB_EEPROM_WRITE, '0', QByteArray("\x56", 1), error)) << int(error);
    }
    qputenv("VEXTRON_CONFIG_DIR", ownConfig);
    ::kill(pid_t(vexsim.processId()), SIGTERM);
    ASSERT_TRUE(vexsim.waitForFinished(10000));
    EXPECT_EQ(vexsim.exitCode(), 0);
    const auto read = [](const QString &name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QByteArray flash(64 * 1024, char(0xFF));
    flash.replace(0x1000, 2, QByteArray("\x12\x34", 2));
    EXPECT_EQ(read(flashFile), flash);
    QByteArray eeprom(4 * 1024, char(0xFF));
    eeprom[0x20] = char(0x56);
    EXPECT_EQ(read(eepromFile), eeprom);
}

// Sends a control command on vexsim's standard input; answer gets the line it prints.
void command(QProcess &vexsim, const QByteArray &line, QByteArray &answer)
{
    vexsim.write(line + '\n');
    while (!vexsim.canReadLine())
        ASSERT_TRUE(vexsim.waitForReadyRead(10000)) << "no answer to " << line.toStdString();
    answer = vexsim.readLine().trimmed();
}

TEST(Vexsim, CommandsOnItsInputSeatTheTargetAndChangeItsBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess vexsim;
    QString path;
    startVexsim(vexsim, dir.filePath("config"), {"--com", "5"}, path);
    const QByteArray ownConfig = qgetenv("VEXTRON_CONFIG_DIR");
    qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(dir.filePath("config")));
    {
        TZenoComs link;
        openLink(link, 5, 2000, 1);
        quint8 error = 0;
        const auto sensed = [&] {
            std::array<quint8, 8> status{};
            EXPECT_TRUE(link.WaitForData(SYSTEM_STATUS, '0', {}, status, 4, error)) << int(error);
            return (status[3] & 0x40) != 0;
        };
        const auto flashAt = [&](const QByteArray &address, int count) {
            std::array<quint8, 8> bytes{};
            EXPECT_TRUE(link.WaitForAck(NIMB_SET_ADDRESS, '0', address, error)) << int(error);
            const char size[] = {0, char(count)};
            EXPECT_TRUE(link.WaitForData(NIMB_FLASH_READ, '0', QByteArrayView(size, 2), bytes, count, error));
            return QByteArray(reinterpret_cast<const char *>(bytes.data()), count);
        };
        QByteArray answer;
        EXPECT_FALSE(sensed());
        command(vexsim, "target in", answer);
        EXPECT_EQ(answer, "target in the socket");
        EXPECT_TRUE(sensed());
        command(vexsim, "target out 0", answer);
        EXPECT_EQ(answer, "target out of the socket");
        EXPECT_FALSE(sensed());

        command(vexsim, "poke flash 0x101 0x5A", answer);
        EXPECT_EQ(answer, "flash 0x0101 is 0x5A");
        EXPECT_EQ(flashAt(QByteArray("\x01\x00", 2), 3), QByteArray("\xFF\x5A\xFF", 3));

        // A wrong line is named on the error output and changes nothing.
        for (const QByteArray &wrong : {QByteArray("poke flash 0x10000 1"), QByteArray("poke flash 0x101 0x100"),
                                        QByteArray("target sideways"), QByteArray("target in 3"), QByteArray("jump"),
                                        QByteArray("cordic 0x1234"), QByteArray("jig ajar"), QByteArray("current 5"),
                                        QByteArray("calibration tvcc broken"), QByteArray("oscal 0x100")})
            vexsim.write(wrong + '\n');
        QString errors;
        vexsim.setReadChannel(QProcess::StandardError);
        while (errors.count(u'\n') < 10) {
            ASSERT_TRUE(vexsim.canReadLine() || vexsim.waitForReadyRead(10000)) << errors.toStdString();
            errors += QString::fromUtf8(vexsim.readAll());
        }
        vexsim.setReadChannel(QProcess::StandardOutput);
        command(vexsim, "poke eeprom 7 0", answer);
        EXPECT_EQ(answer, "eeprom 0x0007 is 0x00");
        for (const char *named : {"flash 0x10000 is past the end of the target's 65536 bytes",
                                  "poke needs a byte from 0 to 0xFF, not \"0x100\"",
                                  "target takes in, out, locked or unlocked, not \"sideways\"",
                                  "no programmer at node \"3\"",
                                  "unknown command \"jump\"",
                                  "cordic takes bytes as hexadecimal digits, two a byte, not \"0x1234\"",
                                  "jig takes closed or open, not \"ajar\"",
                                  "current takes two currents from 0 to 65535 mA, not \"5\"",
                                  "calibration takes tvcc or tvpp and valid, erased, rising, unequal or bad-sum, not "
                                  "\"tvcc broken\"",
                                  "oscal takes a byte from 0 to 0xFF, not \"0x100\""})
            EXPECT_TRUE(errors.contains(QLatin1String("vexsim: ") + QLatin1String(named))) << errors.toStdString();
        EXPECT_EQ(flashAt(QByteArray("\x01\x00", 2), 3), QByteArray("\xFF\x5A\xFF", 3));
    }
    qputenv("VEXTRON_CONFIG_DIR", ownConfig);
    ::kill(pid_t(vexsim.processId()), SIGTERM);
    ASSERT_TRUE(vexsim.waitForFinished(10000));
    EXPECT_EQ(vexsim.exitCode(), 0);
}

} // namespace

TEST(Vexsim, AProjectThatSensesItsTargetWaitsForTheBoardBeforeItProgramsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString collection = dir.filePath("senses.znc");
    vextest::ProjectSpec project;
    project.padPages = 0;
    project.programFlags0 = 1 << 7; // detect the target's connection
    vextest::writeFile(collection, vextest::buildCollection({{1, 1}}, {vextest::buildProject(project)}));
    TZNCReader stored;
    ASSERT_TRUE(stored.LoadFromFile(collection, false));
    const int page = stored.GetProjectStartAddress(0) + 1;

    QProcess vexsim;
    QString path;
    startVexsim(vexsim, dir.filePath("config"), {"--com", "7", "--store", collection, "--run-polls", "3"}, path);
    const QByteArray ownConfig = qgetenv("VEXTRON_CONFIG_DIR");
    qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(dir.filePath("config")));
    {
        TZenoComs link;
        openLink(link, 7, 2000, 1);
        quint8 error = 0;
        const auto status = [&] {
            std::array<quint8, 8> bytes{};
            EXPECT_TRUE(link.WaitForData(SYSTEM_STATUS, '0', {}, bytes, 4, error)) << int(error);
            return std::pair{int(bytes[1]), int(bytes[2])};
        };
        const char start[] = {char(page >> 8), char(page)};
        ASSERT_TRUE(link.WaitForAck(TARGET_AUTOPROG, '0', QByteArrayView(start, 2), error)) << int(error);
        for (int poll = 0; poll < 8; ++poll)
            ASSERT_EQ(status(), std::pair(0, 4)) << "target sensing while the socket is empty, poll " << poll;
        QByteArray answer;
        command(vexsim, "target in", answer);
        ASSERT_EQ(answer, "target in the socket");
        QList<int> states;
        for (int poll = 0; poll < 4; ++poll)
            states << status().second;
        // The project does not erase, so the run shows no erase state.
        EXPECT_EQ(states, (QList<int>{5, 23, 1, 1})) << "the run goes on once the board is seated";
    }
    qputenv("VEXTRON_CONFIG_DIR", ownConfig);
    ::kill(pid_t(vexsim.processId()), SIGTERM);
    ASSERT_TRUE(vexsim.waitForFinished(10000));
}

// The demo's run programs the board in the socket: the saved flash is the
// ATmega328P's 32 KiB with the demo's program; with the board taken out the
// next run fails and leaves it as it was.
TEST(Vexsim, TheStoredProjectsRunProgramsTheBoardAndSavesTheDevicesFlash)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString flashFile = dir.filePath("t.bin");
    QProcess vexsim;
    QString path;
    startVexsim(vexsim, dir.filePath("config"),
                {"--com", "8", "--demo", dir.filePath("demo"), "--save-target-flash", flashFile}, path);
    TZNCReader stored;
    ASSERT_TRUE(stored.LoadFromFile(dir.filePath("demo/Demo.ZNC"), false));
    const int page = stored.GetProjectStartAddress(0) + 1;
    const QByteArray ownConfig = qgetenv("VEXTRON_CONFIG_DIR");
    qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(dir.filePath("config")));
    {
        TZenoComs link;
        openLink(link, 8, 2000, 1);
        quint8 error = 0;
        // The run's end: the programmer error it leaves once it is waiting again.
        const auto run = [&] {
            const char start[] = {char(page >> 8), char(page)};
            EXPECT_TRUE(link.WaitForAck(TARGET_AUTOPROG, '0', QByteArrayView(start, 2), error)) << int(error);
            std::array<quint8, 8> bytes{};
            for (int poll = 0; poll < 10; ++poll)
                if (link.WaitForData(SYSTEM_STATUS, '0', {}, bytes, 4, error) && bytes[2] == 1)
                    break;
            EXPECT_TRUE(link.WaitForAck(RESET_ZENO, '0', {}, error));
            return int(bytes[1]);
        };
        QByteArray answer;
        command(vexsim, "target in", answer);
        EXPECT_EQ(run(), 0);
        command(vexsim, "target out", answer);
        command(vexsim, "poke flash 0x10 0x00", answer);
        EXPECT_EQ(run(), 40) << "Entering programming mode - FAIL";
    }
    qputenv("VEXTRON_CONFIG_DIR", ownConfig);
    ::kill(pid_t(vexsim.processId()), SIGTERM);
    ASSERT_TRUE(vexsim.waitForFinished(10000));
    QByteArray flash = vextest::simDemoFlash() + QByteArray(0x8000 - 512, char(0xFF));
    flash[0x10] = 0;
    EXPECT_EQ(vextest::readAll(flashFile), flash);
}

TEST(Vexsim, ServesTheModemLinesOnASocket)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess vexsim;
    QString path;
    startVexsim(vexsim, dir.filePath("config"), {"--com", "6", "--lines", "--cable"}, path);
    const QByteArray ownConfig = qgetenv("VEXTRON_CONFIG_DIR");
    qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(dir.filePath("config")));
    while (platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools")).ReadString("PortLines", "COM6", QString()).isEmpty())
        ASSERT_TRUE(vexsim.waitForReadyRead(10000));
    {
        platform::ComPort port;
        port.SetComNumber(6);
        port.SetOpen(true); // raises DTR
        EXPECT_TRUE(port.modemStatus().dcd);
        port.SetDtr(false);
        EXPECT_FALSE(port.modemStatus().dcd);
        EXPECT_FALSE(port.modemStatus().dsr);
    }
    ::kill(pid_t(vexsim.processId()), SIGTERM);
    ASSERT_TRUE(vexsim.waitForFinished(10000));
    EXPECT_EQ(vexsim.exitCode(), 0);
    EXPECT_TRUE(platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools")).ReadString("PortLines", "COM6", QString()).isEmpty());
    qputenv("VEXTRON_CONFIG_DIR", ownConfig);
}
