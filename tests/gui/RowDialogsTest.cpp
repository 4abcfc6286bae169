// The read and write row dialogs opened from a data map frame on shipped
// devices: double-click or Add, fill, OK or Cancel, and the row read back
// from the ini by python3's configparser.
#include "mainprogram/datamap/DataFrame.h"
#include "mainprogram/datamap/ReadParams.h"
#include "mainprogram/datamap/WriteParams.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceXmlDocument.h"
#include "Common/devices/DeviceXmlReader.h"
#include "components/widgets/HexEdit.h"
#include "platform/Notifier.h"
#include "platform/VXInifiles.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Stands in for the field picker: it answers at once with a fixed location and keeps the captions,
// so a test can check both the stored value and which prompt was used.
struct Fields : TFieldChooser {
    bool ChooseField(const QString &caption, QString &location) override
    {
        asked << caption;
        location = QStringLiteral("Test.Picked");
        return true;
    }
    QStringList asked;
};

// Returns a path with a folder in it, so a test can tell a column that keeps the full path from
// one that keeps the bare file name.
struct Files : TFileChooser {
    QString ChooseFile(const QString &title, const QString &) override
    {
        asked << title;
        return QStringLiteral("/some/folder/values.hex");
    }
    QStringList asked;
};

std::unique_ptr<TDevice> shippedDevice(const QString &name)
{
    auto device = std::make_unique<TDevice>();
    TDeviceXmlDocument document;
    const QString path = QDir::cleanPath(vextest::fixturePath(QStringLiteral("../../data/Lib/")) + u'/' + name + ".xml");
    // A failed load is recorded with the device's name, but the device is still returned, because
    // a function with a return value cannot use ASSERT.
    EXPECT_EQ(LoadDeviceFile(document, path, false, false, *device), DeviceLoadOutcome::Read) << name.toStdString();
    return device;
}

// The row's columns as python3 reads the ini.
QStringList storedRow(const QString &path, const QString &section)
{
    // Reads the file on disk in a separate process, so a row counts as stored only once it has
    // reached the ini. The script prints keys 0 to 9 joined by a bar, with an empty text for a
    // missing key, so a row has ten entries as long as no column holds a bar itself. Interpolation
    // is off to keep percent signs literal, and strict=False tolerates duplicate sections and
    // keys.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser,sys\n"
                                 "c=configparser.ConfigParser(interpolation=None,strict=False)\n"
                                 "c.read(sys.argv[1],encoding='latin-1')\n"
                                 "s=c[sys.argv[2]]\n"
                                 "print('|'.join(s.get(str(k),'') for k in range(10)))\n"),
                  path, section});
    EXPECT_TRUE(python.waitForFinished(20000));
    // A section that does not exist raises a KeyError in the script, which shows up here as a
    // non-zero exit code.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Trimming removes the line end but not the bars, so empty columns at the end of the row
    // survive the split.
    return QString::fromLatin1(python.readAllStandardOutput()).trimmed().split(u'|');
}

QString pythonToday()
{
    // The date comes from Python rather than Qt, so the dialog's preview is compared with a result
    // worked out independently of it.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import datetime;print(datetime.date.today().strftime('%Y%m%d'))")});
    EXPECT_TRUE(python.waitForFinished(20000));
    return QString::fromLatin1(python.readAllStandardOutput()).trimmed();
}

template <typename Dialog>
Dialog *opened(QWidget *widget)
{
    // Gives the callback its dialog with the real type, active and ready for typing. A wrong type
    // is recorded as a failure here.
    auto *dialog = qobject_cast<Dialog *>(widget);
    EXPECT_NE(dialog, nullptr);
    // Typed numbers are taken when the focus leaves them, which needs an active window.
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    return dialog;
}

void choose(QComboBox *box, const QString &text)
{
    // findText gives -1 for an entry the box does not offer, which fails here before the index is
    // used. The ASSERT leaves this helper, not the calling test. Choosing the entry that is
    // already current changes no index, so Qt sends no change signal for it.
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
}

// A data map list of one area of a device, hosted in a plain widget.
struct HostedList {
    // The body runs after the members below are built, so the frame already exists. The state gets
    // its section, device, ini, area and direction before ReadOptions is called, and the list is
    // enabled after that. The frame is left with pointers to members of this object, so a
    // HostedList has to stay where it was constructed.
    HostedList(std::unique_ptr<TDevice> shipped, int area, bool isRead, const QString &section)
        : device(std::move(shipped))
    {
        TDataFrame &state = frame->State();
        state.ListSection = section;
        state.Device = device.get();
        state.Ini = &ini;
        state.SetAreaType(area);
        state.SetRead(isRead);
        state.SetReadOnly(false);
        state.ReadOptions();
        state.SetEnabled(true);
        frame->SetFieldChooser(&fields);
        frame->SetFileChooser(&files);
        // Captures this just to count the calls; a test reads the count after the dialog has
        // closed.
        frame->SetRepositoryViewer([this] { ++repositoryViews; });
        auto *layout = new QVBoxLayout(&host);
        layout->addWidget(frame);
        host.resize(900, 560);
        vextest::showActive(&host);
    }
    QStringList row(int index) const
    {
        // Each row has a section of its own, named after the list's section: row 0 of "Flash Read"
        // is "Flash Read Param 0".
        return storedRow(ini.FileName(), frame->State().ListSection + QStringLiteral(" Param ") + QString::number(index));
    }
    void doubleClick(int index)
    {
        QTreeWidgetItem *item = frame->lv->topLevelItem(index);
        // visualItemRect is in viewport coordinates, and the viewport is also the widget that
        // receives the mouse events of a tree. The double click opens the modal dialog and does
        // not return until it closes, so the callback must be registered before.
        const QPoint at = frame->lv->visualItemRect(item).center();
        QTest::mouseClick(frame->lv->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(frame->lv->viewport(), Qt::LeftButton, {}, at);
    }

    // The order of these members matters because they are destroyed from the bottom up. The host
    // goes first and deletes the frame, its child, while the device, ini and choosers that the
    // frame points to still exist. The folder goes last, after the ini file inside it is no longer
    // in use.
    QTemporaryDir folder;
    TVXIniFile ini{folder.filePath(QStringLiteral("Builder.VS~"))};
    std::unique_ptr<TDevice> device;
    Fields fields;
    Files files;
    int repositoryViews = 0;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
    QWidget host;
    // Owned by the host through its parent, so it is not deleted here.
    TfDataFrame *frame = new TfDataFrame(&host);
};

TEST(ReadParamForm, ANewFlashRowBecomesACheckedDatabaseValue)
{
    HostedList list(shippedDevice(QStringLiteral("ATmega328P")), TDataFrame::atFlash, true, QStringLiteral("Flash Read"));
    vextest::whenModalOpens([&](QWidget *widget) {
        TfReadParam *d = opened<TfReadParam>(widget);
        EXPECT_EQ(d->windowTitle(), "Flash Parameter");
        EXPECT_TRUE(d->radNone->isChecked());
        EXPECT_FALSE(d->grVerify->isEnabled());
        EXPECT_EQ(d->cbSource->currentText(), "FILE");
        EXPECT_FALSE(d->grReadFileName->isVisible());
        // The bar and the comma are dropped from the name on the way to the ini, so "Se|ri,al" is
        // stored as "Serial".
        vextest::typeInto(d->edName, QStringLiteral("Se|ri,al"));
        choose(d->cbDataType, QStringLiteral("DWORD"));
        // A DWORD has a size of its own, so 4 is filled in and the choice of a fixed size is
        // switched off.
        EXPECT_EQ(d->heSize->IntValue(), 4);
        EXPECT_FALSE(d->radFixedSize->isEnabled());
        choose(d->cbSource, QStringLiteral("Database"));
        EXPECT_FALSE(d->btnOK->isEnabled()) << "no location yet";
        QTest::mouseClick(d->sbtnDB, Qt::LeftButton);
        EXPECT_EQ(d->edValue->text(), "Test.Picked");
        // The text is judged when the focus leaves the box, so the message appears after tabOut
        // and not while typing.
        vextest::typeInto(d->edScaleBy, QStringLiteral("x"));
        vextest::tabOut(d->edScaleBy);
        EXPECT_EQ(list.notifier.messages().value(0).text, "Invalid Number entered!");
        // A comma is accepted as the decimal sign and is stored as typed.
        vextest::typeInto(d->edScaleBy, QStringLiteral("0,5"));
        QTest::mouseClick(d->radRange, Qt::LeftButton);
        EXPECT_TRUE(d->panRange->isVisible());
        EXPECT_FALSE(d->edVerify->isEnabled()) << "a range takes no single value";
        // OK stays disabled until both ends of the range are filled in.
        EXPECT_FALSE(d->btnOK->isEnabled()) << "the range is not complete";
        vextest::typeInto(d->edFrom1, QStringLiteral("10"));
        vextest::typeInto(d->edTo1, QStringLiteral("20"));
        QTest::mouseClick(d->chStoreResultInDB, Qt::LeftButton);
        QTest::mouseClick(d->sbtnStoreResultInDB, Qt::LeftButton);
        vextest::typeInto(d->edErrorMessage, QStringLiteral("Serial | out of range"));
        QTest::mouseClick(d->chDisplayOnScreen, Qt::LeftButton);
        vextest::saveSnapshot(d, QStringLiteral("ReadParam"));
        ASSERT_TRUE(d->btnOK->isEnabled());
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    // The click on Add returns after the dialog has closed, so the row can be read from the ini
    // right after it.
    QTest::mouseClick(list.frame->btnAdd, Qt::LeftButton);
    // Column 6 packs several settings into one text: the scaling "(*0,5)", the range from 10 to 20
    // as "><10?20?", and after "&" the field that receives the result. Column 8 has lost the bar
    // typed into the error message, which leaves two spaces.
    EXPECT_EQ(list.row(0), QStringList({"Serial", "0x000000", "DWORD", "4", "Database", "Test.Picked",
                                        "(*0,5)><10?20?&Test.Picked", "", "Serial  out of range", "YES"}));
    EXPECT_EQ(list.fields.asked.value(0), "Select a field to transfer read data to...");

    // Cancel leaves the row as it was.
    vextest::whenModalOpens([&](QWidget *widget) {
        TfReadParam *d = opened<TfReadParam>(widget);
        // The packed text is taken apart again when the row is reopened, so the start of the range
        // is back in its own box.
        EXPECT_EQ(d->edFrom1->text(), "10");
        vextest::typeInto(d->edName, QStringLiteral("Other"));
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    list.doubleClick(0);
    EXPECT_EQ(list.row(0).value(0), "Serial");
}

TEST(ReadParamForm, AFileReadListTakesItsFileAndTheEepromBoundsTheSize)
{
    HostedList list(shippedDevice(QStringLiteral("ATmega328P")), TDataFrame::atFileRead, true,
                    QStringLiteral("File Read"));
    vextest::whenModalOpens([&](QWidget *widget) {
        TfReadParam *d = opened<TfReadParam>(widget);
        EXPECT_TRUE(d->grReadFileName->isVisible());
        QTest::mouseClick(d->sbtnReadFile, Qt::LeftButton);
        QTest::mouseClick(d->sbtnFile, Qt::LeftButton);
        // The size is checked when the focus leaves the box: 5000 is cut to 1024, the EEPROM size
        // of this device, while 16 is kept as typed.
        vextest::typeInto(d->heSize, QStringLiteral("5000"));
        vextest::tabOut(d->heSize);
        EXPECT_EQ(d->heSize->IntValue(), 1024) << "bound by the EEPROM's size";
        vextest::typeInto(d->heSize, QStringLiteral("16"));
        vextest::tabOut(d->heSize);
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(list.frame->btnAdd, Qt::LeftButton);
    const QStringList row = list.row(0);
    EXPECT_EQ(row.value(3), "16");
    // The chooser gives the same path to both buttons, but column 5 keeps just the file name and
    // column 7 the whole path.
    EXPECT_EQ(row.value(5), "values.hex");
    EXPECT_EQ(row.value(7), "/some/folder/values.hex");
    EXPECT_EQ(list.files.asked, QStringList({"Select a file to Read from", "Select a file to write the read data to"}));
}

TEST(WriteParamForm, DateValuesPreviewTodayAndTypesRespectTheArea)
{
    HostedList list(shippedDevice(QStringLiteral("W25Q128JV")), TDataFrame::atFlash, false,
                    QStringLiteral("Flash Write"));
    vextest::whenModalOpens([&](QWidget *widget) {
        TfWriteParam *d = opened<TfWriteParam>(widget);
        EXPECT_EQ(d->windowTitle(), "Flash Write Parameter");
        EXPECT_TRUE(d->btnOK->isEnabled());
        EXPECT_FALSE(d->radFixedSize->isEnabled());
        choose(d->cbDataType, QStringLiteral("STRING"));
        // A date source needs a format, so OK is disabled again until one is typed.
        choose(d->cbSource, QStringLiteral("DateTime"));
        EXPECT_TRUE(d->edDatePreview->isVisible());
        EXPECT_FALSE(d->btnOK->isEnabled());
        vextest::typeInto(d->coValue->lineEdit(), QStringLiteral("yyyymmdd"));
        EXPECT_EQ(d->edDatePreview->text(), pythonToday());
        // A format that cannot be read is reported in the preview itself, without a message box;
        // the good format is then typed again so that OK can be used.
        vextest::typeInto(d->coValue->lineEdit(), QStringLiteral("%x%d"));
        EXPECT_EQ(d->edDatePreview->text(), "Invalid entry.");
        vextest::typeInto(d->coValue->lineEdit(), QStringLiteral("yyyymmdd"));
        // Eight bytes hold exactly the text that yyyymmdd produces, four digits for the year and
        // two each for month and day.
        vextest::typeInto(d->heSize, QStringLiteral("8"));
        vextest::tabOut(d->heSize);
        EXPECT_EQ(d->heSize->IntValue(), 8);
        QTest::mouseClick(d->chStoreInDatabase, Qt::LeftButton);
        QTest::mouseClick(d->sbtnStoreInDatabase, Qt::LeftButton);
        QTest::mouseClick(d->chAppendToSuccess, Qt::LeftButton);
        vextest::saveSnapshot(d, QStringLiteral("WriteParam"));
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(list.frame->btnAdd, Qt::LeftButton);
    // No name was typed, so the row keeps its default "Item 0". The format is stored, not today's
    // date, and column 6 holds the field picked for the written value.
    EXPECT_EQ(list.row(0), QStringList({"Item 0", "0x000000", "STRING", "8", "DateTime", "yyyymmdd", "Test.Picked", "",
                                        "", "Append"}));
    EXPECT_EQ(list.fields.asked, QStringList{"Select a field to store the value written"});

    // Reopens the stored row and switches between sources to see which controls each one shows.
    // Cancel at the end must discard all of it.
    vextest::whenModalOpens([&](QWidget *widget) {
        TfWriteParam *d = opened<TfWriteParam>(widget);
        choose(d->cbSource, QStringLiteral("Incremental"));
        EXPECT_TRUE(d->cbIncremental->isVisible());
        EXPECT_FALSE(d->coValue->isVisible());
        choose(d->cbIncremental, QStringLiteral("INC3"));
        QTest::mouseClick(d->sbtnRepos, Qt::LeftButton);
        choose(d->cbSource, QStringLiteral("Database"));
        QTest::mouseClick(d->sbtnDB, Qt::LeftButton);
        EXPECT_EQ(d->coValue->currentText(), "Test.Picked");
        EXPECT_FALSE(d->chVerify->isVisible()) << "a database value has no reference to verify against";
        choose(d->cbSource, QStringLiteral("FILE"));
        EXPECT_TRUE(d->chVerify->isVisible());
        choose(d->cbSource, QStringLiteral("Database"));
        // Changing the type rebuilds the list of sources. The current one survives when the new
        // type offers it too, as Database does here.
        choose(d->cbDataType, QStringLiteral("NVR_FILE"));
        EXPECT_EQ(d->cbSource->count(), 3);
        EXPECT_EQ(d->cbSource->currentText(), "Database") << "a source the type offers is kept";
        EXPECT_FALSE(d->grStartAddress->isEnabled());
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    list.doubleClick(0);
    // The repository viewer has run although the dialog was cancelled, since the button calls it
    // directly, while the row still has its old source.
    EXPECT_EQ(list.repositoryViews, 1);
    EXPECT_EQ(list.row(0).value(4), "DateTime") << "Cancel leaves the row";
}

TEST(WriteParamForm, AUserPageRowTakesAGuidAndAFileWriteListItsFile)
{
    auto userPage = shippedDevice(QStringLiteral("ATmega328P"));
    // Shrinks the user page to 4 bytes, so that a DWORD64 with its 8 bytes is too large and a
    // DWORD just fits. It is set before the device is moved into the list.
    userPage->UserSignatureSize = 4;
    HostedList list(std::move(userPage), TDataFrame::atUserPage, false, QStringLiteral("User Page Write"));
    vextest::whenModalOpens([&](QWidget *widget) {
        TfWriteParam *d = opened<TfWriteParam>(widget);
        choose(d->cbDataType, QStringLiteral("DWORD64"));
        EXPECT_EQ(list.notifier.messages().value(0).text,
                  "There not enough room to write this amount of data in the target device.");
        // A type that does not fit is taken back and leaves nothing selected, so OK is disabled
        // until another type is chosen.
        EXPECT_EQ(d->cbDataType->currentIndex(), -1);
        EXPECT_FALSE(d->btnOK->isEnabled());
        choose(d->cbDataType, QStringLiteral("DWORD"));
        choose(d->cbSource, QStringLiteral("CreateGUID"));
        // The value for a new GUID is fixed to NEW and cannot be edited, so OK needs no further
        // input.
        EXPECT_EQ(d->coValue->currentText(), "NEW");
        EXPECT_FALSE(d->coValue->isEnabled());
        EXPECT_TRUE(d->btnOK->isEnabled());
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(list.frame->btnAdd, Qt::LeftButton);
    EXPECT_EQ(list.row(0).mid(2, 4), QStringList({"DWORD", "4", "CreateGUID", "NEW"}));

    // A second list with its own ini, choosers and notifier. Its notifier takes over while it
    // exists and, being constructed later, is also removed first.
    HostedList fileWrite(shippedDevice(QStringLiteral("ATmega328P")), TDataFrame::atFileWrite, false,
                         QStringLiteral("File Write"));
    vextest::whenModalOpens([&](QWidget *widget) {
        TfWriteParam *d = opened<TfWriteParam>(widget);
        EXPECT_EQ(d->grBottom->title(), "File to write data to");
        EXPECT_FALSE(d->chStoreInDatabase->isVisible());
        // For a file write list the box is hidden but checked, and the chosen file goes into
        // column 6, which holds the database field in a flash write row.
        EXPECT_TRUE(d->chStoreInDatabase->isChecked());
        QTest::mouseClick(d->sbtnFileWrite, Qt::LeftButton);
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(fileWrite.frame->btnAdd, Qt::LeftButton);
    EXPECT_EQ(fileWrite.row(0).value(6), "values.hex");
}

// OK refuses, naming the fault, a fixed value the type cannot hold and a row
// whose bytes end past the memory; the dialog stays open until it fits.
TEST(WriteParamForm, OkRefusesValuesThatDoNotFitTheTypeAndRowsPastTheMemory)
{
    HostedList list(shippedDevice(QStringLiteral("ATmega328P")), TDataFrame::atFlash, false,
                    QStringLiteral("Flash Write"));
    // A null refusal marks a row that OK must accept; otherwise it is the exact message expected.
    struct Case {
        const char *type, *address, *value, *refusal;
    };
    // The number ranges cover signed and unsigned readings: a BYTE takes -128 to 255, so 0x1FF,
    // which is 511, is refused. A row ends at address plus size minus one: 0x7FFE plus 4 bytes
    // ends at 0x8001 and is refused, while 2 bytes end at 0x7FFF, the last address, and are
    // accepted.
    const Case cases[] = {
        {"WORD", "0x100", "xyz", "The value 'xyz' is not a number that fits a WORD (-32768 to 65535)."},
        {"WORD", "0x100", "70000", "The value '70000' is not a number that fits a WORD (-32768 to 65535)."},
        {"BYTE", "0x100", "0x1FF", "The value '0x1FF' is not a number that fits a BYTE (-128 to 255)."},
        {"DWORD", "0x7FFE", "1", "4 bytes from 0x007FFE end at 0x008001, outside the memory (0x000000 to 0x007FFF)."},
        {"WORD", "0x7FFE", "0xFFFF", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Messages of the previous case would otherwise be counted in the size check below.
        list.notifier.clear();
        bool refusedAndOpen = false;
        vextest::whenModalOpens([&](QWidget *widget) {
            TfWriteParam *d = opened<TfWriteParam>(widget);
            choose(d->cbDataType, QLatin1String(c.type));
            vextest::typeInto(d->heAddress, QLatin1String(c.address));
            vextest::tabOut(d->heAddress);
            vextest::typeInto(d->coValue->lineEdit(), QLatin1String(c.value));
            QTest::mouseClick(d->btnOK, Qt::LeftButton);
            if (c.refusal) {
                // Has to be read before the click on Cancel, which closes the dialog. The click
                // itself is needed because a refused OK leaves the dialog open and Add would not
                // return.
                refusedAndOpen = d->isVisible() && list.notifier.messages().size() == 1;
                QTest::mouseClick(d->btnCancel, Qt::LeftButton);
            }
        });
        QTest::mouseClick(list.frame->btnAdd, Qt::LeftButton);
        if (c.refusal) {
            EXPECT_TRUE(refusedAndOpen);
            EXPECT_EQ(list.notifier.messages().value(0).text, QLatin1String(c.refusal));
            // A cancelled Add still leaves its row in the list with the default value 255, so the
            // row of this case is the last one and its index grows with each pass.
            EXPECT_EQ(list.row(int(list.frame->State().Rows.size()) - 1).value(5), "255") << "the row keeps its defaults";
        } else {
            EXPECT_TRUE(list.notifier.messages().isEmpty());
            // The address is stored with six digits whatever was typed, but the value keeps its
            // own spelling.
            EXPECT_EQ(list.row(int(list.frame->State().Rows.size()) - 1).mid(1, 5),
                      QStringList({"0x007FFE", "WORD", "2", "Fixed", "0xFFFF"}));
        }
    }

    // A read row is bounded by its end the same way.
    HostedList reads(shippedDevice(QStringLiteral("ATmega328P")), TDataFrame::atFlash, true, QStringLiteral("Flash Read"));
    vextest::whenModalOpens([&](QWidget *widget) {
        TfReadParam *d = opened<TfReadParam>(widget);
        choose(d->cbDataType, QStringLiteral("DWORD"));
        vextest::typeInto(d->heAddress, QStringLiteral("0x7FFE"));
        vextest::tabOut(d->heAddress);
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
        // Still visible after OK means the row was refused; Cancel then lets the click on Add
        // return.
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(reads.frame->btnAdd, Qt::LeftButton);
    EXPECT_EQ(reads.notifier.messages().value(0).text,
              "4 bytes from 0x007FFE end at 0x008001, outside the memory (0x000000 to 0x007FFF).");
}

// Typed text the address box clamps or refuses is told in its hint.
TEST(WriteParamForm, TheAddressBoxTellsWhatItDidNotTake)
{
    HostedList list(shippedDevice(QStringLiteral("ATmega328P")), TDataFrame::atFlash, false,
                    QStringLiteral("Flash Write"));
    vextest::whenModalOpens([&](QWidget *widget) {
        TfWriteParam *d = opened<TfWriteParam>(widget);
        // The order matters, since each note names the value the box holds at that moment: 0x9000
        // is cut to 0x007FFF, and the next two entries keep that value. DE without the 0x in front
        // is not read as a number. The last entry is accepted and clears the note.
        const std::pair<const char *, const char *> cases[] = {
            {"0x9000", "0x9000 was not taken: the box took 0x007FFF, the largest value."},
            {"DE", "DE was not taken: it is no number, the box kept 0x007FFF."},
            {"", "An empty box was not taken: it kept 0x007FFF."},
            {"0x100", ""},
        };
        for (const auto &[typed, note] : cases) {
            vextest::typeInto(d->heAddress, QLatin1String(typed));
            vextest::tabOut(d->heAddress);
            EXPECT_EQ(d->heAddress->NotTakenNote(), QLatin1String(note)) << typed;
            // With no note the hint shows something else, the value in decimal, which is checked
            // after the loop: 0x100 gives 256.
            if (*note)
                EXPECT_EQ(d->heAddress->toolTip(), QLatin1String(note));
        }
        EXPECT_EQ(d->heAddress->IntValue(), 0x100);
        EXPECT_EQ(d->heAddress->toolTip(), "256");
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(list.frame->btnAdd, Qt::LeftButton);
}

} // namespace
