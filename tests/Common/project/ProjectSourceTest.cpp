// Project sources written by hand, as older and current program versions
// left them, loaded headless with the shipped device library; saving them
// back and telling unsaved edits at close.
#include "ZenoFrameFixture.h"

#include "Common/devices/DeviceList.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using editortest::EditorFixture;

namespace {

// Takes the place of the save dialog. It notes each proposed name and hands back a preset answer;
// an empty one, the default, counts as cancelling.
class SaveChooser : public TProjectSaveChooser
{
public:
    QString InitialFolder() const override { return folder; }
    QString ChooseProjectFile(const QString &, const QString &, const QString &, const QString &proposed) override
    {
        offered << proposed;
        return answer;
    }
    QString folder;
    QString answer;
    QStringList offered;
};

// A project that loads without a message, although PsuVoltage and heIRLength lie outside what
// their boxes hold. Variants are made with replace(), which does nothing if the text is not found,
// so a change to a line here can quietly turn a variant back into this project.
const QByteArray kCurrent = "[Project Header]\r\n"
                            "Unique Id=BOARD\r\n"
                            "File Name=Board controller\r\n"
                            "Author=Jo Smith\r\n"
                            "Major Version=3\r\n"
                            "Target Prog=Tindle Series III/IV\r\n"
                            "Project Type=Standalone - Keypad Control\r\n"
                            "Comments=first batch\r\n"
                            "[History]\r\n"
                            "Vextools Version=2.4.1.0\r\n"
                            "[Target]\r\n"
                            "UniqueId=101\r\n"
                            "Device Name=ATmega328P\r\n"
                            "Device Version=1.0\r\n"
                            "[Communication Settings]\r\n"
                            "Baud Rate=57600\r\n"
                            "[Config Structure]\r\n"
                            "SPI Version=2\r\n"
                            "PsuVoltage=12.5\r\n"
                            "DataDelay=2.25\r\n"
                            "[JTAG]\r\n"
                            "ID=0\r\n"
                            "heIRLength=260\r\n"
                            "[Lock Device]\r\n"
                            "Operation=1\r\n"
                            "Password=0x0123456789ABCDEF\r\n"
                            "[Flash]\r\n"
                            "Radio=1\r\n"
                            "AutoRange=1\r\n"
                            "Prog From=0x100\r\n"
                            "Prog To=0x1FF\r\n"
                            "Erase Entire=0\r\n";

class ProjectSourceTest : public EditorFixture
{
protected:
    // Loads the folder that holds the shipped ATmega328P file, again for each test, so
    // expectations such as device id 101 and version 1.0 depend on that library.
    ProjectSourceTest()
        : library(nullptr, QFileInfo(editortest::shippedDevice(QStringLiteral("ATmega328P"))).path(), true)
    {
        library.LoadDevices(true);
    }

    // Each call builds a new frame and lets go of the one before, so calling it twice stands for
    // closing and reopening the editor. The library, version and chooser are set before Init and
    // FormShow, because those two calls load the project.
    void openProject(const QString &fileName)
    {
        frame = std::make_unique<TZenoFrame>();
        frame->FDeviceList = &library;
        frame->FProgramVersion = QStringLiteral("2.5.0.0");
        frame->FProjectSaveDialog = &chooser;
        frame->Init(fileName, false);
        frame->FormShow();
    }

    QString base(const QString &name) const { return folder.filePath(name); }
    // Drops the five characters of .ZENO, so Board.ZENO has the work copy Board.ZEN~.
    static QString workCopyName(const QString &source) { return source.left(source.size() - 5) + ".ZEN~"; }

    QStringList texts() const
    {
        QStringList all;
        for (const auto &message : notifier.messages())
            all << message.text;
        return all;
    }

    // What Python's ini reader finds under the keys asked for ("section/key").
    QJsonObject readWithConfigParser(const QString &path, const QStringList &keys)
    {
        QProcess python;
        // An independent reader for the ini files. Python tells section names apart by case, so
        // the script looks them up itself; strict=False lets repeated sections and keys pass, and
        // utf-8-sig skips a byte order mark. A key that is not there comes back as null, which Qt
        // reads as an empty string.
        const QString script = QStringLiteral(
            "import configparser, json, sys\n"
            "p = configparser.RawConfigParser(strict=False, interpolation=None)\n"
            "p.optionxform = str.lower\n"
            "p.read(sys.argv[1], encoding='utf-8-sig')\n"
            "out = {}\n"
            "for k in sys.argv[2:]:\n"
            "    s, o = k.split('/', 1)\n"
            "    sec = next((x for x in p.sections() if x.lower() == s.lower()), None)\n"
            "    out[k] = p.get(sec, o, fallback=None) if sec else None\n"
            "print(json.dumps(out))\n");
        python.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script, path} + keys);
        // A missing python3, a timeout and a script error all end up here. ADD_FAILURE marks the
        // test as failed but lets it run on, since a function that returns a value cannot use
        // ASSERT.
        if (!python.waitForFinished(60000) || python.exitCode() != 0) {
            ADD_FAILURE() << python.readAllStandardError().toStdString();
            return {};
        }
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }

    // The file without the stamps every save renews.
    static QByteArray withoutStamps(const QString &path)
    {
        // Two saves of the same content differ in these lines, so comparisons go through this
        // filter on both sides; the newline it adds at the end then cancels out.
        QByteArray kept;
        for (const QByteArray &line : vextest::readAll(path).split('\n'))
            if (!line.startsWith("Created=") && !line.startsWith("CreatedFloat="))
                kept += line + '\n';
        return kept;
    }

    TDeviceList library;
    SaveChooser chooser;
};

} // namespace

// Takes one project through loading, saving, reading again and saving once more. The second save
// must give the same bytes as the first apart from the stamps, or the file would drift with each
// save.
TEST_F(ProjectSourceTest, ACurrentProjectLoadsItsKeysAndRoundTripsThroughSave)
{
    const QString source = writeProject(QStringLiteral("Board"), kCurrent);
    openProject(source);
    EXPECT_TRUE(notifier.messages().isEmpty()) << texts().join("\n---\n").toStdString();
    ASSERT_TRUE(frame->FWorkFile);
    EXPECT_EQ(frame->FDevice->DeviceName, "ATmega328P");
    EXPECT_EQ(frame->S(ectl::edUniqueId).Text, "BOARD");
    EXPECT_EQ(frame->S(ectl::edAuthor).Text, "Jo Smith");
    EXPECT_EQ(frame->S(ectl::edComments).Text, "first batch");
    EXPECT_EQ(frame->S(ectl::spMajorVersion).Value, 3);
    EXPECT_EQ(frame->S(ectl::cbTargetProgrammer).Text, "Tindle Series III/IV");
    EXPECT_EQ(frame->S(ectl::cbProjectType).Text, "Standalone - Keypad Control");
    EXPECT_EQ(frame->S(ectl::spPsuVoltage).Value, 5.0) << "clamped to the box's range";
    EXPECT_EQ(frame->S(ectl::spSlowDataDelay).Value, 2.25);
    EXPECT_EQ(frame->S(ectl::heIRLength).Number, 4) << "the low eight bits of 260";
    EXPECT_EQ(frame->S(ectl::spPsuError).Value, 500) << "no maker's ini: the built-in default";
    EXPECT_TRUE(frame->S(ectl::radCustomFlash).Checked);
    // Both ends count: 0x1FF - 0x100 + 1 = 0x100.
    EXPECT_EQ(frame->S(ectl::heFlashCount).Number, 0x100);
    EXPECT_TRUE(frame->S(ectl::radFlashProgram).Checked);
    EXPECT_EQ(frame->S(ectl::cbLockDevice).ItemIndex, 1);
    EXPECT_TRUE(frame->S(ectl::heLockPassword).Enabled);
    EXPECT_TRUE(frame->FCaption.endsWith(source)) << frame->FCaption.toStdString();
    EXPECT_TRUE(frame->S(ectl::dtCreationDate).Value > 40000) << "a missing creation date shows now";
    EXPECT_FALSE(frame->FLoading);

    ASSERT_TRUE(frame->Save());
    // DataChanged compares the source with its work copy under the same base name, so it has to be
    // false straight after a save.
    EXPECT_FALSE(frame->DataChanged(base("Board")));
    const QByteArray first = withoutStamps(source);
    EXPECT_TRUE(first.contains("Password=0x0123456789ABCDEF")) << "the programmer needs it";
    EXPECT_TRUE(first.contains("Device Library Version=1.0"));

    ASSERT_TRUE(frame->ReadData(false));
    ASSERT_TRUE(frame->Save());
    EXPECT_EQ(withoutStamps(source), first);
    EXPECT_FALSE(frame->DataChanged(base("Board")));
    // The password has to stay in the file, but no message may show it.
    for (const QString &text : texts())
        EXPECT_FALSE(text.contains("0123456789ABCDEF"));
}

// The project carries version 1.9, old names for the programmer and project type, a decimal comma,
// and flash paths that lead nowhere. Loading has to translate what it shows and warn, while the
// upgrades go to the work copy and reach the source only with a save.
TEST_F(ProjectSourceTest, AnOldProjectIsUpgradedInTheWorkCopyWithItsWarnings)
{
    // A minimal Intel HEX file: two bytes, 01 and 02, at address 0, with the checksum 0x100 - (2 +
    // 1 + 2) = 0xFB. It lies in the project folder, where neither stored path points, and is found
    // there by its name.
    vextest::writeFile(base("moved.hex"), ":020000000102FB\r\n:00000001FF\r\n");
    const QString source = writeProject(QStringLiteral("Legacy"),
                                        "[Project Header]\r\n"
                                        "Unique Id=LEGACY\r\n"
                                        "Target Prog=Tindle\r\n"
                                        "Project Type=Standalone - Remote I/O Control\r\n"
                                        "[History]\r\n"
                                        "Vextools Version=1.9\r\n"
                                        "[Target]\r\n"
                                        "UniqueId=101\r\n"
                                        "Device Name=ATmega328P\r\n"
                                        "[Communication Settings]\r\n"
                                        "Baud Rate=19,200\r\n"
                                        "[Config Structure]\r\n"
                                        "Fast SPI=1\r\n"
                                        "TargetSenseOn=1,5\r\n"
                                        "[Flash]\r\n"
                                        "Radio=1\r\n"
                                        "Relative Path=gone/moved.hex\r\n"
                                        "File=/nowhere/moved.hex\r\n"
                                        "[EEPROM]\r\n"
                                        "MaxEepromWriteTime=20\r\n"
                                        "[Eeprom]\r\n"
                                        "Discard Leading=0\r\n");
    openProject(source);
    const QStringList shown = texts();
    ASSERT_GE(shown.size(), 2) << shown.join("\n---\n").toStdString();
    EXPECT_TRUE(shown[0].startsWith("Warning !\nThis project " + source + " was originally created using Vextools"));
    // value(0) gives an empty string when nothing matched, so the check below fails instead of the
    // test crashing.
    const QString relocated = shown.filter("was not found in the correct location").value(0);
    EXPECT_TRUE(relocated.startsWith("Warning - the specified Flash File 'moved.hex' was not found in the correct "
                                     "location.\n\nThe Flash File should be in one of the following locations:\n\n"
                                     "Relative file path: gone/moved.hex\nAbsolute file path: /nowhere/moved.hex"))
        << relocated.toStdString();
    EXPECT_EQ(frame->FFlashFileName, base("moved.hex"));
    EXPECT_TRUE(frame->FFlashFileValid);
    EXPECT_EQ(frame->S(ectl::cbTargetProgrammer).Text, "Tindle Series I/II");
    EXPECT_EQ(frame->S(ectl::cbProjectType).Text, "Standalone - Remote TTL Port I/O Control");
    EXPECT_EQ(frame->S(ectl::spTargetSenseOn).Value, 1.5) << "a decimal comma reads too";
    EXPECT_EQ(frame->S(ectl::spMaxEepromWriteTime).Value, 20);
    EXPECT_FALSE(frame->S(ectl::chEepromDiscardLeadingFF).Checked) << "Eeprom and EEPROM name one section";
    EXPECT_FALSE(frame->S(ectl::chReadJTAGID).Checked);

    // The work file is held in memory, so it is written out before Python reads it from disk.
    ASSERT_TRUE(frame->FWorkFile->UpdateFile());
    const QJsonObject work = readWithConfigParser(
        workCopyName(source), {"History/Vextools Version", "Project Header/Target Prog", "Project Header/Project Type",
                               "Communication Settings/Baud Rate", "JTAG/ID", "JTAG/ReadJTAGID", "Flash/File",
                               "Flash/Relative Path", "Config Structure/SPI Version", "Config Structure/Hardware SPI"});
    EXPECT_EQ(work["History/Vextools Version"].toString(), "2.5.0.0");
    EXPECT_EQ(work["Project Header/Target Prog"].toString(), "Tindle") << "read under its new name, not rewritten";
    EXPECT_EQ(work["Project Header/Project Type"].toString(), "Standalone - Remote I/O Control");
    EXPECT_EQ(work["Communication Settings/Baud Rate"].toString(), "19,200");
    EXPECT_EQ(work["JTAG/ID"].toString(), "0") << "the library's JTAG id";
    EXPECT_EQ(work["JTAG/ReadJTAGID"].toString(), "0");
    // The absolute path is corrected to where the file was found, while the relative path stays as
    // it was stored.
    EXPECT_EQ(work["Flash/File"].toString(), base("moved.hex"));
    EXPECT_EQ(work["Flash/Relative Path"].toString(), "gone/moved.hex");
    // The SPI upgrade goes together with the device showing the SPI tab, so the expected key and
    // message follow that state.
    const bool spiUpgrade = frame->S(ectl::tsSPISettings).Shown;
    EXPECT_EQ(work["Config Structure/SPI Version"].toString(), spiUpgrade ? "2" : QString());
    EXPECT_EQ(shown.filter("called 'Hardware SPI'").size(), spiUpgrade ? 1 : 0);
    EXPECT_FALSE(frame->DataChanged(base("Legacy"))) << "upgrades are no edit of the user's: the next save writes them";
}

// Neither the id 99999 nor the name is known, so loading stops before the memory sections and
// gives a single message. The name holds a quote, which is doubled inside the quoted text and left
// single in the list of details.
TEST_F(ProjectSourceTest, AProjectWhoseDeviceIsNotInTheLibraryStopsLoadingWithTheError)
{
    const QString source = writeProject(QStringLiteral("Orphan"),
                                        "[Project Header]\r\nUnique Id=ORPHAN\r\n[History]\r\nVextools Version=2.0\r\n"
                                        "[Target]\r\nUniqueId=99999\r\nDevice Name=AT'Gone\r\n"
                                        "[Flash]\r\nRelative Path=x.hex\r\nFile=/nowhere/x.hex\r\n");
    openProject(source);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text,
              "Operation:\tOpen Project\nProject name:\tORPHAN\n\nThe target device selected in this project "
              "'AT''Gone' was not found in the available libraries.\n\nDevice ID:\t\t99999\nDevice Name:\t\tAT'Gone"
              "\n\nPlease re-select a valid device, if your device is not available please contact Vextron.");
    EXPECT_EQ(frame->FDevice->UniqueId, 0);
    EXPECT_TRUE(frame->FFlashFileName.isEmpty()) << "the memory sections were not loaded";
    EXPECT_FALSE(frame->FLoading);
}

// With no [History] section the project counts as old. Nothing can be stored to say it was already
// reported, so the same warning has to come on the second load as well.
TEST_F(ProjectSourceTest, AReadOnlyOldProjectWarnsAtEveryLoadAndStoresNothing)
{
    const QByteArray content = "[Project Header]\r\nUnique Id=SHELF\r\n[Target]\r\nDevice Name=ATmega328P\r\n";
    const QString source = writeProject(QStringLiteral("Shelf"), content);
    ASSERT_TRUE(QFile::setPermissions(source, QFile::ReadOwner | QFile::ReadGroup));
    for (int load = 0; load < 2; ++load) {
        notifier.clear();
        openProject(source);
        ASSERT_FALSE(notifier.messages().isEmpty());
        EXPECT_TRUE(notifier.messages()[0].text.startsWith("Warning !\nThis project"));
        EXPECT_TRUE(texts().filter("temporary cache file").isEmpty());
    }
    EXPECT_TRUE(frame->FReadOnly);
    EXPECT_TRUE(frame->FCaption.endsWith(".ZENO (Read Only)"));
    EXPECT_FALSE(QFile::exists(workCopyName(source)));
    EXPECT_FALSE(frame->DataChanged(base("Shelf")));
    EXPECT_FALSE(frame->Save()) << "a read-only project saves as; the chooser was cancelled";
    EXPECT_EQ(vextest::readAll(source), content);
}

// An empty Unique Id marks a source the editor no longer reads. It reports that and loads the
// default project in wizard mode, without a file name.
TEST_F(ProjectSourceTest, AnEmptyUniqueIdLoadsTheDefaultProjectInstead)
{
    // Built only to learn the temporary folder, where the default project has to be in place
    // before openProject runs.
    const TZenoFrame probe;
    vextest::writeFile(probe.FTempFolder + "Default.ZENO", "[History]\r\nCreated=x\r\n");
    const QString source = writeProject(QStringLiteral("Ancient"), "[Project Header]\r\nUnique Id=\r\n");
    openProject(source);
    ASSERT_GE(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text,
              "This Project source file 'Ancient' was created with ZenoVexflash and is no longer supported.\n"
              "Please re-create the project source file.");
    EXPECT_EQ(frame->FProjectName, "Default");
    EXPECT_TRUE(frame->FWizardMode);
    EXPECT_TRUE(frame->FFileName.isEmpty());
    EXPECT_TRUE(frame->FCaption.endsWith("Untitled"));
    EXPECT_TRUE(frame->S(ectl::edUniqueId).Enabled);
    EXPECT_EQ(frame->FWorkFile->ReadString("Config Structure", "SPI Version", ""), "2");
}

// Each case rewrites the work copy on disk and compares it with the saved source. Section and key
// names match without regard to case and blank lines do not count, but values are compared letter
// for letter, spaces included.
TEST_F(ProjectSourceTest, ChangeDetectionComparesIniContent)
{
    const QString source = writeProject(QStringLiteral("Board"), kCurrent);
    openProject(source);
    // Saving first makes source and work copy equal, so each case differs only by its own edit.
    ASSERT_TRUE(frame->Save());
    const QString work = workCopyName(source);
    const QByteArray saved = vextest::readAll(work);
    struct {
        const char *what;
        QByteArray work;
        bool changed;
    } cases[] = {
        {"blank lines and the case of names", QByteArray(saved).replace("[Project Header]", "\r\n[PROJECT header]\r\n")
                                                  .replace("Author=", "AUTHOR="),
         false},
        {"the case of a value", QByteArray(saved).replace("Author=Jo Smith", "Author=jo smith"), true},
        {"spacing inside a value", QByteArray(saved).replace("Author=Jo Smith", "Author=Jo  Smith"), true},
        {"a key more", saved + "[Extra]\r\nKey=1\r\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        frame->FWorkFile.reset();   // the work copy on disk is the one compared
        vextest::writeFile(work, c.work);
        EXPECT_EQ(frame->DataChanged(base("Board")), c.changed);
    }
    QFile::remove(work);
    EXPECT_TRUE(frame->DataChanged(base("Board"))) << "a work copy that cannot be read counts as changed";
}

// A folder with the source's name makes the write fail. The work copy must survive byte for byte,
// and with it the unsaved edit, so that DataChanged still says there is something to save.
TEST_F(ProjectSourceTest, ASaveThatCannotBeWrittenKeepsEverythingAndTheEditorOpen)
{
    const QString source = writeProject(QStringLiteral("Board"), kCurrent);
    openProject(source);
    frame->S(ectl::spMinFirmwareVersion).SetValue(4.5);
    // The change handler is called by hand to complete the edit before the work copy is read as a
    // baseline.
    frame->spMinFirmwareVersionChange();
    const QString work = workCopyName(source);
    const QByteArray workBefore = vextest::readAll(work);
    // A folder stands where the source is written.
    ASSERT_TRUE(QFile::remove(source));
    ASSERT_TRUE(QDir().mkpath(source));
    notifier.clear();
    EXPECT_FALSE(frame->Save());
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith("Failed to save " + base("Board") + ".ZENO\n"));
    EXPECT_EQ(notifier.messages()[0].type, mtError);
    EXPECT_TRUE(QFileInfo(source).isDir());
    EXPECT_EQ(vextest::readAll(work), workBefore);
    EXPECT_TRUE(frame->DataChanged(base("Board")));

    notifier.clear();
    notifier.queueAnswer(mrYes);
    // Passed by reference: FormCloseQuery sets it to false to keep the editor open.
    bool canClose = true;
    frame->FormCloseQuery(canClose);
    EXPECT_FALSE(canClose) << "yes, then a failed save: the editor stays open";
    // First comes the question, answered with yes, then the error from the failed save.
    ASSERT_EQ(notifier.messages().size(), 2);
    EXPECT_EQ(notifier.messages()[0].text, "Operation:  Close Project Builder\nFile:  " + base("Board")
                                               + ".ZENO\n\nWarning: Changes have been made to this Project Builder "
                                                 "file.\nWould you like to save these changes back to your ZENO file "
                                                 "before quitting?");
    EXPECT_TRUE(frame->FClosing);
}

// The new Unique Id comes from the file name in capitals, Copy giving COPY, and the editor moves
// over to the new source and its work copy. The name default is refused even when written in lower
// case.
TEST_F(ProjectSourceTest, SaveAsWritesTheNewSourceAndReopensItThere)
{
    const QString source = writeProject(QStringLiteral("Board"), kCurrent);
    openProject(source);
    chooser.answer = base("Copy.ZENO");
    EXPECT_EQ(frame->SaveAs(), base("Copy.ZENO"));
    EXPECT_EQ(frame->FProjectName, "Copy");
    EXPECT_EQ(frame->FFileName, base("Copy.ZENO"));
    EXPECT_EQ(frame->S(ectl::edUniqueId).Text, "COPY");
    // Read through a new ini object, so the check sees the file and not the editor's memory.
    EXPECT_EQ(TVXIniFile(base("Copy.ZENO")).ReadString("Project Header", "Unique Id", ""), "COPY");
    EXPECT_TRUE(QFile::exists(base("Copy.ZEN~")));
    EXPECT_FALSE(frame->DataChanged(base("Copy")));

    notifier.clear();
    chooser.answer = base("default.zeno");
    EXPECT_TRUE(frame->SaveAs().isEmpty());
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, "Can't save project as the default, please try again!");
}

// The folder named in the answer does not exist, so the new source cannot be written. The id must
// then read as before in the editor, the work copy and the source, or a later Save would put COPY
// into the old file.
TEST_F(ProjectSourceTest, AFailedSaveAsLeavesTheOpenProjectAsItWas)
{
    const QString source = writeProject(QStringLiteral("Board"), kCurrent);
    openProject(source);
    chooser.answer = base("missing/Copy.ZENO");
    EXPECT_TRUE(frame->SaveAs().isEmpty());
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages()[0].text.startsWith("Failed to Save file to disk.\n"));
    EXPECT_EQ(frame->S(ectl::edUniqueId).Text, "BOARD");
    EXPECT_EQ(frame->FProjectName, "Board");
    // The work copy holds what the source holds.
    EXPECT_FALSE(frame->DataChanged(base("Board")));
    EXPECT_EQ(TVXIniFile(workCopyName(source)).ReadString("Project Header", "Unique Id", ""), "BOARD");

    // A later Save writes the old name into the old source.
    EXPECT_TRUE(frame->Save());
    EXPECT_EQ(TVXIniFile(source).ReadString("Project Header", "Unique Id", ""), "BOARD");
}

// The relative path is tried first, against the project's folder, then the absolute one. If both
// fail, the absolute path is the one named; if only a relative path is stored, it is named as
// completed with the folder. Without a relative path the absolute one is ignored, even if its file
// exists.
TEST_F(ProjectSourceTest, DataFilesResolveRelativeThenAbsoluteAgainstTheProjectFolder)
{
    vextest::writeFile(base("data/app.hex"), ":020000000102FB\r\n:00000001FF\r\n");
    const QString elsewhere = base("elsewhere/abs.hex");
    vextest::writeFile(elsewhere, ":020000000102FB\r\n:00000001FF\r\n");
    const struct {
        const char *what;
        const char *name;
        QByteArray flash;
        QString file;
        const char *message;
    } cases[] = {
        {"relative path under the project folder", "Demo", "Relative Path=data\\app.hex\r\n", base("data/app.hex"),
         nullptr},
        {"relative gone, absolute there", "Demo", "Relative Path=old/abs.hex\r\nFile=" + elsewhere.toUtf8() + "\r\n",
         elsewhere, nullptr},
        {"found nowhere in a named project", "Demo", "Relative Path=old/none.hex\r\nFile=/nowhere/none.hex\r\n",
         "/nowhere/none.hex", "Failed to find Flash File '/nowhere/none.hex'.\nPlease re-select!"},
        {"no relative path: no data file", "Demo", "File=" + elsewhere.toUtf8() + "\r\n", QString(), nullptr},
    };
    // Taken before the loads, since resolving relative paths by changing the process's folder
    // would disturb other code that depends on it.
    const QString current = QDir::currentPath();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        notifier.clear();
        // kCurrent already has a [Flash] section; the second one appended here is read as part of
        // it.
        const QString source = writeProject(QLatin1String(c.name),
                                            QByteArray(kCurrent).replace("Unique Id=BOARD", "Unique Id=DEMO")
                                                + "[Flash]\r\nRadio=1\r\n" + c.flash);
        openProject(source);
        EXPECT_EQ(frame->FFlashFileName, c.file);
        // Without a file name there is nothing to be valid; otherwise validity follows from
        // whether the file exists.
        EXPECT_EQ(frame->FFlashFileValid, c.file.isEmpty() ? false : QFile::exists(c.file));
        if (c.message)
            EXPECT_EQ(texts(), QStringList{QLatin1String(c.message)});
        else
            EXPECT_TRUE(notifier.messages().isEmpty()) << texts().join("\n").toStdString();
        EXPECT_EQ(QDir::currentPath(), current) << "the process's folder is never changed";
    }

    // Kept by its relative path alone, the missing file is still named.
    notifier.clear();
    openProject(writeProject(QStringLiteral("Demo"), QByteArray(kCurrent).replace("Unique Id=BOARD", "Unique Id=DEMO")
                                                         + "[Flash]\r\nRadio=1\r\nRelative Path=old/none.hex\r\n"));
    EXPECT_EQ(frame->FFlashFileName, base("old/none.hex"));
    EXPECT_FALSE(frame->FFlashFileValid);
    EXPECT_EQ(texts(), QStringList{"Failed to find Flash File '" + base("old/none.hex") + "'.\nPlease re-select!"});
}

// Values are layered: the project's own keys, then the maker's ini, then built-in defaults.
// PsuError is 300 from the ini where another test sees the built-in 500, and PsuStableTime, which
// the ini lacks, falls back to 200.
TEST_F(ProjectSourceTest, PowerDefaultsComeFromTheMakersIniFile)
{
    vextest::writeFile(base("Vextron.ini"), "[Config Structure]\r\nPsuError=300\r\nPowerDownTime=60\r\n"
                                            "[Zensys Target Settings]\r\nMax=26\r\n");
    // The project asks for 35 while the ini sets a maximum of 26, so the box has to show 26.
    const QString source = writeProject(QStringLiteral("Board"),
                                        kCurrent + "[Config Structure]\r\nZensysFlashPageWrite=35\r\n");
    // Built by hand instead of with openProject, because the program folder must be known before
    // Init. The ini lies in the folder above it.
    frame = std::make_unique<TZenoFrame>();
    frame->FDeviceList = &library;
    frame->FProgramFolder = base("bin");
    frame->Init(source, false);
    frame->FormShow();
    EXPECT_EQ(frame->S(ectl::spPsuError).Value, 300);
    EXPECT_EQ(frame->S(ectl::spPsuStableTime).Value, 200);
    EXPECT_EQ(frame->S(ectl::spPowerDownTime).Value, 60);
    EXPECT_EQ(frame->S(ectl::spDischargePowerDownTime).Value, 60) << "defaults to the power-down time loaded";
    EXPECT_EQ(frame->S(ectl::spZensysFlashPageTime).Value, 26) << "clamped to the maker's maximum";
    EXPECT_FALSE(TVXIniFile(base("Vextron.ini")).ValueExists("Config Structure", "PsuStableTime"))
        << "nothing is written into the maker's file";
}

// The project hides the fuse tab yet has its programming enabled, so fuses would be programmed
// from settings the user cannot see. Loading shows the tab again and turns the option back on in
// the work file.
TEST_F(ProjectSourceTest, AFuseSetThatProgramsWhileItsTaskIsHiddenIsShownAgainWithAWarning)
{
    const QString source = writeProject(QStringLiteral("Board"), kCurrent
                                            + "[Options]\r\nPre-Erase Fuse Settings=0\r\n"
                                              "[Pre Erase Fuses]\r\nEnabled=1\r\n");
    openProject(source);
    const QStringList warnings = texts().filter("possible problem with the Fuse Settings");
    ASSERT_EQ(warnings.size(), 1) << texts().join("\n---\n").toStdString();
    EXPECT_TRUE(warnings[0].startsWith("Warning, there is a possible problem with the Fuse Settings in this project.\n"
                                       "The 'Pre-Erase Fuses' tab is hidden in the 'Tasks' tab of the project.\n"));
    EXPECT_EQ(warnings[0].count("Pre-Erase Fuses"), 3);
    EXPECT_TRUE(frame->S(ectl::tsPreErase).Shown);
    EXPECT_TRUE(frame->FWorkFile->ReadBool("Options", "Pre-Erase Fuse Settings", false));
}

TEST_F(ProjectSourceTest, TheCloseQuestionAsksOnlyForUnsavedEditsAndHonoursEachAnswer)
{
    const QString source = writeProject(QStringLiteral("Board"), kCurrent);
    openProject(source);
    ASSERT_TRUE(frame->Save());
    notifier.clear();
    bool canClose = true;
    frame->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(notifier.messages().isEmpty()) << "nothing unsaved: no question";

    // Yes comes last because only that answer writes the source; until then the source keeps the
    // author from the first save, so the final comparison shows whether the edit got through.
    const struct {
        TModalResult answer;
        bool canClose;
        bool saved;
    } cases[] = {{mrNo, true, false}, {mrCancel, false, false}, {mrYes, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Each answer gets its own author text, so a save from an earlier round cannot be taken
        // for one of this round.
        frame->S(ectl::edAuthor).Text = QStringLiteral("Edited %1").arg(int(c.answer));
        // The text is also put into the work file, which is what the close check compares with the
        // source.
        frame->FWorkFile->WriteString("Project Header", "Author", frame->S(ectl::edAuthor).Text);
        notifier.clear();
        notifier.queueAnswer(c.answer);
        canClose = true;
        frame->FormCloseQuery(canClose);
        EXPECT_EQ(canClose, c.canClose);
        EXPECT_EQ(notifier.messages().size(), 1);
        EXPECT_EQ(TVXIniFile(source).ReadString("Project Header", "Author", "") == frame->S(ectl::edAuthor).Text, c.saved);
    }
}

TEST_F(ProjectSourceTest, SaveAsToAnElfNameExportsAndKeepsTheProject)
{
    const QString source = writeProject(QStringLiteral("Board"), kCurrent);
    openProject(source);
    notifier.clear();
    QString opened;
    frame->OnOpenFile = [&opened](const QString &name) { opened = name; };
    chooser.answer = base("image.elf");
    EXPECT_EQ(frame->SaveAs(), base("image.elf"));
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_TRUE(QFileInfo::exists(base("image.elf")));
    EXPECT_EQ(opened, base("image.elf")) << "the export opens in the host";
    EXPECT_EQ(frame->FFileName, source);
    EXPECT_EQ(frame->FProjectName, "Board");
}

// In quiet mode the text goes to FMessageOutput, which is opened and set before loading starts,
// and the notifier gets nothing. The moved file is still found and used.
TEST_F(ProjectSourceTest, QuietModeWritesTheRelocationWarningInsteadOfShowingIt)
{
    vextest::writeFile(base("moved.hex"), ":020000000102FB\r\n:00000001FF\r\n");
    const QString source = writeProject(QStringLiteral("Board"),
                                        kCurrent + "[Flash]\r\nRelative Path=gone/moved.hex\r\nFile=/x/moved.hex\r\n");
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    frame = std::make_unique<TZenoFrame>();
    frame->FDeviceList = &library;
    frame->FQuiet = true;
    frame->FMessageOutput = &output;
    frame->Init(source, false);
    frame->FormShow();
    EXPECT_TRUE(notifier.messages().isEmpty());
    EXPECT_TRUE(output.data().contains("Warning - the specified Flash File 'moved.hex' was not found"));
    EXPECT_EQ(frame->FFlashFileName, base("moved.hex"));
}

// The stored name is unknown but id 101 still finds the device, whose present name then replaces
// the old one in the work file. Stored version 0.9 against the library's 1.0 brings the warning.
TEST_F(ProjectSourceTest, TheDeviceIsFoundByItsIdWhenRenamedAndANewerLibraryIsReported)
{
    const QString source = writeProject(QStringLiteral("Board"),
                                        QByteArray(kCurrent)
                                            .replace("Device Name=ATmega328P", "Device Name=ATmega328-Old")
                                            .replace("Device Version=1.0", "Device Version=0.9"));
    openProject(source);
    EXPECT_EQ(frame->FDevice->DeviceName, "ATmega328P");
    EXPECT_EQ(frame->FWorkFile->ReadString("Target", "Device Name", ""), "ATmega328P");
    EXPECT_TRUE(frame->FLibraryChanged);
    ASSERT_EQ(notifier.messages().size(), 1);
    const auto &warning = notifier.messages()[0];
    EXPECT_EQ(warning.type, mtWarning);
    EXPECT_TRUE(warning.text.startsWith("Operation:\tOpen Project\nProject name:\tBOARD\n\nWarning the Target Device "
                                        "selected in this project was created using an older Device Library.\n\n"
                                        "Target Device:\tATmega328P\nDevice ID:\t101\nDevice Version:\t0.9\n\n"
                                        "The new library details for this device are as follows:\n"
                                        "Device Version:\t1.0\nLast update:\t"))
        << warning.text.toStdString();

    // A version-1 project warns of its age instead.
    notifier.clear();
    // Overwrites the same source with program version 1.2 and leaves the device version at 0.9.
    // The age warning takes the place of the library warning, so an old project does not bring
    // both.
    writeProject(QStringLiteral("Board"), QByteArray(kCurrent)
                                              .replace("Device Version=1.0", "Device Version=0.9")
                                              .replace("Vextools Version=2.4.1.0", "Vextools Version=1.2"));
    openProject(source);
    EXPECT_EQ(texts().filter("older Device Library").size(), 0);
    EXPECT_EQ(texts().filter("originally created using Vextools Version 1").size(), 1);
}
