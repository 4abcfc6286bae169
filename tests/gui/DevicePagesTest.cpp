// The Target Device and Atmel ELF File pages clicked through offscreen: the
// device picked in the library dialog, the signature and JTAG boxes, Copy
// Device Name, and an ELF file built by avr-gcc browsed into the project.
#include "mainprogram/projecteditor/ElfFilePage.h"
#include "mainprogram/projecteditor/TargetDevicePage.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"

#include "Common/devices/DeviceList.h"
#include "Common/files/PRJReader.h"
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

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtEndian>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <functional>

namespace {

// The text ends with a line break inside [Config Structure], so whatever open() appends has to
// begin with a section header of its own; bare keys would land in that section.
const QByteArray kProject = "[Project Header]\r\nUnique Id=DEVICE\r\nTarget Prog=Zeno3 MK2\r\n"
                            "[History]\r\nVextools Version=2.0.0.0\r\n[Config Structure]\r\nSPI Version=2\r\n";

// Takes the place of the file dialog, so a click on Browse gets its file name at once and does not
// block. Answer must be set before the click, because the name is asked for while the click is
// being handled; until then it is an empty string.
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

// The editor state holds raw pointers to the library, the device chooser and the file chooser. The
// fixture therefore owns those it hands over in open(); a test that passes a local LibraryPick
// instead must make no further device pick once that local is gone.
class DevicePagesTest : public EditorViewFixture
{
protected:
    // Loaded once and lent to the state of every test by raw pointer, so it may be released only
    // after the last test of the suite.
    static void SetUpTestSuite() { library = vextest::loadShippedLibrary(); }
    static void TearDownTestSuite() { library.reset(); }

    // A new editor state on file and a new window for its view, as opening
    // the project does; answersVoltage answers the voltage question of a
    // device change with none.
    void openState(const QString &file, bool answersVoltage = false)
    {
        // The window goes before the state is replaced, since the view inside it works on that
        // state. After this call the pointers to the old view and its pages are stale, so tests
        // call showView() and look their pages up again.
        host.reset();
        state = std::make_unique<TZenoFrame>();
        // Set ahead of Init, which reads a project that may name a device from this list.
        state->FDeviceList = library.get();
        // The handler belongs to the state and goes with it, so each call that leads to a device
        // change must ask for it again. Calls that just reopen a saved project leave it out.
        if (answersVoltage)
            state->OnSelectVoltage = [](const TDevice &) { return 0; };
        // The second argument is the suite flag, which the oscillator test passes both ways; false
        // opens the project in the editor.
        state->Init(file, false);
        host = std::make_unique<QWidget>();
        // One fixed size gives each window the same layout, so snapshots and the texts of two
        // windows can be compared.
        host->resize(1000, 700);
    }

    // A project without a device, with more sections after.
    void open(TEditorControl page, const QByteArray &sections = {})
    {
        const QString file = folder.filePath(QStringLiteral("Device.ZENO"));
        vextest::writeFile(file, kProject + sections);
        openState(file);
        // Created after openState(), because its parent is the window that openState() has just
        // made. A later openState() makes a state without these choosers and without OnOpenFile,
        // so such a state is good for looking at pages but not for picking or browsing.
        chooser = std::make_unique<TSelectDeviceChooser>(host.get());
        state->FDeviceChooser = chooser.get();
        state->FOpenDialog = &files;
        // Files the pages want to open are noted in click order instead of being launched, and a
        // test compares the list.
        state->OnOpenFile = [this](const QString &name) { opened << name; };
        showView();
        showPage(page);
    }

    // Picks the device of that unique id in the library dialog once it opens.
    void pickInDialog(int uniqueId)
    {
        // Call this before the click that opens the dialog: the click does not return until the
        // dialog closes, so the pick has to be waiting already. The id is captured by value, since
        // this function has returned by the time the callback runs.
        vextest::whenModalOpens([uniqueId](QWidget *) {
            TfSelectDevice *form = TfSelectDevice::Current();
            ASSERT_NE(form, nullptr);
            QTreeWidgetItem *item = form->ItemOf(uniqueId);
            ASSERT_NE(item, nullptr);
            form->tvDevices->setCurrentItem(item);
            // OK closes the dialog, which lets the click that opened it return to the test.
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
    // Ignores the caller's list and filters, looks Name up in the list given at construction and
    // returns the result of that lookup as the user's answer.
    bool ChooseDevice(TDeviceList &, const QString &, bool, int, qint64, TDevice &device) override
    {
        return m_list.FindDeviceByName(Name, &device);
    }
    QString Name;

private:
    // Held by reference, so the list has to outlive the pick. The suite's static library does.
    const TDeviceList &m_list;
};

// Picks the named device with "Select Device..." on the Target Device page.
void selectInWindow(TfZenoFrame &view, LibraryPick &pick, const QString &name)
{
    auto *page = qobject_cast<TTargetDevicePage *>(view.Page(ectl::tsTarget));
    // A failed ASSERT leaves this helper but not the test that called it, which is why the callers
    // compare the device name straight after the call.
    ASSERT_TRUE(page);
    view.pcWiz->setCurrentWidget(page);
    // Set before the click, because ChooseDevice reads it while the click is being handled.
    pick.Name = name;
    QTest::mouseClick(page->btnSelectDevice, Qt::LeftButton);
}

// A name shortened to its widget's width stands whole in its tool tip.
QString unelided(const QString &text, const QString &toolTip)
{
    // U+2026 is the ellipsis put in place of the cut part. A text without it is taken as it
    // stands; one with it gives way to the tool tip, so two windows that cut a path at different
    // places still yield the same line.
    return text.contains(QChar(0x2026)) ? toolTip : text;
}

// Every widget under the page, named by its path of object names (or class
// and place where it has none): hidden, or enabled with what it shows.
QStringList shownWidgets(QWidget *page)
{
    QStringList lines;
    // A std::function, because the lambda calls itself by name for each child. Lines come out
    // depth first, a parent ahead of its children, and the page itself gets no line.
    const std::function<void(QWidget *, const QString &)> walk = [&](QWidget *widget, const QString &path) {
        // Counts the child widgets of one parent, named ones included, while layouts and other
        // plain objects are passed over. An unnamed QLabel that is the third child widget becomes
        // "QLabel#2".
        int place = 0;
        for (QObject *object : widget->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (!child)
                continue;
            const QString name = child->objectName().isEmpty()
                ? QStringLiteral("%1#%2").arg(QLatin1String(child->metaObject()->className())).arg(place)
                : child->objectName();
            ++place;
            const QString at = path + QLatin1Char('/') + name;
            // Asks whether the child would show if the page did. Plain isVisible() would be false
            // for everything on a page that is not in front. A hidden widget gets one line and its
            // children none, so differences beneath it do not count.
            if (!child->isVisibleTo(page)) {
                lines << at + QStringLiteral(" hidden");
                continue;
            }
            QString shows = child->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled");
            // The first cast that fits decides, so a class has to be tested before its base: with
            // QAbstractSpinBox ahead of QDoubleSpinBox the range would be lost from the line. A
            // widget that fits none of the casts is described by its enabled state alone.
            if (auto *button = qobject_cast<QAbstractButton *>(child))
                shows += QStringLiteral(" '%1'%2").arg(button->text(), button->isCheckable()
                                                          ? (button->isChecked() ? " checked" : " unchecked")
                                                          : "");
            else if (auto *edit = qobject_cast<QLineEdit *>(child))
                shows += QStringLiteral(" '%1'").arg(unelided(edit->text(), edit->toolTip()));
            else if (auto *label = qobject_cast<QLabel *>(child))
                shows += QStringLiteral(" '%1'").arg(unelided(label->text(), label->toolTip()));
            else if (auto *spin = qobject_cast<QDoubleSpinBox *>(child))
                shows += QStringLiteral(" '%1' in %2..%3").arg(spin->text()).arg(spin->minimum()).arg(spin->maximum());
            else if (auto *spin = qobject_cast<QAbstractSpinBox *>(child))
                shows += QStringLiteral(" '%1'").arg(spin->text());
            else if (auto *combo = qobject_cast<QComboBox *>(child)) {
                QStringList items;
                for (int i = 0; i < combo->count(); ++i)
                    items << combo->itemText(i);
                shows += QStringLiteral(" '%1' of [%2]").arg(combo->currentText(), items.join(u'|'));
            } else if (auto *list = qobject_cast<QListWidget *>(child)) {
                QStringList items;
                // A ticked item gets a plus sign after its text, so an item "Retries" with its
                // tick reads "Retries+".
                for (int i = 0; i < list->count(); ++i)
                    items << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "");
                shows += QStringLiteral(" [%1]").arg(items.join(u'|'));
            } else if (auto *tree = qobject_cast<QTreeWidget *>(child)) {
                QStringList items;
                // The iterator visits nested items as well, so the whole tree is flattened into
                // one list; the depth of an item is not recorded.
                for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                    QStringList columns;
                    for (int c = 0; c < (*it)->columnCount(); ++c)
                        columns << (*it)->text(c);
                    items << columns.join(u',');
                }
                shows += QStringLiteral(" [%1]").arg(items.join(u'|'));
            } else if (auto *tabs = qobject_cast<QTabWidget *>(child)) {
                QStringList captions;
                // A disabled tab is marked with a minus sign. The pages behind the front tab are
                // hidden by the tab widget, so the walk lists them as hidden and their captions
                // here are what is known of them.
                for (int i = 0; i < tabs->count(); ++i)
                    captions << tabs->tabText(i) + (tabs->isTabEnabled(i) ? "" : "-");
                shows += QStringLiteral(" [%1]").arg(captions.join(u'|'));
            }
            lines << at + shows;
            // Descends into composite widgets too, so the line edit inside a spin box or an
            // editable combo box gets a line of its own.
            walk(child, at);
        }
    };
    walk(page, page->objectName());
    return lines;
}

// What the window shows of a project: its pages, its tasks with their ticks
// and enables, which controls show and with how many digits, and every
// widget of every visible page: shown, enabled, checked, text and list items.
QStringList shownProject(const TfZenoFrame &view, const TZenoFrame &state)
{
    QStringList lines;
    for (int i = 0; i < view.pcWiz->count(); ++i) {
        // A hidden page is left out with all its widgets. If it shows on one side of a comparison,
        // its "page" line and everything under it turn up as differences.
        if (!view.pcWiz->isTabVisible(i))
            continue;
        QWidget *page = view.pcWiz->widget(i);
        lines << QStringLiteral("page ") + page->objectName();
        lines << shownWidgets(page);
    }
    for (int i = 0; i < view.lbOptions->count(); ++i) {
        const QListWidgetItem *item = view.lbOptions->item(i);
        lines << QStringLiteral("task %1 %2 %3")
                     .arg(item->text(), item->checkState() == Qt::Checked ? "ticked" : "unticked",
                          item->flags() & Qt::ItemIsEnabled ? "enabled" : "disabled");
    }
    lines << QStringLiteral("flash checksum ") + state.S(ectl::stFlashCRC).Text;
    // Goes through the state and not the widgets, so controls on hidden pages are compared as
    // well, which the walk above leaves out.
    for (const TSettingDef &def : EditorControls()) {
        const TSettingEntry &entry = state.S(TEditorControl{def.Name});
        lines << QStringLiteral("%1 shown=%2 digits=%3").arg(QLatin1String(def.Name)).arg(entry.Shown).arg(entry.Digits);
    }
    return lines;
}

// Lines of one side only, so that a failure names what differs.
void expectSameLines(const QStringList &chosen, const QStringList &reopened)
{
    // Compares the lists as sets: order and repeated lines do not matter, so a, a, b matches b, a.
    QStringList onlyChosen, onlyReopened;
    for (const QString &line : chosen)
        if (!reopened.contains(line))
            onlyChosen << line;
    for (const QString &line : reopened)
        if (!chosen.contains(line))
            onlyReopened << line;
    // A line in one list is by construction missing from the other side, so the two lists can be
    // equal only when both are empty. One EXPECT_EQ thus covers both directions and prints both
    // differences.
    EXPECT_EQ(onlyChosen, onlyReopened);
}

// The lines of a saved source but the time of the save.
QStringList savedLines(const QByteArray &source)
{
    // Latin-1 maps every byte to one character, so no byte of the source is lost or merged before
    // the comparison.
    QStringList lines = QString::fromLatin1(source).split(QStringLiteral("\r\n"));
    // The test is on the beginning of the line. "Creation Date" starts differently and so stays in
    // the comparison.
    lines.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("Created")); });
    return lines;
}

// The project compiled as the editor holds it: the image's bytes, or why
// the compile stopped.
QByteArray compiled(TZenoFrame &state)
{
    // Removes the image of an earlier compile, so that a build which writes nothing cannot hand
    // back old bytes as its result.
    QFile::remove(state.ImageFileName());
    QString errors, warnings;
    // The FAIL prefix is what callers test for. The reason follows it, so two stopped compiles are
    // equal only if they stopped with the same errors.
    if (!state.BuildImage(errors, warnings))
        return "FAIL " + errors.toUtf8();
    QFile image(state.ImageFileName());
    return image.open(QIODevice::ReadOnly) ? image.readAll() : QByteArray("no image");
}

// A project of that type on that device, with more sections after.
QByteArray projectOn(const char *type, const QByteArray &device, const QByteArray &sections)
{
    // The fixed text ends inside [Target], after the device name. The sections argument may
    // therefore start with further keys of [Target], as the tests do with UniqueId, before it
    // opens a section of its own.
    return QByteArray("[Project Header]\r\nUnique Id=DEVICE\r\nTarget Prog=Zeno3 MK2\r\nEmbedBuildDate=0\r\n"
                      "Creation Date=46000\r\nProject Type=")
        + type + "\r\n[History]\r\nVextools Version=2.0.0.0\r\n[Target]\r\nDevice Name=" + device + "\r\n"
        + sections;
}

// These are the exact words stored after "Project Type="; the project type box offers the keypad
// one under the same words, which the Target Run test relies on to find it.
const char *const kProjectTypes[] = {"Standalone - Keypad Control", "Standalone - Remote TTL Port I/O Control",
                                     "Standalone - Autostart (Target Connect/Disconnect)", "Standalone - Target Run",
                                     "PC Control - Project ends in Programming Mode"};

// From three library devices and from one the library does not hold, to
// every other device, for every project type: what the window shows right
// after the change, the source it saves and the image it compiles are what
// the saved project shows, saves and compiles when it is opened again.
TEST_F(DevicePagesTest, ADeviceChosenInTheWindowShowsWhatTheSavedProjectShowsWhenReopened)
{
    QStringList names;
    // Each base name is used as a device name in the lookup, so a library file has to be named
    // after the device it holds.
    for (const QString &file : QDir(vextest::fixturePath("../../data/Lib")).entryList({"*.xml"}))
        names << QFileInfo(file).baseName();
    // Guards against a wrong folder: with an empty list the loops below would run no case and the
    // test would pass.
    ASSERT_GE(names.size(), 6);
    LibraryPick pick(*library);
    vextest::writeFile(folder.filePath(QStringLiteral("firmware.hex")),
                       ":100000000C9434000C943E000C943E000C943E0082\r\n:00000001FF\r\n");
    // Four data bytes at address 0. The record's bytes 04, 55, AA, 55 and AA add up to 0x202, and
    // the checksum FE brings the low byte of the sum to zero.
    vextest::writeFile(folder.filePath(QStringLiteral("data.hex")), ":0400000055AA55AAFE\r\n:00000001FF\r\n");
    const QString unknown = QStringLiteral("ATmega328PB");
    for (const QString &from : {QStringLiteral("ATmega328P"), QStringLiteral("ZM5101"), QStringLiteral("W25Q64JV"), unknown})
        for (const QString &to : names) {
            if (from == to)
                continue;
            for (const char *type : kProjectTypes) {
                SCOPED_TRACE((from + " to " + to + ", " + type).toStdString());
                const QString file = folder.filePath(QStringLiteral("Change.ZENO"));
                QFile::remove(file);
                // The optional tasks are ticked and both memories are set to program a file, so a
                // change of device has settings to keep or take away. UniqueId goes first because
                // it belongs to [Target], where projectOn() leaves off.
                vextest::writeFile(file, projectOn(type, from.toLatin1(),
                                                   QByteArray(from == unknown ? "UniqueId=109\r\n" : "")
                                                       + "[Options]\r\nELF File=1\r\nRetries=1\r\n"
                                                   "Security Settings=1\r\nPost-Erase Fuse Settings=1\r\nLock Device=1\r\n"
                                                   "[Flash]\r\nRadio=1\r\nRelative Path=firmware.hex\r\n"
                                                   "[EEPROM]\r\nRadio=1\r\nRelative Path=data.hex\r\n"
                                                   "[Eeprom]\r\nAutoRange=1\r\n[EEPROM]\r\nProg To=9\r\n"));
                openState(file, true);
                state->FDeviceChooser = &pick;
                showView();
                // A change away from a device the library holds asks a question, answered here
                // with Yes. The first pick after a missing device is made without one, so an
                // answer queued for it would be left waiting for some later question.
                if (from != unknown)
                    messages.queueAnswer(mrYes);
                selectInWindow(*view, pick, to);
                ASSERT_EQ(state->FDevice->DeviceName, to);
                // Taken before the save, so the lines show the window as the change left it and
                // not as saving might leave it.
                const QStringList chosen = shownProject(*view, *state);
                ASSERT_TRUE(state->Save());
                // Read now, because the second half of the test saves to the same file and
                // overwrites it.
                const QByteArray chosenSource = vextest::readAll(file);
                const QByteArray chosenImage = compiled(*state);

                openState(file);
                showView();
                const QStringList reopened = shownProject(*view, *state);
                // The reopened state is saved as well, so the comparison is between two saves.
                // Without it the file would be compared with itself and would match whatever the
                // reopened state holds.
                ASSERT_TRUE(state->Save());
                expectSameLines(chosen, reopened);
                expectSameLines(savedLines(chosenSource), savedLines(vextest::readAll(file)));
                const QByteArray reopenedImage = compiled(*state);
                // EXPECT_TRUE on the comparison keeps binary images out of the failure text, where
                // EXPECT_EQ would print them. Two compiles that stop with the same errors count as
                // a match.
                EXPECT_TRUE(chosenImage == reopenedImage)
                    << (chosenImage.startsWith("FAIL") ? chosenImage.toStdString() : std::string("an image")) << " / "
                    << (reopenedImage.startsWith("FAIL") ? reopenedImage.toStdString() : std::string("an image"));
            }
        }
}

// Intel HEX records of the bytes from address 0, 16 a record.
QByteArray intelHex(const QByteArray &bytes)
{
    QByteArray text;
    // The last record takes what is left: 196 bytes make twelve records of 16 and one of 4. Empty
    // input gives no data record, just the end record.
    for (qsizetype at = 0; at < bytes.size(); at += 16) {
        const QByteArray chunk = bytes.mid(at, 16);
        QByteArray record;
        // The record is length, high and low address byte, type 0 for data, then the data. The
        // address has two bytes and no extended address records are written, so the input may hold
        // at most 65536 bytes.
        record.append(char(chunk.size())).append(char(at >> 8)).append(char(at & 0xFF)).append('\0').append(chunk);
        quint8 sum = 0;
        // The cast is needed because char may be signed. The checksum is the two's complement of
        // the low byte of the sum: the last record of 196 counting bytes is 04 00 C0 00 40 41 42
        // 43, which adds up to 0x1CA, so the checksum is 0x36.
        for (const char byte : record)
            sum += quint8(byte);
        record.append(char(quint8(-sum)));
        text += ':' + record.toHex().toUpper() + "\r\n";
    }
    return text + ":00000001FF\r\n";
}

QByteArray countingBytes(int size)
{
    QByteArray bytes;
    // The mask restarts the count at 0 after 127, so byte 128 is 0 again. No byte can be 0xFF, the
    // value erased flash reads as, so data stays distinct from blank memory.
    for (int i = 0; i < size; ++i)
        bytes.append(char(i & 0x7F));
    return bytes;
}

// A project whose device the library does not hold, opened; the first
// device the user picks keeps its files and their Auto Range, and the
// image programs every byte of both files.
TEST_F(DevicePagesTest, AFirstPickAfterAMissingDeviceKeepsTheFilesAndTheImageProgramsThemWhole)
{
    vextest::writeFile(folder.filePath(QStringLiteral("blink.hex")), intelHex(countingBytes(196)));
    vextest::writeFile(folder.filePath(QStringLiteral("blink_eep.hex")), intelHex(countingBytes(16)));
    const QString file = folder.filePath(QStringLiteral("Blink.ZENO"));
    vextest::writeFile(file, projectOn("Standalone - Keypad Control", "ATmega328PB",
                                       "UniqueId=109\r\n[Config Structure]\r\nSPI Version=2\r\n"
                                       "[Flash]\r\nRadio=1\r\nRelative Path=blink.hex\r\nAutoRange=0\r\n"
                                       "[EEPROM]\r\nRadio=1\r\nRelative Path=blink_eep.hex\r\n"
                                       "[Eeprom]\r\nAutoRange=0\r\n"));
    openState(file, true);
    LibraryPick pick(*library);
    state->FDeviceChooser = &pick;
    showView();
    // Nothing has been picked yet, so the message comes from opening the project.
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_TRUE(messages.messages()[0].text.contains("'ATmega328PB' was not found in the available libraries"));
    selectInWindow(*view, pick, QStringLiteral("ATmega328P"));
    ASSERT_EQ(state->FDevice->DeviceName, "ATmega328P");

    for (const char *area : {"Flash", "Eeprom"}) {
        SCOPED_TRACE(area);
        // The button names are put together from the area: "Flash" gives radEntireFlash and
        // stFlashStatus.
        auto *autoRange = find<QRadioButton>(("radEntire" + QByteArray(area)).constData());
        EXPECT_TRUE(autoRange->isChecked() && autoRange->isEnabled());
        EXPECT_EQ(find<QLineEdit>(("st" + QByteArray(area) + "Status").constData())->text(), "Loaded OK");
    }
    view->pcWiz->setCurrentWidget(view->Page(ectl::tsFlash));
    vextest::saveSnapshot(host.get(), "DevicePages_FlashAfterFirstPick");
    // The ini reads below go to the file on disk, so the state is saved first.
    ASSERT_TRUE(state->Save());
    // In the file 0 goes with a checked radEntire button, as the project above stores 0 and the
    // buttons are found checked. The default "<missing>" tells an absent key from one that holds
    // 0.
    EXPECT_EQ(TVXIniFile(file).ReadString("Flash", "AutoRange", "<missing>"), "0");
    EXPECT_EQ(TVXIniFile(file).ReadString("Eeprom", "AutoRange", "<missing>"), "0");

    ASSERT_FALSE(compiled(*state).startsWith("FAIL"));
    TPRJReader image;
    ASSERT_TRUE(image.LoadFromFile(state->ImageFileName(), true, false));
    // The multi-byte fields of the image are big-endian, hence the conversions. The end is one
    // past the last page: 196 bytes in pages of 128 need 2, so start 0 and end 2 cover pages 0 and
    // 1. For the EEPROM, 16 bytes in pages of 4 give an end of 4.
    const NEW_CONFIG_IMAGE &config = *image.GetConfigImage();
    EXPECT_EQ(qFromBigEndian(config.FlashProgStart), 0);
    EXPECT_EQ(qFromBigEndian(config.FlashProgEnd), 2) << "two pages of 128 bytes hold 196 bytes";
    EXPECT_EQ(qFromBigEndian(config.EepromProgEnd), 4) << "four pages of 4 bytes hold 16 bytes";
}

// A Target Run project hides the memory pages; a device change keeps what
// the new device offers of them, for when the project type changes back.
TEST_F(DevicePagesTest, ADeviceChangeOnATargetRunProjectKeepsTheOperationsTheDeviceOffers)
{
    vextest::writeFile(folder.filePath(QStringLiteral("blink.hex")), intelHex(countingBytes(196)));
    vextest::writeFile(folder.filePath(QStringLiteral("blink_eep.hex")), intelHex(countingBytes(16)));
    const QString file = folder.filePath(QStringLiteral("Run.ZENO"));
    vextest::writeFile(file, projectOn("Standalone - Target Run", "ATmega328P",
                                       "[Config Structure]\r\nSPI Version=2\r\n"
                                       "[Flash]\r\nRadio=1\r\nRelative Path=blink.hex\r\n"
                                       "[EEPROM]\r\nRadio=1\r\nRelative Path=blink_eep.hex\r\n"));
    openState(file, true);
    LibraryPick pick(*library);
    state->FDeviceChooser = &pick;
    showView();
    // Drops what opening the project reported, so that the first message below is the one the
    // device change shows.
    messages.clear();
    messages.queueAnswer(mrYes);
    selectInWindow(*view, pick, QStringLiteral("ATmega2560"));
    ASSERT_EQ(state->FDevice->DeviceName, "ATmega2560");
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_FALSE(messages.messages()[0].text.contains("does not offer")) << messages.messages()[0].text.toStdString();
    // The pages of both memories are hidden for this project type, so what the change kept is
    // checked in the stored values first and on the buttons once the type is changed back.
    EXPECT_EQ(stored("Flash", "Radio"), "1");
    EXPECT_EQ(stored("EEPROM", "Radio"), "1");

    auto *types = find<QComboBox>("cbProjectType");
    types->setCurrentIndex(types->findText("Standalone - Keypad Control"));
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex(), so the signal
    // is emitted by hand to make the page react.
    emit types->activated(types->currentIndex());
    EXPECT_TRUE(find<QRadioButton>("radFlashProgram")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("radEepromProgram")->isChecked());
}

// The supply tolerance takes the range its supply voltage gives, whether
// the device was just chosen or the project opened again; what the box
// shows is stored, and the log names the tolerance the image holds.
TEST_F(DevicePagesTest, TheToleranceRangeFollowsTheSupplyOnEveryPathAndTheLogShowsTheImage)
{
    const QString file = folder.filePath(QStringLiteral("Power.ZENO"));
    vextest::writeFile(file, projectOn("Standalone - Target Run", "ATmega328PB",
                                       "UniqueId=109\r\n[Config Structure]\r\nSPI Version=2\r\n"));
    openState(file, true);
    LibraryPick pick(*library);
    state->FDeviceChooser = &pick;
    showView();
    selectInWindow(*view, pick, QStringLiteral("ATmega328P"));
    ASSERT_EQ(state->FDevice->DeviceName, "ATmega328P");
    view->pcWiz->setCurrentWidget(view->Page(ectl::tsZenoPSU));
    auto *voltage = find<QDoubleSpinBox>("spPsuVoltage");
    auto *tolerance = find<QDoubleSpinBox>("spPsuError");
    // Typing replaces the old text because all of it is selected first. Moving the focus to
    // another box ends the edit, as leaving the field does for a user, so that the value is taken
    // over before it is checked.
    const auto type = [this](QDoubleSpinBox *box, const char *text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(text));
        find<QDoubleSpinBox>("spPsuStableTime")->setFocus();
    };
    // A tolerance the lower supply cuts down is stored as the box shows it.
    const struct
    {
        const char *Voltage;
        // An empty text leaves the tolerance box alone, so its new value can come only from the
        // change of voltage: the 2500 typed at 5.0 V becomes 2000 at 2.0 V.
        const char *Typed;
        // Serves as the expected maximum, value and stored setting at once, because each step ends
        // with the tolerance at the top of its range.
        double Shown;
        // Differs from the typed 2500 because the log gives the value the image holds. A null
        // pointer marks the step that is not compiled.
        const char *Logged;
    } steps[] = {{"5.0", "2500", 2500, "2490.1 mV"}, {"2.0", "", 2000, nullptr}};
    QStringList shown;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Voltage);
        // The voltage goes first, since it sets the range into which the tolerance is then typed.
        type(voltage, step.Voltage);
        if (*step.Typed)
            type(tolerance, step.Typed);
        EXPECT_EQ(tolerance->maximum(), step.Shown);
        EXPECT_EQ(tolerance->value(), step.Shown);
        EXPECT_EQ(stored("Config Structure", "PsuError").toDouble(), step.Shown);
        // Overwritten in each round, so after the loop it describes the page at 2.0 V, the state
        // that is saved and compared with the reopened project.
        shown = shownWidgets(view->Page(ectl::tsZenoPSU));
        // The programmer's line drivers need 3 V: only the first compiles.
        if (!step.Logged)
            continue;
        const QByteArray image = compiled(*state);
        ASSERT_FALSE(image.startsWith("FAIL")) << image.toStdString();
        // The log is an RTF file beside the project and is turned into text by an external tool.
        // If the tool gives no result, this check is skipped and the rest of the test goes on.
        if (const auto log = vextest::runTool("unrtf", {"--text", folder.filePath("Power.RTF")}))
            EXPECT_TRUE(log->contains("Tolerance:") && log->contains(step.Logged)) << log->toStdString();
    }
    ASSERT_TRUE(state->Save());
    openState(file);
    showView();
    view->pcWiz->setCurrentWidget(view->Page(ectl::tsZenoPSU));
    expectSameLines(shown, shownWidgets(view->Page(ectl::tsZenoPSU)));
}

// The oscillator page's enables follow the stored choice when a project is
// opened, as they do after a click (this device's library holds no
// calibration value, so no calibration byte is offered); the suite shows no
// calibration byte.
TEST_F(DevicePagesTest, AnOpenedProjectOnTheInternalOscillatorEnablesWhatAClickWould)
{
    const QString file = folder.filePath(QStringLiteral("Osc.ZENO"));
    for (const bool suite : {false, true}) {
        SCOPED_TRACE(suite ? "suite" : "editor");
        vextest::writeFile(file, projectOn("Standalone - Keypad Control", "ATmega328P",
                                           "[Config Structure]\r\nSPI Version=2\r\nExternalOscillator=0\r\n"
                                           "Write Calibration Byte=0\r\n"));
        // Built step by step because openState() passes false for the suite flag, and this test
        // needs both values.
        host.reset();
        state = std::make_unique<TZenoFrame>();
        state->FDeviceList = library.get();
        state->Init(file, suite);
        // Called directly, since the checks that follow read the state before any window exists;
        // for the suite no window is made at all.
        state->FormShow();
        // A precondition: the stored ExternalOscillator=0 has to select the internal oscillator,
        // or the table of enables below would describe the wrong case.
        ASSERT_TRUE(state->S(ectl::radInternalOscillator).Checked);
        const struct
        {
            TEditorControl Name;
            bool Enabled;
        } expected[] = {{ectl::edTargetFreq, false},      {ectl::cbOscillatorFrequencies, true},
                        {ectl::chWriteCalibrationByte, false}, {ectl::radOscCalFlash, false},
                        {ectl::radOscCalEeprom, false},   {ectl::edOscCalAddress0, false},
                        {ectl::edOscCalAddress1, false}};
        for (const auto &e : expected)
            EXPECT_EQ(state->S(e.Name).Enabled, e.Enabled) << e.Name.Name;
        // These stay disabled in both rounds, but the suite also hides them, so Shown has to be
        // the opposite of the suite flag.
        for (const TEditorControl name : {ectl::chWriteCalibrationByte, ectl::radOscCalFlash, ectl::edOscCalAddress0})
            EXPECT_EQ(state->S(name).Shown, !suite) << name.Name;
        if (suite)
            continue;
        host = std::make_unique<QWidget>();
        host->resize(1000, 700);
        showView();
        showPage(ectl::tsTargetOscillator);
        EXPECT_FALSE(find<QLineEdit>("edTargetFreq")->isEnabled());
        EXPECT_TRUE(find<QComboBox>("cbOscillatorFrequencies")->isEnabled());
        EXPECT_FALSE(find<QCheckBox>("chWriteCalibrationByte")->isEnabled());
        EXPECT_FALSE(find<QRadioButton>("radOscCalFlash")->isEnabled());
        vextest::saveSnapshot(host.get(), "DevicePages_InternalOscillator");
    }
}

// The EEPROM page's file tab is named after the device's area.
TEST_F(DevicePagesTest, TheEepromFileTabIsNamedAfterTheDevicesArea)
{
    const struct
    {
        const char *Device, *Tab;
    } cases[] = {{"ATmega328P", "Eeprom File"}, {"ZM5101", "NVR File"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Device);
        const QString file = folder.filePath(QStringLiteral("Area.ZENO"));
        vextest::writeFile(file, projectOn("Standalone - Keypad Control", c.Device,
                                           "[Config Structure]\r\nSPI Version=2\r\n"));
        openState(file);
        showView();
        showPage(ectl::tsEeprom);
        // Tab 0 is the file tab; its caption is the area's name followed by "File", so an area
        // called NVR gives "NVR File".
        EXPECT_EQ(find<QTabWidget>("pcEeprom")->tabText(0), c.Tab);
        vextest::saveSnapshot(host.get(), QStringLiteral("DevicePages_EepromPage_") + c.Device);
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
    // The streamed text is evaluated only when the check fails, so first() is not called on an
    // empty list.
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().first().text.toStdString();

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
    // Sent to the window and not to the line edit, so that the key passes through shortcut
    // handling and goes to the widget with the focus. That is why the focus is waited for above.
    QTest::keyClick(host->windowHandle(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "ATmega328P");

    // A second signature, typed and left, on a device whose signatures may be edited.
    state->FDevice->bAllowSignatureEdit = true;
    // The flag alone changes nothing on screen: this call works out the enables in the state, and
    // Refresh() then carries them to the widgets.
    state->UpdateDevicePanel(false, false, false, false);
    view->Refresh();
    auto *second = find<QCheckBox>("chSignature2");
    ASSERT_TRUE(second->isEnabled());
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(stored("Signature2", "Enabled"), "1");
    ASSERT_TRUE(page->heSignature[1]->isEnabled());
    vextest::typeInto(page->heSignature[1], "0xFFFFFF");
    // The typed signature is stored when the box is left, so the check has to come after the tab.
    vextest::tabOut(page->heSignature[1]);
    EXPECT_EQ(stored("Signature2", "Value"), "0xFFFFFF");

    // The JTAG identity ends in 1 whatever is typed.
    state->S(ectl::panJTAG).Shown = true;
    view->Refresh();
    vextest::typeInto(page->heJTAGID, "0x4980203E");
    vextest::tabOut(page->heJTAGID);
    // Typed 0x4980203E ends in a zero bit; setting that bit gives 0x4980203F.
    EXPECT_EQ(page->heJTAGID->text(), "0x4980203F");
    // The box shows hexadecimal but the project stores the number in decimal, here 1233133631.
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
    // Checks the premise: on a device that allows editing, locked boxes would be wrong.
    ASSERT_FALSE(state->FDevice->bAllowSignatureEdit);
    // Captures page by reference, so the second call looks at the page of the reopened window once
    // page has been assigned again.
    const auto expectLocked = [&](const char *when) {
        for (int n = 0; n < 3; ++n) {
            EXPECT_FALSE(page->heSignature[n]->isEnabled()) << when << " Signature " << n + 1;
            EXPECT_FALSE(page->sbtnSig[n]->isEnabled()) << when << " ... " << n + 1;
        }
        EXPECT_FALSE(find<QCheckBox>("chSignature1")->isEnabled()) << when;
    };
    expectLocked("after Select Device");

    state->Save();
    // A copy, because openState() takes the name by reference and destroys the state that owns it
    // before the name is used.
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
    // Device 101 is already chosen, so this second pick is a real change of device and asks about
    // the defaults; the first pick had no device to change from.
    pickInDialog(103);
    messages.queueAnswer(mrYes);
    QTest::mouseClick(page->btnSelectDevice, Qt::LeftButton);
    ASSERT_EQ(state->FDevice->DeviceName, "ATmega2560");
    EXPECT_EQ(messages.pendingAnswers(), 0) << "the change asked about the defaults";

    view->pcWiz->setCurrentWidget(view->Page(ectl::tsOptions));
    for (const char *task : {"ELF File", "Retries"}) {
        // An exact match, so that a task whose name merely contains the words is not counted.
        const QList<QListWidgetItem *> items = view->lbOptions->findItems(QLatin1String(task), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << task;
        EXPECT_EQ(items[0]->checkState(), Qt::Unchecked) << task << " ticked with its page hidden";
    }
    EXPECT_FALSE(view->pcWiz->isTabVisible(view->pcWiz->indexOf(view->Page(ectl::tsELFFile))));
    EXPECT_FALSE(view->pcWiz->isTabVisible(view->pcWiz->indexOf(view->Page(ectl::tsRetries))));
    // The key is gone from the project altogether, which differs from a stored 0.
    EXPECT_EQ(stored("Options", "Retries"), "<missing>");
}

TEST_F(DevicePagesTest, BrowsingAFileThatIsNoElfFileSaysWhichAndWhy)
{
    // The ticked ELF File task is what puts the page among the visible ones, so there is a Browse
    // button to click.
    open(ectl::tsELFFile, "[Options]\r\nELF File=1\r\n");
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
    open(ectl::tsELFFile, "[Options]\r\nELF File=1\r\n");
    auto *page = qobject_cast<TElfFilePage *>(view->Page(ectl::tsELFFile));
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->btnExtract->isEnabled()) << "no ELF file yet";
    files.Answer = vextest::makeAvrExecutable(folder.path(), QStringLiteral("firmware.elf"), vextest::avrSampleSource());
    ASSERT_FALSE(files.Answer.isEmpty());

    pickInDialog(101); // the dialog opens filtered by the ELF file's signature
    // One click asks for the file first and then for the device, so both answers have to be
    // prepared before it.
    QTest::mouseClick(page->btnBrowse, Qt::LeftButton);
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_TRUE(messages.messages()[0].text.contains("Device signature:\t0x1E950F"));
    EXPECT_EQ(state->FDevice->DeviceName, "ATmega328P");
    EXPECT_EQ(find<QLineEdit>("edELFSignature")->text(), "0x1E950F");
    EXPECT_EQ(find<QLineEdit>("edELFFuseValues")->text(), "0xE2,0xD9,0xFD");
    // The tool tip holds the full path, while the text may be shortened to fit the box; the text
    // is therefore checked by its ending alone.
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
    // Clear empties the page's file box, but the signature read from the file stays in the
    // project.
    EXPECT_EQ(stored("ELF File", "Signature"), "0x1E950F");
}

} // namespace

// Runs the same change with Yes and with No to the question about defaults. In both cases the
// EEPROM operation and the ELF File task have to go, since the new device offers neither, and the
// project has to compile.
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
        // A precondition: the page must be there before the change, or finding it hidden
        // afterwards would prove nothing.
        ASSERT_TRUE(state->S(ectl::tsEeprom).Shown);
        // The previous device's fuse rows, kept in the project.
        ASSERT_FALSE(state->fFuseLockBytes->Rows().isEmpty());
        state->fFuseLockBytes->AddFuseItems(true, QString());
        messages.clear();
        messages.queueAnswer(answer);
        selectInWindow(*view, pick, QStringLiteral("W25Q64JV"));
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
        // The section holds several keys for one row; the one of the form "Item ... Value" is
        // counted, so the count equals the number of rows saved.
        const qsizetype items = std::count_if(keys.begin(), keys.end(), [](const QString &key) {
            return key.startsWith("Item ") && key.endsWith(" Value");
        });
        // The row count is compared only after Yes, the answer that takes the new device's
        // defaults.
        if (answer == mrYes) {
            EXPECT_EQ(items, fuses.Rows().size());
        }

        messages.clear();
        QString report;
        // Set on the state of this round and capturing a local of this round, so it has to be
        // installed again after each openState().
        state->OnBuildReport = [&report](const QString &text) { report = text; };
        EXPECT_TRUE(state->actSaveAndCompileExecute())
            << (messages.messages().isEmpty() ? std::string() : messages.messages().last().text.toStdString());
    }
}
