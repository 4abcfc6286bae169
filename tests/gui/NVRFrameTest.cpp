// The NVR parameters frame and the supply monitor offscreen: typing into the
// fields, the export and import buttons with their confirmation list, and the
// monitor's lines against a simulated programmer that falls silent and
// answers again; a picture of each.
#include "Common/forms/ExportNVRParameters.h"
#include "Common/forms/NVRParametersFrame.h"
#include "Common/project/FuseFrame.h"
#include "components/widgets/HexEdit.h"
#include "mainprogram/devsuite/MonitorSupply.h"

#include "Common/engine/ProgrammerOnSim.h"
#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using P = TNVRParameters;

// The host's dialogs as the test answers them.
class ChosenFile : public TFuseFileChooser {
public:
    // Notes the question as title, filter and extension joined by bars, then returns the preset
    // answer at once, so no real file dialog opens. The last argument is not recorded.
    QString ChooseFileToOpen(const QString &title, const QString &filter, const QString &defaultExt,
                             const QString &) override
    {
        asked << title + u'|' + filter + u'|' + defaultExt;
        return answer;
    }
    QString ChooseFileToSave(const QString &title, const QString &filter, const QString &defaultExt) override
    {
        asked << title + u'|' + filter + u'|' + defaultExt;
        return answer;
    }
    // Has to be set before the button is clicked, and serves both opening and saving.
    QString answer;
    QStringList asked;
};

// Answers the confirmation list: OK or Cancel, after noting its rows.
void whenListOpens(bool ok, QStringList *rows = nullptr, QString *caption = nullptr, const QString &snapshot = {})
{
    // The handler runs after this function has returned, so it captures by copy. The rows and
    // caption pointers still lead to the caller's variables, which must live until the list has
    // been answered.
    vextest::whenModalOpens([=](QWidget *shown) {
        auto *dialog = qobject_cast<TfExportNVRParameters *>(shown);
        ASSERT_TRUE(dialog);
        if (rows)
            for (int i = 0; i < dialog->lv->topLevelItemCount(); ++i)
                *rows << dialog->lv->topLevelItem(i)->text(0) + u'=' + dialog->lv->topLevelItem(i)->text(1);
        if (caption)
            *caption = dialog->windowTitle() + u'|' + dialog->labTop->text();
        // The picture is taken before the click below, which closes the dialog.
        if (!snapshot.isEmpty())
            vextest::saveSnapshot(dialog, snapshot);
        QTest::mouseClick(ok ? dialog->btnOK : dialog->btnCancel, Qt::LeftButton);
    });
}

class NVRFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The frame keeps a pointer to the chooser, which is declared before the frame and so
        // outlives it.
        frame.SaveDialog = &dialogs;
        frame.OpenDialog = &dialogs;
        // Records the sender of each change: the edited field, or null when an import changes the
        // fields together.
        QObject::connect(&frame, &TfraNVRParameters::OnParameterChange, [this](QObject *edit) { changes << edit; });
        frame.resize(frame.sizeHint());
        vextest::showActive(&frame);
    }

    QTemporaryDir folder;
    ChosenFile dialogs;
    TfraNVRParameters frame;
    QList<QObject *> changes;
};

TEST_F(NVRFrameTest, TypedFieldsReachTheHostAndBoxesEnableTheirFields)
{
    vextest::typeInto(frame.Edit(P::Nvms), QStringLiteral("0x1234"));
    // Leaving the field completes the entry. The six typed characters must come through as one
    // change, not six.
    vextest::tabOut(frame.Edit(P::Nvms));
    EXPECT_EQ(frame.State().Value(P::Nvms), 0x1234);
    ASSERT_EQ(changes, QList<QObject *>{frame.Edit(P::Nvms)});

    // The UUID field drops letters past F but takes punctuation and blanks.
    vextest::typeInto(frame.edNVRUUID, QStringLiteral("0x-A g1"));
    // Of the seven characters typed only the g is lost; the x stays.
    EXPECT_EQ(frame.edNVRUUID->text(), QStringLiteral("0x-A 1"));
    vextest::tabOut(frame.edNVRUUID);
    EXPECT_EQ(frame.State().UuidText(), QStringLiteral("0x-A 1"));
    EXPECT_EQ(changes.last(), frame.edNVRUUID);

    // The boxes start out checked, so one click clears the box and disables its field.
    QTest::mouseClick(frame.Box(P::Sawb), Qt::LeftButton);
    EXPECT_FALSE(frame.Edit(P::Sawb)->isEnabled());
    EXPECT_FALSE(frame.State().Checked(P::Sawb));
    QTest::mouseClick(frame.Box(P::Uuid), Qt::LeftButton);
    EXPECT_FALSE(frame.edNVRUUID->isEnabled());
    EXPECT_FALSE(frame.Edit(P::Crc)->isEnabled()) << "the stored CRC is shown only";
    vextest::saveSnapshot(&frame, QStringLiteral("NVRParametersFrame"));
}

TEST_F(NVRFrameTest, ExportListsTheCheckedFieldsAndWritesAllTwelveThenImportTakesThemBack)
{
    // Clears the boxes from Pins onward, which leaves REV as the only checked field for the list
    // to show.
    for (int field = P::Pins; field < P::ExportedCount; ++field)
        QTest::mouseClick(frame.Box(field), Qt::LeftButton);
    vextest::typeInto(frame.Edit(P::Rev), QStringLiteral("0x03"));
    vextest::tabOut(frame.Edit(P::Rev));
    const QString nef = folder.filePath(QStringLiteral("one.NEF"));
    // The save and, later, both imports get this same path, so the second frame reads what the
    // first one wrote.
    dialogs.answer = nef;
    QStringList rows;
    // Must be armed before the click, because the click does not return until the list has been
    // closed.
    whenListOpens(true, &rows, nullptr, QStringLiteral("ExportNVRParameters"));
    QTest::mouseClick(frame.btnExport, Qt::LeftButton);
    EXPECT_EQ(rows, QStringList{QStringLiteral("NVR layout revision (REV)=0x03")});
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("Save NVR Export|") + TfraNVRParameters::FileFilter + "|NEF"});
    const QList<TNvrParameter> written = LoadParameters(nef, P::MissingCount);
    // The file holds twelve parameters although one was checked; the unchecked ones are filtered
    // out on reading, which leaves the single one counted next.
    ASSERT_EQ(written.size(), 12);
    EXPECT_EQ(ImportedParameters(written).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("one.TXT"))));
    EXPECT_TRUE(frame.btnExport->isEnabled());

    // Cancelling the import's list changes nothing.
    TfraNVRParameters other;
    // A second frame still holds its default values, so whatever changes in it can only have come
    // from the file.
    other.OpenDialog = &dialogs;
    QList<QObject *> otherChanges;
    QObject::connect(&other, &TfraNVRParameters::OnParameterChange, [&](QObject *edit) { otherChanges << edit; });
    whenListOpens(false);
    QTest::mouseClick(other.btnImport, Qt::LeftButton);
    // REV keeps its initial 0xFF instead of the 0x03 in the file.
    EXPECT_EQ(other.State().Value(P::Rev), 0xFF);
    EXPECT_TRUE(other.State().Checked(P::Pins));
    EXPECT_TRUE(otherChanges.isEmpty());

    QString caption;
    // The helper appends to the list, so the row from the export has to go first.
    rows.clear();
    whenListOpens(true, &rows, &caption);
    QTest::mouseClick(other.btnImport, Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("Import NVR Parameters|The following NVR Parameters will be imported into VDS"));
    EXPECT_EQ(rows, QStringList{QStringLiteral("NVR layout revision (REV)=0x03")});
    EXPECT_EQ(other.Edit(P::Rev)->text(), QStringLiteral("0x03"));
    // The cleared boxes travel with the file too: the confirmation lists only REV, yet the import
    // also unchecks the fields from Pins onward.
    for (int field = P::Pins; field < P::ExportedCount; ++field)
        EXPECT_FALSE(other.Box(field)->isChecked()) << field;
    EXPECT_FALSE(other.Edit(P::Pins)->isEnabled());
    EXPECT_EQ(otherChanges, QList<QObject *>{nullptr}) << "one change for all fields";
    EXPECT_TRUE(other.btnImport->isEnabled());
}

class MonitorFormTest : public programmertest::ProgrammerOnSim {};

TEST_F(MonitorFormTest, ShowsValuesErrorLinesWhileSilentAndValuesAgainUntilClosed)
{
    // The simulated model matches the one passed to Display below.
    sim.setVersion(0, vextest::SimProgrammer::versionOfModel(ptTindleMUX));
    // These values come back on the form as "5.00 V" and "40.0 mA".
    sim.editTarget(0, [](vextest::SimTarget &target) { target.setSupply({.targetVolts = 5.0, .currentMa = 40.0}); });
    QStringList seen;
    // Display blocks until the form closes, so the whole sequence runs inside this handler, which
    // has to be installed first. Capturing by reference works because the test's variables are
    // still alive then.
    vextest::whenModalOpens([&](QWidget *shown) {
        auto *form = qobject_cast<TfMonitorSupply *>(shown);
        ASSERT_TRUE(form);
        // The global points to the form while it is open and is null again once Display has
        // returned.
        EXPECT_EQ(fMonitorSupply, form);
        seen << form->windowTitle() << form->labTop->text() << form->labTargetVoltage->text()
             << form->labTargetCurrent->text();
        vextest::saveSnapshot(form, QStringLiteral("MonitorSupply"));
        sim.setSilentAfter(0, 0);
        // The form refreshes in its own time, so the test waits for the text to change rather than
        // reading it straight after the silence begins.
        EXPECT_TRUE(vextest::waitUntil([&] { return form->labTargetVoltage->text().startsWith(QLatin1String("Error")); }));
        seen << form->labTargetVoltage->text() << form->labTargetCurrent->text();
        sim.setSilentAfter(0, -1);
        EXPECT_TRUE(vextest::waitUntil([&] { return form->labTargetVoltage->text().startsWith(QLatin1String("Target")); }));
        seen << form->labTargetVoltage->text();
        // Without this click the form would stay open and Display would not return.
        QTest::mouseClick(form->btnClose, Qt::LeftButton);
    });
    TfMonitorSupply::Display(engine, ptTindleMUX, false, false);
    EXPECT_EQ(fMonitorSupply, nullptr);
    // The texts are compared in the order they were noted: first the values, then both error
    // lines, then the voltage once the programmer answers again.
    EXPECT_EQ(seen, (QStringList{"Measure Target Voltage and Current",
                                 "Operation:\tMeasure Target Voltage and Current\nResult:\t\tPASS",
                                 "Target Voltage:\t5.00 V", "Target Current:\t40.0 mA",
                                 "Error - failed to read target voltage", "Error - failed to read target current",
                                 "Target Voltage:\t5.00 V"}));
}

} // namespace
