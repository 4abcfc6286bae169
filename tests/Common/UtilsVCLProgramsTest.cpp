// Sibling programs, starting a program and the update check.
#include "Common/UtilsVCL.h"

#include "Common/ZenoInfo.h"
#include "components/LocalHttpServer.h"
#include "platform/Notifier.h"
#include "platform/WindowBeacon.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

using vextest::LocalHttpServer;

namespace {

// A real program file whose version block carries build; false when objcopy
// is not there to make one.
bool makeProgram(const QString &path, quint16 build)
{
    const QString objcopy = QStandardPaths::findExecutable("objcopy");
    if (objcopy.isEmpty())
        return false;
    QByteArray block("VXVB");
    for (quint16 word : {quint16(1), quint16(4), quint16(0), quint16(0), build, quint16(0), quint16(0)}) {
        const quint16 le = qToLittleEndian(word);
        block.append(reinterpret_cast<const char *>(&le), 2);
    }
    block.append("Sample\0", 7);
    const QString blockFile = path + ".block";
    vextest::writeFile(blockFile, block);
    QDir().mkpath(QFileInfo(path).path());
    const int status = QProcess::execute(objcopy, {"--add-section", ".vextron_version=" + blockFile, "/bin/true", path});
    QFile::remove(blockFile);
    return status == 0 && qelGetBuildNumber(path) == build;
}

} // namespace

// ---------------------------------------------------------------------------
// Program lookups

TEST(SiblingPrograms, TheFirstCandidateThatExistsWins)
{
    using Find = QString (*)(const QString &, const QString &);
    struct Case {
        const char *what;
        Find find;
        QStringList files; // below the root; the program folder is X/Vextools
        bool withInstallFolder;
        QString expected; // below the root
    };
    const Case cases[] = {
        {"uploader nowhere", FindVexupload, {}, true, "X/Vextools/Vexupload"},
        {"uploader installed", FindVexupload, {"I/Vexupload/Vexupload", "X/Vexupload/Vexupload"}, true,
         "I/Vexupload/Vexupload"},
        {"uploader beside the program folder", FindVexupload, {"X/Vexupload/Vexupload"}, false,
         "X/Vexupload/Vexupload"},
        {"uploader below the program folder", FindVexupload, {"X/Vextools/Vexupload/Vexupload"}, true,
         "X/Vextools/Vexupload/Vexupload"},
        {"uploader next to the program", FindVexupload, {"X/Vextools/Vexupload"}, true, "X/Vextools/Vexupload"},
        {"uploader in another case", FindVexupload, {"X/VEXUPLOAD/vexupload"}, false, "X/VEXUPLOAD/vexupload"},
        {"main program beside", FindVextools, {"X/Vextools/Vextools", "I/Vextools/Vextools"}, true,
         "X/Vextools/Vextools"},
        {"main program installed", FindVextools, {"I/Vextools/Vextools"}, true, "I/Vextools/Vextools"},
        {"main program nowhere", FindVextools, {}, true, "I/Vextools/Vextools"},
        {"console installed", FindVexconsole, {"I/Vextools/Vexconsole"}, true, "I/Vextools/Vexconsole"},
        {"console nowhere", FindVexconsole, {}, true, "I/Vextools/Vexconsole"},
        {"desk beside", FindVEXDESK, {"X/Vextools/Vexdesk"}, true, "X/Vextools/Vexdesk"},
        {"desk in the parent", FindVEXDESK, {"X/Vexdesk/Vexdesk"}, true, "X/Vexdesk/Vexdesk"},
        {"desk nowhere", FindVEXDESK, {}, true, "X/Vextools/Vexdesk/Vexdesk"},
    };
    for (const Case &c : cases) {
        QTemporaryDir root;
        for (const QString &file : c.files)
            vextest::writeExecutable(root.filePath(file), "#!/bin/sh\n");
        QDir().mkpath(root.filePath("X/Vextools"));
        const QString installFolder = c.withInstallFolder ? root.filePath("I") : QString();
        EXPECT_EQ(c.find(root.filePath("X/Vextools"), installFolder), root.filePath(c.expected)) << c.what;
    }
}

TEST(SiblingPrograms, NoInstallFolderLooksFromTheRoot)
{
    QTemporaryDir root;
    EXPECT_EQ(FindVextools(root.filePath("X/Vextools"), QString()), "/Vextools/Vextools");
}

// ---------------------------------------------------------------------------
// Starting a program and waiting for it

class ExecuteAndWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = dir.filePath("Vexupload/Vexupload");
        record = dir.filePath("record.txt");
        // Records its folder and each argument on a line of its own.
        vextest::writeExecutable(program, "#!/bin/sh\nsleep 0.2\npwd > '" + record.toUtf8()
                                    + "'\nfor a in \"$@\"; do echo \"$a\" >> '" + record.toUtf8() + "'; done\n");
    }

    QTemporaryDir dir;
    QString program;
    QString record;
    const QString windowClass = "TfVexuploadTest";
};

TEST_F(ExecuteAndWaitTest, RunsTheProgramInItsFolderAndWaitsForIt)
{
    ASSERT_TRUE(ExecuteAndWait(windowClass, program, "\"/data/my collection.znc\" -VextoolsMode /SHOWMIN"));
    const QStringList lines = QString::fromUtf8(vextest::readAll(record)).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, QStringList({QFileInfo(program).canonicalPath(), "/data/my collection.znc", "-VextoolsMode",
                                  "/SHOWMIN"}));
}

TEST_F(ExecuteAndWaitTest, ParametersAreNeverShellText)
{
    ASSERT_TRUE(ExecuteAndWait(windowClass, program, "a;touch$IFS" + dir.filePath("planted") + " `id`"));
    EXPECT_FALSE(QFile::exists(dir.filePath("planted")));
    const QStringList lines = QString::fromUtf8(vextest::readAll(record)).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.mid(1), QStringList({"a;touch$IFS" + dir.filePath("planted"), "`id`"}));
}

TEST_F(ExecuteAndWaitTest, AnOpenWindowIsBroughtForwardInstead)
{
    platform::WindowBeacon beacon(windowClass);
    ASSERT_TRUE(beacon.isAnnounced()) << beacon.errorString().toStdString();
    int shown = 0;
    QObject::connect(&beacon, &platform::WindowBeacon::showRequested, [&] { ++shown; });
    EXPECT_FALSE(ExecuteAndWait(windowClass, program, ""));
    EXPECT_TRUE(vextest::waitUntil([&] { return shown == 1; }));
    EXPECT_FALSE(QFile::exists(record));
}

TEST_F(ExecuteAndWaitTest, AMissingProgramIsNotRun)
{
    EXPECT_FALSE(ExecuteAndWait(windowClass, dir.filePath("missing"), ""));
}

// ---------------------------------------------------------------------------
// Update check

namespace {

// The installation of the update tests: programs in X/Vextools and
// X/Vexupload, the maker's ini file X/Vextron.ini, and a fake xdg-open that
// adds the page it is asked to open as a line to a record.
class CheckforUpdatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        programFolder = root.filePath("X/Vextools");
        makerIni = MakerIniFileName(programFolder);
        if (!makeProgram(programFolder + "/Vextools", 3913) || !makeProgram(programFolder + "/Vexconsole", 3900)
            || !makeProgram(root.filePath("X/Vexupload/Vexupload"), 120))
            GTEST_SKIP() << "objcopy cannot make sample programs";

        openedPage = root.filePath("opened.txt");
        vextest::writeExecutable(root.filePath("bin/xdg-open"), "#!/bin/sh\necho \"$1\" >> '" + openedPage.toUtf8() + "'\n");
        savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(root.filePath("bin")) + ":" + savedPath);
    }

    void TearDown() override
    {
        if (!savedPath.isEmpty())
            qputenv("PATH", savedPath);
    }

    // The maker's ini file of revision 5 pointing at path on the test server.
    void install(const QString &path, const QByteArray &programSections = {})
    {
        vextest::writeFile(makerIni, "[History]\r\nVersion=5\r\nUpdateLocation=" + server.url(path).toUtf8()
                                         + "\r\n" + programSections);
    }

    bool check()
    {
        platform::ScopedNotifier scope(notifier);
        return CheckforUpdates("42", programFolder);
    }

    QString onlyMessage() const
    {
        EXPECT_EQ(notifier.messages().size(), 1);
        return notifier.messages().isEmpty() ? QString() : notifier.messages().first().text;
    }

    QString perUserCopy() const { return GetLocalAppDataPath() + "Vextron.ini"; }

    // Waits until the browser has recorded a whole line.
    bool pageOpened() const
    {
        return vextest::waitUntil([this] { return vextest::readAll(openedPage).endsWith('\n'); });
    }

    LocalHttpServer server;
    QTemporaryDir root;
    QString programFolder;
    QString makerIni;
    QString openedPage;
    QByteArray savedPath;
    platform::TestNotifier notifier;
};

const QString reportHead = "The version of the individual Vextron component applications are detailed below:\n\n"
                           "\t\tInstalled Build\tLatest Build";

const QByteArray newerRelease = "[History]\r\nVersion=6\r\nUpdateLocation=http://updates.invalid/Vextron.ini\r\n"
                                "[Vextools]\r\nLatestVersion=3913\r\nUpdateLocation=http://updates.invalid/tools\r\n"
                                "[Vexconsole]\r\nLatestVersion=3950\r\nUpdateLocation=http://updates.invalid/console\r\n"
                                "[Vexupload]\r\nLatestVersion=130\r\nUpdateLocation=http://updates.invalid/upload\r\n";

} // namespace

TEST_F(CheckforUpdatesTest, ANewerRevisionReplacesTheMakersFileAndOffersTheDownload)
{
    install("/Vextron.ini");
    server.serve("/Vextron.ini", LocalHttpServer::Answer::Whole, newerRelease);
    notifier.queueAnswer(mrYes);
    vextest::writeFile(perUserCopy(), "stale copy");

    EXPECT_FALSE(check());
    EXPECT_EQ(vextest::readAll(makerIni), newerRelease);
    EXPECT_FALSE(QFile::exists(perUserCopy()));
    ASSERT_EQ(notifier.messages().size(), 1);
    const auto &offer = notifier.messages().first();
    EXPECT_EQ(offer.text, "A newer version of the Vextron software is now available.\n" + reportHead
                              + "\nVextools\t\t3913\t\t3913\nVexconsole\t3900\t\t3950\nVexupload\t120\t\t130"
                                "\nInterface DB\t42 \n\nWould you like to visit the Vextron Website to download "
                                "the latest installation?");
    EXPECT_EQ(offer.type, mtInformation);
    EXPECT_EQ(offer.buttons, TMsgDlgButtons({mbYes, mbNo}));
    // The uploader comes after the console program, so its page is opened.
    EXPECT_TRUE(pageOpened());
    EXPECT_EQ(vextest::readAll(openedPage), "http://updates.invalid/upload\n");
}

TEST_F(CheckforUpdatesTest, AnOlderRevisionLeavesTheMakersFile)
{
    install("/Vextron.ini", "[Vextools]\r\nLatestVersion=3913\r\n[Vexupload]\r\nLatestVersion=120\r\n");
    const QByteArray installed = vextest::readAll(makerIni);
    server.serve("/Vextron.ini", LocalHttpServer::Answer::Whole,
                 QByteArray(newerRelease).replace("Version=6", "Version=5"));

    EXPECT_FALSE(check());
    EXPECT_EQ(vextest::readAll(makerIni), installed);
    EXPECT_EQ(onlyMessage(), "No update is available, you are currently running the latest version of Vextron "
                             "software.\n\n"
                                 + reportHead + "\nVextools\t\t3913\t\t3913\nVexupload\t120\t\t120\nInterface DB\t42");
    EXPECT_FALSE(QFile::exists(openedPage));
}

TEST_F(CheckforUpdatesTest, AFailedDownloadNeverReplacesTheMakersFile)
{
    // Half of this reply is still a whole ini file of a newer revision.
    const QByteArray cutShort = "[History]\r\nVersion=9\r\n" + QByteArray(";padding\r\n").repeated(20);
    server.serve("/cut.ini", LocalHttpServer::Answer::CutShort, cutShort);
    for (const QString path : {"/cut.ini", "/missing.ini"}) {
        notifier.clear();
        install(path, "[Vexconsole]\r\nLatestVersion=3950\r\n");
        const QByteArray installed = vextest::readAll(makerIni);
        EXPECT_FALSE(check());
        EXPECT_EQ(vextest::readAll(makerIni), installed) << path.toStdString();
        EXPECT_EQ(onlyMessage(), "Error connecting to the Vextron Website to check for updates.\n\n" + reportHead
                                     + "\nVexconsole\t3900\t\t3950\nInterface DB\t42")
            << path.toStdString();
        EXPECT_EQ(notifier.messages().value(0).type, mtError);
        EXPECT_FALSE(QFile::exists(perUserCopy()));
    }
}

TEST_F(CheckforUpdatesTest, OnlyAWebPageIsOpened)
{
    install("/Vextron.ini");
    server.serve("/Vextron.ini", LocalHttpServer::Answer::Whole,
                 QByteArray(newerRelease).replace("http://updates.invalid/upload", "file:///etc/passwd"));
    notifier.queueAnswer(mrYes);
    EXPECT_FALSE(check());
    ASSERT_EQ(notifier.messages().size(), 2);
    EXPECT_EQ(notifier.messages()[1].text, "The download page \"file:///etc/passwd\" is not an http or https "
                                           "address, or no browser could be started.");

    // A web page offered next is the only one the browser ever gets.
    install("/Vextron.ini");
    server.serve("/Vextron.ini", LocalHttpServer::Answer::Whole, newerRelease);
    notifier.queueAnswer(mrYes);
    EXPECT_FALSE(check());
    ASSERT_TRUE(pageOpened());
    EXPECT_EQ(vextest::readAll(openedPage), "http://updates.invalid/upload\n");
}

TEST_F(CheckforUpdatesTest, WithoutAnUpdateLocationOrAMakersFile)
{
    vextest::writeFile(makerIni, "[History]\r\nVersion=5\r\n");
    EXPECT_FALSE(check());
    EXPECT_EQ(onlyMessage(), "Action:\tCheck for updates\nResult:\tFail\n\nThe Vextron.ini file does not contain a "
                             "valid location to search for updates.");

    notifier.clear();
    QFile::remove(makerIni);
    EXPECT_FALSE(check());
    EXPECT_TRUE(notifier.messages().isEmpty());
}
