// The Target Device and Atmel ELF File pages clicked through offscreen: the
// device picked in the library dialog, the signature and JTAG boxes, Copy
// Device Name, and an ELF file built by avr-gcc browsed into the project.
#include "mainprogram/projecteditor/ElfFilePage.h"
#include "mainprogram/projecteditor/TargetDevicePage.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"

#include "Common/devices/DeviceList.h"
#include "Common/forms/SelectDevice.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "Common/project/ZenoFrameFixture.h"
#include "components/widgets/CBPageControlEx.h"
#include "components/widgets/HexEdit.h"
#include "platform/Notifier.h"
#include "platform/VXInifiles.h"
#include "support/ShippedLibrary.h"
#include "support/ElfSamples.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include "EditorViewFixture.h"
#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QByteArray kProject = "[Project Header]\r\nUnique Id=DEVICE\r\nTarget Prog=Zeno3 MK2\r\n"
                            "[History]\r\nVextools Version=2.0.0.0\r\n";

class ElfChooser final : public TFuseFileChooser
{
public:
    QString ChooseFileToOpen(const QString &, const QString &, const QString &, const QString &) override
    {
        return Answer;
    }
    QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return {}; }
    QString Answer;
};

class DevicePagesTest : public EditorViewFixture
{
protected:
    static void SetUpTestSuite() { library = vextest::loadShippedLibrary(); }
    static void TearDownTestSuite() { library.reset(); }

    // A new editor state on file and a new window for its view, as opening
    // the project does; answersVoltage answers the voltage question of a
    // device change with none.
    void openState(const QString &file, bool answersVoltage = false)
    {
        host.reset();
        state = std::make_unique<TZenoFrame>();
        state->FDeviceList = library.get();
        if (answersVoltage)
            state->OnSelectVoltage = [](const TDevice &) { return 0; };
        state->Init(file, false);
        host = std::make_unique<QWidget>();
        host->resize(1000, 700);
    }

    void open(TEditorControl page)
    {
        const QString file = folder.filePath(QStringLiteral("Device.ZENO"));
        vextest::writeFile(file, kProject);
        openState(file);
        chooser = std::make_unique<TSelectDeviceChooser>(host.get());
        state->FDeviceChooser = chooser.get();
        state->FOpenDialog = &files;
        state->OnOpenFile = [this](const QString &name) { opened << name; };
        showView();
        showPage(page);
    }

    // Picks the device of that unique id in the library dialog once it opens.
    void pickInDialog(int uniqueId)
    {
        vextest::whenModalOpens([uniqueId](QWidget *) {
            TfSelectDevice *form = TfSelectDevice::Current();
            ASSERT_NE(form, nullptr);
            QTreeWidgetItem *item = form->ItemOf(uniqueId);
            ASSERT_NE(item, nullptr);
            form->tvDevices->setCurrentItem(item);
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        });
    }

    static std::unique_ptr<TDeviceList> library;
    ElfChooser files;
    QStringList opened;
    std::unique_ptr<TSelectDeviceChooser> chooser;
};

std::unique_ptr<TDeviceList> DevicePagesTest::library;

// The user's pick in the library dialog, by name.
class LibraryPick final : public TDeviceChooser
{
public:
    explicit LibraryPick(const TDeviceList &list) : m_list(list) {}
    bool ChooseDevice(TDeviceList &, const QString &, bool, int, qint64, TDevice &device) override
    {
        return m_list.FindDeviceByName(Name, &device);
    }
    QString Name;

private:
    const TDeviceList &m_list;
};

// What the window shows of a project: its pages, its tasks with their ticks
// and enables, and which controls show and with how many digits.
QStringList shownProject(const TfZenoFrame &view, const TZenoFrame &state)
{
    QStringList lines;
    for (int i = 0; i < view.pcWiz->count(); ++i)
        if (view.pcWiz->isTabVisible(i))
            lines << QStringLiteral("page ") + view.pcWiz->widget(i)->objectName();
    for (int i = 0; i < view.lbOptions->count(); ++i) {
        const QListWidgetItem *item = view.lbOptions->item(i);
        lines << QStringLiteral("task %1 %2 %3")
                     .arg(item->text(), item->checkState() == Qt::Checked ? "ticked" : "unticked",
                          item->flags() & Qt::ItemIsEnabled ? "enabled" : "disabled");
    }
    lines << QStringLiteral("flash checksum ") + state.S(ectl::stFlashCRC).Text;
    for (const TSettingDef &def : EditorControls()) {
        const TSettingEntry &entry = state.S(TEditorControl{def.Name});
        lines << QStringLiteral("%1 shown=%2 digits=%3").arg(QLatin1String(def.Name)).arg(entry.Shown).arg(entry.Digits);
    }
    return lines;
}

// A project of that type on that device, with more sections after.
QByteArray projectOn(const char *type, const QByteArray &device, const QByteArray &sections)
{
    return QByteArray("[Project Header]\r\nUnique Id=DEVICE\r\nTarget Prog=Zeno3 MK2\r\nProject Type=") + type
        + "\r\n[History]\r\nVextools Version=2.0.0.0\r\n[Target]\r\nDevice Name=" + device + "\r\n" + sections;
}

const char *const kProjectTypes[] = {"Standalone - Keypad Control", "Standalone - Remote TTL Port I/O Control",
                                     "Standalone - Autostart (Target Connect/Disconnect)", "Standalone - Target Run",
                                     "PC Control - Project ends in Programming Mode"};

TEST_F(DevicePagesTest, ADeviceChosenInTheWindowShowsWhatTheSavedProjectShowsWhenReopened)
{
    QStringList names;
    for (const QString &file : QDir(vextest::fixturePath("../../data/Lib")).entryList({"*.xml"}))
        names << QFileInfo(file).baseName();
    ASSERT_GE(names.size(), 6);
    LibraryPick pick(*library);
    vextest::writeFile(folder.filePath(QStringLiteral("firmware.hex")),
                       ":100000000C9434000C943E000C943E000C943E0082\r\n:00000001FF\r\n");
    for (const QString &from : {QStringLiteral("ATmega328P"), QStringLiteral("ZM5101"), QStringLiteral("W25Q64JV")})
        for (const QString &to : names) {
            if (from == to)
                continue;
            for (const char *type : kProjectTypes) {
                SCOPED_TRACE((from + " to " + to + ", " + type).toStdString());
                const QString file = folder.filePath(QStringLiteral("Change.ZENO"));
                QFile::remove(file);
                vextest::writeFile(file, projectOn(type, from.toLatin1(),
                                                   "[Options]\r\nELF File=1\r\nRetries=1\r\nSecurity Settings=1\r\n"
                                               "Post-Erase Fuse Settings=1\r\nLock Device=1\r\n"
                                               "[Flash]\r\nRadio=1\r\nRelative Path=firmware.hex\r\n"));
                openState(file, true);
                state->FDeviceChooser = &pick;
                showView();
                auto *page = qobject_cast<TTargetDevicePage *>(view->Page(ectl::tsTarget));
                ASSERT_TRUE(page);
                view->pcWiz->setCurrentWidget(page);
                pick.Name = to;
                messages.queueAnswer(mrYes);
                QTest::mouseClick(page->btnSelectDevice, Qt::LeftButton);
                ASSERT_EQ(state->FDevice->DeviceName, to);
                const QStringList chosen = shownProject(*view, *state);
                ASSERT_TRUE(state->Save());

                openState(file);
                showView();
                const QStringList reopened = shownProject(*view, *state);
                // Lines of one side only, so a failure names what differs.
                QStringList onlyChosen, onlyReopened;
                for (const QString &line : chosen)
                    if (!reopened.contains(line))
                        onlyChosen << line;
                for (const QString &line : reopened)
                    if (!chosen.contains(line))
                        onlyReopened << line;
                EXPECT_EQ(onlyChosen, onlyReopened);
            }
        }
}

TEST_F(DevicePagesTest, SelectDeviceFillsThePageAndTheSignatureBoxesStoreWhatIsTyped)
{
    open(ectl::tsTarget);
    auto *page = qobject_cast<TTargetDevicePage *>(view->Page(ectl::tsTarget));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->btnSelectDevice->toolTip(), "Select Device");
    pickInDialog(101);
    QTest::mouseClick(page->btnSelectDevice, Qt::LeftButton);
    EXPECT_EQ(find<QLineEdit>("edName")->text(), "ATmega328P");
    EXPECT_EQ(page->heSignature[0]->text(), "0x1E950F");
    EXPECT_EQ(stored("Target", "Device Name"), "ATmega328P");
    EXPECT_TRUE(host->updatesEnabled()) << "drawing resumes after the refresh";
    EXPECT_TRUE(messages.messages().isEmpty());

    // The EEPROM page size is the device page's to choose.
    auto *eepromPage = find<QComboBox>("cbEepromPage");
    ASSERT_TRUE(eepromPage->isEnabled());
    eepromPage->setCurrentIndex(eepromPage->findText("1"));
    emit eepromPage->activated(eepromPage->currentIndex());
    EXPECT_EQ(stored("Target", "EepromPageSize"), "1");

    // Copy Device Name puts the device code on the clipboard.
    QApplication::clipboard()->clear();
    vextest::showActive(host.get()); // the library dialog had the keyboard
    auto *name = find<QLineEdit>("edName");
    name->setFocus();
    ASSERT_TRUE(vextest::waitUntil([name] { return name->hasFocus(); }, 2000));
    QTest::keyClick(host->windowHandle(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "ATmega328P");

    // A second signature, typed and left, on a device whose signatures may be edited.
    state->FDevice->bAllowSignatureEdit = true;
    state->UpdateDevicePanel(false, false, false, false);
    view->Refresh();
    auto *second = find<QCheckBox>("chSignature2");
    ASSERT_TRUE(second->isEnabled());
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(stored("Signature2", "Enabled"), "1");
    ASSERT_TRUE(page->heSignature[1]->isEnabled());
    vextest::typeInto(page->heSignature[1], "0xFFFFFF");
    vextest::tabOut(page->heSignature[1]);
    EXPECT_EQ(stored("Signature2", "Value"), "0xFFFFFF");

    // The JTAG identity ends in 1 whatever is typed.
    state->S(ectl::panJTAG).Shown = true;
    view->Refresh();
    vextest::typeInto(page->heJTAGID, "0x4980203E");
    vextest::tabOut(page->heJTAGID);
    EXPECT_EQ(page->heJTAGID->text(), "0x4980203F");
    EXPECT_EQ(stored("JTAG", "ID"), QString::number(0x4980203F));
    vextest::saveSnapshot(host.get(), "DevicePages_Target");
}

TEST_F(DevicePagesTest, SignaturesStayLockedOnAReopenedProjectWhoseDeviceForbidsEditing)
{
    open(ectl::tsTarget);
    auto *page = qobject_cast<TTargetDevicePage *>(view->Page(ectl::tsTarget));
    ASSERT_TRUE(page);
    pickInDialog(101);
    QTest::mouseClick(page->btnSelectDevice, Qt::LeftButton);
    ASSERT_FALSE(state->FDevice->bAllowSignatureEdit);
    const auto expectLocked = [&](const char *when) {
        for (int n = 0; n < 3; ++n) {
            EXPECT_FALSE(page->heSignature[n]->isEnabled()) << when << " Signature " << n + 1;
            EXPECT_FALSE(page->sbtnSig[n]->isEnabled()) << when << " ... " << n + 1;
        }
        EXPECT_FALSE(find<QCheckBox>("chSignature1")->isEnabled()) << when;
    };
    expectLocked("after Select Device");

    state->Save();
    const QString file = state->FFileName;
    openState(file);
    showView();
    showPage(ectl::tsTarget);
    page = qobject_cast<TTargetDevicePage *>(view->Page(ectl::tsTarget));
    ASSERT_TRUE(page);
    expectLocked("after reopening");
    EXPECT_EQ(page->heSignature[0]->text(), "0x1E950F");
    EXPECT_EQ(stored("Signature1", "Value"), "0x1E950F");
}

TEST_F(DevicePagesTest, AfterADeviceChangeWithDefaultsTheOptionalTicksFollowTheirPages)
{
    open(ectl::tsTarget);
    auto *page = qobject_cast<TTargetDevicePage *>(view->Page(ectl::tsTarget));
    ASSERT_TRUE(page);
    pickInDialog(101);
    QTest::mouseClick(page->btnSelectDevice, Qt::LeftButton);
    pickInDialog(103);
    messages.queueAnswer(mrYes);
    QTest::mouseClick(page->btnSelectDevice, Qt::LeftButton);
    ASSERT_EQ(state->FDevice->DeviceName, "ATmega2560");
    EXPECT_EQ(messages.pendingAnswers(), 0) << "the change asked about the defaults";

    view->pcWiz->setCurrentWidget(view->Page(ectl::tsOptions));
    for (const char *task : {"ELF File", "Retries"}) {
        const QList<QListWidgetItem *> items = view->lbOptions->findItems(QLatin1String(task), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << task;
        EXPECT_EQ(items[0]->checkState(), Qt::Unchecked) << task << " ticked with its page hidden";
    }
    EXPECT_FALSE(view->pcWiz->isTabVisible(view->pcWiz->indexOf(view->Page(ectl::tsELFFile))));
    EXPECT_FALSE(view->pcWiz->isTabVisible(view->pcWiz->indexOf(view->Page(ectl::tsRetries))));
    EXPECT_EQ(stored("Options", "Retries"), "<missing>");
}

TEST_F(DevicePagesTest, BrowsingAFileThatIsNoElfFileSaysWhichAndWhy)
{
    open(ectl::tsELFFile);
    auto *page = qobject_cast<TElfFilePage *>(view->Page(ectl::tsELFFile));
    ASSERT_TRUE(page);
    files.Answer = folder.filePath(QStringLiteral("notes.txt"));
    vextest::writeFile(files.Answer, "not an executable\n");
    QTest::mouseClick(page->btnBrowse, Qt::LeftButton);
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_EQ(messages.messages()[0].text, "Error loading file " + files.Answer + "\nThe file is not an ELF file.");
}

TEST_F(DevicePagesTest, BrowsingAnElfFileSplitsItAndShowsTheFiles)
{
    if (!vextest::hasTool(QStringLiteral("avr-gcc")))
        GTEST_SKIP() << "the AVR toolchain is not installed (make deps)";
    open(ectl::tsELFFile);
    auto *page = qobject_cast<TElfFilePage *>(view->Page(ectl::tsELFFile));
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->btnExtract->isEnabled()) << "no ELF file yet";
    files.Answer = vextest::makeAvrExecutable(folder.path(), QStringLiteral("firmware.elf"), vextest::avrSampleSource());
    ASSERT_FALSE(files.Answer.isEmpty());

    pickInDialog(101); // the dialog opens filtered by the ELF file's signature
    QTest::mouseClick(page->btnBrowse, Qt::LeftButton);
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_TRUE(messages.messages()[0].text.contains("Device signature:\t0x1E950F"));
    EXPECT_EQ(state->FDevice->DeviceName, "ATmega328P");
    EXPECT_EQ(find<QLineEdit>("edELFSignature")->text(), "0x1E950F");
    EXPECT_EQ(find<QLineEdit>("edELFFuseValues")->text(), "0xE2,0xD9,0xFD");
    EXPECT_EQ(find<QLineEdit>("edELFFlashFile")->toolTip(), folder.filePath("firmware_Flash.hex"));
    EXPECT_TRUE(find<QLineEdit>("edELFFlashFile")->text().endsWith("firmware_Flash.hex"));
    EXPECT_TRUE(find<QLineEdit>("edELFFlashSize")->text().startsWith(" 0x"));
    EXPECT_TRUE(page->btnViewFlashFile->isVisible() && page->btnExtract->isEnabled());
    vextest::saveSnapshot(host.get(), "DevicePages_ElfFile");

    QTest::mouseClick(page->btnViewFlashFile, Qt::LeftButton);
    QTest::mouseClick(page->btnViewEEPROMFile, Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{folder.filePath("firmware_Flash.hex"), folder.filePath("firmware_Eeprom.hex")}));

    QTest::mouseClick(page->btnClear, Qt::LeftButton);
    EXPECT_TRUE(find<QLineEdit>("edELFFile")->text().isEmpty());
    EXPECT_FALSE(page->btnViewFlashFile->isVisible());
    EXPECT_EQ(stored("ELF File", "Signature"), "0x1E950F");
}

} // namespace

TEST_F(DevicePagesTest, ADeviceWithoutEepromClearsTheEepromOperationSaysSoAndTheProjectCompiles)
{
    const QString file = folder.filePath(QStringLiteral("NoEeprom.ZENO"));
    vextest::writeFile(folder.filePath(QStringLiteral("firmware.hex")),
                       ":100000000C9434000C943E000C943E000C943E0082\r\n:00000001FF\r\n");
    vextest::writeFile(folder.filePath(QStringLiteral("data.hex")), ":0100000055AA\r\n:00000001FF\r\n");
    for (const TModalResult answer : {mrYes, mrNo}) {
        SCOPED_TRACE(int(answer));
        vextest::writeFile(file, projectOn("Standalone - Keypad Control", "ATmega328P", "[Options]\r\nELF File=1\r\n"
                                            "Security Settings=1\r\n[Flash]\r\nRadio=1\r\n"
                                            "Relative Path=firmware.hex\r\n[EEPROM]\r\nRadio=1\r\nRelative Path=data.hex\r\n"));
        openState(file, true);
        LibraryPick pick(*library);
        state->FDeviceChooser = &pick;
        showView();
        ASSERT_TRUE(state->S(ectl::tsEeprom).Shown);
        // The previous device's fuse rows, kept in the project.
        ASSERT_FALSE(state->fFuseLockBytes->Rows().isEmpty());
        state->fFuseLockBytes->AddFuseItems(true, QString());
        auto *page = qobject_cast<TTargetDevicePage *>(view->Page(ectl::tsTarget));
        ASSERT_TRUE(page);
        view->pcWiz->setCurrentWidget(page);
        messages.clear();
        pick.Name = QStringLiteral("W25Q64JV");
        messages.queueAnswer(answer);
        QTest::mouseClick(page->btnSelectDevice, Qt::LeftButton);
        ASSERT_EQ(state->FDevice->DeviceName, "W25Q64JV");
        ASSERT_FALSE(messages.messages().isEmpty());
        const QString asked = messages.messages()[0].text;
        EXPECT_TRUE(asked.contains("- EEPROM operation (now 'None')")) << asked.toStdString();
        EXPECT_TRUE(asked.contains("- ELF File task")) << asked.toStdString();
        EXPECT_EQ(stored("EEPROM", "Radio"), "0");
        EXPECT_EQ(stored("Options", "ELF File"), "0");
        EXPECT_FALSE(view->pcWiz->isTabVisible(view->pcWiz->indexOf(view->Page(ectl::tsEeprom))));

        // The fuse section holds the new device's rows only.
        const TFuseFrame &fuses = *state->fFuseLockBytes;
        QStringList keys;
        TVXIniFile(file).ReadSection(fuses.FSection, keys);
        const qsizetype items = std::count_if(keys.begin(), keys.end(), [](const QString &key) {
            return key.startsWith("Item ") && key.endsWith(" Value");
        });
        if (answer == mrYes) {
            EXPECT_EQ(items, fuses.Rows().size());
        }

        messages.clear();
        QString report;
        state->OnBuildReport = [&report](const QString &text) { report = text; };
        EXPECT_TRUE(state->actSaveAndCompileExecute())
            << (messages.messages().isEmpty() ? std::string() : messages.messages().last().text.toStdString());
    }
}
