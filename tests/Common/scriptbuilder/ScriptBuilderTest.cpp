// The script builder's project state on real files: a private data folder,
// builder projects and base projects written by the tests, devices from the
// shipped library and two fixture devices made from it.
#include "Common/database/DataModule.h"
#include "Common/datamap/DataFrame.h"
#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"
#include "Common/scriptbuilder/ScriptBuilderTasks.h"
#include "platform/Notifier.h"
#include "platform/VXInifiles.h"
#include "support/ProductionTestDatabase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <unistd.h>

namespace {

// A host without dialogs. A test sets the answers in its fields before it calls the builder, and
// the builder's messages, recent entries and script requests collect in lists that the test
// compares afterwards.
class TestHost : public TScriptBuilderHost
{
public:
    // The fixture points this at the test's own temporary folder, so a Default.vsw the builder
    // looks for is one the test itself wrote there.
    QString Folder;
    // Borrowed from the test suite, which creates and deletes it; the host must not free it.
    const TDeviceList *Library = nullptr;
    QStringList Messages;
    // Used up from the front, one for each message shown. A test lists only the answers that
    // matter, such as mrNo to an overwrite question; once the list is empty every message is
    // answered with mrOk.
    QList<TModalResult> Answers;
    // An empty string plays the user cancelling the save dialog. The value stays in place between
    // calls, so a test that expects a cancel has to clear it first.
    QString SaveChoice;
    QStringList Recent;
    QStringList Opened;
    // Null except in the test that opens a database, which owns the object.
    Tdm *Dm = nullptr;

    QString DataFolder() const override { return Folder; }
    Tdm *DataModule() override { return Dm; }
    const TDeviceList *DeviceLibrary() const override { return Library; }
    TModalResult ShowMessage(const QString &text, TMsgDlgType, TMsgDlgButtons) override
    {
        Messages << text;
        return Answers.isEmpty() ? mrOk : Answers.takeFirst();
    }
    QString ChooseSaveFile(const QString &, const QString &, const QString &) override { return SaveChoice; }
    void AddMRUEntry(const QString &path) override { Recent << path; }
    void OpenScriptFile(const QString &path, bool test) override
    {
        // The flag is folded into the text as a suffix, so a single list comparison checks both
        // the path and the way it was opened.
        Opened << path + (test ? QStringLiteral(" test") : QString());
    }
};

QString shippedLibrary()
{
    // The path climbs out of the fixture folder to the data folder; cleanPath removes the ".."
    // parts so that paths built on it stay plain.
    return QDir::cleanPath(vextest::fixturePath(QStringLiteral("../../data/Lib")));
}

// A device of the shipped ATmega328P file made into another family.
void writeFixtureDevice(const QString &folder, const QString &name, int uniqueId, int microType, int subSet)
{
    // The shipped file is edited as text, so everything that is not replaced below, such as memory
    // sizes and signature, stays that of the ATmega328P.
    QString xml = QString::fromUtf8(vextest::readAll(shippedLibrary() + QStringLiteral("/ATmega328P.xml")));
    // The search texts must match the shipped file to the letter: a replace that finds nothing
    // changes nothing and reports no error. If the shipped XML is reformatted, the fixture device
    // silently stays an ATmega328P.
    xml.replace(QStringLiteral("<UniqueId>101</UniqueId>"), QStringLiteral("<UniqueId>%1</UniqueId>").arg(uniqueId));
    xml.replace(QStringLiteral("<DeviceName>ATmega328P</DeviceName>"), QStringLiteral("<DeviceName>%1</DeviceName>").arg(name));
    xml.replace(QStringLiteral("<MicroType>0</MicroType>"), QStringLiteral("<MicroType>%1</MicroType>").arg(microType));
    xml.replace(QStringLiteral("<SubSetAlgorithm>0</SubSetAlgorithm>"),
                QStringLiteral("<SubSetAlgorithm>%1</SubSetAlgorithm>").arg(subSet));
    // The file takes the device's name, as the shipped files do.
    vextest::writeFile(folder + QLatin1Char('/') + name + QStringLiteral(".xml"), xml.toUtf8());
}

// One device library serves the whole suite, while each test gets a fresh folder, host and
// builder. Tests write their files first and then create the builder through open(),
// openOnDevice() or make_unique; what reached the disk is checked with read().
class ScriptBuilderTest : public ::testing::Test
{
protected:
    // Runs once before the first test, because the library is only read by the tests and need not
    // be loaded for each one. Every device file has to be in the folder before LoadDevices reads
    // it at the end.
    static void SetUpTestSuite()
    {
        libraryDir = new QTemporaryDir;
        for (const char *name : {"ATmega328P", "ZM5101"})
            QFile::copy(shippedLibrary() + QLatin1Char('/') + name + QStringLiteral(".xml"),
                        libraryDir->filePath(name + QStringLiteral(".xml")));
        // The ids 901 to 903 keep the fixture devices apart from the original's 101, so all of
        // them can stand in one library.
        writeFixtureDevice(libraryDir->path(), QStringLiteral("FixJTAG"), 901, 9, 0);
        writeFixtureDevice(libraryDir->path(), QStringLiteral("FixEFM32"), 902, 18, 8);
        // An AVR whose 8 MHz oscillator keeps its calibration word at 0x1FFF.
        writeFixtureDevice(libraryDir->path(), QStringLiteral("FixOscCal"), 903, 0, 0);
        const QString oscCal = libraryDir->filePath(QStringLiteral("FixOscCal.xml"));
        QString xml = QString::fromUtf8(vextest::readAll(oscCal));
        // The pattern spans two lines with their exact tabs, so only an oscillator entry with both
        // the all-ones word and location 0 is changed. Location 8191 is 0x1FFF, from which the
        // calibration test expects byte addresses 0x3FFE and 0x3FFF.
        xml.replace(QStringLiteral("<OscCal>0xFFFFFFFF</OscCal>\n\t\t\t\t<Location>0</Location>"),
                    QStringLiteral("<OscCal>0x38A00000</OscCal>\n\t\t\t\t<Location>8191</Location>"));
        vextest::writeFile(oscCal, xml.toUtf8());
        library = new TDeviceList(nullptr, libraryDir->path(), true);
        library->LoadDevices(false);
    }
    static void TearDownTestSuite()
    {
        // The library goes before its folder, since deleting the QTemporaryDir also removes the
        // device files the library was loaded from.
        delete library;
        delete libraryDir;
    }

    ScriptBuilderTest()
    {
        // No builder is made here: opening happens in the test, after it has written the files and
        // set up the host's answers.
        host.Folder = folder.path();
        host.Library = library;
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    // A builder project of that content, opened.
    TScriptBuilder &open(const QString &name, const QByteArray &content = QByteArray())
    {
        // Empty content still creates the file. That matters, because a project that does not
        // exist takes the fallback to the default project instead of opening empty.
        vextest::writeFile(path(name), content);
        builder = std::make_unique<TScriptBuilder>(host);
        builder->Open(path(name));
        // The reference is good only until the next open(), openOnDevice() or assignment to
        // builder, which destroys this object. Tests that open several projects take a new
        // reference each time.
        return *builder;
    }

    QString read(const QString &file, const QString &section, const QString &key) const
    {
        return TVXIniFile(path(file)).ReadString(section, key, QStringLiteral("<none>"));
    }

    // A base project source on the device, with a first signature.
    QString writeBase(const QString &name, const QString &device)
    {
        const QString file = path(name + QStringLiteral(".ZENO"));
        // The signature is the number the device rules test later expects in FBaseSignatures[0].
        // The device name is the only part that varies.
        vextest::writeFile(file, QStringLiteral("[Project Header]\r\nFile Name=Base\r\nTarget Prog=Zeno\r\n"
                                                "[Target]\r\nDevice Name=%1\r\n[Signature1]\r\nEnabled=1\r\n"
                                                "Value=0x1E950F\r\n")
                                     .arg(device)
                                     .toUtf8());
        return file;
    }

    TScriptBuilder &openOnDevice(const QString &device)
    {
        // A builder project has no device of its own here; it gets one through the base project.
        // The names Base.ZENO and Dev.VSW are the same on every call, so a later call overwrites
        // the earlier pair.
        writeBase(QStringLiteral("Base"), device);
        return open(QStringLiteral("Dev.VSW"), "[Base Project]\r\nRelative Name=Base.ZENO\r\n");
    }

    // Shared by all tests of the suite: a test that changed the library would change the devices
    // the following tests see.
    static QTemporaryDir *libraryDir;
    static TDeviceList *library;
    QTemporaryDir folder;
    TestHost host;
    // Declared last so that it is destroyed first, while the host it refers to and the folder with
    // its files still exist.
    std::unique_ptr<TScriptBuilder> builder;
};

// Both stay null until SetUpTestSuite fills them; only then may a fixture object be constructed,
// as its constructor copies the library pointer.
QTemporaryDir *ScriptBuilderTest::libraryDir = nullptr;
TDeviceList *ScriptBuilderTest::library = nullptr;

TEST_F(ScriptBuilderTest, EmptyProjectLoadsDefaultsAndWritesThemWhereOtherReadersFindThem)
{
    // An empty file has no keys, so whatever the controls show from here on is a default.
    TScriptBuilder &b = open(QStringLiteral("Line.VSW"));
    EXPECT_TRUE(host.Messages.isEmpty()) << host.Messages.join(u'|').toStdString();
    EXPECT_FALSE(b.FReadOnly);
    QStringList ticked;
    // The pages are gathered in list order, so the comparison below checks the order of the tasks
    // as well as which ones are ticked.
    for (const TScriptTask &task : b.lbOptions)
        if (task.Checked)
            ticked << task.Page;
    EXPECT_EQ(ticked,
              (QStringList{sbctl::tsBase, sbctl::tsDatabase, sbctl::tsConnection, sbctl::tsCheckSignature,
                           sbctl::tsAutoProg}));
    EXPECT_TRUE(b.S(sbctl::tsAutoProg).Shown);
    EXPECT_FALSE(b.S(sbctl::tsChipErase).Shown);
    for (TBuilderControl name :
         {sbctl::chChipErase, sbctl::chBackupNVR, sbctl::chRestoreNVR, sbctl::chChipErase2, sbctl::chBackupNVR2,
          sbctl::chRestoreNVR2, sbctl::chEntireFlash, sbctl::chEntireEeprom, sbctl::chRunTargetReset,
          sbctl::chLogDiagnostics1, sbctl::chLogDiagnostics2, sbctl::chLogDiagnostics3, sbctl::chValidateDB,
          sbctl::radFlashRead, sbctl::radCalibrationByteWriteFlash, sbctl::radNone, sbctl::radProgByName1})
        EXPECT_TRUE(b.S(name).Checked) << name.Name;
    EXPECT_FALSE(b.S(sbctl::chFlashTest).Checked);
    EXPECT_EQ(b.S(sbctl::edMainTable).Text, "ProgStatus");
    EXPECT_EQ(b.S(sbctl::edFlashCRCField).Text, "ProgStatus.Flash_CRC");
    EXPECT_EQ(b.S(sbctl::coWaitStatus3).Text, "CONTINUE");
    EXPECT_EQ(b.S(sbctl::cbRepository).Text, "INC1");
    EXPECT_EQ(b.S(sbctl::coConnectMethod).ItemIndex, 0);
    // The project stores no notes, so these seven lines are the default text for that name.
    EXPECT_EQ(b.ReadNotes("OnRestoreScript").size(), 7);

    // Every control with a key writes its value; another ini reader finds
    // them under the names given, case kept.
    for (TBuilderControl name : b.Controls.names())
        if (!b.S(name).Section.isEmpty())
            b.edChange(name);
    // Radio buttons of a group share one key, so after the loop its value could depend on the
    // order of names(). Writing the ticked one last settles [AutoProg 1] Radio at the 0 expected
    // below.
    b.edChange(sbctl::radProgByName1);
    // Python's parser is set up to change nothing: optionxform=str keeps the case of keys, the raw
    // parser returns "%s" without interpolation, only "=" separates key and value, and utf-8-sig
    // skips a byte order mark. A key that is not found raises an error, which shows as a nonzero
    // exit code.
    const QString script = QStringLiteral(
        "import configparser,sys\n"
        "c=configparser.RawConfigParser(delimiters=('=',),strict=False)\n"
        "c.optionxform=str\n"
        "c.read(sys.argv[1],encoding='utf-8-sig')\n"
        "for s,k in [('Chip Erase','Backup NVR'),('Chip Erase 2','Restore NVR'),('Flash CRC','DB Field'),"
        "('Eeprom CRC','Entire Device'),('Chip Erase','Enable'),('Run Target','Reset'),('AutoProg 2','Log'),"
        "('Connection','Wait Status'),('Connection','Radio'),('Power Cycle 5','Wait Status'),"
        "('Calibration Byte','Field'),('Custom Console','Timeout'),('Serial Number','Repository'),"
        "('AutoProg 1','Radio'),('Connection','Prompt Barcode Format')]:\n"
        "  print(s+'/'+k+'='+c.get(s,k))\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, b.WorkCopyFile()});
    // Also false when python3 cannot be started; the test stops here because the checks below
    // would have no output to judge.
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // The script prints in the order of its own key list, so both lists must be changed together.
    // The split drops the empty piece after the last line break.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"Chip Erase/Backup NVR=1", "Chip Erase 2/Restore NVR=1", "Flash CRC/DB Field=ProgStatus.Flash_CRC",
                           "Eeprom CRC/Entire Device=1", "Chip Erase/Enable=1", "Run Target/Reset=1",
                           "AutoProg 2/Log=1", "Connection/Wait Status=WAITING", "Connection/Radio=0",
                           "Power Cycle 5/Wait Status=CONTINUE", "Calibration Byte/Field=Proginfo.Calibration_Byte",
                           "Custom Console/Timeout=10", "Serial Number/Repository=INC1", "AutoProg 1/Radio=0",
                           "Connection/Prompt Barcode Format=%s"}));
}

// Takes one control of each kind through a change and looks for the exact text in the work copy,
// before any Save.
TEST_F(ScriptBuilderTest, EachChangeWritesItsKeyAtOnce)
{
    TScriptBuilder &b = open(QStringLiteral("Line.VSW"));
    struct Row
    {
        TBuilderControl Control;
        // Changes only the entry in memory, as a user's input would; the edChange that follows in
        // the loop carries it to the file.
        std::function<void(TSettingEntry &)> Change;
        const char *Section;
        const char *Key;
        // The text as it stands in the file, which for many controls differs from the value on the
        // form.
        const char *Stored;
    };
    // What is stored is not always what is shown. A radio writes its number within the group, so
    // radSRAMRead gives 3. A 32-bit 0xFFFFFFFF is written as the signed -1. The connect method
    // stores a code and not its list index: entry 3 gives 12 and no selection gives 4. The barcode
    // range is padded to twelve hex digits, so 0xABCDEF becomes 0x000000ABCDEF.
    const Row rows[] = {
        {sbctl::coWaitStatus3, [](TSettingEntry &e) { e.Text = "PASSED"; }, "Power Cycle 3", "Wait Status", "PASSED"},
        {sbctl::chLogDiagnostics2, [](TSettingEntry &e) { e.Checked = false; }, "AutoProg 2", "Log", "0"},
        {sbctl::chFlashTest, [](TSettingEntry &e) { e.Checked = true; }, "AutoProg 1", "Flash Test", "1"},
        {sbctl::edAutoProgProjTargetRun, [](TSettingEntry &e) { e.Text = "RUNNER"; }, "Run Target", "Name", "RUNNER"},
        {sbctl::edInsertScript, [](TSettingEntry &e) { e.Text = "extra.vsf"; }, "Insert Script", "FileName",
         "extra.vsf"},
        {sbctl::radProgByDB2, [](TSettingEntry &e) { e.Checked = true; }, "AutoProg 2", "Radio", "1"},
        {sbctl::radGlobalProjectPrompt3, [](TSettingEntry &e) { e.Checked = true; }, "AutoProg 3", "Prompt For Project",
         "1"},
        {sbctl::radSRAMRead, [](TSettingEntry &e) { e.Checked = true; }, "Run Target", "Ignore Error Verify Flash",
         "3"},
        {sbctl::radProgBySig, [](TSettingEntry &e) { e.Checked = true; }, "AutoProg 1", "Base Proj Type", "1"},
        {sbctl::spRunInterval, [](TSettingEntry &e) { e.Value = 250; }, "Run Target", "DelayMS", "250"},
        {sbctl::heJTAGID, [](TSettingEntry &e) { e.Number = 0xFFFFFFFF; }, "Check JTAG ID", "Value", "-1"},
        {sbctl::coConnectMethod, [](TSettingEntry &e) { e.Select(3); }, "Connection", "Radio", "12"},
        {sbctl::coConnectMethod, [](TSettingEntry &e) { e.Select(-1); }, "Connection", "Radio", "4"},
        {sbctl::cbGlobalProjectTargetRun, [](TSettingEntry &e) { e.Select(2); }, "Run Target", "Global Project No",
         "2"},
        {sbctl::heBarcodeRangeTo, [](TSettingEntry &e) { e.Number = 0xABCDEF; }, "Connection",
         "Prompt Barcode Range To", "0x000000ABCDEF"},
        {sbctl::cbRepository, [](TSettingEntry &e) { e.SelectText("INC7"); }, "Serial Number", "Repository", "INC7"},
    };
    // The rows run in order on one builder, so a later row sees what earlier ones left; the two
    // connect method rows rely on this to end without a selection.
    for (const Row &row : rows) {
        row.Change(b.S(row.Control));
        b.edChange(row.Control);
        // On disk at once, not only in memory.
        EXPECT_EQ(read("Line.VS~", row.Section, row.Key), row.Stored) << row.Control.Name;
    }
    // Holds because the last connect method row selected -1; another row for that control after it
    // would change the result.
    EXPECT_EQ(b.S(sbctl::labWait).Shown, false);   // None waits for nothing
    // Typing into a picker's edit stores nothing.
    b.S(sbctl::edJoinTable).Text = "typed";
    // A picker's value comes from a choice, so edChange leaves the file alone and the key stays
    // missing; SetPickedValue is the call that sets and stores it.
    b.edChange(sbctl::edJoinTable);
    EXPECT_EQ(read("Line.VS~", "Connection", "SetFieldID Table"), "<none>");
    EXPECT_TRUE(b.SetPickedValue(sbctl::edJoinTable, "ProgStatus.Serial"));
    EXPECT_EQ(read("Line.VS~", "Connection", "SetFieldID Table"), "ProgStatus.Serial");
}

// First checks how odd stored values are read, then writes texts and lists that need care in a
// one-line format, saves, and reads them all back with a second builder.
TEST_F(ScriptBuilderTest, StoredValuesReadBack)
{
    // The values are at the edge of what each key takes: -1 is the signed form of 0xFFFFFFFF,
    // "true" is not a number, and the numbers 6, 3 and 9 fit no choice. They fall back
    // differently: the connect method to entry 0, the verify option to its default radio, and the
    // password option to no radio at all.
    TScriptBuilder &b = open(QStringLiteral("Line.VSW"),
                             "[Check JTAG ID]\r\nValue=-1\r\n[Chip Erase]\r\nEnable=true\r\nBackup NVR=0\r\n"
                             "[Connection]\r\nRadio=6\r\n[Lock Device]\r\nPassword Option=3\r\n"
                             "[Run Target]\r\nIgnore Error Verify Flash=9\r\n[Project Collection]\r\nRelative Name=\r\n"
                             "Name=/nowhere/else.znc\r\n");
    EXPECT_EQ(b.S(sbctl::heJTAGID).Number, 0xFFFFFFFF);
    EXPECT_EQ(b.S(sbctl::heJTAGID3).Number, 0xFFFFFFFF);
    EXPECT_TRUE(b.S(sbctl::chChipErase).Checked);    // "true" is no number: the default
    EXPECT_FALSE(b.S(sbctl::chBackupNVR).Checked);
    EXPECT_EQ(b.S(sbctl::coConnectMethod).ItemIndex, 0);
    for (TBuilderControl name :
         {sbctl::radLockPassword, sbctl::radLockPasswordViaDatabase, sbctl::radLockDeviceBinaryFile})
        EXPECT_FALSE(b.S(name).Checked) << name.Name;
    EXPECT_TRUE(b.S(sbctl::radFlashRead).Checked);
    // The relative name is empty and the full name leads to no file, so no collection is taken.
    EXPECT_TRUE(b.FBaseCollectionFile.isEmpty());

    // An ini value has one line, so the line break is stored as a backslash and an n. The blank
    // and the break at the end are dropped: "first\r\nsecond \n" becomes "first\nsecond" in that
    // escaped form.
    EXPECT_TRUE(b.SetSuccessMessage("first\r\nsecond \n"));
    EXPECT_EQ(read("Line.VS~", "Success Message", "Message"), "first\\nsecond");
    // The second command contains an equals sign, quotes, a comma and a blank, all of which have
    // to come back unchanged.
    EXPECT_TRUE(b.SetCustomCommands({"Wait State=PASS", "SETDB @Status=\"A, B\""}));
    EXPECT_TRUE(b.WriteNotes(sbctl::tsChipErase, {"one", "two"}));
    EXPECT_EQ(read("Line.VS~", "tsChipErase Notes", "Count"), "2");
    b.S(sbctl::chFlashTest).Checked = true;
    b.edChange(sbctl::chFlashTest);
    ASSERT_TRUE(b.Save());
    // After a Save the project equals its work copy byte for byte.
    EXPECT_EQ(vextest::readAll(path("Line.VSW")), vextest::readAll(path("Line.VS~")));

    // A new builder has none of the values in memory, so what it shows below was read from the
    // saved project.
    builder = std::make_unique<TScriptBuilder>(host);
    builder->Open(path("Line.VSW"));
    EXPECT_EQ(builder->S(sbctl::memScriptMessage).Text, "first\nsecond");
    EXPECT_EQ(builder->S(sbctl::memScript).Items, (QStringList{"Wait State=PASS", "SETDB @Status=\"A, B\""}));
    EXPECT_EQ(builder->ReadNotes(sbctl::tsChipErase), (QStringList{"one", "two"}));
    EXPECT_TRUE(builder->S(sbctl::chFlashTest).Checked);
    // The flash test has a key in each AutoProg section; ticking the first must not tick the other
    // two.
    EXPECT_FALSE(builder->S(sbctl::chFlashTest2).Checked);
    EXPECT_FALSE(builder->S(sbctl::chFlashTest3).Checked);
}

TEST_F(ScriptBuilderTest, CompanionsResolveRelativeFirstThenByFullName)
{
    // mkpath creates both levels, since the project goes into the outer folder and its base
    // project into the inner one.
    QDir(folder.path()).mkpath("moved/sub");
    writeBase(QStringLiteral("moved/sub/Base"), QStringLiteral("ATmega328P"));
    // The relative name counts from the project's own folder, so sub/Base.ZENO means
    // moved/sub/Base.ZENO. The full name leads nowhere, which proves that the relative one was
    // used.
    vextest::writeFile(path("moved/Line.VSW"), "[Base Project]\r\nRelative Name=sub/Base.ZENO\r\nName=/old/place/Base.ZENO\r\n");
    builder = std::make_unique<TScriptBuilder>(host);
    builder->Open(path("moved/Line.VSW"));
    EXPECT_EQ(builder->FBaseProjectFile, path("moved/sub/Base.ZENO"));
    // The device name comes out of the base project's content, so this shows that the file was
    // read and not merely located.
    EXPECT_EQ(builder->S(sbctl::edName).Text, "ATmega328P");

    // Moved without its companion: the full name still finds it.
    vextest::writeFile(path("Other.VSW"), QStringLiteral("[Base Project]\r\nRelative Name=gone/Base.ZENO\r\nName=%1\r\n")
                                              .arg(path("moved/sub/Base.ZENO"))
                                              .toUtf8());
    builder = std::make_unique<TScriptBuilder>(host);
    builder->Open(path("Other.VSW"));
    EXPECT_EQ(builder->FBaseProjectFile, path("moved/sub/Base.ZENO"));
    EXPECT_TRUE(host.Messages.isEmpty());

    // Neither: reported, loading goes on.
    vextest::writeFile(path("Lost.VSW"), "[Base Project]\r\nRelative Name=gone/Base.ZENO\r\nName=/gone/Base.ZENO\r\n");
    builder = std::make_unique<TScriptBuilder>(host);
    builder->Open(path("Lost.VSW"));
    // Exactly one message, and an ASSERT because the next line indexes the list.
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_TRUE(host.Messages[0].startsWith("Error - Cannot find the specified base project file - 'Base.ZENO'"));
    EXPECT_TRUE(builder->S(sbctl::edName).Text.isEmpty());

    // Save writes the relative names from the project's folder.
    ASSERT_TRUE(builder->SetPickedValue(sbctl::edTitle, "x"));
    // Set directly in the field, so no key has been written for it yet; the relative name read
    // below is worked out by Save.
    builder->FBaseProjectFile = path("moved/sub/Base.ZENO");
    ASSERT_TRUE(builder->Save());
    EXPECT_EQ(read("Lost.VSW", "Base Project", "Relative Name"), "moved/sub/Base.ZENO");
    EXPECT_EQ(read("Lost.VSW", "Map File", "Relative Name"), "");
}

TEST_F(ScriptBuilderTest, NamesKeepEverythingButTheExtension)
{
    // A decoy: if the name were cut at its first dot, a.b.VSW would become "a" and the builder
    // would work on this file's names.
    vextest::writeFile(path("a.VSW"), "[Title]\r\nDescription=short\r\n");
    TScriptBuilder &b = open(QStringLiteral("a.b.VSW"), "[Title]\r\nDescription=long\r\n");
    EXPECT_EQ(b.FProjectName, "a.b");
    EXPECT_EQ(b.S(sbctl::edTitle).Text, "long");

    // Save As "Motor.b.vsw" writes Motor.b.VSW, never over Motor.VSW.
    vextest::writeFile(path("Motor.VSW"), "[Title]\r\nDescription=motor\r\n");
    // The lower case extension is replaced by .VSW, while the ".b" before it belongs to the name
    // and has to stay.
    host.SaveChoice = path("Motor.b.vsw");
    EXPECT_EQ(b.SaveAs(), path("Motor.b.VSW"));
    EXPECT_EQ(read("Motor.VSW", "Title", "Description"), "motor");
    EXPECT_EQ(read("Motor.b.VSW", "Title", "Description"), "long");
    EXPECT_EQ(b.FProjectName, "Motor.b");
    // Save As moves the builder to the new name, so a work copy exists beside the new project too.
    EXPECT_TRUE(QFileInfo::exists(path("Motor.b.VS~")));
    // The whole list is compared: saving under a new name adds an entry, and opening a.b.VSW added
    // none.
    EXPECT_EQ(host.Recent, QStringList{path("Motor.b.VSW")});

    // Over an existing file only when the user says so.
    host.SaveChoice = path("Motor.VSW");
    // Declines the overwrite question. SaveAs then returns an empty path, the same result as a
    // cancelled dialog at the end of this test.
    host.Answers = {mrNo};
    EXPECT_TRUE(b.SaveAs().isEmpty());
    EXPECT_EQ(read("Motor.VSW", "Title", "Description"), "motor");
    host.Answers = {mrYes};
    EXPECT_EQ(b.SaveAs(), path("Motor.VSW"));
    EXPECT_EQ(read("Motor.VSW", "Title", "Description"), "long");
    host.SaveChoice.clear();
    EXPECT_TRUE(b.SaveAs().isEmpty());
}

// What a list says on load names the project the user opened, not the work
// copy it is read through.
TEST_F(ScriptBuilderTest, ADroppedVerifyIsToldOfTheProjectFile)
{
    platform::TestNotifier notifier;
    // Installed before open(), because the message is sent while the project loads.
    platform::ScopedNotifier scoped(notifier);
    // Key 4 names the database as the source of this write and key 7 asks for a verify. As only
    // file data can be verified, the two do not go together and the verify is dropped.
    open(QStringLiteral("dm.VSW"), "[Flash Write]\r\nWrite Count=1\r\n[Flash Write Param 0]\r\nEnabled=1\r\n"
                                   "0=Serial\r\n1=0x7F00\r\n2=LONG\r\n3=4\r\n4=Database\r\n5=Serial\r\n6=\r\n7=Verify\r\n");
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages().first().text,
              "In [Flash Write] of '" + path("dm.VSW") + "' only file data can be verified; the verify of Serial is "
                                                          "dropped.");
}

TEST_F(ScriptBuilderTest, ReadOnlyProjectOpensWithoutWorkCopyAndNeverChanges)
{
    const QByteArray content = "[Chip Erase]\r\nEnable=0\r\n";
    vextest::writeFile(path("Locked.VSW"), content);
    // Taking away the write permission is all that makes the project read only; nothing in its
    // content says so.
    QFile::setPermissions(path("Locked.VSW"), QFileDevice::ReadOwner);
    builder = std::make_unique<TScriptBuilder>(host);
    builder->Open(path("Locked.VSW"));
    TScriptBuilder &b = *builder;
    EXPECT_TRUE(b.FReadOnly);
    EXPECT_TRUE(b.FCaption.endsWith(" (Read Only)"));
    EXPECT_FALSE(QFileInfo::exists(path("Locked.VS~")));
    EXPECT_FALSE(b.S(sbctl::tsChipErase).Enabled);
    EXPECT_FALSE(b.S(sbctl::actBuild).Enabled);
    // The page is disabled, but each way of changing the project is still called directly, since
    // the file must stay the same even if a change gets past the form. Entry 12 of the task list
    // is Chip Erase.
    b.S(sbctl::chChipErase).Checked = true;
    b.edChange(sbctl::chChipErase);
    b.lbOptions[12].Checked = true;
    b.lbOptionsClickCheck(12);
    b.WriteNotes(sbctl::tsBase, {"note"});
    // Save of a read only project turns into Save As, and the empty choice cancels that.
    host.SaveChoice.clear();
    EXPECT_FALSE(b.Save());   // asks for a new name; cancelled
    EXPECT_EQ(vextest::readAll(path("Locked.VSW")), content);
    // The changes are ignored silently; a message for each one would fail here.
    EXPECT_TRUE(host.Messages.isEmpty()) << host.Messages.join(u'|').toStdString();
}

TEST_F(ScriptBuilderTest, MissingProjectFallsBackToTheDefault)
{
    // Lies in the host's data folder, which in these tests is also where the projects are.
    vextest::writeFile(path("Default.vsw"), "[Title]\r\nDescription=from default\r\n");
    builder = std::make_unique<TScriptBuilder>(host);
    builder->Open(path("Absent.VSW"));
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_EQ(host.Messages[0], "Failed to open specified file '" + path("Absent.VSW") + "', now creating a new project!");
    // After the fallback the builder works on the default project, not on an empty file under the
    // absent name. This is why the caption says Untitled and Save has to ask for a name.
    EXPECT_TRUE(builder->IsDefaultProject());
    EXPECT_EQ(builder->S(sbctl::edTitle).Text, "from default");
    EXPECT_TRUE(builder->FCaption.endsWith("Untitled"));

    // Save of the default asks for a name.
    host.SaveChoice = path("Named.VSW");
    EXPECT_TRUE(builder->Save());
    EXPECT_EQ(read("Named.VSW", "Title", "Description"), "from default");

    // Neither there: said, nothing open, nothing stored.
    QFile::remove(path("Default.vsw"));
    host.Messages.clear();
    builder = std::make_unique<TScriptBuilder>(host);
    builder->Open(path("Absent.VSW"));
    EXPECT_EQ(host.Messages.last(), "Failed to open default file!, now quitting!");
    EXPECT_FALSE(builder->FWorkFile);
    // Without a work file there is nowhere to store a change; the test passes this line by the
    // call simply returning.
    builder->edChange(sbctl::chChipErase);
}

TEST_F(ScriptBuilderTest, FailedSaveLeavesBothFilesAsTheyWere)
{
    TScriptBuilder &b = open(QStringLiteral("Line.VSW"), "[Title]\r\nDescription=old\r\n");
    // Long enough that both files go far past the 200 byte limit set below, so the writes are
    // certain to fail.
    b.S(sbctl::edTitle).Text = QString(4000, u'x');
    b.edChange(sbctl::edTitle);
    // Taken after the edit: the work copy already has the long title while the project still has
    // "old". Both states have to survive the failures.
    const QByteArray project = vextest::readAll(path("Line.VSW"));
    const QByteArray work = vextest::readAll(path("Line.VS~"));
    {
        // The limit applies to this block only, so the later Save can succeed.
        vextest::FileSizeLimit limit(200);
        EXPECT_FALSE(b.Save());
        ASSERT_FALSE(host.Messages.isEmpty());
        EXPECT_TRUE(host.Messages.last().startsWith("Failed to save " + path("Line.VSW")));
        // A change that cannot reach the work copy is said, not taken as stored.
        host.Messages.clear();
        b.S(sbctl::chFlush).Checked = true;
        b.edChange(sbctl::chFlush);
        ASSERT_EQ(host.Messages.size(), 1);
        EXPECT_TRUE(host.Messages[0].startsWith("Failed to write the work copy '" + path("Line.VS~")));
        // Puts the control back in step with the work copy, which never received the tick.
        b.S(sbctl::chFlush).Checked = false;
    }
    EXPECT_EQ(vextest::readAll(path("Line.VSW")), project);
    EXPECT_EQ(vextest::readAll(path("Line.VS~")), work);
    // A failed save must not count as saved, or the user could close the project and lose the
    // change.
    EXPECT_TRUE(b.DataChanged());

    // Root may write into any folder whatever its permissions, so the failure below would not
    // happen for that user.
    if (::geteuid() != 0) {
        // The files themselves stay writable; only creating, renaming or removing entries in the
        // folder is blocked. Save fails here too, with both files intact.
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(b.Save());
        // Given back before the last Save, which needs to write here, and so that the temporary
        // folder can be emptied at the end.
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(vextest::readAll(path("Line.VSW")), project);
        EXPECT_EQ(vextest::readAll(path("Line.VS~")), work);
    }
    EXPECT_TRUE(b.Save());
    EXPECT_FALSE(b.DataChanged());
    EXPECT_TRUE(b.S(sbctl::actBuild).Enabled);

    // The script opens only once it was generated.
    b.OpenScriptFile(false);
    // No Line.VSF exists yet, so the host is not asked to open anything.
    EXPECT_TRUE(host.Opened.isEmpty());
    vextest::writeFile(path("Line.VSF"), ";VSFHeader\r\n");
    b.OpenScriptFile(true);
    EXPECT_EQ(host.Opened, QStringList{path("Line.VSF") + " test"});
}

// The work copy holds what the project holds (a lock password among it): it
// may be read by whom the project may, no more and no less.
TEST_F(ScriptBuilderTest, WorkCopyIsSharedAsTheProjectIs)
{
    using P = QFileDevice;
    // One mode for the owner alone and one that everybody may read, so that neither too wide nor
    // too narrow a work copy passes.
    for (const QFileDevice::Permissions mode :
         {P::ReadOwner | P::WriteOwner, P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther}) {
        SCOPED_TRACE(int(mode));
        vextest::writeFile(path("Line.VSW"), QByteArray());
        ASSERT_TRUE(QFile::setPermissions(path("Line.VSW"), mode | P::ReadUser | P::WriteUser));
        builder = std::make_unique<TScriptBuilder>(host);
        builder->Open(path("Line.VSW"));
        builder->S(sbctl::heLockPassword).Text = "0x0011223344556677";
        builder->edChange(sbctl::heLockPassword);
        // Compared after a change was written, since rewriting a file can give it new permissions
        // even if the first copy had the right ones.
        EXPECT_EQ(QFile::permissions(path("Line.VS~")), QFile::permissions(path("Line.VSW")));
        // Ends the builder before the next round rewrites the project file under it.
        builder.reset();
    }
}

// Opens one base project after another on different devices and checks the ranges, shown controls
// and captions that follow from the device.
TEST_F(ScriptBuilderTest, DeviceRulesFollowTheFamily)
{
    struct Row
    {
        const char *Device;
        const char *Area;
        int FlashTo;
        int EepromFrom;
        int EepromTo;
        bool Jtag;
        bool Sigma;
        int EepromAreaType;
    };
    // The fixture devices share the ATmega328P's sizes, so the last addresses are the same: 32 KB
    // of flash ends at 32767 and 1 KB of EEPROM at 1023. What differs between the rows comes from
    // the micro type and subset alone.
    const Row rows[] = {
        {"ATmega328P", "Eeprom", 32767, 0, 1023, false, false, TDataFrame::atEeprom},
        {"FixJTAG", "Eeprom", 32767, 0, 1023, true, false, TDataFrame::atEeprom},
        {"FixEFM32", "User Data Page", 32767, 0, 1023, true, false, TDataFrame::atUserPage},
    };
    for (const Row &row : rows) {
        // Each round destroys the previous builder, so the reference is taken anew inside the
        // loop.
        TScriptBuilder &b = openOnDevice(row.Device);
        EXPECT_EQ(b.S(sbctl::edName).Text, row.Device);
        EXPECT_EQ(b.FEepromAreaName, row.Area) << row.Device;
        EXPECT_EQ(b.S(sbctl::heFlashTo).Number, row.FlashTo) << row.Device;
        EXPECT_EQ(b.S(sbctl::heEepromFrom).Number, row.EepromFrom) << row.Device;
        EXPECT_EQ(b.S(sbctl::heEepromTo).Number, row.EepromTo) << row.Device;
        EXPECT_EQ(b.S(sbctl::heJTAGID4).Shown, row.Jtag) << row.Device;
        EXPECT_EQ(b.S(sbctl::chBackupNVR).Shown, row.Sigma) << row.Device;
        EXPECT_EQ(b.DataFrame("dfPostEraseEepromWrite")->AreaType, row.EepromAreaType) << row.Device;
        // Captions that mention the second memory area are built from the device's name for it:
        // for FixEFM32 this one reads "Calculate User Data Page Checksum".
        EXPECT_EQ(b.lbOptions[47].Caption, QStringLiteral("Calculate ") + row.Area + " Checksum");
        EXPECT_EQ(b.FBaseSignatures[0], 0x1E950Fu);
        EXPECT_TRUE(b.S(sbctl::chCheckSignature).Enabled);
    }

    TScriptBuilder &zwave = openOnDevice("ZM5101");
    EXPECT_EQ(zwave.FEepromAreaName, "NVR");
    // Flash addresses start at 0, so the last one is FlashSize - 1; the range offered ends four
    // bytes before that.
    EXPECT_EQ(zwave.S(sbctl::heFlashTo).Number, zwave.FDevice->FlashSize - 5);
    // The NVR range starts at 16, not at 0 as the EEPROM does on the other devices, and ends at
    // 127, which makes 112 bytes.
    EXPECT_EQ(zwave.S(sbctl::heEepromFrom).Number, 16);
    EXPECT_EQ(zwave.S(sbctl::heEepromTo).Number, 127);
    EXPECT_TRUE(zwave.S(sbctl::chBackupNVR).Shown);
    EXPECT_TRUE(zwave.S(sbctl::chSigmaDebug).Shown);
    EXPECT_FALSE(zwave.S(sbctl::chFlashCRCValidate).Shown);
    EXPECT_FALSE(zwave.S(sbctl::heEepromValidate).Shown);
    EXPECT_EQ(zwave.lbOptions[47].Caption, "Calculate NVR Checksum");
    EXPECT_EQ(zwave.S(sbctl::tsEEPROMWrite).Caption, "NVR Write");
    EXPECT_EQ(zwave.S(sbctl::chEepromCRC).Caption, "Validate Target NVR Checksum");
    EXPECT_EQ(zwave.S(sbctl::labMergeMap).Caption, "Merge Map file with NVR and Flash Tasks click below:");

    // A device the library lacks empties the device panel.
    TScriptBuilder &unknown = openOnDevice("NoSuchChip");
    EXPECT_TRUE(unknown.S(sbctl::edName).Text.isEmpty());
    // Id 0 marks the empty device: FDevice still points to an object, so code that reads it needs
    // no null check in this case.
    EXPECT_EQ(unknown.FDevice->UniqueId, 0);
}

// Each task keeps its own caption, and so its own condition keys, and its
// own "Enable" section, whatever the device calls its second memory area.
TEST_F(ScriptBuilderTest, EveryTaskHasItsOwnCaptionAndKeysOnEveryDevice)
{
    for (const char *device : {"ATmega328P", "FixEFM32", "ZM5101"}) {
        SCOPED_TRACE(device);
        TScriptBuilder &b = openOnDevice(device);
        const std::span<const TScriptTaskDef> tasks = ScriptTasks();
        // The loop below uses one index for both lists, so different sizes have to stop the test
        // here.
        ASSERT_EQ(b.lbOptions.size(), qsizetype(tasks.size()));
        QSet<QString> captions;
        QSet<QString> sections;
        for (size_t i = 0; i < tasks.size(); ++i) {
            const TScriptTask &task = b.lbOptions[qsizetype(i)];
            // The caption is rebuilt from the task's definition and the area name, so a caption
            // left over from another device would show up as a difference.
            EXPECT_EQ(task.Caption, ScriptTaskCaption(tasks[i], b.FEepromAreaName)) << i;
            EXPECT_EQ(task.Page, tasks[i].Page) << i;
            // Conditions are stored under the caption, as in "Chip Erase.ParamCount". Two tasks
            // with the same caption would therefore read and overwrite each other's conditions.
            EXPECT_FALSE(captions.contains(task.Caption)) << "two tasks are listed as " << task.Caption.toStdString();
            EXPECT_FALSE(sections.contains(task.Page)) << QString(task.Page).toStdString();
            captions.insert(task.Caption);
            sections.insert(task.Page);
        }
        // These two neighbours have similar names: with NVR as the area, the first is "Final NVR
        // Read" and the second keeps its fixed text.
        EXPECT_EQ(b.lbOptions[43].Caption, QStringLiteral("Final ") + b.FEepromAreaName + QStringLiteral(" Read"));
        EXPECT_EQ(b.lbOptions[44].Caption, "Final Read From File");
    }
}

TEST_F(ScriptBuilderTest, AutoProgRules)
{
    TScriptBuilder &b = open(QStringLiteral("Line.VSW"));
    EXPECT_FALSE(b.S(sbctl::grBaseProject1).Shown);   // AutoProg off
    b.S(sbctl::chAutoProg1).Checked = true;
    b.edChange(sbctl::chAutoProg1);
    EXPECT_TRUE(b.S(sbctl::grBaseProject1).Shown);
    EXPECT_TRUE(b.S(sbctl::edAutoProgProj1).Enabled);

    b.S(sbctl::radProgByGlobal2).Checked = true;
    b.edChange(sbctl::radProgByGlobal2);
    // If the collection is asked for at run time, no project can be chosen from it beforehand. The
    // fixed choice is therefore disabled and the prompt for the project is ticked in its place.
    b.S(sbctl::radGlobalCollectionPrompt2).Checked = true;
    b.edChange(sbctl::radGlobalCollectionPrompt2);
    EXPECT_TRUE(b.S(sbctl::grGlobalCollection2).Shown);
    EXPECT_FALSE(b.S(sbctl::radGlobalProject2).Enabled);
    EXPECT_TRUE(b.S(sbctl::radGlobalProjectPrompt2).Checked);
    EXPECT_TRUE(b.S(sbctl::edProjectPromptMessage2).Shown);
    // The test never calls edChange for the project prompt, so this value was stored as a
    // consequence of the collection prompt.
    EXPECT_EQ(read("Line.VS~", "AutoProg 2", "Prompt For Project"), "1");
    EXPECT_FALSE(b.S(sbctl::radProgByName2).Enabled);   // AutoProg 2 off

    // Unticking Run Target unticks running the console during it.
    b.S(sbctl::chCustomConsole).Checked = true;
    b.edChange(sbctl::chCustomConsole);
    b.S(sbctl::chRunTarget).Checked = true;
    b.edChange(sbctl::chRunTarget);
    b.S(sbctl::chRunConsoleWhilstTargetRun).Checked = true;
    b.edChange(sbctl::chRunConsoleWhilstTargetRun);
    b.S(sbctl::chRunTarget).Checked = false;
    b.edChange(sbctl::chRunTarget);
    EXPECT_FALSE(b.S(sbctl::chRunConsoleWhilstTargetRun).Checked);
    // The option is cleared in the file as well as on the form; otherwise it would return at the
    // next load.
    EXPECT_EQ(read("Line.VS~", "Custom Console", "Target Run"), "0");

    // Ticking Chip Erase shows its page with the erase ticked.
    b.S(sbctl::chChipErase).Checked = false;
    b.edChange(sbctl::chChipErase);
    b.lbOptions[12].Checked = true;
    b.lbOptionsClickCheck(12);
    EXPECT_TRUE(b.S(sbctl::tsChipErase).Shown);
    EXPECT_TRUE(b.S(sbctl::chChipErase).Checked);
    // Two separate keys: the page's section says that the task is in the script, and "Chip Erase"
    // holds the erase option on that page.
    EXPECT_EQ(read("Line.VS~", "tsChipErase", "Enable"), "1");
    EXPECT_EQ(read("Line.VS~", "Chip Erase", "Enable"), "1");
}

TEST_F(ScriptBuilderTest, BarcodePreviewTakesOnlyTheConversionItsArgumentFits)
{
    TScriptBuilder &b = open(QStringLiteral("Line.VSW"));
    struct Row
    {
        const char *Format;
        const char *Sample;
        bool Trim;
        const char *Preview;   // null: refused
    };
    // One sample is the only argument, so a format may hold one conversion that suits it. "%4.4X"
    // takes 255 as a decimal number and gives 00FF, "ABC" is no decimal number and is refused for
    // "%X", and "%n" or a second "%d" is refused outright. With trimming, position 3 counted from
    // 1 and length 4 turn ABCDEFGH into CDEF.
    const Row rows[] = {
        {"SN%s", "1234", false, "SN1234"},
        {"%4.4X", "255", false, "00FF"},
        {"%X", "ABC", false, nullptr},
        {"%s", "ABCDEFGH", true, "CDEF"},
        {"%n%s", "1", false, nullptr},
        {"%d%d", "1", false, nullptr},
    };
    b.S(sbctl::spBarcodeFrom).Value = 3;
    b.S(sbctl::spBarcodeLength).Value = 4;
    for (const Row &row : rows) {
        b.S(sbctl::edPromptBarcodeFormat).Text = row.Format;
        b.S(sbctl::edSampleBarcode).Text = row.Sample;
        b.S(sbctl::chBarcodeTrim).Checked = row.Trim;
        // Filled before each call so that a refusal can be told from an empty preview: a refused
        // format must leave the old text standing.
        b.S(sbctl::edBarcodePreview).Text = "before";
        QString error;
        EXPECT_EQ(b.UpdateBarcodePreview(error), row.Preview != nullptr) << row.Format;
        EXPECT_EQ(b.S(sbctl::edBarcodePreview).Text, row.Preview ? row.Preview : "before") << row.Format;
    }
}

// The collection names its projects in upper case; the paths written take
// the file's own name.
TEST_F(ScriptBuilderTest, MovedBaseProjectIsFoundThroughTheCollection)
{
    QFile::copy(vextest::fixturePath("uploader/demo.ZNC"), path("demo.ZNC"));
    // The same name in the collection's upper case and in mixed case; the second finds the file
    // only if case is ignored in the search.
    for (const QString name : {"DEMO-FLASH", "Demo-Flash"}) {
        SCOPED_TRACE(name.toStdString());
        // Both spellings are removed so that only the file of this round exists; a leftover from
        // the first round could be found in its place.
        QFile::remove(path("DEMO-FLASH.ZENO"));
        QFile::remove(path("Demo-Flash.ZENO"));
        writeBase(name, "ATmega328P");
        host.Messages.clear();
        TScriptBuilder &b = open("Line.VSW", "[Project Collection]\r\nRelative Name=demo.ZNC\r\n"
                                             "[Base Project]\r\nRelative Name=old/DEMO-FLASH.ZENO\r\n"
                                             "Name=/gone/DEMO-FLASH.ZENO\r\n");
        const QString file = name + ".ZENO";
        EXPECT_EQ(b.FBaseCollectionFile, path("demo.ZNC"));
        // Neither stored name leads to a file, so this one was found beside the collection, and
        // its path has the spelling on the disk.
        EXPECT_EQ(b.FBaseProjectFile, path(file));
        ASSERT_EQ(host.Messages.size(), 1);
        EXPECT_EQ(host.Messages[0], "Warning - The realtive path of the base project '" + name
                                        + "' has been updated from:\n\nOriginal Relative file path: "
                                          "old/DEMO-FLASH.ZENO\nNew Relative Path: "
                                        + file);
        // Loading already corrects both names in the work copy, so the next load would find the
        // file without the search.
        EXPECT_EQ(read("Line.VS~", "Base Project", "Relative Name"), file);
        EXPECT_EQ(read("Line.VS~", "Base Project", "Name"), path(file));
        EXPECT_EQ(b.S(sbctl::edName).Text, "ATmega328P");
        EXPECT_TRUE(b.S(sbctl::sbtnOpenCollection).Enabled);
    }
}

TEST_F(ScriptBuilderTest, TaskConditionsKeepEveryValue)
{
    TScriptBuilder &b = open("Line.VSW");
    // A click selects the task whose conditions TabConditions holds; they are stored under and
    // loaded for that selection.
    b.lbOptionsClick(12);
    // Rows of different length: the first has a name and three conditions, the second a name and
    // one. Both have to return with exactly the values they had.
    b.TabConditions.Items = {{"Long", "ProgStatus.A = 1", "ProgStatus.B = 2", "ProgStatus.C = 3"},
                             {"Short", "ProgStatus.D = 4"}};
    ASSERT_TRUE(b.chOnlyExecuteClick(true));
    EXPECT_EQ(read("Line.VS~", "Tab Conditions", "Chip Erase.ParamCount"), "4");
    // The numbers are row and column, both from 0, so "Param 0.3" is the fourth value of the first
    // row.
    EXPECT_EQ(read("Line.VS~", "Tab Conditions", "Chip Erase.Param 0.3"), "ProgStatus.C = 3");
    EXPECT_EQ(read("Line.VS~", "Tab Conditions", "Chip Erase.Enabled"), "1");

    // A task without stored conditions has to empty the list; otherwise Chip Erase's conditions
    // would appear under this task and could be stored for it.
    b.lbOptionsClick(7);
    EXPECT_TRUE(b.TabConditions.Items.isEmpty());
    b.lbOptionsClick(12);
    EXPECT_TRUE(b.TabConditions.Ticked);
    EXPECT_EQ(b.TabConditions.Items,
              (QList<QStringList>{{"Long", "ProgStatus.A = 1", "ProgStatus.B = 2", "ProgStatus.C = 3"},
                                  {"Short", "ProgStatus.D = 4"}}));
}

TEST_F(ScriptBuilderTest, CheckListsLoadWithTheProjectAndStoreIntoItsWorkCopy)
{
    // Row 0 has ParamCount0 values, named "Param 0.0" and "Param 0.1"; Count gives the number of
    // rows.
    TScriptBuilder &b = open("Line.VSW", "[Check DB]\r\nEnabled=1\r\nCount=1\r\nParamCount0=2\r\nParam 0.0=SERIAL\r\n"
                                         "Param 0.1=Bad\r\n");
    EXPECT_TRUE(b.CheckDB.Ticked);
    EXPECT_EQ(b.CheckDB.Items, (QList<QStringList>{{"SERIAL", "Bad"}}));
    EXPECT_FALSE(b.FinalCheckDB.Ticked);
    // CopyText takes the selected row, so a row has to be selected first.
    b.CheckDB.Select(0);
    ASSERT_TRUE(b.FinalCheckDB.Paste(b.CheckDB.CopyText()));
    EXPECT_EQ(read("Line.VS~", "Final Check DB", "Param 0.1"), "Bad");
    // The copied row had two values but is stored with eight: pasting widens it to the full number
    // of columns of the list.
    EXPECT_EQ(read("Line.VS~", "Final Check DB", "ParamCount0"), "8");
    // The paste went into the work copy alone; the project gets it at the next Save.
    EXPECT_EQ(read("Line.VSW", "Final Check DB", "Count"), "<none>");
}


TEST_F(ScriptBuilderTest, NewDefaultProjectTakesTheDatabaseVersionDetails)
{
    vextest::ProductionTestDatabase database(vextest::DatabaseEngine::SQLite);
    SKIP_WITHOUT_DATABASE(database);
    Tdm dm;
    dm.ado.SetConnectionString(database.connectionString());
    // Rows that came with the database would compete with the two inserted below.
    dm.ado.Execute("DELETE FROM Version");
    dm.ado.Execute("INSERT INTO Version (VersionID, Description, Update_date) VALUES (1, 'First', '2023-01-02 00:00:00')");
    dm.ado.Execute("INSERT INTO Version (VersionID, Description, Update_date) VALUES (2, 'Second', '2024-05-06 07:08:09')");
    host.Dm = &dm;

    builder = std::make_unique<TScriptBuilder>(host);
    // An empty name asks for a new default project. No Default.vsw exists in the folder, yet
    // nothing is reported, unlike the fallback from a missing project.
    builder->Open(QString());
    ASSERT_TRUE(builder->IsDefaultProject());
    EXPECT_TRUE(host.Messages.isEmpty()) << host.Messages.join(u'|').toStdString();
    EXPECT_EQ(builder->S(sbctl::edDBVersionID).Text, "2");
    EXPECT_EQ(builder->S(sbctl::edDBDescription).Text, "Second");
    // The date is written with the month first and without its time: 2024-05-06 07:08:09 becomes
    // 05/06/2024.
    EXPECT_EQ(builder->S(sbctl::edDBDate).Text, "05/06/2024");
    const TVXIniFile work(builder->WorkCopyFile());
    EXPECT_EQ(work.ReadString("DB", "DB Version Id", "<none>"), "2");
    EXPECT_EQ(work.ReadString("DB", "DB Date", "<none>"), "05/06/2024");

    // A named project keeps what it stored; a database without the table says so.
    open(QStringLiteral("Line.VSW"), "[DB]\r\nDB Version Id=7\r\n");
    EXPECT_EQ(builder->S(sbctl::edDBVersionID).Text, "7");
    // Without the table the click can only report the failure; the version shown before, 7, must
    // not be cleared by it.
    dm.ado.Execute("DROP TABLE Version");
    builder->btnSetVersionClick();
    EXPECT_EQ(host.Messages.last(), "Failed to open Version table from interface database.");
    EXPECT_EQ(builder->S(sbctl::edDBVersionID).Text, "7");
}

TEST_F(ScriptBuilderTest, WritingTheCalibrationByteToFlashProposesTheOscillatorsWord)
{
    TScriptBuilder &b = openOnDevice(QStringLiteral("FixOscCal"));
    // The proposal further down is taken from the listed oscillator, so an empty list would make
    // the rest pointless.
    ASSERT_FALSE(b.S(sbctl::cbOscillatorFrequencies).Items.isEmpty());
    // Both addresses wait for the calibration byte to be read and written back.
    b.S(sbctl::radCalibrationByteWriteFlash).Checked = true;
    b.edChange(sbctl::radCalibrationByteWriteFlash);
    EXPECT_FALSE(b.S(sbctl::edOscCalAddress0).Enabled);
    EXPECT_FALSE(b.S(sbctl::edOscCalAddress1).Enabled);
    // Both options are needed: the byte has to be read before it can be written back, and the
    // addresses matter only if it is written back.
    for (TBuilderControl name : {sbctl::chReadCalibrationByte, sbctl::chWriteCalibBacktoDevice}) {
        b.S(name).Checked = true;
        b.edChange(name);
    }
    EXPECT_TRUE(b.S(sbctl::edOscCalAddress1).Enabled);
    // The entries are set one by one here, so the test unticks the old radio itself before it
    // ticks the other.
    b.S(sbctl::radCalibrationByteWriteFlash).Checked = false;
    b.S(sbctl::radCalibrationByteWriteEeprom).Checked = true;
    b.edChange(sbctl::radCalibrationByteWriteEeprom);
    b.S(sbctl::edOscCalAddress0).Number = 5;
    b.edChange(sbctl::edOscCalAddress0);
    EXPECT_EQ(b.S(sbctl::edOscCalAddress0).Number, 5) << "the EEPROM takes any address";

    b.S(sbctl::radCalibrationByteWriteEeprom).Checked = false;
    b.S(sbctl::radCalibrationByteWriteFlash).Checked = true;
    b.edChange(sbctl::radCalibrationByteWriteFlash);
    // The device gives the location as a word address and the flash is addressed in bytes, so
    // 0x1FFF is doubled to 0x3FFE, with 0x3FFF for the second byte. The 5 left over from the
    // EEPROM is replaced.
    EXPECT_EQ(b.S(sbctl::edOscCalAddress0).Number, 0x3FFE);
    EXPECT_EQ(b.S(sbctl::edOscCalAddress1).Number, 0x3FFF);
    EXPECT_TRUE(b.S(sbctl::edOscCalAddress1).Shown);
    // Stored as a decimal number: 0x3FFE is 16382. It is in the file without an edChange for the
    // address, so the proposal itself was stored.
    EXPECT_EQ(read("Dev.VS~", "Calibration Byte", "Write To"), "16382");
    EXPECT_EQ(read("Dev.VS~", "Calibration Byte", "Write To Flash"), "1");
}

// The shipped AVRs list their 8 MHz oscillator, whose calibration bytes
// are all set; a device whose first entry holds only zero bytes keeps the list.
TEST_F(ScriptBuilderTest, OscillatorsWithAnyNonZeroCalibrationByteAreListed)
{
    TScriptBuilder &avr = openOnDevice(QStringLiteral("ATmega328P"));
    EXPECT_EQ(avr.FDevice->OscCalInfo[0].OscCal, (std::array<quint8, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(avr.S(sbctl::cbOscillatorFrequencies).Items, QStringList{"8.000000 MHz"});
    TScriptBuilder &zwave = openOnDevice(QStringLiteral("ZM5101"));
    // No oscillator of this device has a calibration byte that is set, so the list stays empty.
    EXPECT_TRUE(zwave.S(sbctl::cbOscillatorFrequencies).Items.isEmpty());
}

} // namespace

namespace {

// Has no state of its own; the parameter is the database engine, and each test opens its own
// database from it.
class ScriptBuilderDefaultFieldsTest : public ::testing::TestWithParam<vextest::DatabaseEngine> {};

INSTANTIATE_TEST_SUITE_P(Engines, ScriptBuilderDefaultFieldsTest,
                         ::testing::Values(vextest::DatabaseEngine::SQLite, vextest::DatabaseEngine::PostgreSQL),
                         vextest::engineName);

// A field the builder offers as a default is a column of the shipped
// database, so a script compiled with it finds it when it runs.
TEST_P(ScriptBuilderDefaultFieldsTest, EveryDefaultFieldIsAColumnOfTheShippedDatabase)
{
    vextest::ProductionTestDatabase database(GetParam());
    SKIP_WITHOUT_DATABASE(database);
    Tdm dm;
    dm.ado.SetConnectionString(database.connectionString());
    // Built from the settings table alone, so the defaults are checked without a project or a
    // builder.
    const TBuilderControls controls{ScriptBuilderSettings()};
    // Takes a default that is wholly of the form table.column and leaves other texts, such as
    // CONTINUE, alone. "ProgStatus.Flash_CRC" gives the table ProgStatus and the column Flash_CRC.
    static const QRegularExpression field(QStringLiteral("^([A-Za-z_]+)\\.([A-Za-z_0-9]+)$"));
    int checked = 0;
    for (TBuilderControl name : controls.names()) {
        const QRegularExpressionMatch match = field.match(controls[name].Default);
        if (!match.hasMatch())
            continue;
        ++checked;
        // The condition is never true, so no rows are read, but the database still has to resolve
        // both names and reports an error for one it does not know.
        EXPECT_NO_THROW(dm.ado.Execute(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(match.captured(2), match.captured(1))))
            << name.Name << ": " << controls[name].Default.toStdString();
    }
    // Guards against an empty success: if the pattern or the defaults changed so that nothing
    // matched, the loop would check nothing and still pass.
    EXPECT_GE(checked, 3);
}

} // namespace
