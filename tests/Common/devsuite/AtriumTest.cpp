// The development suite's state on real files: the .VDS and its work copy,
// loads and saves checked against srec_cat and objcopy, checksums, the page
// set-up of shipped and fixture devices, Save and Save As, and the temp
// files each window keeps to itself.
#include "Common/devsuite/Atrium.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "Common/devsuite/AtriumHost.h"
#include "Common/files/DefaultDocuments.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "platform/Notifier.h"
#include "platform/ProgramFolders.h"
#include "platform/RegIniFile.h"
#include "platform/VXInifiles.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString kTools = QStringLiteral("Software\\Vextron\\Tools");

// The shipped devices and the fixture devices the tests set pages up for.
TDeviceList &library()
{
    static QTemporaryDir folder;
    static TDeviceList *devices = [] {
        const QString shipped = QDir::cleanPath(vextest::fixturePath(QStringLiteral("../../data/Lib")));
        for (const char *name : {"ATmega328P", "ZM5101", "W25Q128JV"})
            QFile::copy(shipped + u'/' + QLatin1String(name) + QStringLiteral(".xml"),
                        folder.filePath(QLatin1String(name) + QStringLiteral(".xml")));
        QFile::copy(vextest::fixturePath(QStringLiteral("devices/XmegaTest.xml")), folder.filePath(QStringLiteral("XmegaTest.xml")));
        auto *list = new TDeviceList(nullptr, folder.path(), true);
        list->LoadDevices(false);
        return list;
    }();
    return *devices;
}

class TestHost : public TAtriumHost, public TFuseFileChooser {
public:
    explicit TestHost(const QString &data) : data(data + u'/'), settings(kTools) {}
    QString DataFolder() override { return data; }
    TZenoScript *Engine() override { return nullptr; }
    platform::TRegIniFile *SettingsStore() override { return &settings; }
    TDeviceList *DeviceLibrary() override { return &library(); }
    bool AutoRun() override { return false; }
    bool ClosingDown() override { return false; }
    void SetTimerRunning(bool running) override { timerRunning = running; }
    void SetSuiteActive(bool active) override { suiteActive = active; }
    void ClearStepRequest() override {}
    void ShowStatusText(int, const QString &) override {}
    TFuseFileChooser &FileChooser() override { return *this; }
    void OpenBaseProjectOnTimer(const QString &fileName, const QString &, QObject *) override { opened << fileName; }
    void NewFile(int kind) override { newKinds << kind; }
    bool OpenDocument(const QString &fileName) override
    {
        opened << fileName;
        return false;
    }
    void AddMRUEntry(const QString &path) override { recent << path; }
    QString ChooseFileToOpen(const QString &, const QString &, const QString &, const QString &) override
    {
        return openAnswer;
    }
    QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return saveAnswer; }

    QString data;
    platform::TRegIniFile settings;
    bool timerRunning = false;
    bool suiteActive = false;
    QStringList opened, recent;
    QList<int> newKinds;
    QString openAnswer, saveAnswer;
};

QByteArray project(const QByteArray &device, const QByteArray &extra = {})
{
    return "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nFile Version=1.2\r\nAuthor=Ann\r\n"
           "Target Prog=Zeno3 MK2\r\n[History]\r\nVextools Version=2.0.0.0\r\n[Target]\r\nDevice Name="
        + device + "\r\n[Config Structure]\r\nSPI Version=1\r\n" + extra;
}

QByteArray sha256(const QString &path)
{
    return QCryptographicHash::hash(vextest::readAll(path), QCryptographicHash::Sha256);
}

class AtriumTest : public ::testing::Test {
protected:
    AtriumTest() : scoped(notifier) {}

    void SetUp() override
    {
        if (!vextest::hasTool(QStringLiteral("srec_cat")) || !vextest::hasTool(QStringLiteral("objcopy")))
            GTEST_SKIP() << "srec_cat and objcopy are needed";
        host = std::make_unique<TestHost>(dir.filePath(QStringLiteral("data")));
        QDir().mkpath(host->data);
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Board.ZENO for device and a .VDS beside it in folder that points at it.
    QString writeSuite(const QString &folder, const QByteArray &device, const QByteArray &vdsExtra = {},
                       const QByteArray &projectExtra = {})
    {
        QDir().mkpath(path(folder));
        vextest::writeFile(path(folder + QStringLiteral("/Board.ZENO")), project(device, projectExtra));
        const QString vds = path(folder + QStringLiteral("/Board.VDS"));
        vextest::writeFile(vds, "[Base Project]\r\nRelative Name=Board.ZENO\r\nName=/nowhere/Board.ZENO\r\n" + vdsExtra);
        return vds;
    }

    TAtrium &open(const QString &vds)
    {
        suite = std::make_unique<TAtrium>(*host, vds);
        suite->FormShow();
        return *suite;
    }

    bool tool(const QString &name, const QStringList &arguments) { return vextest::runTool(name, arguments).has_value(); }

    QTemporaryDir dir;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<TAtrium> suite;
};

TEST_F(AtriumTest, NamesInTheVdsResolveFromItsOwnFolderAndItsFlashFileLoadsAsObjcopySeesIt)
{
    QDir().mkpath(path("a"));
    ASSERT_TRUE(tool("srec_cat", {"-generate", "0x100", "0x180", "-repeat-string", "VDS", "-generate", "0x400",
                                  "0x420", "-constant", "0x5A", "-o", path("a/fw.hex"), "-intel"}));
    const QString vds = writeSuite("a", "ATmega328P", "[Flash]\r\nRelative Path=fw.hex\r\nFile=/nowhere/fw.hex\r\n");
    QDir::setCurrent(QDir::rootPath());
    TAtrium &state = open(vds);

    EXPECT_EQ(state.BaseProject, path("a/Board.ZENO"));
    EXPECT_EQ(state.Buffer(TAtriumArea::Flash).File, path("a/fw.hex"));
    EXPECT_EQ(state.Caption, TAtrium::kTitle + path("a/") + "Board.VDS");
    EXPECT_EQ(state.ProjName, "Board");
    EXPECT_EQ(state.BlankValue, 0xFF);
    EXPECT_EQ(QDir::currentPath(), QDir::rootPath()) << "the process folder never moves";
    EXPECT_TRUE(QFile::exists(path("a/Board.VD~")));

    // objcopy's image from the lowest address, padded to the flash size.
    ASSERT_TRUE(tool("objcopy", {"-I", "ihex", "-O", "binary", "--gap-fill=0xff", path("a/fw.hex"), path("fw.bin")}));
    QByteArray expected = QByteArray(0x100, char(0xFF)) + vextest::readAll(path("fw.bin"));
    expected.append(QByteArray(state.AreaSize(TAtriumArea::Flash) - expected.size(), char(0xFF)));
    EXPECT_EQ(state.Buffer(TAtriumArea::Flash).Data, expected);
    EXPECT_EQ(state.Buffer(TAtriumArea::Flash).Panels[0], "Size = 32768 (0x8000)");
}

TEST_F(AtriumTest, LoadingWithoutEraseReplacesOnlyTheFilesRange)
{
    QDir().mkpath(path("a"));
    ASSERT_TRUE(tool("srec_cat", {"-generate", "0x10", "0x20", "-constant", "0x11", "-o", path("a/small.srec")}));
    TAtrium &state = open(writeSuite("a", "ATmega328P"));
    state.BlockFill(TAtriumArea::Flash, 0, 0x77, 0x40);
    TAtriumBuffer &flash = state.Buffer(TAtriumArea::Flash);
    flash.EraseOnLoad = false;
    ASSERT_TRUE(state.LoadBuffer(false, path("a/small.srec"), true, TAtriumArea::Flash, flash.Record));
    EXPECT_EQ(flash.Data.left(0x30), QByteArray(0x10, 0x77) + QByteArray(0x10, 0x11) + QByteArray(0x10, 0x77));

    flash.EraseOnLoad = true;
    ASSERT_TRUE(state.LoadBuffer(false, path("a/small.srec"), true, TAtriumArea::Flash, flash.Record));
    EXPECT_EQ(flash.Data.left(0x30), QByteArray(0x10, char(0xFF)) + QByteArray(0x10, 0x11) + QByteArray(0x10, char(0xFF)));
}

TEST_F(AtriumTest, SavesAreWholeHexSplitHexOrBinaryAsTheToolsReadThem)
{
    TAtrium &state = open(writeSuite("a", "ATmega328P"));
    const qint32 page = state.Device()->FlashAlign;
    ASSERT_GT(page, 0);
    state.BlockFill(TAtriumArea::Flash, 0x20, 0x42, 0x30);
    state.BlockFill(TAtriumArea::Flash, 0x20 + 0x30 + 3 * page, 0x24, 0x10);
    const QByteArray range = state.Buffer(TAtriumArea::Flash).Data.left(0x1000);

    host->saveAnswer = path("whole.hex");
    state.SaveBuffer(TAtriumArea::Flash, 0, false, 0, 0x1000);
    ASSERT_TRUE(tool("objcopy", {"-I", "ihex", "-O", "binary", "--gap-fill=0xff", path("whole.hex"), path("whole.bin")}));
    EXPECT_EQ(vextest::readAll(path("whole.bin")), range.left(0x1000));

    host->saveAnswer = path("plain.bin");
    state.SaveBuffer(TAtriumArea::Flash, 0x10, false, 0, 0x100);
    EXPECT_EQ(vextest::readAll(path("plain.bin")), range.mid(0x10, 0x100));

    host->saveAnswer = path("part.hex");
    state.SaveBuffer(TAtriumArea::Flash, 0, true, 0x100, 0x1000);
    ASSERT_TRUE(QFile::exists(path("part_0.HEX")));
    ASSERT_TRUE(QFile::exists(path("part_1.HEX")));
    EXPECT_FALSE(QFile::exists(path("part_2.HEX")));
    const auto info = vextest::runTool("srec_info", {path("part_1.HEX"), "-intel"});
    ASSERT_TRUE(info);
    const QString second = QString::number(0x100 + 0x20 + 0x30 + 3 * page, 16).toUpper();
    EXPECT_TRUE(QString::fromLatin1(*info).toUpper().contains(second)) << info->toStdString();
    // Both parts joined give the range's data at the device addresses plus the offset.
    ASSERT_TRUE(tool("srec_cat", {"(", path("part_0.HEX"), "-intel", path("part_1.HEX"), "-intel", ")", "-offset",
                                  "-0x100", "-fill", "0xFF", "0", "0x1000", "-o", path("joined.bin"), "-binary"}));
    EXPECT_EQ(vextest::readAll(path("joined.bin")), range);
}

TEST_F(AtriumTest, SplitPartsNeverOverlapAndHoldEveryDataByte)
{
    struct Case {
        QByteArray data;
        int page;
        QList<std::pair<qint32, qint32>> parts;
    };
    const QByteArray blank16(16, char(0xFF));
    const Case cases[] = {
        {QByteArray(64, char(0xFF)), 16, {}},
        {blank16 + "ab" + blank16 + blank16 + "cd", 16, {{16, 17}, {48, 51}}},
        {blank16 + "ab" + QByteArray(8, char(0xFF)) + "cd", 16, {{16, 27}}},
        {"x" + QByteArray(40, char(0xFF)) + "y", 16, {{0, 0}, {32, 41}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TAtrium::SplitParts(c.data, 0xFF, c.page), c.parts) << c.data.toHex().toStdString();
}

TEST_F(AtriumTest, TheStatusBarsChecksumIsTheByteSumAPythonSumAgreesWith)
{
    TAtrium &state = open(writeSuite("a", "ATmega328P"));
    state.BlockFill(TAtriumArea::Eeprom, 0, 0x5A, 300);
    state.SetCheckSum(TAtriumArea::Eeprom);
    vextest::writeFile(path("eeprom.bin"), state.Buffer(TAtriumArea::Eeprom).Data);
    const auto sum = vextest::runTool("python3", {"-c", "import sys; print('%04X' % (sum(open(sys.argv[1],'rb').read()) "
                                                        "& 0xFFFF))",
                                                  path("eeprom.bin")});
    ASSERT_TRUE(sum);
    EXPECT_EQ(state.Buffer(TAtriumArea::Eeprom).Panels[1], "CRC : 0x" + QString::fromLatin1(*sum).trimmed());
    EXPECT_EQ(state.Buffer(TAtriumArea::Eeprom).Panels[3], "Last Non FF (0x012B)");
}

TEST_F(AtriumTest, PagesFollowTheBaseProjectsDevice)
{
    struct Case {
        QByteArray device;
        bool flash, eeprom, userSig;
        QString eepromCaption;
        bool nvr;
        bool erasePage;
    };
    const Case cases[] = {
        {"ATmega328P", true, true, false, "Eeprom", false, false},
        {"ZM5101", true, true, false, "NVR", true, true},
        {"W25Q128JV", true, false, false, "Eeprom", false, true},
        {"XmegaTest", true, false, false, "Eeprom", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device.toStdString());
        TAtrium &state = open(writeSuite(QString::fromLatin1(c.device), c.device));
        ASSERT_NE(state.Device()->UniqueId, 0);
        EXPECT_EQ(state.C("tsFlash").Visible, c.flash);
        EXPECT_EQ(state.C("tsEeprom").Visible, c.eeprom);
        EXPECT_EQ(state.C("tsUserSignatureRow").Visible, c.userSig);
        EXPECT_EQ(state.C("tsEeprom").Caption, c.eepromCaption);
        EXPECT_EQ(state.C("panNVR").Visible, c.nvr);
        EXPECT_EQ(state.ProjectFrame->S("tsErase").Shown, c.erasePage);
        EXPECT_EQ(state.BlankValue, state.Device()->EraseWith0x00 ? 0x00 : 0xFF);
        EXPECT_NE(state.HostedFuseFrame, nullptr);
        EXPECT_EQ(state.AreaSize(TAtriumArea::Flash), qint32(state.Device()->FlashSize));
        EXPECT_EQ(state.Buffer(TAtriumArea::Flash).Data.size(), state.AreaSize(TAtriumArea::Flash));
    }
}

TEST_F(AtriumTest, AReadOnlyVdsIsNeverWritten)
{
    const QString vds = writeSuite("a", "ATmega328P", "[Flash]\r\nAuto Reload=1\r\n");
    QFile::setPermissions(vds, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const QByteArray before = sha256(vds);
    TAtrium &state = open(vds);
    EXPECT_TRUE(state.ReadOnly);
    EXPECT_TRUE(state.Caption.endsWith(" (Read Only)"));
    EXPECT_FALSE(state.C("tsFirst").Enabled);
    state.chReloadClick(TAtriumArea::Eeprom, false, true);
    state.SetBaseProject(path("a/Board.ZENO"));
    EXPECT_EQ(sha256(vds), before);
    EXPECT_FALSE(QFile::exists(path("a/Board.VD~")));
}

TEST_F(AtriumTest, AMissingVdsFallsBackToTheDefaultProject)
{
    const QString defaults = platform::privateTempFolder() + u'/' + DefaultDocuments::kDevelopment;
    ASSERT_TRUE(DefaultDocuments::Create(defaults));
    TAtrium &state = open(path("gone/Missing.VDS"));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, "Failed to open specified file '" + path("gone/Missing.VDS")
                                               + "', now creating a new project!");
    EXPECT_EQ(state.ProjectName, "DEFAULT");
    EXPECT_EQ(state.Caption, TAtrium::kTitle + "Untitled");
    EXPECT_TRUE(state.WorkFile->FileName().endsWith(".VD~"));

    // Save of the default project asks for a name; cancelled, the edits stay.
    state.Modified = true;
    host->saveAnswer.clear();
    EXPECT_FALSE(state.Save());
    EXPECT_TRUE(state.Modified);
}

TEST_F(AtriumTest, SaveAsCopiesTheProjectAndItsBaseProjectToTheNewFolder)
{
    TAtrium &state = open(writeSuite("a", "ATmega328P"));
    QDir().mkpath(path("b"));
    host->saveAnswer = path("b/new.VDS");
    EXPECT_EQ(state.SaveAs(), path("b/new.VDS"));
    for (const char *file : {"b/new.VDS", "b/new.VD~", "b/new.ZENO"})
        EXPECT_TRUE(QFile::exists(path(QLatin1String(file)))) << file;
    const TVXIniFile saved(path("b/new.VDS"));
    EXPECT_EQ(saved.ReadString("Base Project", "Name", {}), path("b/new.ZENO"));
    EXPECT_EQ(saved.ReadString("Base Project", "Relative Name", {}), "new.ZENO");
    EXPECT_EQ(state.BaseProject, path("b/new.ZENO"));
    EXPECT_EQ(state.ProjectFolder, path("b/"));
    EXPECT_EQ(host->recent, QStringList{path("b/new.VDS")});
    EXPECT_TRUE(QFile::exists(path("a/Board.VDS")));

    // A folder that cannot be written keeps everything as it was.
    host->saveAnswer = path("missing/other.VDS");
    EXPECT_EQ(state.SaveAs(), QString());
    EXPECT_EQ(state.ProjectFolder, path("b/"));
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_TRUE(notifier.messages().last().text.startsWith("Failed to Save file to disk.\n"));
}

TEST_F(AtriumTest, SaveFailsWhenTheWorkCopyIsGone)
{
    TAtrium &state = open(writeSuite("a", "ATmega328P"));
    state.Modified = true;
    ASSERT_TRUE(QFile::remove(state.WorkFile->FileName()));
    EXPECT_FALSE(state.Save());
    EXPECT_TRUE(state.Modified);
}

TEST_F(AtriumTest, EachWindowDeletesOnlyItsOwnTempFiles)
{
    TAtrium &first = open(writeSuite("a", "ATmega328P"));
    TAtrium second(*host, writeSuite("b", "ATmega328P"));
    second.FormShow();
    ASSERT_NE(first.TempFolder(), second.TempFolder());
    EXPECT_TRUE(first.TempFolder().startsWith(host->data));
    for (TAtrium *window : {&first, &second})
        for (const QString &name : TAtrium::kTempFiles)
            vextest::writeFile(window->TempFile(name), "x");
    bool canClose = true;
    first.FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    for (const QString &name : TAtrium::kTempFiles) {
        EXPECT_FALSE(QFile::exists(first.TempFile(name)));
        EXPECT_TRUE(QFile::exists(second.TempFile(name)));
    }
}

TEST_F(AtriumTest, ATouchedFileWithAutoReloadIsReloadedAndUploadedOnce)
{
    QDir().mkpath(path("a"));
    ASSERT_TRUE(tool("srec_cat", {"-generate", "0", "0x10", "-constant", "0x01", "-o", path("a/fw.hex"), "-intel"}));
    TAtrium &state = open(writeSuite("a", "ATmega328P", "[Flash]\r\nFile=" + path("a/fw.hex").toUtf8()
                                                            + "\r\nAuto Reload=1\r\nAuto Upload=1\r\n"));
    int uploads = 0;
    QObject::connect(&state, &TAtrium::writeRequested, [&uploads](TAtriumArea area) {
        EXPECT_EQ(area, TAtriumArea::Flash);
        ++uploads;
    });
    ASSERT_TRUE(tool("srec_cat", {"-generate", "0", "0x10", "-constant", "0x02", "-o", path("a/fw.hex"), "-intel"}));
    QFile file(path("a/fw.hex"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    file.close();
    state.SetTargetDetails(false, true);
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(state.Buffer(TAtriumArea::Flash).Data.left(0x10), QByteArray(0x10, 0x02));
    state.SetTargetDetails(false, true);
    EXPECT_EQ(uploads, 1) << "a file reloaded once is not reloaded again";

    // The recorded reload date reads back in Python as the file's date.
    const auto days = vextest::runTool(
        "python3", {"-c",
                    "import configparser,sys,datetime,os\n"
                    "c=configparser.ConfigParser(); c.read(sys.argv[1])\n"
                    "d=datetime.datetime(1899,12,30)+datetime.timedelta(days=float(c['Flash']['Last Reload']))\n"
                    "m=datetime.datetime.fromtimestamp(os.path.getmtime(sys.argv[2]))\n"
                    "print(abs((d-m).total_seconds())<2)",
                    path("a/Board.VDS"), path("a/fw.hex")});
    ASSERT_TRUE(days);
    EXPECT_EQ(days->trimmed(), "True");
}

} // namespace
