// The development suite's state on real files: the .VDS and its work copy,
// loads and saves checked against srec_cat and objcopy, checksums, the page
// set-up of shipped and fixture devices, Save and Save As, and the temp
// files each window keeps to itself.
#include "Common/devsuite/Atrium.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "Common/devsuite/AtriumHost.h"
#include "Common/devsuite/BinaryPreview.h"
#include "Common/files/DefaultDocuments.h"
#include "Common/project/FuseFrame.h"
#include "Common/files/ZNCReader.h"
#include "Common/project/ZenoFrame.h"
#include "Common/project/ZenoManager.h"
#include "platform/Notifier.h"
#include "platform/FileResolver.h"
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
#include <QtEndian>

#include <memory>

namespace {

// The key under which each TestHost opens its settings store, so hosts made by different tests all
// name the same place for program settings.
const QString kTools = QStringLiteral("Software\\Vextron\\Tools");

// The shipped devices and the fixture devices the tests set pages up for.
TDeviceList &library()
{
    // The folder is declared before the list because the lambda below copies device files into it
    // and then loads from it. Both are function statics, so the copying and loading happen at the
    // first call and later calls return the same list.
    static QTemporaryDir folder;
    static TDeviceList *devices = [] {
        const QString shipped = QDir::cleanPath(vextest::fixturePath(QStringLiteral("../../data/Lib")));
        for (const char *name : {"ATmega328P", "ZM5101", "W25Q128JV"})
            QFile::copy(shipped + u'/' + QLatin1String(name) + QStringLiteral(".xml"),
                        folder.filePath(QLatin1String(name) + QStringLiteral(".xml")));
        for (const char *name : {"XmegaTest", "EnergyMicroTest"})
            QFile::copy(vextest::fixturePath(QStringLiteral("devices/") + QLatin1String(name) + QStringLiteral(".xml")),
                        folder.filePath(QLatin1String(name) + QStringLiteral(".xml")));
        // The list reads its folder in LoadDevices, so this must come after both copy loops. The
        // tests then see just these five devices, whatever else the shipped library holds.
        auto *list = new TDeviceList(nullptr, folder.path(), true);
        list->LoadDevices(false);
        return list;
    }();
    return *devices;
}

// Stands in for the program around a suite window and is its own file chooser. Requests to open,
// create or remember a file are recorded in lists that a test can compare, and the file dialogs
// return whatever answer the test has put in beforehand.
class TestHost : public TAtriumHost, public TFuseFileChooser {
public:
    // The parameter hides the member of the same name, so the slash is added to the argument and
    // DataFolder() returns a path that ends in one. File names can then be appended to it
    // directly.
    explicit TestHost(const QString &data) : data(data + u'/'), settings(kTools) {}
    QString DataFolder() override { return data; }
    TZenoScript *Engine() override { return nullptr; }
    platform::TRegIniFile *SettingsStore() override { return &settings; }
    TDeviceList *DeviceLibrary() override { return &library(); }
    bool AutoRun() override { return autoRun; }
    bool ClosingDown() override { return false; }
    void SetTimerRunning(bool running) override { timerRunning = running; }
    void SetSuiteActive(bool active) override { suiteActive = active; }
    void ClearStepRequest() override {}
    void ShowStatusText(int, const QString &) override {}
    TFuseFileChooser &FileChooser() override { return *this; }
    void OpenBaseProjectOnTimer(const QString &fileName, const QString &, QObject *) override { opened << fileName; }
    void NewFile(int kind) override { newKinds << kind; }
    // The name is recorded but false is returned, since nothing was really opened. A test checks
    // the request through the opened list and not through a window.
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
    bool autoRun = false;
    bool suiteActive = false;
    QStringList opened, recent;
    QList<int> newKinds;
    // Both answers start empty, which is how a cancelled file dialog answers. A test has to set
    // one before it calls the button or save that asks for a file.
    QString openAnswer, saveAnswer;
};

// Builds the text of a small base project for the named device. The extra text is put after the
// keys of [Config Structure], so it must open with its own section header, or its keys would be
// read as part of that section.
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

// Project Manager windows without windows: each collection a manager of
// its own, compiled as its Compile button does.
class TestCollections : public TAtriumCollections, public TZenoManagerHost {
public:
    TZenoManager &NewCollection() override
    {
        // The managers are held by pointer, so the reference returned for one collection stays
        // good when the vector grows for the next.
        managers.push_back(std::make_unique<TZenoManager>(*this, QString()));
        managers.back()->ReadData(2);
        return *managers.back();
    }
    TZenoManager *OpenCollection(const QString &path) override
    {
        managers.push_back(std::make_unique<TZenoManager>(*this, path));
        managers.back()->ReadData(1);
        return managers.back().get();
    }
    void UpdateProject(TZenoManager &manager, const QString &image, const QString &uniqueId) override
    {
        QString report;
        // Counts just the updates the manager reports as done, so a test can tell a real
        // replacement from a call that changed nothing. The report text is dropped.
        updated += manager.UpdateProject(image, uniqueId, report) ? 1 : 0;
    }
    void OpenFile(const QString &) override {}
    void AddMRUEntry(const QString &) override {}
    void RunVexupload(const QStringList &) override {}
    bool CheckUpdates() override { return false; }
    QString DeviceName(int) override { return {}; }
    QString CommsArguments() override { return {}; }
    bool UploadMinimised() override { return false; }
    QStringList ChooseFilesToOpen(const QString &, const QString &, const QString &) override { return {}; }
    QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return saveAs; }

    std::vector<std::unique_ptr<TZenoManager>> managers;
    QString saveAs;
    int updated = 0;
};

class AtriumTest : public ::testing::Test {
protected:
    // The notifier is declared before the scope that uses it, so it is built first and outlives
    // it. From here to the end of the test, messages land in its list and questions take their
    // answers from its queue.
    AtriumTest() : scoped(notifier) {}

    void SetUp() override
    {
        // The skip leaves SetUp at once and the test body does not run, so no test has to cope
        // with a null host or a missing tool.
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
        // The absolute name points at a file that does not exist, so a suite that finds its base
        // project can have done so just through the relative name. As with the project text, the
        // extra part must start with a section header because it follows the keys of [Base
        // Project].
        vextest::writeFile(vds, "[Base Project]\r\nRelative Name=Board.ZENO\r\nName=/nowhere/Board.ZENO\r\n" + vdsExtra);
        return vds;
    }

    TAtrium &open(const QString &vds)
    {
        // The new window is built before the assignment destroys the old one, so for a moment both
        // exist. A test that opens the same folder again resets suite first. The returned
        // reference is good until the next open() or reset.
        suite = std::make_unique<TAtrium>(*host, vds);
        // Showing is a step of its own and the suite file is loaded there. A test that must
        // connect a signal before loading builds the window itself and does not use this helper.
        suite->FormShow();
        return *suite;
    }

    bool tool(const QString &name, const QStringList &arguments) { return vextest::runTool(name, arguments).has_value(); }

    // The order of these members matters, because they are destroyed from the bottom up: first the
    // window, then the host it refers to, then the notifier scope, and last the folder with all
    // the files.
    QTemporaryDir dir;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<TAtrium> suite;
};

TEST_F(AtriumTest, TheCollectionButtonsPutTheCompiledBaseProjectInOnce)
{
    QDir().mkpath(path("a"));
    ASSERT_TRUE(tool("srec_cat", {"-generate", "0", "1024", "-constant", "9", "-o", path("a/flash.hex"), "-intel"}));
    TAtrium &state = open(writeSuite("a", "ATmega328P", {},
                                     "[Flash]\r\nRadio=1\r\nRelative Path=flash.hex\r\n[EEPROM]\r\nRadio=0\r\n"));
    // No widget exists to report the edit, so the test sets the text and then calls the change
    // handler itself. That call is what makes the base project count as changed and so be compiled
    // before it goes into the collection.
    state.ProjectFrame->S(ectl::edUniqueId).Text = "BOARD";
    state.ProjectFrame->edHeaderChange(ectl::edUniqueId);
    TestCollections collections;
    state.Collections = &collections;
    collections.saveAs = path("c.ZNC");

    state.sbtnNewCollection2Click();
    EXPECT_TRUE(QFile::exists(path("a/Board.PRJ"))) << "the changed base project was compiled first";
    TZNCReader first;
    ASSERT_TRUE(first.LoadFromFile(path("c.ZNC"), false));
    EXPECT_EQ(first.NumProjects(), 1);

    // The same collection is chosen again with the id it already holds as the hint. The manager
    // therefore replaces that project, giving one update, and the number of projects stays at one.
    host->openAnswer = path("c.ZNC");
    state.UniqueIdHint = "BOARD";
    state.sbtnUpdate2Click();
    EXPECT_EQ(collections.updated, 1);
    EXPECT_EQ(collections.managers.back()->Collection().NumProjects(), 1) << "a project the collection holds is not added again";

    // A base project exists at this path, so the refusal comes from the kind of file and not from
    // a missing one.
    host->openAnswer = path("a/Board.ZENO");
    state.sbtnUpdate2Click();
    EXPECT_EQ(notifier.messages().last().text, "Invalid File Type.");
}

TEST_F(AtriumTest, SigmaChecksumsAreTheImageCrc32AndTheNvrCrc16CrcmodComputes)
{
    TAtrium &state = open(writeSuite("z", "ZM5101"));
    ASSERT_TRUE(state.Device()->GetIsSigmaDevice());
    TAtriumBuffer &flash = state.Buffer(TAtriumArea::Flash);
    // Patterned data makes the checksum depend on the order and place of the bytes. The cast keeps
    // the low eight bits, so the pattern wraps every 256 bytes: byte 36 is 252 and byte 37 is 259
    // - 256 = 3.
    for (int i = 0; i < flash.Data.size(); ++i)
        flash.Data[i] = char(i * 7);
    TAtriumBuffer &nvr = state.Buffer(TAtriumArea::Eeprom);
    for (int i = 0; i < nvr.Data.size(); ++i)
        nvr.Data[i] = char(i * 3 + 1);
    vextest::writeFile(path("image.bin"), flash.Data);
    vextest::writeFile(path("nvr.bin"), nvr.Data);
    // The slice leaves out the last four bytes because the checksum itself is stored there.
    // Including them would make the result depend on the value it replaces.
    const auto crc32 = vextest::python("import crcmod.predefined,sys\nd=open(sys.argv[1],'rb').read()\n"
                                       "print('%08X' % crcmod.predefined.mkCrcFun('crc-32-mpeg')(d[:-4]))",
                                       {path("image.bin")});
    // The sum covers bytes 16 to 125, which is 110 bytes, and its result belongs in the two bytes
    // right after them, 126 and 127. The arguments are the polynomial with its top bit, the start
    // value, no bit reflection and no final XOR.
    const auto crc16 = vextest::python("import crcmod,sys\nd=open(sys.argv[1],'rb').read()\n"
                                       "print('%04X' % crcmod.mkCrcFun(0x11021, 0x1D0F, False, 0)(d[16:126]))",
                                       {path("nvr.bin")});
    ASSERT_TRUE(crc32 && crc16) << "python3-crcmod is needed";

    // The image holds its CRC most significant byte first; the suite shows
    // and keeps it as the little-endian word of those four bytes.
    const quint32 crc = QString::fromLatin1(*crc32).toUInt(nullptr, 16);
    // With a checksum of 0x11223344 the swap gives 0x44332211, and that is the text expected in
    // the message and in the status panel. Padding to eight digits matters when the swapped word
    // starts with a zero.
    const QString shown = QStringLiteral("%1").arg(qbswap(crc), 8, 16, QLatin1Char('0')).toUpper();
    state.ActivePage = dsctl::tsFlash;
    // The question is asked inside btnBlockFill, so the answer has to be waiting in the queue
    // before the call. Yes is what lets the new value be written into the buffer.
    notifier.queueAnswer(mrYes);
    state.btnBlockFill(TAtrium::TBlockOp::CalcCRC, TAtriumArea::Flash);
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_TRUE(notifier.messages().last().text.contains("Calculated CRC:\t0x" + shown))
        << notifier.messages().last().text.toStdString();
    EXPECT_TRUE(notifier.messages().last().text.contains("update the value in the buffer"));
    // Each cast keeps the low byte of the shifted value, so 0x11223344 becomes the bytes 11 22 33
    // 44. The buffer is compared with this order, while the message above shows the same bytes as
    // a swapped word.
    const char stored[] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
    EXPECT_EQ(flash.Data.right(4), QByteArray(stored, 4));
    EXPECT_EQ(flash.Panels[1], "CRC : 0x" + shown);

    state.ActivePage = dsctl::tsEeprom;
    notifier.queueAnswer(mrYes);
    state.btnBlockFill(TAtrium::TBlockOp::CalcCRC, TAtriumArea::Eeprom);
    EXPECT_TRUE(notifier.messages().last().text.contains("Calculated CRC:\t0x" + QString::fromLatin1(*crc16)));
    // The 16-bit value is not swapped for display, unlike the flash checksum: the message shows it
    // as crcmod prints it. It is stored high byte first, so 0x1234 would become 12 34 at bytes 126
    // and 127.
    const quint16 nvrCrc = QString::fromLatin1(*crc16).toUShort(nullptr, 16);
    const char nvrStored[] = {char(nvrCrc >> 8), char(nvrCrc)};
    EXPECT_EQ(nvr.Data.mid(126, 2), QByteArray(nvrStored, 2));
    EXPECT_EQ(state.CalculatedCRC, nvrCrc);
    ASSERT_FALSE(state.lvNVR.isEmpty()) << "the NVR report follows the block";
}

TEST_F(AtriumTest, LeavingTheJtagPageChecksItsDaisyChain)
{
    TAtrium &state = open(writeSuite("a", "ATmega328P"));
    struct Case {
        int devicesBefore, bitsBefore, devicesAfter, bitsAfter;
        const char *warning; // null: the page may be left
    };
    // Each of the first four rows breaks one half of one pairing: devices on a side need
    // instruction bits there, and bits on a side need devices. The last row fills both sides
    // properly and may pass without a message.
    const Case cases[] = {
        {2, 0, 0, 0, "\u2018Bits Before\u2019 field must be > 0"},
        {0, 3, 0, 0, "\u2018Instruction Bits Before\u2019 cannot be >0"},
        {0, 0, 1, 0, "\u2018Bits After\u2019 field must be > 0"},
        {0, 0, 0, 4, "\u2018Instruction Bits After\u2019 cannot be >0"},
        {1, 4, 1, 4, nullptr},
    };
    for (const Case &c : cases) {
        // Messages pile up across calls, so the list is emptied for each row. Otherwise the check
        // for exactly one message would fail from the second row on.
        notifier.clear();
        TZenoFrame &frame = *state.ProjectFrame;
        // All four fields are written in every pass. A value left over from the row before would
        // otherwise raise a different warning from the one the row is about.
        frame.S(ectl::spDevicesBefore).Value = c.devicesBefore;
        frame.S(ectl::spInstructionsBefore).Value = c.bitsBefore;
        frame.S(ectl::spDevicesAfter).Value = c.devicesAfter;
        frame.S(ectl::spInstructionsAfter).Value = c.bitsAfter;
        EXPECT_EQ(state.pcWizChanging(ectl::tsJTAGSettings), c.warning == nullptr);
        if (c.warning) {
            ASSERT_EQ(notifier.messages().size(), 1);
            EXPECT_TRUE(notifier.messages()[0].text.contains(QString::fromUtf8(c.warning)))
                << notifier.messages()[0].text.toStdString();
        }
    }
    EXPECT_TRUE(state.pcWizChanging(dsctl::tsFlash));
    // The line above shows that the flash page can be left while the suite is idle. The same call
    // is refused once Busy is set, so the flag alone makes the difference.
    state.Busy = true;
    EXPECT_FALSE(state.pcWizChanging(dsctl::tsFlash)) << "no page change while an operation runs";
}

TEST_F(AtriumTest, ASigmaDeviceNeverTakesAnNefFileAsItsNvrData)
{
    QDir().mkpath(path("z"));
    // The file really exists where the suite file says it is. An empty File afterwards therefore
    // shows that it was turned down because of its type, and not because it could not be found.
    vextest::writeFile(path("z/params.nef"), "[NVR]\r\nCount=0\r\n");
    TAtrium &state = open(writeSuite("z", "ZM5101", "[Eeprom]\r\nFile=" + path("z/params.nef").toUtf8() + "\r\n"));
    EXPECT_EQ(state.Buffer(TAtriumArea::Eeprom).File, QString());
    EXPECT_EQ(state.C(dsctl::tsEeprom).Caption, "NVR");
}

TEST_F(AtriumTest, WithoutADefaultProjectTheWindowCloses)
{
    // Other tests create the default project in this shared folder, so it is removed here to make
    // the fallback fail too. The name goes through the resolver so that the file is found however
    // its letters are written on disk.
    QFile::remove(platform::resolveFileName(platform::privateTempFolder() + u'/' + DefaultDocuments::kDevelopment));
    // The window is built here and not with open(), because closeRequested is sent while FormShow
    // runs. A connection made after that would miss it.
    suite = std::make_unique<TAtrium>(*host, path("gone/Missing.VDS"));
    int closes = 0;
    QObject::connect(suite.get(), &TAtrium::closeRequested, [&closes] { ++closes; });
    suite->FormShow();
    // The first message tells that the named file could not be opened and a new project is tried.
    // The second comes when the default file fails as well.
    ASSERT_EQ(notifier.messages().size(), 2);
    EXPECT_EQ(notifier.messages()[1].text, "Failed to open default file!, now quitting!");
    EXPECT_EQ(closes, 1);
}

TEST_F(AtriumTest, AnotherBaseProjectBringsItsOwnDataFiles)
{
    QDir().mkpath(path("a"));
    // Both files hold the same four bytes, so the checks below go by file name and not by buffer
    // content.
    for (const char *file : {"a/mine.hex", "a/theirs.hex"})
        ASSERT_TRUE(tool("srec_cat", {"-generate", "0", "4", "-constant", "1", "-o", path(QLatin1String(file)), "-intel"}));
    TAtrium &state = open(writeSuite("a", "ATmega328P", "[Flash]\r\nFile=" + path("a/mine.hex").toUtf8() + "\r\n"));
    // Written after the window was opened, so the suite meets this project for the first time when
    // the button picks it.
    vextest::writeFile(path("a/Other.ZENO"), project("ATmega328P", "[Flash]\r\nRelative Path=theirs.hex\r\n"));
    EXPECT_EQ(state.Buffer(TAtriumArea::Flash).File, path("a/mine.hex")) << "reopening keeps the suite's own file";

    host->openAnswer = path("a/Other.txt");
    state.sbtnBaseProjectClick();
    EXPECT_EQ(notifier.messages().last().text, "Invalid File Type");
    // The answer is spelled in lower case while the file on disk is Other.ZENO. The suite must
    // accept the extension in either case and keep the name as the disk spells it.
    host->openAnswer = path("a/other.zeno");
    state.sbtnBaseProjectClick();
    EXPECT_EQ(state.BaseProject, path("a/Other.ZENO"));
    EXPECT_EQ(state.Buffer(TAtriumArea::Flash).File, path("a/theirs.hex"));
    EXPECT_TRUE(state.Modified);
    // Changes go to the work copy while the window is open, so the test reads Board.VD~ and not
    // the .VDS. The flash file has moved along with the base project, replacing the suite's own
    // entry for mine.hex.
    const TVXIniFile work(path("a/Board.VD~"));
    EXPECT_EQ(work.ReadString("Flash", "File", {}), path("a/theirs.hex"));
    EXPECT_EQ(work.ReadString("Base Project", "Relative Name", {}), "Other.ZENO");

    state.sbtnNewBaseprojectClick();
    EXPECT_EQ(host->newKinds, QList<int>{1});
    state.sbtnOpenBaseClick();
    ASSERT_EQ(host->opened, QStringList{path("a/Other.ZENO")});
}

TEST_F(AtriumTest, NewAsksToSaveAChangedProjectFirst)
{
    const QString defaults = platform::privateTempFolder() + u'/' + DefaultDocuments::kDevelopment;
    // New loads this default document, so it must be in place before NewExecute is called.
    ASSERT_TRUE(DefaultDocuments::Create(defaults));
    TAtrium &state = open(writeSuite("a", "ATmega328P"));
    state.Modified = true;
    // Cancel stops New as a whole: the old project stays loaded. The later Yes saves it first and
    // then lets the default project take its place, with nothing marked as changed.
    notifier.queueAnswer(mrCancel);
    state.NewExecute();
    EXPECT_EQ(state.ProjectName, "Board");
    EXPECT_EQ(notifier.messages().last().text, "Vextron Development Project 'Board' has changed!\nDo you want to save ?");

    notifier.queueAnswer(mrYes);
    state.NewExecute();
    EXPECT_EQ(state.ProjectName.toUpper(), "DEFAULT");
    EXPECT_EQ(state.Caption, TAtrium::kTitle + "Untitled");
    EXPECT_FALSE(state.Modified);
}

TEST_F(AtriumTest, LoadProblemsAreToldAndWhatFitsIsKept)
{
    TAtrium &state = open(writeSuite("a", "ATmega328P"));
    const qint32 size = state.AreaSize(TAtriumArea::Flash);
    // The file is 100 bytes longer than the flash. The load still counts as done: the first part
    // that fits is kept and the user gets a warning.
    vextest::writeFile(path("big.bin"), QByteArray(size + 100, 0x33));
    // The data lies at 0x10000 to 0x1000F, wholly above the 32 KiB flash that ends at 0x7FFF.
    // Nothing fits, so this is an error and not a warning.
    ASSERT_TRUE(tool("srec_cat", {"-generate", "0x10000", "0x10010", "-constant", "1", "-o", path("above.hex"), "-intel"}));
    // The first record's bytes 02 00 00 00 01 02 add up to 5, so its checksum should be FB. It
    // carries FA, which makes the record invalid.
    vextest::writeFile(path("bad.hex"), ":020000000102FA\r\n:00000001FF\r\n");
    struct Case {
        const char *file;
        bool loaded;
        const char *message; // how the one message starts
    };
    // The order of the rows matters. The oversized file comes first and fills the buffer with
    // 0x33, and the two failing loads after it must leave those bytes alone.
    const Case cases[] = {
        {"big.bin", true, "Warning: Flash Area - Input file address range is too large for target device.\n"},
        {"above.hex", false, "Error - no data was loaded from the input file."},
        {"bad.hex", false, "Action:\tLoad File into buffer\nResult:\tFAIL\n\nFile:\t\t"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        notifier.clear();
        TAtriumRecord record;
        EXPECT_EQ(state.LoadBuffer(false, path(QLatin1String(c.file)), true, TAtriumArea::Flash, record), c.loaded);
        ASSERT_EQ(notifier.messages().size(), 1);
        EXPECT_TRUE(notifier.messages()[0].text.startsWith(QString::fromUtf8(c.message)))
            << notifier.messages()[0].text.toStdString();
    }
    // The list was last cleared at the start of the final pass, so its first entry is still the
    // message for bad.hex.
    EXPECT_TRUE(notifier.messages()[0].text.endsWith("Bad Checksum.")) << notifier.messages()[0].text.toStdString();
    EXPECT_EQ(state.Buffer(TAtriumArea::Flash).Data, QByteArray(size, 0x33)) << "a failed load leaves the view";
}

TEST_F(AtriumTest, SkipLeadingAndTrailing0xFFIsASettingOfTheProgram)
{
    TAtrium &state = open(writeSuite("z", "ZM5101"));
    EXPECT_TRUE(state.C(dsctl::chSkip0xFF).Visible);
    state.chSkip0xFFClick(true);
    EXPECT_TRUE(host->settings.ReadBool("Startup", "Skip0xFF", false));
    // A second window in another folder reads the setting as it opens. Finding the box ticked
    // there shows that the choice went to the host's settings store and not into the first suite's
    // own file.
    TAtrium again(*host, writeSuite("y", "ZM5101"));
    again.FormShow();
    EXPECT_TRUE(again.C(dsctl::chSkip0xFF).Checked);
    // Puts the setting back to off, so that a host opened later on the same key does not start
    // with it ticked.
    state.chSkip0xFFClick(false);
}

TEST_F(AtriumTest, UnderAutoRunMessagesGoToTheConsoleAnsweredOk)
{
    // Set before the window opens, so that messages raised while loading are also kept away from
    // the notifier. The answer is OK even though the question offers just Yes and No, so callers
    // must not expect one of the buttons they passed.
    host->autoRun = true;
    TAtrium &state = open(writeSuite("a", "ATmega328P"));
    EXPECT_EQ(state.CustomMessageDlg("Question?", mtConfirmation, {mbYes, mbNo}), mrOk);
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(AtriumTest, RangesAndAddressesFollowTheActivePage)
{
    TAtrium &state = open(writeSuite("e", "EnergyMicroTest"));
    // This selection belongs to the user signature area alone. The flash has none, so its range in
    // the table is the whole area of 8192 bytes.
    state.SetSelection(TAtriumArea::UserSig, 0x20, 16);
    struct Case {
        TAtriumControlName page;
        qint32 start, count;
        bool gotoEnabled;
    };
    const Case cases[] = {
        {dsctl::tsUserSignatureRow, 0x20, 16, true},
        {dsctl::tsFlash, 0, 8192, true},
        {dsctl::tsFuseBytes, 0x20, 16, false}, // other pages take the user signature's range
    };
    for (const Case &c : cases) {
        state.ActivePage = c.page;
        // Both start at a value that no range can have, so a SetRange that left them untouched
        // would show up.
        qint32 start = -1, count = -1;
        state.SetRange(start, count);
        EXPECT_EQ(start, c.start) << c.page.Name;
        EXPECT_EQ(count, c.count) << c.page.Name;
        EXPECT_EQ(state.actGotoAddressUpdate(), c.gotoEnabled) << c.page.Name;
    }
    // A flash that starts above 0 shows absolute addresses in six digits and more.
    state.heSelectCell(TAtriumArea::Flash, 0x12);
    EXPECT_EQ(state.Buffer(TAtriumArea::Flash).Panels[2], "0x8000012");
    // The row's device address is added to the cell: 0xFE00000 + 0x12 = 0xFE00012. The flash check
    // above works the same way from 0x8000000, while the EEPROM below shows the plain position in
    // decimal and hex.
    state.heSelectCell(TAtriumArea::UserSig, 0x12);
    EXPECT_EQ(state.Buffer(TAtriumArea::UserSig).Panels[2], "0xFE00012");
    EXPECT_EQ(state.Buffer(TAtriumArea::Flash).DisplayOffset, 0x8000000);
    state.heSelectCell(TAtriumArea::Eeprom, 20);
    EXPECT_EQ(state.Buffer(TAtriumArea::Eeprom).Panels[2], "20 (0x0014)");
}

TEST_F(AtriumTest, EditBufferGatesTheBufferButtonsAndTheSwapMenu)
{
    QDir().mkpath(path("a"));
    ASSERT_TRUE(tool("srec_cat", {"-generate", "0", "4", "-constant", "1", "-o", path("a/fw.hex"), "-intel"}));
    TAtrium &state = open(writeSuite("a", "ATmega328P", "[Flash]\r\nFile=" + path("a/fw.hex").toUtf8() + "\r\n"));
    state.ActivePage = dsctl::tsFlash;
    EXPECT_FALSE(state.Buffer(TAtriumArea::Flash).Edit) << "a buffer with a data file starts read-only";
    EXPECT_TRUE(state.Buffer(TAtriumArea::Eeprom).Edit) << "one without is editable";
    // Read-only is tried first and editing second, so the loop ends with the buffer editable. The
    // byte swap after it relies on that.
    for (bool edit : {false, true}) {
        state.chEditClick(TAtriumArea::Flash, edit);
        EXPECT_EQ(state.Buffer(TAtriumArea::Flash).ReadOnlyView, !edit);
        EXPECT_EQ(state.SwapEnabled(), edit);
        for (TAtriumControlName button : {dsctl::btnFlashLoad, dsctl::btnFlashErase, dsctl::btnFlashFill})
            EXPECT_EQ(state.C(button).Enabled, edit) << button.Name;
        EXPECT_TRUE(state.C(dsctl::btnFlashCalcCRC).Enabled) << "Calc. CRC and Save as work on a read-only buffer";
    }
    state.SetByte(TAtriumArea::Flash, 0, 0xAB);
    // Called with false, the swap exchanges the two halves of each byte, so 0xAB becomes 0xBA. The
    // check casts to quint8 because a plain char can be signed and would then compare as a
    // negative number.
    state.miSwapBytes(false);
    EXPECT_EQ(quint8(state.Buffer(TAtriumArea::Flash).Data.at(0)), 0xBA);
    EXPECT_TRUE(state.Modified);
}

TEST_F(AtriumTest, NamesInTheVdsResolveFromItsOwnFolderAndItsFlashFileLoadsAsObjcopySeesIt)
{
    QDir().mkpath(path("a"));
    QDir().mkpath(path("fw"));
    // Two separate ranges, 0x100 to 0x17F and 0x400 to 0x41F, leave gaps before, between and after
    // them. The buffer has to show all three as blank.
    ASSERT_TRUE(tool("srec_cat", {"-generate", "0x100", "0x180", "-repeat-string", "VDS", "-generate", "0x400",
                                  "0x420", "-constant", "0x5A", "-o", path("fw/fw.hex"), "-intel"}));
    // The relative path uses backslashes and climbs out of the suite's folder, and the absolute
    // one leads nowhere. The file is found just when the relative path is tried and read from the
    // suite's own folder.
    const QString vds = writeSuite("a", "ATmega328P", "[Flash]\r\nRelative Path=..\\fw\\fw.hex\r\nFile=/nowhere/fw.hex\r\n");
    // The process folder is moved away first, so a name resolved against it by mistake cannot
    // happen to find the file.
    QDir::setCurrent(QDir::rootPath());
    TAtrium &state = open(vds);

    EXPECT_EQ(state.BaseProject, path("a/Board.ZENO"));
    // Shown as the file it names, without the folder it climbs out of.
    EXPECT_EQ(state.Buffer(TAtriumArea::Flash).File, path("fw/fw.hex"));
    EXPECT_EQ(state.Caption, TAtrium::kTitle + path("a/") + "Board.VDS");
    EXPECT_EQ(state.ProjName, "Board");
    EXPECT_EQ(state.BlankValue, 0xFF);
    EXPECT_EQ(QDir::currentPath(), QDir::rootPath()) << "the process folder never moves";
    EXPECT_TRUE(QFile::exists(path("a/Board.VD~")));

    // objcopy's image from the lowest address, padded to the flash size.
    ASSERT_TRUE(tool("objcopy", {"-I", "ihex", "-O", "binary", "--gap-fill=0xff", path("fw/fw.hex"), path("fw.bin")}));
    // The binary image starts at the lowest address in the file, so 0x100 blank bytes go in front.
    // The image itself is 0x320 bytes long, which brings the data to 0x420, and the next line pads
    // the rest of the flash with 0xFF.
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
    // Fills bytes 0 to 0x3F with 0x77, a value that is neither blank nor in the file. Bytes the
    // load leaves alone can so be told from bytes it erased or replaced.
    state.BlockFill(TAtriumArea::Flash, 0, 0x77, 0x40);
    TAtriumBuffer &flash = state.Buffer(TAtriumArea::Flash);
    flash.EraseOnLoad = false;
    ASSERT_TRUE(state.LoadBuffer(false, path("a/small.srec"), true, TAtriumArea::Flash, flash.Record));
    EXPECT_EQ(flash.Data.left(0x30), QByteArray(0x10, 0x77) + QByteArray(0x10, 0x11) + QByteArray(0x10, 0x77));

    // The same file is loaded again with erasing on. The 0x77 around the file's range from 0x10 to
    // 0x1F now turns to 0xFF, which shows that the whole buffer is blanked first.
    flash.EraseOnLoad = true;
    ASSERT_TRUE(state.LoadBuffer(false, path("a/small.srec"), true, TAtriumArea::Flash, flash.Record));
    EXPECT_EQ(flash.Data.left(0x30), QByteArray(0x10, char(0xFF)) + QByteArray(0x10, 0x11) + QByteArray(0x10, char(0xFF)));
}

// File Open takes the file as the preview left it, into the buffer and the
// base project's flash page, as reading it afresh would: a HEX file into a
// buffer kept outside its range, a binary file moved in the preview.
TEST_F(AtriumTest, FileOpenGivesTheBufferAndTheFlashPageWhatAFreshReadGives)
{
    QDir().mkpath(path("a"));
    ASSERT_TRUE(tool("srec_cat", {"-generate", "0x100", "0x180", "-repeat-string", "VDS", "-o", path("a/fw.hex"),
                                  "-intel"}));
    vextest::writeFile(path("a/fw.bin"), QByteArray(0x40, 0x5A));
    // A file filling the ATmega328P's 32 KiB flash, so its byte sum is the buffer's.
    QByteArray whole(0x8000, '\0');
    // The product alone would repeat every 256 bytes. The slowly growing second term makes
    // neighbouring blocks differ, so data shifted by a full block would not pass as equal.
    for (qsizetype i = 0; i < whole.size(); ++i)
        whole[i] = char(i * 7 + i / 251);
    vextest::writeFile(path("a/whole.bin"), whole);
    ASSERT_TRUE(tool("objcopy", {"-I", "ihex", "-O", "binary", path("a/fw.hex"), path("fw.hex.bin")}));
    struct Case {
        const char *file;
        bool eraseOnLoad;
        qint64 moveTo;  // where the preview moves a binary file; -1 stays
        qint64 at;      // where the file's bytes land in the buffer
        const char *image;
    };
    const Case cases[] = {
        {"a/fw.hex", false, -1, 0x100, "fw.hex.bin"},
        {"a/fw.bin", true, 0x200, 0x200, "a/fw.bin"},
        {"a/whole.bin", false, -1, 0, "a/whole.bin"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TAtrium &state = open(writeSuite("a", "ATmega328P"));
        TAtriumBuffer &flash = state.Buffer(TAtriumArea::Flash);
        const qint32 size = state.AreaSize(TAtriumArea::Flash);
        // The whole flash gets 0x77, so every byte the file does not cover shows whether it was
        // kept or erased.
        state.BlockFill(TAtriumArea::Flash, 0, 0x77, size);
        flash.EraseOnLoad = c.eraseOnLoad;
        int previews = 0;
        // Takes the place of the preview dialog and acts on the very buffer the load goes on to
        // use. A row with a target address moves the data there before accepting, so the load must
        // take the buffer as it is after the preview and not as it was read.
        state.Dialogs.Preview = [&](const QString &, const QString &name, HexFileBuffer &buffer, int type, int kind) {
            ++previews;
            if (c.moveTo >= 0) {
                EXPECT_TRUE(TBinaryPreview(name, buffer, type, kind).Relocate(c.moveTo));
            }
            return true;
        };
        host->openAnswer = path(QLatin1String(c.file));
        state.btnLoadClick(TAtriumArea::Flash);
        EXPECT_EQ(previews, 1);

        const QByteArray image = vextest::readAll(path(QLatin1String(c.image)));
        QByteArray expected(size, c.eraseOnLoad ? char(0xFF) : char(0x77));
        // Replaces as many bytes as it inserts, so the expected buffer keeps the size of the
        // flash. For a/fw.bin that puts 0x40 bytes of 0x5A at 0x200 to 0x23F, with 0xFF all
        // around.
        expected.replace(c.at, image.size(), image);
        EXPECT_EQ(flash.Data, expected);
        EXPECT_EQ(flash.BinaryOffset, std::max<qint64>(c.moveTo, 0));
        EXPECT_EQ(flash.File, host->openAnswer);

        TZenoFrame &frame = *state.ProjectFrame;
        const TEditorControl pageTexts[] = {ectl::stFlashStatus,   ectl::stFlashSize,   ectl::stFlashFile,
                                            ectl::stFlashCRC,      ectl::stFlashFileType, ectl::stFlashMinAdd,
                                            ectl::stFlashMaxAdd};
        // Gathers the texts of the flash page together with the checksum and last-byte panels of
        // the suite. One comparison of the list then covers both places the user can see.
        const auto shown = [&] {
            QStringList texts;
            for (TEditorControl name : pageTexts)
                texts << frame.S(name).Text;
            return texts << flash.Panels[1] << flash.Panels[3];
        };
        const QStringList opened = shown();
        // This is a copy, because the fresh read below refills the page's own buffer and a
        // reference would just compare it with itself.
        const std::vector<quint8> pageBytes = frame.FFlashData.Buffer;
        EXPECT_EQ(frame.S(ectl::stFlashStatus).Text, "Loaded OK");

        // From here the same file is read from disk again, without the preview. The checksum
        // panels and the flash page are then refreshed by hand, and everything must match what
        // File Open left behind, a binary file's moved address included.
        ASSERT_TRUE(state.LoadBuffer(false, host->openAnswer, false, TAtriumArea::Flash, flash.Record));
        state.SetCheckSum(TAtriumArea::Flash);
        ASSERT_TRUE(frame.SetFlashDetails(host->openAnswer, false, false, false));
        EXPECT_EQ(flash.Data, expected);
        EXPECT_EQ(shown(), opened);
        EXPECT_TRUE(frame.FFlashData.Buffer == pageBytes);
        // The next pass writes and opens the same folder again, so the old window must be gone
        // first. Its preview function also refers to variables that end with this pass.
        suite.reset();
    }
}

TEST_F(AtriumTest, SavesAreWholeHexSplitHexOrBinaryAsTheToolsReadThem)
{
    TAtrium &state = open(writeSuite("a", "ATmega328P"));
    const qint32 page = state.Device()->FlashAlign;
    ASSERT_GT(page, 0);
    state.BlockFill(TAtriumArea::Flash, 0x20, 0x42, 0x30);
    // The first block ends at 0x4F and this one starts three whole pages later, at 0x50 + 3 *
    // page. That much blank space is what makes the split save below write two files.
    state.BlockFill(TAtriumArea::Flash, 0x20 + 0x30 + 3 * page, 0x24, 0x10);
    const QByteArray range = state.Buffer(TAtriumArea::Flash).Data.left(0x1000);

    host->saveAnswer = path("whole.hex");
    state.SaveBuffer(TAtriumArea::Flash, 0, false, 0, 0x1000);
    // The binary image begins at the lowest address found in the HEX file. It matches the range
    // from byte 0, although the data starts at 0x20, so an unsplit HEX save writes the blank bytes
    // as well.
    ASSERT_TRUE(tool("objcopy", {"-I", "ihex", "-O", "binary", "--gap-fill=0xff", path("whole.hex"), path("whole.bin")}));
    EXPECT_EQ(vextest::readAll(path("whole.bin")), range.left(0x1000));

    host->saveAnswer = path("plain.bin");
    state.SaveBuffer(TAtriumArea::Flash, 0x10, false, 0, 0x100);
    EXPECT_EQ(vextest::readAll(path("plain.bin")), range.mid(0x10, 0x100));

    host->saveAnswer = path("part.hex");
    // The last two arguments are the offset added to the addresses and the number of bytes saved.
    // The parts are numbered from 0, so with two blocks of data a third file must not appear.
    state.SaveBuffer(TAtriumArea::Flash, 0, true, 0x100, 0x1000);
    ASSERT_TRUE(QFile::exists(path("part_0.HEX")));
    ASSERT_TRUE(QFile::exists(path("part_1.HEX")));
    EXPECT_FALSE(QFile::exists(path("part_2.HEX")));
    const auto info = vextest::runTool("srec_info", {path("part_1.HEX"), "-intel"});
    ASSERT_TRUE(info);
    // The second part's address includes the offset of 0x100 on top of the block's place in the
    // buffer.
    const QString second = QString::number(0x100 + 0x20 + 0x30 + 3 * page, 16).toUpper();
    EXPECT_TRUE(QString::fromLatin1(*info).toUpper().contains(second)) << info->toStdString();
    // Both parts joined give the range's data at the device addresses plus the offset.
    ASSERT_TRUE(tool("srec_cat", {"(", path("part_0.HEX"), "-intel", path("part_1.HEX"), "-intel", ")", "-offset",
                                  "-0x100", "-fill", "0xFF", "0", "0x1000", "-o", path("joined.bin"), "-binary"}));
    EXPECT_EQ(vextest::readAll(path("joined.bin")), range);
}

// Save as... as the user meets it: the range dialog on its own defaults (a
// selection, the whole buffer, or Split ticked), and the files read back by
// srec_info and srec_cat hold each byte at its buffer address.
TEST_F(AtriumTest, SaveAsThroughTheRangeDialogsDefaultsKeepsEveryByteAtItsAddress)
{
    struct Case {
        const char *device;
        qint64 selStart, selCount; // no selection when the count is 0
        QStringList generate;      // srec_cat's data for a loaded file, else 0x42 at the selection
        bool split;
        QStringList files, ranges; // what srec_info shows of each file written
    };
    // The rows cover a selection, no selection and a split. In the second, 8192 bytes from
    // 0x08000000 end at 0x08001FFF, so the file spans the whole flash even though few bytes are
    // filled. In the third, each block of data gets its own file.
    const Case cases[] = {
        {"ATmega328P", 0x100, 0x100, {}, false, {"s.hex"}, {"0100 - 01FF"}},
        {"EnergyMicroTest", 0, 0, {}, false, {"s.hex"}, {"08000000 - 08001FFF"}},
        {"ATmega328P", 0, 0, {"-generate", "0x100", "0x300", "-constant", "0x11", "-generate", "0x4000", "0x4100",
                              "-constant", "0x22"},
         true, {"s_0.HEX", "s_1.HEX"}, {"0100 - 02FF", "4000 - 40FF"}},
    };
    int run = 0;
    for (const Case &c : cases) {
        const QString folder = QStringLiteral("save") + QString::number(run++);
        TAtrium &state = open(writeSuite(folder, c.device));
        // Makes the flash the active page before saving, since the range offered by the dialog
        // follows the active page.
        state.pcWizChange(dsctl::tsFlash);
        const qint64 base = state.Device()->FlashStartAddress;
        if (!c.generate.isEmpty()) {
            host->openAnswer = path(folder + QStringLiteral("/data.hex"));
            ASSERT_TRUE(tool("srec_cat", c.generate + QStringList{"-o", host->openAnswer, "-intel"}));
            state.btnLoadClick(TAtriumArea::Flash);
        } else {
            // Without a selection 0x40 bytes are still filled, so the saved area is not all blank.
            // The call below then sets a count of 0, which stands for no selection.
            state.BlockFill(TAtriumArea::Flash, qint32(c.selStart), 0x42, c.selCount ? qint32(c.selCount) : 0x40);
            state.SetSelection(TAtriumArea::Flash, c.selStart, c.selCount);
        }
        // Builds the real range dialog from the suite's request and takes its result with nothing
        // typed in. A wrong default for start, count or offset would therefore end up in the saved
        // file.
        state.Dialogs.RangeDialog = [&c](const TBlockFillRequest &request, TBlockFillResult &result) {
            TBlockFill dialog(request);
            if (c.split)
                dialog.ClickSplit(true);
            result = *dialog.Result();
            return true;
        };
        host->saveAnswer = path(folder + QStringLiteral("/s.hex"));
        state.btnSaveClick(TAtriumArea::Flash);

        // The brackets make srec_cat treat all the written files as one input, so the fill and the
        // offset that follow apply to the joined data and not just to the last file.
        QStringList joined{"("};
        for (int i = 0; i < c.files.size(); ++i) {
            const QString file = path(folder + u'/' + c.files[i]);
            const auto info = vextest::runTool("srec_info", {file, "-intel"});
            ASSERT_TRUE(info) << c.files[i].toStdString();
            EXPECT_TRUE(QString::fromLatin1(*info).contains(c.ranges[i])) << info->toStdString();
            joined << file << "-intel";
        }
        // Only the bytes the save covers: the whole area when nothing is selected.
        const QByteArray &data = state.Buffer(TAtriumArea::Flash).Data;
        const qint64 from = c.selCount ? c.selStart : 0;
        const qint64 count = c.selCount ? c.selCount : state.AreaSize(TAtriumArea::Flash);
        // The fill uses device addresses, so it has to come before the offset that moves the range
        // down to 0. For a flash at 0x8000000 with 0x2000 bytes saved, the fill ends before
        // 0x8002000 and the binary file comes out exactly 0x2000 bytes long.
        joined << ")" << "-fill" << "0xFF" << QString::number(base + from) << QString::number(base + from + count)
               << "-offset" << QString::number(-(base + from)) << "-o" << path(folder + QStringLiteral("/j.bin"))
               << "-binary";
        ASSERT_TRUE(tool("srec_cat", joined));
        EXPECT_EQ(vextest::readAll(path(folder + QStringLiteral("/j.bin"))), data.mid(from, count)) << c.device;
        suite.reset();
    }
}

TEST_F(AtriumTest, SplitPartsNeverOverlapAndHoldEveryDataByte)
{
    struct Case {
        QByteArray data;
        int page;
        QList<std::pair<qint32, qint32>> parts;
    };
    const QByteArray blank16(16, char(0xFF));
    // Parts are pairs of first and last position, both included. In the second row "cd" is at 50
    // and 51, and its part starts at 48, the page boundary below it. In the third, a gap of 8 is
    // shorter than a page, so both pieces stay in one part. Blank data gives no parts.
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
    // Fills positions 0 to 299, so the last byte that is not 0xFF is at 299, or 0x012B, as the
    // panel must show.
    state.BlockFill(TAtriumArea::Eeprom, 0, 0x5A, 300);
    state.SetCheckSum(TAtriumArea::Eeprom);
    vextest::writeFile(path("eeprom.bin"), state.Buffer(TAtriumArea::Eeprom).Data);
    // Adds up every byte of the area, blank ones included at 255 each, and keeps the low 16 bits.
    // The panel must cover the whole buffer in the same way, and not just the 300 filled bytes.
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
        QString userSigCaption = QStringLiteral("User Signature Row");
        int productionRows = 0;
    };
    // The rows go from pages shown to captions and extras. A row that leaves out the last two
    // values expects the usual user signature caption and no production rows.
    const Case cases[] = {
        {"ATmega328P", true, true, false, "Eeprom", false, false},
        {"ZM5101", true, true, false, "NVR", true, true, "SRAM"},
        {"W25Q128JV", true, false, false, "Eeprom", false, true},
        {"XmegaTest", true, false, false, "Eeprom", false, true},
        {"EnergyMicroTest", true, false, true, "Eeprom", false, true, "User Data Page", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device.toStdString());
        TAtrium &state = open(writeSuite(QString::fromLatin1(c.device), c.device));
        // Stops here if no real device was found for the project, because the page checks below
        // would then say nothing about the device the row names.
        ASSERT_NE(state.Device()->UniqueId, 0);
        EXPECT_EQ(state.C(dsctl::tsFlash).Visible, c.flash);
        EXPECT_EQ(state.C(dsctl::tsEeprom).Visible, c.eeprom);
        EXPECT_EQ(state.C(dsctl::tsUserSignatureRow).Visible, c.userSig);
        EXPECT_EQ(state.C(dsctl::tsEeprom).Caption, c.eepromCaption);
        EXPECT_EQ(state.C(dsctl::panNVR).Visible, c.nvr);
        EXPECT_EQ(state.C(dsctl::tsUserSignatureRow).Caption, c.userSigCaption);
        EXPECT_EQ(state.lvProductionSig.size(), c.productionRows);
        EXPECT_EQ(state.ProjectFrame->S(ectl::tsErase).Shown, c.erasePage);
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
    // Taken before the window opens, so a write during loading would be noticed as well as one
    // made by the calls below.
    const QByteArray before = sha256(vds);
    TAtrium &state = open(vds);
    EXPECT_TRUE(state.ReadOnly);
    EXPECT_TRUE(state.Caption.endsWith(" (Read Only)"));
    EXPECT_FALSE(state.C(dsctl::tsFirst).Enabled);
    // This and the next call would be recorded in the suite's file if it could be written. Here
    // they must leave the .VDS as it is and also make no work copy beside it.
    state.chReloadClick(TAtriumArea::Eeprom, false, true);
    state.SetBaseProject(path("a/Board.ZENO"));
    EXPECT_EQ(sha256(vds), before);
    EXPECT_FALSE(QFile::exists(path("a/Board.VD~")));
}

TEST_F(AtriumTest, AMissingVdsFallsBackToTheDefaultProject)
{
    const QString defaults = platform::privateTempFolder() + u'/' + DefaultDocuments::kDevelopment;
    // The fallback loads this document, so with it in place the missing file costs one message and
    // the window stays open.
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
    // The work copy moves to the new name along with the project. The base project is copied under
    // the suite's new name, so Board.ZENO becomes new.ZENO and both stored names point at the
    // copy.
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

// Saved as other/Other.VDS, the copy of the base project would replace
// other/Other.ZENO, another project's: the save asks first, naming it.
TEST_F(AtriumTest, SaveAsAsksBeforeItReplacesAnotherProjectsBaseProject)
{
    TAtrium &state = open(writeSuite("a", "ATmega328P"));
    QDir().mkpath(path("other"));
    // A different device makes the two base projects easy to tell apart: the file keeps this text
    // after No and names the ATmega328P after Yes.
    const QByteArray theirs = project("ATtiny85");
    vextest::writeFile(path("other/Other.ZENO"), theirs);
    host->saveAnswer = path("other/Other.VDS");
    notifier.queueAnswer(mrNo);
    // An empty result means that nothing was saved. The refusal has to stop the whole save, so no
    // .VDS may appear in the new folder either, and the project stays in folder a.
    EXPECT_EQ(state.SaveAs(), QString());
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text,
              "The file '" + path("other/Other.ZENO") + "' already exists.\nDo you want to replace it?");
    EXPECT_EQ(vextest::readAll(path("other/Other.ZENO")), theirs);
    EXPECT_FALSE(QFile::exists(path("other/Other.VDS")));
    EXPECT_EQ(state.ProjectFolder, path("a/"));

    notifier.queueAnswer(mrYes);
    EXPECT_EQ(state.SaveAs(), path("other/Other.VDS"));
    EXPECT_TRUE(vextest::readAll(path("other/Other.ZENO")).contains("Device Name=ATmega328P"));

    // Its own base project is saved over without a question.
    notifier.clear();
    EXPECT_EQ(state.SaveAs(), path("other/Other.VDS"));
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(AtriumTest, SaveFailsWhenTheWorkCopyIsGone)
{
    TAtrium &state = open(writeSuite("a", "ATmega328P"));
    state.Modified = true;
    // Save depends on the work copy, which holds the edits made so far. When it is gone the save
    // reports failure and the project stays marked as changed.
    ASSERT_TRUE(QFile::remove(state.WorkFile->FileName()));
    EXPECT_FALSE(state.Save());
    EXPECT_TRUE(state.Modified);
}

TEST_F(AtriumTest, EachWindowDeletesOnlyItsOwnTempFiles)
{
    TAtrium &first = open(writeSuite("a", "ATmega328P"));
    // The second window is a local, because open() would destroy the first one. Both share one
    // host and its data folder, so they stay apart just by having a temp folder each.
    TAtrium second(*host, writeSuite("b", "ATmega328P"));
    second.FormShow();
    ASSERT_NE(first.TempFolder(), second.TempFolder());
    EXPECT_TRUE(first.TempFolder().startsWith(host->data));
    // Every temp file is created for both windows before one of them closes. A file missing
    // afterwards was therefore deleted, and did not simply never exist.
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
    // Connected after the window has opened, so the count starts from zero for the reload below.
    QObject::connect(&state, &TAtrium::writeRequested, [&uploads](TAtriumArea area) {
        EXPECT_EQ(area, TAtriumArea::Flash);
        ++uploads;
    });
    ASSERT_TRUE(tool("srec_cat", {"-generate", "0", "0x10", "-constant", "0x02", "-o", path("a/fw.hex"), "-intel"}));
    QFile file(path("a/fw.hex"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The file was written twice within moments, and the two dates could be equal. Moving the date
    // a minute ahead makes the change certain to be seen. The file is opened first because Qt sets
    // file times on an open file.
    file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    file.close();
    state.SetTargetDetails(false, true);
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(state.Buffer(TAtriumArea::Flash).Data.left(0x10), QByteArray(0x10, 0x02));
    // The file has not changed since the last call. The recorded reload date must now match it, or
    // each check would load and upload the same data again.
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
