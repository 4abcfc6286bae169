// The uploader's wizard driven with QtTest input against simulated
// programmers on a pseudo-terminal; each page is saved as a picture.
#include "uploader/forms/Vexupload.h"
#include "Common/forms/EditGlobalOverrides.h"

#include "Common/engine/ProgrammerOnSim.h"
#include "Common/engine/ZenoScript.h"
#include "Common/forms/ProgInfoForm.h"
#include "Common/forms/QorMessageDlg.h"
#include "components/channel/KelvoFrame.h"
#include "components/widgets/CBPageControlEx.h"
#include "components/widgets/HexEdit.h"
#include "uploader/UploaderOnSim.h"
#include "uploader/forms/MUXEdit.h"
#include "uploader/forms/ProgPreview.h"

#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QTableWidget>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace uploadertest;

namespace {

// Drives the real wizard against the simulated line of UploaderLine, from which it takes sim,
// folder and notifier. A test calls startLine, then open, then walk through the pages it expects.
// The form is a member of this class, so it is destroyed before the simulator in the base.
class VexuploadFormTest : public UploaderLine {
protected:
    // The line with the three-project collection in every programmer.
    void startLine(const QList<int> &nodes, const QByteArray &version = "610k")
    {
        UploaderLine::startLine(nodes, version);
        collection = folder.filePath(QStringLiteral("line.ZNC"));
        TZNCReader set;
        enginetest::fillCollection(set, {acceptedProject("FIRST"), acceptedProject("SECOND"), acceptedProject("THIRD")});
        ASSERT_TRUE(set.SaveToFile(collection));
        // Each store gets the upload image of the same set that was saved to the file. Previews
        // therefore list three projects without an upload, and a backup can be compared with the
        // collection.
        for (int node : nodes)
            sim.setFlashImage(node, set.CreateUploadBuffer());
    }

    // A set-up file for programmers at nodes 0 .. n-1.
    QString setupFile(int n)
    {
        const QString path = folder.filePath(QStringLiteral("line.KMP"));
        // The count decides how many programmers the wizard takes as attached without a scan.
        QByteArray text = "[General]\r\nNo of KELVO=" + QByteArray::number(n) + "\r\nCOM Port=COM31\r\n";
        vextest::writeFile(path, text);
        return path;
    }

    void open(const QStringList &arguments)
    {
        form = std::make_unique<TfVexupload>();
        // Takes the place of the file dialog. It looks at backupFile when called, so a test may
        // set the name after open; while the name is empty it answers like a cancelled dialog.
        form->ChooseFile = [this](QString &fileName) {
            fileName = backupFile;
            return !backupFile.isEmpty();
        };
        form->show();
        // Called directly after show(), because this is how the command line's arguments reach the
        // form.
        form->FormShow(arguments);
    }

    // The wizard has two levels: pcWiz holds the welcome, wizard and finish pages, and
    // pcWizardSheets the steps within the wizard page. This answers the step, and null while there
    // is none.
    QWidget *step() const { return form->pcWizardSheets->ActivePage(); }

    // Presses Next and saves the page reached.
    QWidget *next(const QString &picture)
    {
        EXPECT_TRUE(form->btnNext->isEnabled()) << "on " << (step() ? step()->objectName().toStdString() : "the welcome page");
        QTest::mouseClick(form->btnNext, Qt::LeftButton);
        vextest::saveSnapshot(form.get(), picture);
        return step();
    }

    // Presses Next once for each page and expects to land on just that page. It stops at the first
    // wrong one, since every later comparison would fail with it. The pictures are named after the
    // expected page, not the one reached.
    void walk(const QString &prefix, const QList<QWidget *> &pages)
    {
        for (QWidget *page : pages) {
            QWidget *reached = next(prefix + page->objectName());
            // Noted before the page is checked, so nextPlaces has an entry for every press, and
            // its last entry belongs to the page the walk ended on.
            nextPlaces << form->btnNext->mapTo(form.get(), QPoint());
            ASSERT_EQ(reached, page) << "expected " << page->objectName().toStdString() << ", reached "
                                     << (reached ? reached->objectName().toStdString() : "none");
        }
    }

    // Replies of the node come late for a while, so that the reads wait and
    // let the test's input in.
    void slowReplies(int node)
    {
        // The timeout is far above the delay of 40, so that the late replies count as slow and do
        // not end the operation as failed.
        form->State().Engine()->Coms().SetTimeout(3000);
        for (int i = 0; i < 12; ++i)
            sim.injectFault(node, vextest::SimFault::late(40));
    }

    // Counts the requests with command 6 that the simulator has logged for a node. Tests compare
    // the count before and after a step to see whether the store was really read.
    int pageReads(int node = 0) const
    {
        int reads = 0;
        for (const vextest::SimRequest &request : sim.requests(node))
            reads += request.command == 6 ? 1 : 0;
        return reads;
    }

    QString collection;
    QString backupFile;
    std::unique_ptr<TfVexupload> form;
    // Where Next was on each page walk reached.
    QList<QPoint> nextPlaces;
};

TEST_F(VexuploadFormTest, OneProgrammerFromWelcomeToTheUploadPage)
{
    startLine({0});
    open({collection, QStringLiteral("/ADDRESS0=0")});
    vextest::saveSnapshot(form.get(), QStringLiteral("Vexupload-one-welcome"));
    // With one programmer the way leads over tsProgramPreview and passes by tsProgrammer; with
    // three it is the other way round.
    walk(QStringLiteral("Vexupload-one-"), {form->tsConnect, form->tsComms, form->tsOptions, form->tsFirst,
                                            form->tsProject, form->tsProgramPreview, form->tsProgram});
    // The wizard keeps its size: Next stays under the mouse from page to page.
    EXPECT_EQ(QList<QPoint>(nextPlaces.size(), nextPlaces.first()), nextPlaces);
    EXPECT_EQ(form->lvProjects->topLevelItemCount(), 3);
    EXPECT_EQ(form->lvPrePreview->topLevelItemCount(), 3);
    EXPECT_EQ(form->grPrePreview->title(), QStringLiteral("Programmer Preview (3 projects found)"));
    EXPECT_EQ(form->labWizHeader->text(), QStringLiteral("Upload Project(s) to programmer"));
    EXPECT_FALSE(form->btnNext->isEnabled()) << "until an upload is done";
    EXPECT_TRUE(notifier.messages().isEmpty()) << notifier.messages().first().text.toStdString();

    // Back onto the preview reads the store again.
    const int before = pageReads();
    // The preview could show the same three projects from memory, so a growing number of page
    // reads is the proof that the store was read again.
    QTest::mouseClick(form->btnBack, Qt::LeftButton);
    EXPECT_EQ(step(), form->tsProgramPreview);
    EXPECT_GT(pageReads(), before);
    EXPECT_TRUE(form->btnNext->isEnabled());
    EXPECT_TRUE(form->btnBack->isEnabled());

    // Closing keeps the collection, the transfer rate and the column widths.
    form->lvProjects->setColumnWidth(1, 177);
    form->close();
    const platform::TRegIniFile settings(TVexupload::kSettingsKey);
    EXPECT_EQ(settings.ReadString(QStringLiteral("Startup"), QStringLiteral("Collection"), {}), QFileInfo(collection).absoluteFilePath());
    EXPECT_EQ(settings.ReadString(QStringLiteral("General"), QStringLiteral("Transfer Baud Rate"), {}), QStringLiteral("115200"));
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("lvProjects"), QStringLiteral("ColWidth1"), -1), 177);
}

TEST_F(VexuploadFormTest, ProgrammerInfoOpensForTheChosenProgrammer)
{
    startLine({0, 1});
    open({collection, setupFile(2)});
    walk(QStringLiteral("Vexupload-info-"), {form->tsConnect, form->tsComms});
    ASSERT_TRUE(form->btnProgrammerInfo->isEnabled()) << "the programmers answered";
    ASSERT_EQ(form->sgProgrammers->rowCount(), 2);
    // Chooses the second row. The heading must then name node 1, which an information window for
    // the first programmer would not.
    form->sgProgrammers->setCurrentCell(1, 0);
    QString heading;
    // The information window is modal and blocks the click below, so a timer that runs in its
    // event loop has to read and close it. As a child of the form the timer goes with it.
    auto *poll = new QTimer(form.get());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &heading] {
        if (auto *info = qobject_cast<TfProgInfo *>(QApplication::activeModalWidget())) {
            // Stopped before the click, so the timer cannot fire again while the window is
            // closing.
            poll->stop();
            heading = info->labHeading->text();
            QTest::mouseClick(info->btnOK, Qt::LeftButton);
        }
    });
    poll->start(10);
    QTest::mouseClick(form->btnProgrammerInfo, Qt::LeftButton);
    EXPECT_TRUE(heading.endsWith(QStringLiteral("Node address:\t1"))) << heading.toStdString();
}

TEST_F(VexuploadFormTest, ThreeProgrammersChooseFromTheProgrammerList)
{
    startLine({0, 1, 2});
    open({collection, setupFile(3)});
    // With several programmers the step before the upload is the choice among them, so
    // tsProgrammer takes the place that tsProgramPreview has for a single one.
    walk(QStringLiteral("Vexupload-three-"), {form->tsConnect, form->tsComms, form->tsOptions, form->tsFirst,
                                              form->tsProject, form->tsProgrammer, form->tsProgram});
    EXPECT_EQ(form->lvMachines->topLevelItemCount(), 3);
    EXPECT_EQ(form->lvMachines->selectedItems().size(), 3) << "all attached programmers";
    EXPECT_FALSE(form->radBroadcast->isHidden());
    EXPECT_FALSE(form->grProgrammerChoice->isHidden());
    EXPECT_EQ(form->sgProgrammers->rowCount(), 3);
    // The caption draws in three runs around its mnemonic; the button holds them whole.
    const QFontMetrics metrics = form->btnPreview->fontMetrics();
    const QString shown = QStringLiteral("Preview Selected programmer ...");
    // What the style adds around a text: the size hint less the width of the caption measured
    // whole.
    const int margins = form->btnPreview->sizeHint().width() - metrics.horizontalAdvance(shown);
    // The runs are measured separately, since the widths of the parts, each rounded, can add up to
    // more than the caption measured in one piece.
    EXPECT_GE(form->btnPreview->width(),
              margins + metrics.horizontalAdvance(QStringLiteral("P")) + metrics.horizontalAdvance(shown.mid(1)));
}

// Download mode has a shorter path: from the detection straight to the preview, and from there to
// the finish page, with none of the upload's steps between.
TEST_F(VexuploadFormTest, DownloadModePreviewsAndBacksUpTheStore)
{
    startLine({0});
    open({QStringLiteral("-Download"), QStringLiteral("/ADDRESS0=0")});
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vextron Download Wizard"));
    // The window's title stays its own: set as the program's display name,
    // the window system would append it to every dialog's title.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("Vextron Download Wizard")) << "the boxes' title";
    walk(QStringLiteral("Vexupload-download-"), {form->tsConnect, form->tsComms, form->tsProgramPreview});
    EXPECT_EQ(form->lvPrePreview->topLevelItemCount(), 3);
    backupFile = folder.filePath(QStringLiteral("backup.ZNC"));
    QTest::mouseClick(form->btnBackupToDisk, Qt::LeftButton);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages().first().text.contains(QStringLiteral("Result:\t\tPASS")));
    // The first 16384 bytes are the file's own head, which a backup writes anew; after them both
    // files must hold the same bytes.
    EXPECT_EQ(vextest::readAll(backupFile).mid(16384), vextest::readAll(collection).mid(16384));
    EXPECT_FALSE(form->progBackup->isVisible());
    QTest::mouseClick(form->btnNext, Qt::LeftButton);
    // The finish page is a page of the outer control, so step() would not show this change.
    EXPECT_EQ(form->pcWiz->ActivePage(), form->tsFinish);
    EXPECT_EQ(form->labFinishHeader->text(), QStringLiteral("Previewed programmer successfully"));
    vextest::saveSnapshot(form.get(), QStringLiteral("Vexupload-download-finish"));
}

// While a backup runs, the title bar's close is refused and ESC aborts the work; when idle, ESC
// closes the wizard.
TEST_F(VexuploadFormTest, EscapeAndCancelWhileBackingUp)
{
    startLine({0});
    open({QStringLiteral("-Download"), QStringLiteral("/ADDRESS0=0")});
    walk(QStringLiteral("Vexupload-escape-"), {form->tsConnect, form->tsComms, form->tsProgramPreview});
    backupFile = folder.filePath(QStringLiteral("kept.ZNC"));
    // An earlier backup under the chosen name. An aborted run must leave it as it was, so its
    // content is compared at the end.
    vextest::writeFile(backupFile, "old backup");
    slowReplies(0);
    bool refusedClose = false;
    QTimer poll;
    // An interval of zero fires whenever the event loop has nothing else to do, so the timer gets
    // its turn between the slowed replies.
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Waits for a progress of at least 2, so that the backup is truly under way and not just
        // being prepared when the close and ESC arrive.
        if (!form->progBackup->isVisible() || form->progBackup->value() < 2)
            return;
        // Stopped first: the steps below may process events, and the timer must not enter this
        // function a second time.
        poll.stop();
        form->close();
        refusedClose = form->isVisible();
        vextest::saveSnapshot(form.get(), QStringLiteral("Vexupload-escape-busy"));
        QTest::keyClick(form.get(), Qt::Key_Escape);
    });
    poll.start();
    // The backup runs inside this click, and the timer above acts during it. The checks below see
    // the state after the abort.
    QTest::mouseClick(form->btnBackupToDisk, Qt::LeftButton);
    EXPECT_TRUE(refusedClose) << "closing is refused while busy";
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_EQ(notifier.messages().last().text, QStringLiteral("Operation:\tProgrammer Download\nResult:\t\tABORTED"));
    EXPECT_EQ(vextest::readAll(backupFile), QByteArray("old backup"));
    EXPECT_TRUE(form->isVisible());

    // Idle, ESC closes the wizard like Cancel.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

// Ticks channels in the multiplexer editor and follows them into the programmer's options byte and
// back onto the page's marks.
TEST_F(VexuploadFormTest, MultiplexerPageStoresTheTickedChannels)
{
    startLine({0}, "610N");
    open({collection, QStringLiteral("/ADDRESS0=0")});
    // Begins with every channel off, so the byte read at the end comes from the three clicks
    // alone.
    ASSERT_TRUE(form->State().WriteMuxOptions(0, 0));
    walk(QStringLiteral("Vexupload-mux-"), {form->tsConnect, form->tsComms, form->tsOptions, form->tsFirst,
                                            form->tsProject, form->tsMUX});
    ASSERT_EQ(form->lvMUX->topLevelItemCount(), 1);
    form->lvMUX->topLevelItem(0)->setSelected(true);
    ASSERT_TRUE(form->btnMUXModify->isEnabled());
    // Replaces the modal run of the editor: the function ticks the boxes and answers as if OK had
    // been pressed.
    form->RunMUXEditor = [](TfMUXEdit &editor) {
        // Channels count from 1 and the boxes from 0. Channel n is bit n-1 of the options:
        // channels 1, 2 and 8 give 0x01 + 0x02 + 0x80 = 0x83.
        for (int n : {1, 2, 8})
            editor.chChannel[size_t(n - 1)]->click();
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(form->btnMUXModify, Qt::LeftButton);
    quint8 options = 0;
    ASSERT_TRUE(form->State().ReadMuxOptions(0, options));
    EXPECT_EQ(options, 0x83);
    QStringList marks;
    // Columns 2 to 9 stand for channels 1 to 8, with X for an enabled channel and o for a disabled
    // one.
    for (int c = 2; c < 10; ++c)
        marks << form->lvMUX->topLevelItem(0)->text(c);
    EXPECT_EQ(marks, (QStringList{"X", "X", "o", "o", "o", "o", "o", "X"}));
    EXPECT_TRUE(form->lvMUX->topLevelItem(0)->isSelected()) << "the row stays selected";
    EXPECT_TRUE(form->btnMUXModify->isEnabled());
    vextest::saveSnapshot(form.get(), QStringLiteral("Vexupload-mux-ticked"));
}

// Choosing the flash test takes pages out of the path: tsFirst, tsProject and tsProgram are
// disabled, and Next goes from the options to the preview and on to tsErase.
TEST_F(VexuploadFormTest, FlashTestSkipsTheCollectionAndUploadPages)
{
    startLine({0});
    open({collection, QStringLiteral("/ADDRESS0=0")});
    walk(QStringLiteral("Vexupload-flashtest-"), {form->tsConnect, form->tsComms, form->tsOptions});
    // On the button's mark: its text runs past the page.
    QTest::mouseClick(form->radFlashTest, Qt::LeftButton, {}, QPoint(6, form->radFlashTest->height() / 2));
    ASSERT_TRUE(form->radFlashTest->isChecked());
    EXPECT_FALSE(form->tsFirst->isEnabled());
    walk(QStringLiteral("Vexupload-flashtest-"), {form->tsProgramPreview, form->tsErase});
    EXPECT_FALSE(form->tsProgram->isEnabled());
    EXPECT_FALSE(form->tsProject->isEnabled());
    EXPECT_TRUE(form->tsPreview->isEnabled()) << "still enabled from the start";
}

// The arguments do what a user would do by hand: one project is selected, the multiplexer is set,
// and the wizard stands on the upload page with no press of Next.
TEST_F(VexuploadFormTest, MinimisedStartSelectsProjectsSetsTheMultiplexerAndOpensTheUploadPage)
{
    startLine({0}, "610N");
    open({collection, QStringLiteral("/ADDRESS0=0"), QStringLiteral("/SHOWMIN"),
          QStringLiteral("/MUXPROGRAMMER0=410110000"), QStringLiteral("/SELECTED=0,9,")});
    vextest::saveSnapshot(form.get(), QStringLiteral("Vexupload-showmin"));
    EXPECT_EQ(form->pcWiz->ActivePage(), form->tsWiz);
    EXPECT_EQ(step(), form->tsProgram);
    EXPECT_TRUE(form->btnBack->isEnabled());
    EXPECT_TRUE(form->radSelectProjects->isChecked());
    const QList<QTreeWidgetItem *> selected = form->lvProjects->selectedItems();
    ASSERT_EQ(selected.size(), 1) << "index 9 names no row and ends the list";
    EXPECT_EQ(selected.first()->text(0), QStringLiteral("0"));
    quint8 options = 0;
    ASSERT_TRUE(form->State().ReadMuxOptions(0, options));
    // The digits after the leading 4 are the channels, channel 1 first: 10110000 enables channels
    // 1, 3 and 4, which makes 1 + 4 + 8 = 13.
    EXPECT_EQ(options, 13);
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(VexuploadFormTest, PortTheSystemRefusesLandsOnTheDetectionPage)
{
    startLine({0});
    open({QStringLiteral("-Download"), QStringLiteral("/ADDRESS0=0")});
    walk(QStringLiteral("Vexupload-badport-"), {form->tsConnect, form->tsComms, form->tsProgramPreview});
    // The port in use is closed before another name is set, so that the backup has to open COM77,
    // which fails.
    form->State().Engine()->Coms().SetOpen(false);
    form->State().PortChanged(QStringLiteral("COM77"));
    backupFile = folder.filePath(QStringLiteral("never.ZNC"));
    QTest::mouseClick(form->btnBackupToDisk, Qt::LeftButton);
    ASSERT_EQ(notifier.messages().size(), 1);
    // Only the beginning is compared, as the rest of the text is the system's own reason for the
    // refusal.
    EXPECT_TRUE(notifier.messages().first().text.startsWith(
        QStringLiteral("Unable to use COM77.\nPlease change to another serial port.\n")))
        << notifier.messages().first().text.toStdString();
    EXPECT_EQ(step(), form->tsComms);
    EXPECT_EQ(form->labWizHeader->text(), QStringLiteral("Detect Programmer(s)"));
    EXPECT_NE(form->coPort->findText(QStringLiteral("COM31")), -1);
    // The port fails before anything is written, so not even an empty backup file may be left.
    EXPECT_FALSE(QFile::exists(backupFile));
}

// Opens the preview window for the second of two programmers and presses ESC twice: the first
// cancels the running backup, the second closes the idle window.
TEST_F(VexuploadFormTest, PreviewWindowOfASelectedProgrammerBacksUpUntilEscape)
{
    startLine({0, 1});
    open({QStringLiteral("-Download"), setupFile(2)});
    walk(QStringLiteral("Vexupload-window-"), {form->tsConnect, form->tsComms, form->tsProgrammer});
    ASSERT_EQ(form->lvMachines->topLevelItemCount(), 2);
    form->lvMachines->topLevelItem(1)->setSelected(true);
    const QString kept = folder.filePath(QStringLiteral("kept.ZNC"));
    vextest::writeFile(kept, "old backup");
    int listed = -1;
    QString title;
    bool openAfterEscape = false;
    vextest::whenModalOpens([&](QWidget *dialog) {
        auto *preview = qobject_cast<TfProgPreview *>(dialog);
        // fProgPreview points to the window while it is open and is null again when the click on
        // Preview has returned.
        ASSERT_EQ(preview, fProgPreview);
        listed = preview->lvPreview->topLevelItemCount();
        title = preview->grPreview->title();
        vextest::saveSnapshot(preview, QStringLiteral("Vexupload-window-preview"));
        preview->ChooseFile = [&](QString &fileName) {
            fileName = kept;
            return true;
        };
        // Slowed only now, when the list is already filled, so the late replies are left for the
        // backup.
        slowReplies(1);
        auto *poll = new QTimer(preview);
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, preview, [preview, poll] {
            // The same condition as for the wizard's own backup: ESC must arrive while pages are
            // being read, since earlier or later it would close the window.
            if (preview->progBackup->isVisible() && preview->progBackup->value() >= 2) {
                poll->stop();
                QTest::keyClick(preview, Qt::Key_Escape);
            }
        });
        poll->start();
        // Returns when the backup has ended, so the visibility read next tells whether the first
        // ESC closed the window too.
        QTest::mouseClick(preview->btnBackupToDisk, Qt::LeftButton);
        openAfterEscape = preview->isVisible();
        // Ends the modal window; without it the click on btnPreview below would not return.
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    QTest::mouseClick(form->btnPreview, Qt::LeftButton);
    EXPECT_EQ(listed, 3);
    EXPECT_EQ(title, QStringLiteral("Programmer Preview (3 projects found)"));
    EXPECT_TRUE(openAfterEscape) << "ESC during a backup cancels it and leaves the window open";
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_EQ(notifier.messages().last().text, QStringLiteral("Operation:\tProgrammer Download\nResult:\t\tABORTED"));
    EXPECT_EQ(vextest::readAll(kept), QByteArray("old backup"));
    EXPECT_EQ(fProgPreview, nullptr);
    EXPECT_GT(pageReads(1), 0) << "the selected programmer's store was read";
}

TEST_F(VexuploadFormTest, NextWithoutProgrammersDetectsThem)
{
    startLine({0}, "240B"); // a model without RS485 ends the scan at its address
    // Neither an address nor a set-up file is given, so the wizard knows of no programmer and Next
    // is disabled on the detection page until a scan finds one.
    open({collection});
    walk(QStringLiteral("Vexupload-detect-"), {form->tsConnect, form->tsComms});
    EXPECT_FALSE(form->btnNext->isEnabled());
    EXPECT_EQ(form->grProgrammers->title(), QStringLiteral("Attached Programmer(s)"));
    QString report;
    // The condition picks out the report box, so another modal window that opens during the scan
    // does not use up the handler.
    vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<TMessageForm *>(dialog) != nullptr; },
                            [&report](QWidget *box) {
                                report = static_cast<TMessageForm *>(box)->Message()->text();
                                QTest::keyClick(box, Qt::Key_Return);
                            });
    QTest::mouseClick(form->btnDetect, Qt::LeftButton);
    EXPECT_FALSE(report.isEmpty());
    EXPECT_EQ(step(), form->tsComms);
    EXPECT_EQ(form->State().Engine()->iNumZeno, 1);
    EXPECT_EQ(form->grProgrammers->title(), QStringLiteral("Attached programmer details"));
    EXPECT_EQ(form->sgProgrammers->item(0, 1)->text(), QStringLiteral("Kodo1B"));
    EXPECT_TRUE(form->btnNext->isEnabled());
    EXPECT_TRUE(form->btnProgrammerInfo->isEnabled()) << "the programmer answered";
    vextest::saveSnapshot(form.get(), QStringLiteral("Vexupload-detect-found"));
}

TEST_F(VexuploadFormTest, GlobalOverridesEditTheProgrammersSettingsWord)
{
    startLine({0});
    // The setting is kept as a byte followed by its complement: 0x01 with 0xFE here, and 0x04 with
    // 0xFB after the change. The simulator must have it before the dialog reads it.
    sim.setEeprom(0, 0x0690, QByteArray("\x01\xFE", 2));
    open({collection});
    walk(QStringLiteral("Vexupload-global-"), {form->tsConnect, form->tsComms});
    ASSERT_TRUE(form->btnGlobal->isEnabled());
    // Two windows follow one another within the click on btnGlobal: the settings and then a
    // message box. Each handler has its own condition, so both can be set up ahead and neither
    // takes the other's window.
    vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<TfEditGlobalOverrides *>(dialog) != nullptr; },
                            [](QWidget *dialog) {
                                auto *settings = static_cast<TfEditGlobalOverrides *>(dialog);
                                EXPECT_EQ(settings->cbProgMode->currentIndex(), 1);
                                settings->cbProgMode->setCurrentIndex(2);
                                QTest::mouseClick(settings->btnOK, Qt::LeftButton);
                            });
    vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<TMessageForm *>(dialog) != nullptr; },
                            [](QWidget *box) { QTest::keyClick(box, Qt::Key_Return); });
    QTest::mouseClick(form->btnGlobal, Qt::LeftButton);
    // The third entry of the list is stored as 0x04, so the stored byte is not the list's index.
    EXPECT_EQ(sim.eeprom(0, 0x0690, 2), QByteArray("\x04\xFB", 2));
}

// Tests the editor without a form or a programmer: which channels count for each type, and how the
// options byte maps onto them.
TEST(TfMUXEditTest, CountChoosesTheTypeAndHiddenChannelsReadAsDisabled)
{
    TfMUXEdit editor;
    editor.SetMUXCount(4);
    // Channel 5 does not exist on the four-channel type, so enabling it has no effect that can be
    // read back.
    editor.SetChannelEnabled(5, true);
    EXPECT_FALSE(editor.GetChannelEnabled(5));
    EXPECT_EQ(editor.MUXCount(), 4);
    editor.SetMUXCount(3);
    EXPECT_EQ(editor.MUXCount(), 8) << "3 selects the eight-channel type";
    EXPECT_FALSE(editor.chChannel[3]->isHidden());
    EXPECT_TRUE(editor.chChannel[4]->isHidden());
    // 0x05 has bits 0 and 2 set, which are channels 1 and 3. Switching channel 3 off leaves 0x01.
    editor.SetOptionsByte(0x05);
    EXPECT_TRUE(editor.GetChannelEnabled(1));
    EXPECT_TRUE(editor.GetChannelEnabled(3));
    editor.SetChannelEnabled(3, false);
    EXPECT_EQ(editor.OptionsByte(), 0x01);
    // Channel numbers run from 1 to 8; the numbers just outside read as disabled instead of
    // reaching past the boxes.
    EXPECT_FALSE(editor.GetChannelEnabled(0));
    EXPECT_FALSE(editor.GetChannelEnabled(9));
}

// cmp's exit status for two files; from skip bytes on in each when given.
int cmpFiles(const QString &first, const QString &second, int skip = 0)
{
    QStringList arguments;
    if (skip > 0)
        arguments << QStringLiteral("-i") << QString::number(skip);
    // The answer is 0 only for equal contents. Differing files, a missing file and a cmp that
    // cannot be started all give other values, so the callers compare with 0.
    return QProcess::execute(QStringLiteral("cmp"), arguments << first << second);
}

// Takes one programmer through upload, verify and backup, and checks the results against files
// built independently of the wizard.
TEST_F(VexuploadFormTest, UploadVerifyOnlyAndBackupOfOneProgrammer)
{
    // Declared ahead of its scope, which refers to it, so that the clock still exists when the
    // scope puts the former one back.
    SkippingClock clock;
    platform::ScopedClock useClock(clock);
    startLine({0});
    // startLine has already stored the very image this test uploads. Unless it is emptied, the
    // comparison below would succeed even if the upload wrote nothing.
    sim.setFlashImage(0, QByteArray()); // an empty store to fill
    open({collection, QStringLiteral("/ADDRESS0=0")});
    walk(QStringLiteral("Vexupload-upload-"), {form->tsConnect, form->tsComms, form->tsOptions, form->tsFirst,
                                               form->tsProject, form->tsProgramPreview, form->tsProgram});
    EXPECT_EQ(form->grReblow->title(),
              QStringLiteral("Click 'Upload and Verify' to upload selected project(s) to seleted programmer(s)."));
    EXPECT_FALSE(form->coTransferBaud->isHidden());
    EXPECT_EQ(form->coTransferBaud->count(), 5) << "one programmer may take 230400";

    QTest::mouseClick(form->btnUploadAndVerify, Qt::LeftButton);
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_TRUE(notifier.messages().last().text.startsWith(
        QStringLiteral("Operation:\t\tProject Upload and Verify\nResult:\t\t\tPASS\n")))
        << notifier.messages().last().text.toStdString();
    EXPECT_EQ(step(), form->tsPreview) << "a done upload moves on";
    EXPECT_EQ(form->lvPreview->topLevelItemCount(), 3);
    // The upload may run at the transfer rate, but the line must be back at 38400 afterwards, or
    // the next request would go out at the wrong rate.
    EXPECT_EQ(form->State().Engine()->Coms().Baud(), 38400) << "the transfer rate ends with the operation";
    vextest::saveSnapshot(form.get(), QStringLiteral("Vexupload-upload-done"));

    // What the simulator stores is the collection's upload image, byte for byte.
    const QString store = folder.filePath(QStringLiteral("store.img"));
    const QString image = folder.filePath(QStringLiteral("upload.img"));
    vextest::writeFile(store, sim.storeImage(0));
    // The expected image comes from a fresh reading of the collection file, not from the form's
    // own copy.
    TZNCReader uploaded;
    ASSERT_TRUE(uploaded.LoadFromFile(collection, false));
    vextest::writeFile(image, uploaded.CreateUploadBuffer());
    EXPECT_EQ(cmpFiles(store, image), 0);

    QTest::mouseClick(form->btnBack, Qt::LeftButton);
    ASSERT_EQ(step(), form->tsProgram);
    QTest::mouseClick(form->btnVerifyOnly, Qt::LeftButton);
    EXPECT_TRUE(notifier.messages().last().text.startsWith(QStringLiteral("Operation:\t\tProject Verify\nResult:\t\t\tPASS\n")))
        << notifier.messages().last().text.toStdString();

    // The backup of the store equals the collection after the file's head.
    QTest::mouseClick(form->btnBack, Qt::LeftButton);
    QTest::mouseClick(form->btnBack, Qt::LeftButton);
    ASSERT_EQ(step(), form->tsProgramPreview);
    backupFile = folder.filePath(QStringLiteral("backup.ZNC"));
    QTest::mouseClick(form->btnBackupToDisk, Qt::LeftButton);
    EXPECT_TRUE(notifier.messages().last().text.contains(QStringLiteral("Result:\t\tPASS")));
    EXPECT_EQ(cmpFiles(backupFile, collection, 16384), 0);
}

// The title bar's X during an upload asks Cancel's question; stopped, the
// page says what the store holds.
TEST_F(VexuploadFormTest, CloseDuringAnUploadAsksToStopAndTheStopNamesTheEmptyStore)
{
    startLine({0});
    open({collection, QStringLiteral("/ADDRESS0=0")});
    walk(QStringLiteral("Vexupload-stop-"), {form->tsConnect, form->tsComms, form->tsOptions, form->tsFirst,
                                             form->tsProject, form->tsProgramPreview, form->tsProgram});
    slowReplies(0);
    notifier.clear();
    // Queued before the upload starts, because the question comes up in the middle of it and is
    // answered at once.
    notifier.queueAnswer(mrYes);
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Waits until the upload has written something, so that stopping really leaves a store
        // that is no longer what it was.
        if (!form->progReblow->isVisible() || form->progReblow->value() < 2)
            return;
        poll.stop();
        form->close();
    });
    poll.start();
    QTest::mouseClick(form->btnUploadAndVerify, Qt::LeftButton);
    ASSERT_FALSE(notifier.messages().isEmpty()) << "the close asked nothing";
    // The first message is looked at, since the stop may add others after the question.
    EXPECT_EQ(notifier.messages().first().text,
              QStringLiteral("You are part way through Uploading new Projects.\nAre you sure you want to stop?"));
    // Answering Yes stops the upload but does not close the wizard; the page stays to say what
    // became of the store.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->labCurrentAction->text(),
              QStringLiteral("Current Action:\tStopped - the programmer's store is now empty."));
    vextest::saveSnapshot(form.get(), QStringLiteral("Vexupload-stop-stopped"));
    EXPECT_EQ(form->btnNext->mapTo(form.get(), QPoint()), nextPlaces.last()) << "the stop's text moved the buttons";
    TZNCReader stored;
    // Reads the store over the line again, independently of the page's text: the read works and
    // finds no project.
    EXPECT_EQ(stored.ReadFromProgrammer('0', form->State().Engine()->Coms(), true, true), 1);
    EXPECT_EQ(stored.GetNumProjects(), 0);
}

TEST_F(VexuploadFormTest, FlashTestPageFillsTheRangeWithTheValue)
{
    SkippingClock clock;
    platform::ScopedClock useClock(clock);
    startLine({0});
    sim.setFlashTestRun(0, 3, vextest::SimProgrammer::FlashTestEnd::Waiting);
    open({collection, QStringLiteral("/ADDRESS0=0")});
    walk(QStringLiteral("Vexupload-erase-"), {form->tsConnect, form->tsComms, form->tsOptions});
    QTest::mouseClick(form->radFlashTest, Qt::LeftButton, {}, QPoint(6, form->radFlashTest->height() / 2));
    walk(QStringLiteral("Vexupload-erase-"), {form->tsProgramPreview, form->tsErase});
    EXPECT_EQ(form->grErase->title(), QStringLiteral("Click 'Erase' to erase selected project(s) from the programmer(s)."));
    EXPECT_FALSE(form->panErase->isHidden());
    EXPECT_TRUE(form->animate->isHidden());
    // The range's end is an address and inclusive, so the default is the store's size less one.
    EXPECT_EQ(form->heEraseFlashTo->IntValue(), form->State().FProgFlashSize - 1) << "the model's whole store";
    EXPECT_EQ(form->heFill->IntValue(), 0xFF);

    // With pages of 256 bytes, 0x100 is the start of page 1 and 0x200 the first byte of page 2.
    // The end is inclusive and whole pages are written, so pages 1 and 2 are filled and page 3 is
    // not.
    form->heEraseFlashFrom->SetIntValue(0x100);
    form->heEraseFlashTo->SetIntValue(0x200);
    form->heFill->SetIntValue(0x55);
    bool runningShown = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Looks for the moment when the animation shows and checks the rest of the page then. Once
        // everything was right the flag stays set, so later ticks take no more pictures.
        if (!runningShown && !form->animate->isHidden()) {
            runningShown = form->panErase->isHidden() && !form->btnErase->isEnabled() && form->grErase->title().isEmpty();
            vextest::saveSnapshot(form.get(), QStringLiteral("Vexupload-erase-running"));
        }
    });
    poll.start();
    QTest::mouseClick(form->btnErase, Qt::LeftButton);
    poll.stop();
    EXPECT_TRUE(runningShown);
    EXPECT_TRUE(form->labErase->text().startsWith(
        QStringLiteral("Internal Programmer FLASH Memory Test: PASS\nThe specified location is now set to: ")))
        << form->labErase->text().toStdString();
    EXPECT_TRUE(form->btnErase->isEnabled());
    EXPECT_FALSE(form->panErase->isHidden());
    walk(QStringLiteral("Vexupload-erase-"), {form->tsPreview});
    // Pages 1 and 2 of the store (page entries of 260 bytes) hold the value.
    const QByteArray stored = sim.storeImage(0);
    ASSERT_GE(stored.size(), 3 * 260);
    // The data of page p begins at p * 260 + 1, one byte into its entry: 261 for page 1, 521 for
    // page 2 and 781 for page 3.
    EXPECT_EQ(stored.mid(260 + 1, 256), QByteArray(256, char(0x55)));
    EXPECT_EQ(stored.mid(2 * 260 + 1, 256), QByteArray(256, char(0x55)));
    EXPECT_NE(stored.mid(3 * 260 + 1, 256), QByteArray(256, char(0x55)));
}

// A collection with an update project turns the upload page into the upgrade page, and its success
// leads to the finish page and not to the store's preview.
TEST_F(VexuploadFormTest, FirmwareUpgradeEndsOnTheFinishPageWithTheVersions)
{
    SkippingClock clock;
    platform::ScopedClock useClock(clock);
    startLine({0});
    sim.setReflash(0, 300);
    vextest::ProjectSpec update = acceptedProject("UPDATE", 4);
    update.headerPatches << vextest::BytePatch{40, QByteArray("\x06\x03\x04\x00", 4)};
    update.fusePatches << vextest::BytePatch{249, QByteArray("VtX!")};
    update.configPatches << vextest::BytePatch{116, QByteArray("\x01\x00", 2)}; // the boot loader ends past page 255
    TZNCReader set;
    enginetest::fillCollection(set, {update});
    const QString firmware = folder.filePath(QStringLiteral("fw.ZNC"));
    ASSERT_TRUE(set.SaveToFile(firmware));
    open({firmware, QStringLiteral("/ADDRESS0=0")});
    // An upgrade visits both tsProgrammer and tsProgramPreview, even with a single programmer; an
    // ordinary upload of one programmer leaves the first out.
    walk(QStringLiteral("Vexupload-upgrade-"), {form->tsConnect, form->tsComms, form->tsOptions, form->tsFirst,
                                                form->tsProject, form->tsProgrammer, form->tsProgramPreview,
                                                form->tsProgram});
    EXPECT_EQ(form->btnUploadAndVerify->text(), QStringLiteral("Up&grade Firmware"));
    EXPECT_TRUE(form->grProgrammerChoice->isHidden()) << "one programmer: no choice, no empty frame";
    EXPECT_TRUE(form->btnVerifyOnly->isHidden());
    EXPECT_FALSE(form->labBootErase->isHidden());
    EXPECT_EQ(form->grReblow->title(), QStringLiteral("Click 'Upgrade Firmware' to update the selected programmer(s) Firmware."));

    QTest::mouseClick(form->btnUploadAndVerify, Qt::LeftButton);
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_TRUE(notifier.messages().last().text.startsWith(
        QStringLiteral("Operation:\t\tProgrammer Firmware Update\nResult:\t\t\tPASS\n")))
        << notifier.messages().last().text.toStdString();
    EXPECT_EQ(form->pcWiz->ActivePage(), form->tsFinish) << "no store preview after an upgrade";
    EXPECT_EQ(form->labFinishHeader->text(), QStringLiteral("Firmware Update OK"));
    // The row begins with the node, followed by the version before the upgrade and the one after
    // it.
    EXPECT_TRUE(form->labFinish->text().contains(QStringLiteral("0\t\t6.10\t\t6.34\t\t12345\n")))
        << form->labFinish->text().toStdString();
    // The upgrade leaves no projects behind: the three that startLine stored are gone.
    EXPECT_TRUE(sim.storeImage(0).isEmpty());
    vextest::saveSnapshot(form.get(), QStringLiteral("Vexupload-upgrade-finish"));
}

} // namespace
