// The script builder window: the wizard walk of a new project, the tabs of
// an opened one, the close question, a read-only project, Compile with its
// refusals and its report, the Database page on the shipped database and
// the Map file page, and what the pages show of their controls' rows, on
// real builder and base project files.
#include "Common/UtilsVCL.h"
#include "Common/database/DataModule.h"
#include "Common/devices/DeviceList.h"
#include "Common/scriptbuilder/GeneratorFixture.h"
#include "Common/scriptbuilder/ScriptBuilderTasks.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/datamap/DataFrame.h"
#include "mainprogram/datamap/ReadParams.h"
#include "mainprogram/datamap/ViewMapFile.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/scriptbuilder/ProgSigFrame.h"
#include "mainprogram/scriptbuilder/ScriptBuilderDatabasePage.h"
#include "mainprogram/scriptbuilder/ScriptBuilderForm.h"
#include "mainprogram/scriptbuilder/ScriptBuilderMapPage.h"
#include "mainprogram/scriptbuilder/ScriptBuilderPages.h"
#include "mainprogram/tools/DatabaseSelect.h"
#include "platform/Notifier.h"
#include "platform/VXInifiles.h"
#include "support/ProductionTestDatabase.h"
#include "support/StandInMainWindowHost.h"
#include "support/TestSupport.h"

#include "ClippedText.h"
#include "GuiInput.h"
#include "ScriptBuilderWindowFixture.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Opens the script builder on small project files, works it by clicks and typed keys, and checks
// what it shows, asks and stores. open() puts a window into the MDI area and leaves it in builder,
// which the other helpers read. Changes go to a work copy (Line.VS~ for Line.VSW) and reach the
// .VSW on Save, so the tests read whichever file the step concerns. host plays the main window: it
// gives the file dialog answers and records what was opened or uploaded. Answers and modal hooks
// must be set before the click that needs them.
class ScriptBuilderFormTest : public ScriptBuilderWindowFixture {
protected:
    ScriptBuilderFormTest() : ScriptBuilderWindowFixture({"ATmega328P"}, {1000, 700})
    {
        // The uploader's arguments carry the engine's link settings.
        host.state.CreateEngine();
    }

    // The name is appended without a separator, so DataFolder has to end in one. The tests that
    // write Default.VSW here name their base as ../Board.ZENO, which works because this folder
    // lies directly below the one path() uses.
    QString data(const QString &name) const { return host.state.DataFolder + name; }

    // A base project source with the two detect keys.
    QString writeBase(const QString &name, bool connect = true, bool disconnect = true, const QString &prog = "Zeno")
    {
        const QString file = path(name);
        // Each arg() fills the lowest marker left, so the order of the calls matters: prog goes to
        // %1, connect to %2 and disconnect to %3. With the defaults the file says Target Prog=Zeno
        // and both detect keys are 1. The spelling Traget belongs to the key names; another
        // spelling would be another key.
        vextest::writeFile(file, QStringLiteral("[Project Header]\r\nFile Name=Board\r\nUnique Id Hint=Board_1\r\n"
                                                "Target Prog=%1\r\nProject Type=Zeno\r\n[Target]\r\n"
                                                "Device Name=ATmega328P\r\n[Signature1]\r\nEnabled=1\r\n"
                                                "Value=0x1E950F\r\n[Config Structure]\r\nDetect Traget Connect=%2\r\n"
                                                "Detect Traget Disconnect=%3\r\n")
                                     .arg(prog)
                                     .arg(int(connect))
                                     .arg(int(disconnect))
                                     .toUtf8());
        return file;
    }

    TfScriptBuilder *open(const QString &fileName)
    {
        // The pointer is simply replaced, and an earlier window stays in the area until it is
        // closed. Tests that open a project twice therefore close the first window before they
        // come back here. An empty name starts a new project in the wizard view.
        builder = new TfScriptBuilder(&area, host, fileName);
        // One pass of the event loop handles the posted show and layout events, so that visibility
        // and positions can be read right after open().
        QTest::qWait(0);
        return builder;
    }

    int pageIndex(const QString &page) const
    {
        // Pages are found by object name, since the index of a page depends on the builder's own
        // order. An unknown name gives -1, for which isTabVisible() answers false; a false
        // tabShown() thus means hidden or absent.
        for (int i = 0; i < builder->pcWiz->count(); ++i)
            if (builder->pcWiz->widget(i)->objectName() == page)
                return i;
        return -1;
    }
    QString current() const { return builder->pcWiz->currentWidget()->objectName(); }
    // The caption each control in sight on page shows, by the control's
    // name: a button's text, a label's for the control it names.
    static QList<std::pair<QString, QString>> captionsOn(QWidget *page)
    {
        QList<std::pair<QString, QString>> captions;
        // isVisibleTo(page) asks whether the button would show if its page did, so the page need
        // not be the current tab. Names starting with qt_ belong to buttons that Qt creates inside
        // its own widgets, which carry no caption of the builder.
        for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
            if (button->isVisibleTo(page) && !button->objectName().startsWith("qt_"))
                captions.append({button->objectName(), button->text()});
        // A label counts only when it has a buddy, and is listed under that buddy's name. Free
        // text on a page is left out.
        for (QLabel *label : page->findChildren<QLabel *>())
            if (label->isVisibleTo(page) && label->buddy())
                captions.append({label->buddy()->objectName(), label->text()});
        return captions;
    }
    bool tabShown(const QString &page) const { return builder->pcWiz->isTabVisible(pageIndex(page)); }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A page's check box, found by its control's name.
    void tick(TBuilderControl name)
    {
        // This overload hides the fixture's tick, hence the qualified call below. An ASSERT leaves
        // only the function it stands in, so after a missing box the calling test goes on with a
        // recorded failure.
        auto *box = builder->findChild<QCheckBox *>(name);
        ASSERT_NE(box, nullptr) << name.Name;
        ScriptBuilderWindowFixture::tick(box);
    }
};

// Goes forward to the closing panel, back to the welcome panel and forward again before Finish, so
// both directions and the change to tabs are tried on one builder that had no file name until the
// end.
TEST_F(ScriptBuilderFormTest, ANewProjectWalksTheWizardToFinishAndTurnsIntoTabs)
{
    // The default project already names a base project that exists.
    writeBase("Board.ZENO");
    // The relative name is resolved from the default project's own folder, so ../Board.ZENO
    // reaches the file written just above. With a base project already chosen, Next is not held up
    // on the Base Project page.
    vextest::writeFile(data("Default.VSW"), "[Base Project]\r\nRelative Name=../Board.ZENO\r\n");
    open({});
    EXPECT_TRUE(builder->panWelcome->isVisible());
    EXPECT_FALSE(builder->pcWiz->isVisible());
    EXPECT_EQ(builder->labWelcomeTop->text(), "Welcome to the Vextron Script Wizard");
    EXPECT_FALSE(builder->btnSave->isVisible());
    EXPECT_FALSE(builder->btnBack->isEnabled());
    EXPECT_FALSE(builder->actBuild->isEnabled());
    vextest::saveSnapshot(&area, "ScriptBuilder-welcome");

    click(builder->btnNext);
    EXPECT_EQ(current(), sbctl::tsFirst);
    EXPECT_TRUE(builder->pcWiz->isVisible());
    EXPECT_EQ(builder->labWizHeader->text(), "Select Script Options");
    // The tests address tasks by row number; row 12, for instance, is the one that shows the Chip
    // Erase page. Adding or moving a task shifts those rows, and a changed count here is the first
    // sign of it.
    EXPECT_EQ(builder->lbOptions->count(), 52);
    vextest::saveSnapshot(&area, "ScriptBuilder-tasks");
    // The default tasks are ticked; clear them so that the fixed ones alone walk.
    for (int row : {7, 23})
        if (builder->lbOptions->item(row)->checkState() == Qt::Checked)
            toggleTask(row);

    QStringList walked;
    // The starting page is not recorded, only the page each click arrives at: four clicks give
    // Base, Database, Connection and Last. The limit of 10 ends the test if Next stops advancing,
    // which would otherwise loop forever.
    while (current() != sbctl::tsLast) {
        click(builder->btnNext);
        walked << current();
        ASSERT_LT(walked.size(), 10) << walked.join(" ").toStdString();
    }
    EXPECT_EQ(walked, (QStringList{sbctl::tsBase, sbctl::tsDatabase, sbctl::tsConnection, sbctl::tsLast}));
    // The closing text uses the same panel as the welcome, so its label and the buttons tell the
    // two apart, not its visibility.
    EXPECT_TRUE(builder->panWelcome->isVisible());
    EXPECT_EQ(builder->labWelcomeTop->text(), "Congratulations!");
    EXPECT_TRUE(builder->btnSave->isVisible());
    EXPECT_EQ(builder->btnClose->text(), "&Finish");
    EXPECT_FALSE(builder->btnNext->isEnabled());
    vextest::saveSnapshot(&area, "ScriptBuilder-closing");
    // Each button the closing text says to click is shown here, or is the
    // Compile that the tabs after Finish enable.
    const QRegularExpression clicked(QStringLiteral("[Cc]lick (\\w+)"));
    QStringList named;
    // Collects the word after each "click" or "Click" in the order of the text. A button renamed
    // in the window but not in the text, or the other way round, shows up in the checks that
    // follow.
    for (const QRegularExpressionMatch &match : clicked.globalMatch(builder->labWelcomeBody->text()))
        named << match.captured(1);
    EXPECT_EQ(named, (QStringList{"Save", "Finish", "Compile"}));
    // The ampersand marks the keyboard mnemonic and is no part of the word: "&Finish" has to be
    // compared as "Finish".
    for (QPushButton *button : {builder->btnSave, builder->btnClose})
        EXPECT_TRUE(button->isVisible() && named.contains(button->text().remove('&'))) << button->objectName().toStdString();
    EXPECT_EQ(builder->actBuild->text().remove('&'), "Compile");

    // Back walks the same way back, then to the welcome panel.
    for (TBuilderControl page : {sbctl::tsConnection, sbctl::tsDatabase, sbctl::tsBase, sbctl::tsFirst}) {
        // The loop starts on the closing page, so the first click already leads to Connection.
        // Leaving that page must also turn the Finish button back into Close; a fifth click, after
        // the loop, brings the welcome panel.
        click(builder->btnBack);
        EXPECT_EQ(current(), page);
        EXPECT_EQ(builder->btnClose->text(), "&Close");
    }
    click(builder->btnBack);
    EXPECT_TRUE(builder->panWelcome->isVisible());
    EXPECT_FALSE(builder->btnBack->isEnabled());

    // Finish on the unnamed project: a name is asked, saved, tabs, Compile.
    for (int i = 0; i < 5; ++i)
        click(builder->btnNext);
    // Five clicks from the welcome panel lead through First, Base, Database and Connection to the
    // closing page, where the button reads Finish again.
    ASSERT_EQ(builder->btnClose->text(), "&Finish");
    // The host hands this path back when the builder asks for a file name. It must be set before
    // the click, because the whole save runs inside it.
    host.saveAnswer = path("Line.VSW");
    click(builder->btnClose);
    EXPECT_EQ(host.asked.size(), 1);
    EXPECT_TRUE(QFile::exists(path("Line.VSW")));
    EXPECT_EQ(builder->FileName, path("Line.VSW"));
    EXPECT_FALSE(builder->panBottom->isVisible());
    EXPECT_TRUE(builder->pcWiz->tabBar()->isVisible());
    EXPECT_FALSE(tabShown(sbctl::tsLast));
    EXPECT_TRUE(builder->actBuild->isEnabled());
    // The routed Compile has to be the builder's own action object, so that its enabled state,
    // just checked, holds for the route as well.
    EXPECT_EQ(builder->RoutedAction(TProjectCommand::Compile), builder->actBuild);
}

TEST_F(ScriptBuilderFormTest, NextWaitsForABaseProjectAndFinishStaysUntilSaved)
{
    // No Default.VSW is written here, so the new project names no base project. That is what
    // leaves Next disabled on the second page.
    open({});
    click(builder->btnNext);
    click(builder->btnNext);
    EXPECT_EQ(current(), sbctl::tsBase);
    EXPECT_FALSE(builder->btnNext->isEnabled());
    EXPECT_EQ(builder->labWizHeader->text(), "Base Project");
    EXPECT_EQ(builder->labWizDetail->text(), "Select a Zeno base project to use with the script");
    vextest::saveSnapshot(&area, "ScriptBuilder-base");

    // Cancelling the name on Finish keeps the wizard on its closing panel.
    builder->ShowPage(sbctl::tsLast);
    click(builder->btnNext);
    // The test sets the caption itself, so that the click below is made on a Finish button
    // whatever the jump to the last page did to it.
    builder->btnClose->setText("&Finish");
    // An empty answer is what the builder gets when the user cancels the file dialog. The wizard
    // must then stay as it is, with Compile still disabled.
    host.saveAnswer.clear();
    click(builder->btnClose);
    EXPECT_TRUE(builder->panBottom->isVisible());
    EXPECT_TRUE(builder->State().FWizardView);
    EXPECT_FALSE(builder->actBuild->isEnabled());
}

TEST_F(ScriptBuilderFormTest, TickedTasksShowTheirTabsAndTheFixedOnesStay)
{
    writeBase("Board.ZENO");
    // Enable=0 stores the task explicitly as off. The page therefore starts hidden, and the first
    // toggle of row 12 turns it on.
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n[tsChipErase]\r\nEnable=0\r\n");
    open(path("Line.VSW"));
    EXPECT_EQ(builder->windowTitle(), "Script Builder... - " + path("Line.VSW"));
    EXPECT_FALSE(builder->panWelcome->isVisible());
    EXPECT_TRUE(builder->pcWiz->tabBar()->isVisible());
    EXPECT_FALSE(builder->panBottom->isVisible());
    for (TBuilderControl page : {sbctl::tsBase, sbctl::tsDatabase, sbctl::tsConnection})
        EXPECT_TRUE(tabShown(page)) << page.Name;
    EXPECT_FALSE(tabShown(sbctl::tsChipErase));
    toggleTask(12);
    EXPECT_TRUE(tabShown(sbctl::tsChipErase));
    // The tick is read from the work copy right after the click, with no Save between. This is the
    // file the builder writes while the user works; the .VSW itself is not touched by a tick.
    EXPECT_EQ(TVXIniFile(path("Line.VS~")).ReadString("tsChipErase", "Enable", ""), "1");
    // The work copy, also after it was written, may be read as the project may.
    EXPECT_EQ(QFileInfo(path("Line.VS~")).permissions(), QFileInfo(path("Line.VSW")).permissions());
    toggleTask(12);
    EXPECT_FALSE(tabShown(sbctl::tsChipErase));
    // The fixed tasks cannot be cleared; the map lists never show.
    for (int row : {0, 1, 3}) {
        // toggleTask clicks the row as it does for a free task. The item has to be checked still
        // afterwards, which shows that the click was refused and not merely that the task started
        // ticked.
        toggleTask(row);
        EXPECT_EQ(builder->lbOptions->item(row)->checkState(), Qt::Checked) << row;
    }
    EXPECT_TRUE(tabShown(sbctl::tsBase));
    for (TBuilderControl page : {sbctl::tsFlashMap, sbctl::tsEepromMap, sbctl::tsLast})
        EXPECT_FALSE(tabShown(page)) << page.Name;
    // A page's own box goes to the work copy.
    builder->ShowPage(sbctl::tsChipErase);
    // Row 12 was switched on and off above, so this third toggle turns it on. The page is asked
    // for again afterwards, because it had no visible tab when it was first asked for.
    toggleTask(12);
    builder->ShowPage(sbctl::tsChipErase);
    auto *erase = builder->findChild<QCheckBox *>("chChipErase");
    ASSERT_NE(erase, nullptr);
    EXPECT_EQ(builder->labWizHeader->text(), "Chip Erase");
    vextest::saveSnapshot(&area, "ScriptBuilder-chip-erase");
}

// The close question after a change: Yes saves, No drops, Cancel stays.
TEST_F(ScriptBuilderFormTest, ClosingAChangedProjectAsks)
{
    // closed is what QMdiSubWindow::close() must return, and saved is the value expected in the
    // .VSW afterwards; an empty string stands for a key that was not written.
    struct Case {
        TModalResult answer;
        bool closed;
        QString saved;
    };
    for (const Case &c : {Case{mrYes, true, "1"}, Case{mrNo, true, ""}, Case{mrCancel, false, ""}}) {
        // The file is written anew in each round, since the Yes round stores Enable=1 in it.
        // Without this the No round would find the key from the round before and toggling would
        // turn the task off.
        vextest::writeFile(path("Line.VSW"), "[Notes]\r\n");
        open(path("Line.VSW"));
        auto *sub = qobject_cast<QMdiSubWindow *>(builder->parentWidget());
        ASSERT_NE(sub, nullptr);
        messages.clear();
        toggleTask(12);
        messages.queueAnswer(c.answer);
        EXPECT_EQ(sub->close(), c.closed) << c.answer;
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages().first().text,
                  "Script Wizard file has changed!\nDo you want to save before quitting?");
        EXPECT_EQ(TVXIniFile(path("Line.VSW")).ReadString("tsChipErase", "Enable", ""), c.saved) << c.answer;
        // After Cancel the window is still open with its change. It is closed with No here, so the
        // next open() does not leave a changed builder behind.
        if (!c.closed) {
            messages.queueAnswer(mrNo);
            sub->close();
        }
    }
    // Unchanged: no question.
    open(path("Line.VSW"));
    messages.clear();
    // The Cancel round left the .VSW without the change, so this builder opens on a plain file. No
    // answer is queued, as no question may come.
    EXPECT_TRUE(qobject_cast<QMdiSubWindow *>(builder->parentWidget())->close());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ScriptBuilderFormTest, AReadOnlyProjectHasItsPagesDisabledAndNeverAsks)
{
    vextest::writeFile(path("Locked.VSW"), "[tsChipErase]\r\nEnable=1\r\n");
    // The permission is taken away before open(), because the builder decides on loading whether
    // the project is read-only.
    QFile::setPermissions(path("Locked.VSW"), QFileDevice::ReadOwner);
    open(path("Locked.VSW"));
    EXPECT_TRUE(builder->windowTitle().endsWith(" (Read Only)"));
    // The pages as a whole are disabled, hidden ones included, so the loop does not ask whether a
    // tab is visible.
    for (int i = 0; i < builder->pcWiz->count(); ++i)
        EXPECT_FALSE(builder->pcWiz->widget(i)->isEnabled()) << builder->pcWiz->widget(i)->objectName().toStdString();
    EXPECT_FALSE(builder->actBuild->isEnabled());
    messages.clear();
    EXPECT_TRUE(qobject_cast<QMdiSubWindow *>(builder->parentWidget())->close());
    EXPECT_TRUE(messages.messages().isEmpty());
    // Write permission is given back, so that the file can be removed on systems that refuse to
    // delete a read-only one. Only EXPECT checks stand before this line, so it is reached after a
    // failed check too.
    QFile::setPermissions(path("Locked.VSW"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Every page of the builder, pictured once (each is looked at).
TEST_F(ScriptBuilderFormTest, EveryPageShows)
{
    writeBase("Board.ZENO");
    // A task is switched on by a section named after its page with Enable=1. The list below adds
    // one such section per page, so the project file alone decides which tabs appear.
    QByteArray all = "[Base Project]\r\nRelative Name=Board.ZENO\r\n";
    for (const char *page : {"tsMap", "tsMUXOptions", "tsBarcode", "tsGetSerialNumber", "tsCheckSignature",
                             "tsChipErase", "tsSpecialOptions", "tsPreFuseBytes", "tsPowerCycle1", "tsAutoProg",
                             "tsRunTarget", "tsFuseRead", "tsLockBytes", "tsAccessLockedDevice", "tsFlashChecksum",
                             "tsCustomExe", "tsZebra", "tsCustom", "tsSuccessMessage"})
        all += "[" + QByteArray(page) + "]\r\nEnable=1\r\n";
    vextest::writeFile(path("All.VSW"), all);
    open(path("All.VSW"));
    builder->parentWidget()->resize(1000, 700);
    for (int i = 0; i < builder->pcWiz->count(); ++i) {
        // Hidden tabs are skipped: their tasks are off in this project, so a user would not see
        // them either.
        if (!builder->pcWiz->isTabVisible(i))
            continue;
        builder->pcWiz->setCurrentIndex(i);
        QWidget *page = builder->pcWiz->widget(i);
        vextest::saveSnapshot(builder, "ScriptBuilder-page-" + page->objectName());
        // Every control shows a caption, never its name spelled out or a
        // stored key that its row does not give as its caption.
        for (const auto &[control, caption] : captionsOn(page)) {
            SCOPED_TRACE(page->objectName().toStdString() + " " + control.toStdString());
            EXPECT_FALSE(caption.trimmed().isEmpty());
            // The pattern puts a blank between a small letter or digit and a capital:
            // radProgByName1 becomes "rad Prog By Name1". For a name ending in a digit, the first
            // word is then cut off, which leaves "Prog By Name1". A name without a final digit is
            // compared in its full and its spelled form only.
            QString spelled = control;
            spelled.replace(QRegularExpression("([a-z0-9])([A-Z])"), "\\1 \\2");
            // "Prog By Name1": a numbered name without its prefix.
            const QString numbered = !control.isEmpty() && control.back().isDigit() ? spelled.section(u' ', 1) : control;
            for (const QString &name : {control, spelled, numbered, QString("Enable"), QString("Radio")})
                EXPECT_NE(caption, name);
            // Widgets that are not in the builder's table give no result here and are skipped. A
            // row with a caption of its own may show a text equal to its key; only a row without
            // one must not fall back to the key.
            if (const std::optional<TBuilderControl> name = builder->State().Controls.Find(control))
                if (builder->State().S(*name).Caption.isEmpty()) {
                    EXPECT_NE(caption, builder->State().S(*name).Key);
                }
        }
    }
}

// The page each control sits on, as the pages are described: the page of
// the section its value is stored in, and the controls whose page is
// another or that store nothing. Written apart from the code that places them.
std::optional<QString> describedPage(const TScriptBuilder &state, TBuilderControl name)
{
    // Maps the section a value is stored in to the page that shows it. It is the last rule asked:
    // a named control, a barcode key under Connection and the numbered power cycle sections are
    // decided before it.
    static const QMap<QString, QString> bySection = {
        {"Base Project", sbctl::tsBase},
        {"Title", sbctl::tsBase},
        {"DB", sbctl::tsDatabase},
        {"Map File", sbctl::tsMap},
        {"Connection", sbctl::tsConnection},
        {"MUX Options", sbctl::tsMUXOptions},
        {"Serial Number", sbctl::tsGetSerialNumber},
        {"Check JTAG ID", sbctl::tsCheckSignature},
        {"Chip Erase", sbctl::tsChipErase},
        {"Chip Erase 2", sbctl::tsChipErase2},
        {"Calibration Byte", sbctl::tsSpecialOptions},
        {"Fuse Verify", sbctl::tsFuseVerify},
        {"Pre-Lock Fuse Verify", sbctl::tsPreLockFuseVerify},
        {"Validate Read", sbctl::tsValidateReadData},
        {"Insert Script", sbctl::tsInsertScript},
        {"AutoProg 1", sbctl::tsAutoProg},
        {"AutoProg 2", sbctl::tsAutoProg2},
        {"AutoProg 3", sbctl::tsAutoProg3},
        {"Run Target", sbctl::tsRunTarget},
        {"Fuse Read", sbctl::tsFuseRead},
        {"Lock Device", sbctl::tsAccessLockedDevice},
        {"Flash CRC", sbctl::tsFlashChecksum},
        {"Eeprom CRC", sbctl::tsEepromChecksum},
        {"Custom Console", sbctl::tsCustomExe},
        {"Zebra Printer", sbctl::tsZebra},
        {"Custom Commnds", sbctl::tsCustom},
        {"Success Message", sbctl::tsSuccessMessage},
    };
    // Entries here win over the section rule. They cover controls that store nothing and those
    // whose section belongs to another page. The text "no page" must stay the same as the one the
    // test's pageOf returns for a widget outside the tabs.
    static const QMap<QString, QString> byControl = {
        // The Sigma options where they act, the base project by signature beside its map.
        {sbctl::chSigmaDebug, sbctl::tsBase},
        {sbctl::chGenerateS2KeyPair, sbctl::tsConnection},
        {sbctl::chSetBaseProjBySig, sbctl::tsCheckSignature},
        {sbctl::chCheckSignature, sbctl::tsCheckSignature},
        {sbctl::chReadSignature, sbctl::tsCheckSignature},
        // The target panel of the Base Project page.
        {sbctl::edBaseProject, sbctl::tsBase},
        {sbctl::edProjName, sbctl::tsBase},
        {sbctl::edProjVersion, sbctl::tsBase},
        {sbctl::edUniqueId, sbctl::tsBase},
        {sbctl::edAuthor, sbctl::tsBase},
        {sbctl::dtCreationDate, sbctl::tsBase},
        {sbctl::edSignature1, sbctl::tsBase},
        {sbctl::edSignature2, sbctl::tsBase},
        {sbctl::edSignature3, sbctl::tsBase},
        {sbctl::edCollection, sbctl::tsBase},
        {sbctl::chTargetPoweredByZeno, sbctl::tsBase},
        {sbctl::edManufacturer, sbctl::tsBase},
        {sbctl::edFamily, sbctl::tsBase},
        {sbctl::edName, sbctl::tsBase},
        {sbctl::edFlashSize, sbctl::tsBase},
        {sbctl::edEepromSize, sbctl::tsBase},
        {sbctl::edFlashAlign, sbctl::tsBase},
        {sbctl::edBarcodePreview, sbctl::tsBarcode},
        {sbctl::coValidateRead, sbctl::tsValidateReadData},
        {sbctl::edOscCalAddress1, sbctl::tsSpecialOptions},
        {sbctl::cbOscillatorFrequencies, sbctl::tsSpecialOptions},
        {sbctl::heJTAGID1, sbctl::tsPowerCycle1},
        {sbctl::heJTAGID2, sbctl::tsPowerCycle2},
        {sbctl::heJTAGID3, sbctl::tsPowerCycle3},
        {sbctl::heJTAGID4, sbctl::tsPowerCycle4},
        {sbctl::heJTAGID5, sbctl::tsPowerCycle5},
        {sbctl::edMapFile, sbctl::tsMap},
        {sbctl::edMapDate, sbctl::tsMap},
        {sbctl::edMapAuthor, sbctl::tsMap},
        // Under every page, beside the notes.
        {sbctl::chNotes, "no page"},
    };
    // The named exceptions are asked first. chSigmaDebug, for example, is given to the Base
    // Project page here, whatever section its row stores under.
    if (byControl.contains(name))
        return byControl.value(name);
    QString section = state.S(name).Section;
    QString key = state.S(name).Key;
    // A radio button is judged by its group's section and key and not by its own row, because the
    // buttons of one group share a single stored value.
    if (const TRadioGroupDef *group = RadioGroupOf(name)) {
        section = QLatin1String(group->Section);
        key = QLatin1String(group->Key);
    }
    // The scanner and the operator's barcode prompt have a page of their own.
    if (section == QLatin1String("Connection") && key.contains(QLatin1String("Barcode")))
        return QString(sbctl::tsBarcode);
    // Section names are compared whole, number included. "Check JTAG ID 3" leads to the third
    // power cycle page, index 2, while plain "Check JTAG ID" matches none of these and falls
    // through to the map, which gives the signature page.
    for (int n = 1; n <= 5; ++n)
        for (const char *cycle : {"Power Cycle %1", "Check Signature %1", "Check JTAG ID %1"})
            if (section == QString::fromLatin1(cycle).arg(n))
                return QString(kPowerCyclePages[size_t(n - 1)]);
    if (bySection.contains(section))
        return bySection.value(section);
    // No rule matched. The test turns this into a failure, so a new control has to be described
    // here before it passes.
    return std::nullopt;
}

// Every control of the builder's table that a user sets or reads is on the
// page it belongs to, also those whose row stores nothing or stores under
// another page's section; no page shows two controls with one caption.
TEST_F(ScriptBuilderFormTest, EveryControlIsOnItsOwnPageUnderItsOwnCaption)
{
    writeBase("Board.ZENO");
    QByteArray all = "[Base Project]\r\nRelative Name=Board.ZENO\r\n";
    // Every task of the table is switched on, so the project needs no change when a task is added
    // to ScriptTasks().
    for (const TScriptTaskDef &task : ScriptTasks())
        all += "[" + QString(task.Page).toLatin1() + "]\r\nEnable=1\r\n";
    vextest::writeFile(path("All.VSW"), all);
    open(path("All.VSW"));
    const TScriptBuilder &state = builder->State();
    auto pageOf = [this](QWidget *widget) -> QString {
        // Climbs from the widget through its parents until one of them is a page of the tab
        // widget. A null widget skips the loop and gives "no page", so a missing control fails the
        // comparison and does not crash.
        for (; widget; widget = widget->parentWidget())
            if (builder->pcWiz->indexOf(widget) >= 0)
                return widget->objectName();
        return "no page";
    };

    // These pairs are written out by hand, apart from describedPage, so a wrong rule there cannot
    // hide a misplaced control among them.
    const struct {
        TBuilderControl control;
        TBuilderControl page;
    } placed[] = {
        {sbctl::cbOscillatorFrequencies, sbctl::tsSpecialOptions}, {sbctl::edBarcodePreview, sbctl::tsBarcode},
        {sbctl::coValidateRead, sbctl::tsValidateReadData},        {sbctl::chTargetPoweredByZeno, sbctl::tsBase},
        {sbctl::chCheckSignature, sbctl::tsCheckSignature},        {sbctl::chCheckJTAGID, sbctl::tsCheckSignature},
    };
    for (const auto &row : placed)
        EXPECT_EQ(pageOf(builder->findChild<QWidget *>(row.control)), QString(row.page)) << row.control.Name;
    // The arrays run in parallel: index i holds the page of cycle i + 1 and the controls that
    // belong on it. They have to be kept in the same order.
    for (size_t i = 0; i < kPowerCyclePages.size(); ++i)
        for (TBuilderControl control : {kCycleSignatureChecks[i], kCycleJTAGChecks[i], kCycleJTAGIDs[i], kCyclePowers[i]})
            EXPECT_EQ(pageOf(builder->findChild<QWidget *>(control)), QString(kPowerCyclePages[i])) << control.Name;

    // Only rows of these kinds are held to the page and caption rules. Rows of other kinds are
    // passed over.
    const QSet<TSettingKind> controls = {TSettingKind::Check, TSettingKind::Radio, TSettingKind::Spin,
                                         TSettingKind::Hex,   TSettingKind::Combo, TSettingKind::Edit};
    QMap<QString, QMap<QString, QString>> captions; // page, caption, control
    for (TBuilderControl name : state.Controls.names()) {
        if (!controls.contains(state.S(name).Kind))
            continue;
        QWidget *widget = builder->findChild<QWidget *>(name);
        // A table row without a widget ends the test here, since the checks that follow need the
        // widget.
        ASSERT_NE(widget, nullptr) << name.Name << " is on no page";
        const QString page = pageOf(widget);
        const std::optional<QString> expected = describedPage(state, name);
        if (expected) {
            EXPECT_EQ(page, *expected) << name.Name;
        } else {
            // A control without a description fails even if it sits on a sensible page. This keeps
            // describedPage complete as the table grows.
            ADD_FAILURE() << name.Name << " is on " << page.toStdString() << ", which no description gives it";
        }
        // The caption is a button's own text, unless a label names the widget as its buddy; then
        // the label's text replaces it. Controls with neither are not compared.
        QString caption;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            caption = button->text();
        for (const QLabel *label : builder->findChildren<QLabel *>())
            if (label->buddy() == widget)
                caption = label->text();
        if (caption.isEmpty())
            continue;
        // value() gives an empty string for a caption not seen yet on this page. The control is
        // entered only after the check, so it cannot collide with itself, and two pages may use
        // the same caption.
        const QString other = captions[page].value(caption);
        EXPECT_TRUE(other.isEmpty()) << page.toStdString() << ": " << name.Name << " and " << other.toStdString()
                                     << " both read \"" << caption.toStdString() << '"';
        captions[page].insert(caption, QString(name));
    }
}

// The groups of a page: each is one box on its page, under its title,
// holding its controls in order and nothing else; the rules that show a
// group show its box.
TEST_F(ScriptBuilderFormTest, EachGroupIsABoxHoldingItsControlsInOrder)
{
    writeBase("Board.ZENO");
    // Auto=1 with Radio=2 chooses the global collection on the first AutoProg page. The checks at
    // the end of the test start from that state.
    QByteArray all = "[Base Project]\r\nRelative Name=Board.ZENO\r\n[AutoProg 1]\r\nAuto=1\r\nRadio=2\r\n";
    for (const TScriptTaskDef &task : ScriptTasks())
        all += "[" + QString(task.Page).toLatin1() + "]\r\nEnable=1\r\n";
    vextest::writeFile(path("All.VSW"), all);
    open(path("All.VSW"));

    struct TGroupRow {
        TBuilderControl page, group;
        QString title;
        QList<TBuilderControl> controls;
    };
    QList<TGroupRow> table;
    // The first AutoProg page also offers the choice between a fixed project and one by signature,
    // so its group holds two radio buttons before the project edit. The other pages have the edit
    // alone.
    for (const TAutoProgControls &c : kAutoProgPages) {
        if (c.Page == sbctl::tsAutoProg)
            table.append({c.Page, c.BaseProjectGroup, "Choose a project to autoprogram",
                          {sbctl::radFixedProject, sbctl::radProgBySig, c.Project}});
        else
            table.append({c.Page, c.BaseProjectGroup, "Choose a project to autoprogram", {c.Project}});
        table.append({c.Page, c.DatabaseFieldGroup, "Choose a database field", {c.Field}});
    }
    using namespace sbctl;
    // The controls are listed in the order of the form's rows, since the lists are compared as
    // they stand. Moving a row in the form means moving it here.
    table += QList<TGroupRow>{
        {tsAutoProg, grGlobalCollection1, "Choose which project to program",
         {radGlobalCollection1, radGlobalCollectionPrompt1, edCollectionPromptMessage1, radGlobalProject1,
          radGlobalProjectPrompt1, edProjectPromptMessage1, cbGlobalProject1}},
        {tsRunTarget, grBaseProjectTargetRun, "Choose a project to run", {edAutoProgProjTargetRun}},
        {tsRunTarget, grDatabseFieldTargetRun, "Choose a database field", {edAutoProgFieldTargetRun}},
        {tsRunTarget, grGlobalCollectionTargetRun, "Choose which project to run",
         {radGlobalCollectionTargetRun, radGlobalCollectionPromptTargetRun, edCollectionPromptMessageTargetRun,
          radGlobalProjectTargetRun, radGlobalProjectPromptTargetRun, edProjectPromptMessageTargetRun,
          cbGlobalProjectTargetRun}},
        {tsRunTarget, grIgnoreError, "", {radFlashRead, radEEPROMVerify, radSRAMRead}},
        {tsBarcode, grPromptBarcode, "",
         {edPromptBarcodeMessage, edPromptBarcodeDescription, chPromptBarcodeFormat, edPromptBarcodeFormat,
          edSampleBarcode, edBarcodePreview, chPromptBarcodeUnique, chBarcodeFixedLength, spBarcodeFixedLength,
          radBarcodeAny, radBarcodeIntegersOnly, radBarcodeHexOnly, chBarcodeRange, heBarcodeRangeFrom,
          heBarcodeRangeTo, chBarcodeTrim, spBarcodeFrom, spBarcodeLength}},
        {tsZebra, grPrintLabelPass, "",
         {chPrintLabelPass, edLabelTemplatePass, edSerialFieldPass1, edSerialFieldPass2}},
        {tsZebra, grPrintLabelFail, "",
         {chPrintLabelFail, edLabelTemplateFail, edSerialFieldFail1, edSerialFieldFail2}},
        {tsFlashChecksum, panFlashRange, "", {heFlashFrom, heFlashTo}},
        {tsEepromChecksum, panEepromRange, "", {heEepromFrom, heEepromTo}},
    };
    for (const TGroupRow &row : table) {
        // Searching by name for all boxes and asking for exactly one catches a group that was
        // built twice as well as one that is missing.
        const auto boxes = builder->findChildren<QGroupBox *>(row.group);
        ASSERT_EQ(boxes.size(), 1) << row.group.Name;
        QGroupBox *box = boxes.front();
        EXPECT_EQ(box->title(), row.title) << row.group.Name;
        QWidget *page = box;
        while (page && builder->pcWiz->indexOf(page) < 0)
            page = page->parentWidget();
        ASSERT_NE(page, nullptr) << row.group.Name;
        EXPECT_EQ(page->objectName(), QString(row.page)) << row.group.Name;
        auto *form = qobject_cast<QFormLayout *>(box->layout());
        ASSERT_NE(form, nullptr) << row.group.Name;
        QStringList held, expected;
        // A row with a label has its control in the field column; a row without one, such as a
        // check box, spans both columns. Where an item is itself a layout, its first entry is
        // taken, which is the edit and not the button after it.
        for (int r = 0; r < form->rowCount(); ++r) {
            QLayoutItem *item = form->itemAt(r, QFormLayout::FieldRole);
            if (!item)
                item = form->itemAt(r, QFormLayout::SpanningRole);
            // An edit with its Browse... button shares a row with it.
            if (item && item->layout() && item->layout()->count() > 0)
                item = item->layout()->itemAt(0);
            if (item && item->widget())
                held << item->widget()->objectName();
        }
        for (TBuilderControl control : row.controls)
            expected << control;
        EXPECT_EQ(held, expected) << row.group.Name;
    }

    // Global Collection chosen on AutoProg 1: only its group shows, until Base Collection is chosen.
    auto shown = [this](TBuilderControl group) { return !builder->findChild<QGroupBox *>(group)->isHidden(); };
    EXPECT_TRUE(shown(grGlobalCollection1));
    EXPECT_FALSE(shown(grBaseProject1));
    EXPECT_FALSE(shown(grDatabseField1));
    // click() works without the page being shown, which a simulated mouse click would need.
    builder->findChild<QRadioButton *>(radProgByName1)->click();
    EXPECT_FALSE(shown(grGlobalCollection1));
    EXPECT_TRUE(shown(grBaseProject1));
    // The barcode prompt's group is usable only while the prompt is ticked.
    auto *prompt = builder->findChild<QGroupBox *>(grPromptBarcode);
    EXPECT_FALSE(prompt->isEnabled());
    builder->findChild<QCheckBox *>(chPromptBarcode)->click();
    EXPECT_TRUE(prompt->isEnabled());
}

// The Chip Erase page of a device without an NVR area: its erase box alone.
TEST_F(ScriptBuilderFormTest, TheChipErasePageOfAnAtmegaShowsItsEraseBox)
{
    writeBase("Board.ZENO");
    // The file switches the task on but has no [Chip Erase] section, so the tick checked at the
    // end is the builder's default and not a stored value.
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n[tsChipErase]\r\nEnable=1\r\n");
    open(path("Line.VSW"));
    builder->ShowPage(sbctl::tsChipErase);
    // All captions in sight are collected, so an option that should be hidden for this device
    // makes the list longer and fails the comparison.
    QStringList shown;
    for (const auto &[control, caption] : captionsOn(builder->pcWiz->currentWidget()))
        shown << caption;
    EXPECT_EQ(shown, QStringList{"Erase entire device"});
    EXPECT_TRUE(builder->findChild<QCheckBox *>(sbctl::chChipErase)->isChecked());
}

// The pages show what the rows of the builder's table give their controls:
// captions, a list's items, a number box's range and an edit's mask. A list
// whose text is stored also takes a text typed into it.
TEST_F(ScriptBuilderFormTest, PagesShowTheCaptionItemsRangeAndMaskOfEachRow)
{
    writeBase("Board.ZENO");
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n[Connection]\r\nRadio=2\r\n"
                                         "[tsBarcode]\r\nEnable=1\r\n[tsPowerCycle1]\r\nEnable=1\r\n"
                                         "[tsAccessLockedDevice]\r\nEnable=1\r\n");
    open(path("Line.VSW"));
    for (TBuilderControl name : builder->State().Controls.names()) {
        // PageOf gives no result for a control that has no page of its own. Those may lack a
        // caption; each one that does have a page needs one in its row.
        if (TScriptBuilderPages::PageOf(builder->State(), name)) {
            EXPECT_FALSE(builder->State().S(name).Caption.isEmpty()) << name.Name << " has no caption";
        }
    }

    const struct {
        const char *control;
        QString shown;
    } captions[] = {
        {"chCheckSignature1", "Check Signature"},
        {"chCyclePower1", "Cycle target power"},
        {"radProgByName1", "Base Collection"},
        {"radBarcodeAny", "Any Value"},
        {"chChipErase", "Erase entire device"},
    };
    for (const auto &c : captions) {
        auto *button = builder->findChild<QAbstractButton *>(c.control);
        ASSERT_NE(button, nullptr) << c.control;
        EXPECT_EQ(button->text(), c.shown) << c.control;
    }
    auto *created = builder->findChild<QLineEdit *>("dtCreationDate");
    ASSERT_NE(created, nullptr);
    // Labels are gathered in a list and not just searched for, so a second label pointing at the
    // same edit fails as well.
    QStringList labels;
    for (const QLabel *label : builder->findChildren<QLabel *>())
        if (label->buddy() == created)
            labels << label->text();
    EXPECT_EQ(labels, QStringList{"Creation date"});

    auto *spin = builder->findChild<QSpinBox *>("spBarcodeFixedLength");
    ASSERT_NE(spin, nullptr);
    // A new QSpinBox ranges from 0 to 99, so 1 to 1000 can only come from the row.
    EXPECT_EQ(std::pair(spin->minimum(), spin->maximum()), std::pair(1, 1000));
    auto *password = builder->findChild<QLineEdit *>("heLockPassword");
    ASSERT_NE(password, nullptr);
    EXPECT_FALSE(password->inputMask().isEmpty());

    builder->ShowPage(sbctl::tsConnection);
    auto *status = builder->findChild<QComboBox *>("coWaitStatus");
    ASSERT_NE(status, nullptr);
    QStringList items;
    for (int i = 0; i < status->count(); ++i)
        items << status->itemText(i);
    EXPECT_EQ(items, (QStringList{"WAITING", "INPROGRESS", "REMOTESTART"}));
    EXPECT_EQ(status->currentText(), "WAITING");
    ASSERT_TRUE(status->isEditable());
    // The old text is selected so that typing replaces it; otherwise READY would be added to
    // WAITING. Return ends the edit, and the text must then stand both in the work copy and in the
    // row.
    status->lineEdit()->selectAll();
    QTest::keyClicks(status->lineEdit(), "READY");
    QTest::keyClick(status->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(TVXIniFile(path("Line.VS~")).ReadString("Connection", "Wait Status", ""), "READY");
    EXPECT_EQ(builder->State().S(sbctl::coWaitStatus).Text, "READY");
}

// The lock password file: picked with "..." beside its edit or typed, kept
// in the project, and a missing one refused before a script is written. The
// password shows as dots unless the user is in its box.
TEST_F(ScriptBuilderFormTest, TheLockPasswordFileIsKeptAndAMissingOneRefusedBeforeTheCompile)
{
    writeBase("Board.ZENO");
    vextest::writeFile(path("pw.bin"), QByteArray(8, '\x5A'));
    // Password Option=2 is the choice under which the file and its picker can be used. The radio
    // button for a typed password is chosen only near the end of the test.
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n[DB]\r\nDB Version Id=12\r\n"
                                         "[tsAccessLockedDevice]\r\n"
                                         "Enable=1\r\n[Lock Device]\r\nOperation=1\r\nPassword Option=2\r\n");
    open(path("Line.VSW"));
    builder->ShowPage(sbctl::tsAccessLockedDevice);
    auto *edit = builder->findChild<QLineEdit *>(sbctl::edLockDeviceFile);
    auto *picker = builder->findChild<QPushButton *>(sbctl::sbtnLockDeviceFile);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible() && picker->isEnabled());
    EXPECT_EQ(picker->text(), "...");
    // Both centres are mapped to the builder, as the two widgets may have different parents. A
    // vertical distance below the height of the edit means that they share a row.
    EXPECT_LT(std::abs(picker->mapTo(builder, picker->rect().center()).y() - edit->mapTo(builder, edit->rect().center()).y()),
              edit->height())
        << "the picker is not beside its edit";

    // Used as the default when reading the key, so that a key which was not written can be told
    // from one stored empty.
    const QString stored = QStringLiteral("<none>");
    // No such file was created. The pick must be refused with a message and must leave the key
    // unwritten.
    host.openAnswer = path("missing.bin");
    messages.clear();
    click(picker);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().text, "Invalid File Type");
    EXPECT_EQ(TVXIniFile(path("Line.VS~")).ReadString("Lock Device", "Password File", stored), stored);

    host.openAnswer = path("pw.bin");
    click(picker);
    EXPECT_EQ(edit->text(), path("pw.bin"));
    EXPECT_EQ(TVXIniFile(path("Line.VS~")).ReadString("Lock Device", "Password File", stored), path("pw.bin"));

    // A typed name is kept as well, and reopens with the project.
    edit->setFocus();
    edit->selectAll();
    // The typed name does not exist either, yet it is kept: only the picker checks at once. The
    // refusal comes with the compile further down.
    QTest::keyClicks(edit, path("gone.bin"));
    QTest::keyClick(edit, Qt::Key_Return);
    builder->Save();
    qobject_cast<QMdiSubWindow *>(builder->parentWidget())->close();
    EXPECT_EQ(TVXIniFile(path("Line.VSW")).ReadString("Lock Device", "Password File", stored), path("gone.bin"));
    open(path("Line.VSW"));
    EXPECT_EQ(builder->findChild<QLineEdit *>(sbctl::edLockDeviceFile)->text(), path("gone.bin"));

    messages.clear();
    builder->actBuild->trigger();
    // The missing password file must stop the compile before a script is written, so no .VSF may
    // exist beside the project.
    EXPECT_FALSE(QFile::exists(path("Line.VSF")));
    // The texts are joined, because the check needs only one of the messages to name the file and
    // does not fix how many are shown.
    QStringList shown;
    for (const auto &message : messages.messages())
        shown << message.text;
    EXPECT_TRUE(shown.join(u'\n').contains("the password file '" + path("gone.bin") + "' does not exist"))
        << shown.join(u'\n').toStdString();

    builder->ShowPage(sbctl::tsAccessLockedDevice);
    // The click is aimed at the round indicator near the left edge. The centre of a wide radio
    // button may lie beyond its text, where a click has no effect.
    QTest::mouseClick(builder->findChild<QRadioButton *>(sbctl::radLockPassword), Qt::LeftButton, {}, QPoint(8, 8));
    auto *password = builder->findChild<QLineEdit *>(sbctl::heLockPassword);
    ASSERT_NE(password, nullptr);
    ASSERT_TRUE(password->isEnabled());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    password->setFocus();
    // The echo mode follows the focus: plain text while the user is in the box, dots before and
    // after. Moving the focus to the list beside it is what hides the text again.
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    builder->findChild<QComboBox *>(sbctl::cbLockDevice)->setFocus();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}

// What a page's choice leaves out is out of sight or out of reach: the
// global collection's and database field's controls of AutoProg1 with the
// base collection chosen, the signature list with a fixed project, the
// checksum range over the entire device or with the checksum off.
TEST_F(ScriptBuilderFormTest, ControlsFollowTheChoicesThatLeaveThemOut)
{
    writeBase("Board.ZENO");
    // Radio=0 selects the base collection and Base Proj Type=0 the fixed project. The checksum is
    // stored as off but with the entire device chosen, so that two separate conditions keep its
    // range closed.
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n[tsAutoProg]\r\nEnable=1\r\n"
                                         "[AutoProg 1]\r\nAuto=1\r\nRadio=0\r\nBase Proj Type=0\r\n"
                                         "[tsFlashChecksum]\r\nEnable=1\r\n[Flash CRC]\r\nEnabled=0\r\n"
                                         "Entire Device=1\r\n");
    open(path("Line.VSW"));
    builder->ShowPage(sbctl::tsAutoProg);
    auto shown = [this](TBuilderControl name) {
        auto *widget = builder->findChild<QWidget *>(name);
        // A missing widget is reported here. Without this check it would count as not shown and
        // satisfy the EXPECT_FALSE calls below.
        EXPECT_NE(widget, nullptr) << name.Name;
        return widget && widget->isVisible();
    };
    for (TBuilderControl name : {sbctl::radGlobalCollection1, sbctl::radGlobalCollectionPrompt1,
                                 sbctl::radGlobalProject1, sbctl::radGlobalProjectPrompt1, sbctl::cbGlobalProject1,
                                 sbctl::edAutoProgField1})
        EXPECT_FALSE(shown(name)) << name.Name << " shows with the base collection chosen";
    EXPECT_TRUE(shown(sbctl::edAutoProgProj1));
    // Looked up on the current page and not in the whole builder, as other pages hold a frame of
    // this type too.
    auto *signatures = builder->pcWiz->currentWidget()->findChild<TfProgSigFrame *>();
    ASSERT_NE(signatures, nullptr);
    EXPECT_FALSE(signatures->isEnabled()) << "the signature list is open with a fixed project";
    // Choosing "by signature" opens the list, and choosing the global collection next takes the
    // base project edit away. The clicks build on each other, so their order matters.
    QTest::mouseClick(builder->findChild<QRadioButton *>(sbctl::radProgBySig), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(signatures->isEnabled());
    QTest::mouseClick(builder->findChild<QRadioButton *>(sbctl::radProgByGlobal1), Qt::LeftButton, {}, QPoint(8, 8));
    for (TBuilderControl name : {sbctl::radGlobalCollection1, sbctl::radGlobalProject1, sbctl::cbGlobalProject1})
        EXPECT_TRUE(shown(name)) << name.Name;
    EXPECT_FALSE(shown(sbctl::edAutoProgProj1));

    builder->ShowPage(sbctl::tsFlashChecksum);
    // True if either end of the range is enabled. A false result therefore means that both are
    // closed.
    auto rangeOpen = [this] {
        return builder->findChild<QWidget *>(sbctl::heFlashFrom)->isEnabled()
               || builder->findChild<QWidget *>(sbctl::heFlashTo)->isEnabled();
    };
    EXPECT_FALSE(rangeOpen()) << "checksum off";
    // tick toggles the box. The first one switches the checksum on, but the range stays closed
    // while the entire device is chosen. The second one clears that choice, and only then does the
    // range open.
    tick(sbctl::chFlashCRC);
    EXPECT_FALSE(rangeOpen()) << "entire device";
    tick(sbctl::chEntireFlash);
    EXPECT_TRUE(rangeOpen());
}

// In the tabbed view every shown tab is reached by the tab bar's arrows and
// by Ctrl+Tab, also after a tab was chosen by its click.
TEST_F(ScriptBuilderFormTest, EveryTabIsReachedByTheArrowsAndTheKeyboard)
{
    writeBase("Board.ZENO");
    QByteArray all = "[Base Project]\r\nRelative Name=Board.ZENO\r\n";
    for (const TScriptTaskDef &task : ScriptTasks())
        if (QString(task.Page) != "tsChipErase2")
            all += "[" + QString(task.Page).toLatin1() + "]\r\nEnable=1\r\n";
    vextest::writeFile(path("All.VSW"), all);
    open(path("All.VSW"));
    QTabBar *bar = builder->pcWiz->tabBar();
    int last = -1;
    // Finds the last visible tab, since the tabs at the end may be hidden; the closing page, for
    // one, has no tab in this view.
    for (int i = 0; i < bar->count(); ++i)
        if (bar->isTabVisible(i))
            last = i;
    ASSERT_GT(last, 10);
    // The whole tab has to lie inside the bar. One that is cut off at the edge counts as out of
    // sight.
    auto inSight = [bar](int index) { return bar->rect().contains(bar->tabRect(index)); };
    // If all tabs fitted, the arrows would have nothing to do and the test would prove nothing, so
    // that case is an error.
    ASSERT_FALSE(inSight(last)) << "every tab fits: nothing to scroll";

    // A tab chosen by its click, then the right arrow until the last tab shows.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QToolButton *right = nullptr;
    // The arrows are tool buttons that Qt creates inside the tab bar. They are told apart by their
    // arrow type.
    for (QToolButton *button : bar->findChildren<QToolButton *>())
        if (button->arrowType() == Qt::RightArrow)
            right = button;
    ASSERT_NE(right, nullptr);
    // One click per tab is the upper limit, so a button that no longer scrolls ends the loop. A
    // button that goes grey too early is reported with the number of clicks made.
    for (int click = 0; click < bar->count() && !inSight(last); ++click) {
        ASSERT_TRUE(right->isVisible() && right->isEnabled()) << "the right arrow gave up after " << click << " clicks";
        QTest::mouseClick(right, Qt::LeftButton);
    }
    EXPECT_TRUE(inSight(last)) << "the right arrow never brings the last tab into sight";

    // Ctrl+Tab walks the shown tabs in order, Ctrl+Shift+Tab back.
    builder->pcWiz->setCurrentIndex(0);
    builder->lbOptions->setFocus();
    QList<int> walked;
    // The key is sent to whichever widget has the focus at that moment, because changing the page
    // may move it. The loop ends at the last tab or after as many steps as there are tabs.
    for (int step = 0; step < bar->count() && builder->pcWiz->currentIndex() != last; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        walked << builder->pcWiz->currentIndex();
    }
    QList<int> shown;
    // Starts at 1: the walk begins on tab 0 and records a tab only after each key.
    for (int i = 1; i <= last; ++i)
        if (bar->isTabVisible(i))
            shown << i;
    EXPECT_EQ(walked, shown);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    // The walk ended on the last shown tab, so one step back is the entry before it, at size - 2.
    // The second way of sending the keys goes one further, to size - 3.
    EXPECT_EQ(builder->pcWiz->currentIndex(), shown.value(shown.size() - 2));
    // X may also deliver the keys as Tab with both modifiers.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(builder->pcWiz->currentIndex(), shown.value(shown.size() - 3));
}

// The Connection page holds the notes shown at connection and at
// disconnection; its shared memo holds the notes shown on an error.
TEST_F(ScriptBuilderFormTest, TheConnectionPageKeepsItsConnectionAndDisconnectionNotes)
{
    writeBase("Board.ZENO");
    // The two note sections differ only by the prefix: [Connection Notes] fills the page's own
    // memo, while [tsConnection Notes], named after the page, fills the shared one. Notes are
    // stored as a Count followed by lines numbered from 0.
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n[tsChipErase]\r\nEnable=1\r\n"
                                         "[Connection Notes]\r\nCount=1\r\n0=Plug in\r\n"
                                         "[tsConnection Notes]\r\nCount=1\r\n0=Call the line lead\r\n");
    open(path("Line.VSW"));
    builder->ShowPage(sbctl::tsConnection);
    auto *connection = builder->findChild<QPlainTextEdit *>("memConnectionNotes");
    auto *disconnection = builder->findChild<QPlainTextEdit *>("memDisconnectionNotes");
    ASSERT_NE(connection, nullptr);
    ASSERT_NE(disconnection, nullptr);
    EXPECT_TRUE(connection->isVisible() && disconnection->isVisible());
    EXPECT_EQ(connection->toPlainText(), "Plug in");
    EXPECT_EQ(builder->memNotes->toPlainText(), "Call the line lead");
    auto *label = builder->findChild<QLabel *>("labNotes");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "&On Error Notes");

    disconnection->setFocus();
    QTest::keyClicks(disconnection, "Unplug");
    // Read after the last key without leaving the memo, so the text must be stored while it is
    // typed. The connection note has to stay as it was.
    const TVXIniFile work(path("Line.VS~"));
    EXPECT_EQ(work.ReadString("Disconnection Notes", "Count", ""), "1");
    EXPECT_EQ(work.ReadString("Disconnection Notes", "0", ""), "Unplug");
    EXPECT_EQ(work.ReadString("Connection Notes", "0", ""), "Plug in");

    // The shared memo belongs to the page being shown. This page has no notes in the file, so the
    // text from the Connection page must be gone, and the label changes with it.
    builder->ShowPage(sbctl::tsChipErase);
    EXPECT_EQ(label->text(), "&Notes to Display");
    EXPECT_TRUE(builder->memNotes->toPlainText().isEmpty());
}

// Compile first checks the base project against the connection method.
TEST_F(ScriptBuilderFormTest, CompileRefusesABaseProjectThatCannotServeTheConnectionMethod)
{
    const QString autoMessage = "In order to use 'Auto ConnectDisconnect' the base project must be set to ";
    struct Case {
        const char *name;
        const char *prog;
        const char *type;
        bool connect, disconnect;
        int method;
        QString message;
    };
    // In b only the connect key is set, and the method needs both. In c the disconnect key alone
    // is enough for a refusal, since manual connection allows neither. In a the disconnect key is
    // 0 as well, but the expected message speaks of the project type. In d both keys are 0, so
    // only the project type can be the cause.
    const Case cases[] = {
        {"a hand-held base on auto detect", "Kodo1A", "Vexdesk", true, false, 0,
         autoMessage + "as a Zeno project, please make the required change."},
        {"b desk base on auto detect", "Zeno3 MK2", "Zeno", true, false, 3,
         autoMessage + "'Detect Target Connect' and 'Detect Target Disconnect' on the Entry Exit tab, please make "
                       "the required change."},
        {"c desk base that detects on soft buttons", "Zeno3 MK2", "Zeno", false, true, 1,
         "In order to use 'Manual Connect' the base project must NOT be set to 'Detect Target Connect' and 'Detect "
         "Target Disconnect'on the Entry Exit tab, please make the required change."},
        {"d standalone hand-held base", "Kodo1A", "Zeno", false, false, 4,
         "In order to use an Kodo1 project in a script the 'Standalone Project' option in the base project must NOT "
         "be checked on the Target Programmer Tab, please make the required change."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBase("Board.ZENO", c.connect, c.disconnect, c.prog);
        TVXIniFile base(path("Board.ZENO"));
        // writeBase puts Project Type=Zeno into each file, so the type of the case is written over
        // it before the builder loads the base project.
        base.WriteString("Project Header", "Project Type", c.type);
        ASSERT_TRUE(base.UpdateFile());
        vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
        open(path("Line.VSW"));
        // Selects the method by its code and fails if there is none such. This only changes the
        // row; edChange then passes the change on as an edit by the user would.
        ASSERT_TRUE(builder->State().S(sbctl::coConnectMethod).SelectCode(c.method));
        builder->State().edChange(sbctl::coConnectMethod);
        host.opened.clear();
        messages.clear();
        builder->actBuild->trigger();
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages().first().text, c.message);
        // The refusal also opens the base project in the main window, as that is where the user
        // has to make the change.
        EXPECT_EQ(host.opened, QStringList{builder->State().FBaseProjectFile});
        EXPECT_FALSE(QFile::exists(path("Line.VSF")));
        // The project was saved before the refusal.
        EXPECT_FALSE(builder->State().DataChanged());
        // Closed so that the next round starts a new builder on the rewritten base project. As the
        // compile has saved the project, no answer needs to be queued.
        qobject_cast<QMdiSubWindow *>(builder->parentWidget())->close();
    }
}

TEST_F(ScriptBuilderFormTest, CompileWithoutTheBaseProjectShowsTheBasePage)
{
    // The base project goes away while the builder is open.
    writeBase("Gone's.ZENO");
    // The apostrophe in the file name is there for the message, which is expected to show it
    // doubled: Gone's.ZENO appears as Gone''s.ZENO.
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Gone's.ZENO\r\n");
    open(path("Line.VSW"));
    ASSERT_TRUE(QFile::remove(path("Gone's.ZENO")));
    // Another page is put in front first, so that ending on the Base Project page is the work of
    // the refused compile.
    builder->ShowPage(sbctl::tsDatabase);
    messages.clear();
    builder->actBuild->trigger();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().text,
              "Error - Cannot find the specified base project file '" + path("Gone''s.ZENO") + "', please re-select.");
    EXPECT_EQ(current(), sbctl::tsBase);
}

// A compiled project's report offers View and Upload under its text.
TEST_F(ScriptBuilderFormTest, ACompiledProjectIsViewedAndItsCollectionUploaded)
{
    writeBase("Board.ZENO");
    vextest::ProjectSpec spec;
    // The same id as the Unique Id Hint that writeBase stores. The project in the collection
    // thereby belongs to the base project of the script.
    spec.uniqueId = "Board_1";
    const QByteArray image = vextest::buildProject(spec);
    vextest::writeFile(path("Board.ZNC"), vextest::buildCollection({{1, 1}}, {image}));
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n[DB]\r\nDB Version Id=12\r\n"
                                         "[Project Collection]\r\nRelative Name=Board.ZNC\r\n");
    struct Case {
        // A pointer to the member, because the builder is made anew in each round; it is applied
        // to the current one with ->*.
        QPushButton *TfScriptBuilder::*button;
        const char *snapshot;
    };
    for (const Case &c : {Case{&TfScriptBuilder::sbtnViewScript, "ScriptBuilder-report"},
                          Case{&TfScriptBuilder::sbtnUpload, ""}}) {
        open(path("Line.VSW"));
        host.opened.clear();
        host.uploads.clear();
        QString report;
        QFont reportFont;
        qreal tabStops = 0;
        // Once the report shows its buttons.
        vextest::whenModalOpens([&](QWidget *) { return (builder->*c.button)->isVisible(); }, [&](QWidget *box) {
            // The report is found by the start of its text. Its font and tab stops are taken while
            // the box is open, since the box is gone when the columns are measured.
            for (const QLabel *text : box->findChildren<QLabel *>())
                if (text->text().startsWith("Operation:")) {
                    report = text->text();
                    reportFont = text->font();
                    if (const auto *shown = text->findChild<QTextDocument *>())
                        tabStops = shown->defaultTextOption().tabStopDistance();
                }
            // An empty name means no picture for this case. The click comes after all reading, as
            // it ends the report.
            if (*c.snapshot)
                vextest::saveSnapshot(box, c.snapshot);
            (builder->*c.button)->click();
        });
        builder->actBuild->trigger();
        // The click acts on the host only after the report closes, possibly later than trigger()
        // returns. Waiting for either record serves both cases.
        ASSERT_TRUE(vextest::waitUntil([this] { return !host.opened.isEmpty() || !host.uploads.isEmpty(); }, 5000));
        EXPECT_TRUE(QFile::exists(path("Line.VSF")));
        EXPECT_TRUE(report.contains("Result:\t\t\tPASS")) << report.toStdString();
        // The values under the result stand in one column, as the box lays them out.
        QTextDocument layout;
        layout.setDefaultFont(reportFont);
        // Blocks of the report are parted by blank lines; index 1 takes the second one, which
        // holds the values below the result.
        layout.setPlainText(report.section("\n\n", 1, 1));
        QTextOption noWrap;
        noWrap.setWrapMode(QTextOption::NoWrap);
        noWrap.setTabStopDistance(tabStops);
        layout.setDefaultTextOption(noWrap);
        // A text document lays out its blocks on demand. Without this call lineCount() could be 0
        // and no column would be measured.
        layout.documentLayout()->documentSize(); // lays the lines out
        QList<int> columns;
        for (QTextBlock block = layout.begin(); block.isValid(); block = block.next()) {
            // The position just after the last tab is where the value begins. A line without a tab
            // gives -1 + 1 = 0 and is left out.
            const int at = int(block.text().lastIndexOf(u'\t')) + 1;
            if (at > 0 && block.layout()->lineCount() > 0)
                columns << qRound(block.layout()->lineAt(0).cursorToX(at));
        }
        // Exactly three lines with a tab are expected. The comparison after it asks that all of
        // them begin at the same rounded x position as the first.
        ASSERT_EQ(columns.size(), 3) << report.toStdString();
        EXPECT_EQ(columns.count(columns.first()), 3) << "the values stand at " << columns[0] << ", " << columns[1]
                                                     << " and " << columns[2];
        if (c.button == &TfScriptBuilder::sbtnViewScript) {
            EXPECT_EQ(host.opened, QStringList{path("Line.VSF")});
        } else {
            ASSERT_EQ(host.uploads.size(), 1);
            EXPECT_EQ(host.uploads.first(), host.state.CollectionUploadArguments(path("Board.ZNC")));
        }
        qobject_cast<QMdiSubWindow *>(builder->parentWidget())->close();
    }
}

// The Database page on the shipped database: the database's details, the
// main table picked and checked, the settings, the version details.
TEST_F(ScriptBuilderFormTest, TheDatabasePagePicksACheckedMainTable)
{
    vextest::ProductionTestDatabase database(vextest::DatabaseEngine::SQLite);
    // Skips the test where the database cannot be provided.
    SKIP_WITHOUT_DATABASE(database);
    Tdm dm;
    dm.ado.SetConnectionString(database.connectionString());
    vextest::createMainTable(dm.ado, "Line2");
    // The version table is reduced to one known row, so the id and date checked further down do
    // not depend on the shipped content.
    dm.ado.Execute("DELETE FROM Version");
    dm.ado.Execute("INSERT INTO Version (VersionID, Description, Update_date) VALUES (9, 'Line two', "
                   "'2026-03-04 05:06:07')");
    // Set before open(), as the builder reaches the database through its host.
    host.dm = &dm;
    writeBase("Board.ZENO");
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
    open(path("Line.VSW"));
    builder->ShowPage(sbctl::tsDatabase);
    TScriptBuilderDatabasePage *page = builder->panDatabase;
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->edProvider->text().contains("Jet")) << page->edProvider->text().toStdString();
    EXPECT_EQ(page->edSource->text(), QFileInfo(database.file()).absolutePath() + "/ac_vexdesk.mdb");
    // Narrower than their texts, the boxes show where the texts start.
    for (QLineEdit *box : {page->edProvider, page->edSource}) {
        // Half the width of the text forces it to overflow. grab() then paints the box, so its
        // scroll position is settled before the texts are examined.
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(box->text()) / 2);
        box->grab();
        const QList<vextest::ClippedText> clipped = vextest::findClippedTexts(box->window());
        EXPECT_FALSE(std::any_of(clipped.cbegin(), clipped.cend(),
                                 [box](const vextest::ClippedText &c) { return c.where.contains(box->objectName()); }))
            << vextest::describeClippedTexts(clipped).toStdString();
        // Undoes the fixed width, so that the later steps and the picture show the page in its
        // normal layout.
        box->setMinimumWidth(0);
        box->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    auto *mainTable = builder->findChild<QLineEdit *>("edMainTable");
    ASSERT_NE(mainTable, nullptr);
    EXPECT_TRUE(mainTable->isReadOnly());

    struct Case {
        const char *table;
        QString shown, message;
    };
    // The second table has no Id column and is refused. Both the edit and the work copy must then
    // keep Line2 from the first round, so the order of the two cases matters.
    const Case cases[] = {
        {"Line2", "Line2", ""},
        {"Version", "Line2", "Invalid interface table!\nNo 'Id' field found in table."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        messages.clear();
        QString caption;
        vextest::whenModalOpens([&](QWidget *dialog) {
            auto *picker = qobject_cast<TfDbSelect *>(dialog);
            ASSERT_NE(picker, nullptr);
            // The title is copied while the dialog exists and is compared after the click has
            // returned.
            caption = picker->windowTitle();
            QTreeWidgetItem *root = picker->tvAliases->topLevelItem(0);
            for (int i = 0; i < root->childCount(); ++i)
                if (root->child(i)->text(0) == QLatin1String(c.table)) {
                    // The item is scrolled into view first, because a click goes to a point in the
                    // viewport and an item outside it cannot be hit.
                    picker->tvAliases->scrollToItem(root->child(i));
                    QTest::mouseClick(picker->tvAliases->viewport(), Qt::LeftButton, {},
                                      picker->tvAliases->visualItemRect(root->child(i)).center());
                }
            click(picker->btnOK);
        });
        click(page->btnBrowsedb);
        EXPECT_EQ(caption, "Select a table to use as main table");
        EXPECT_EQ(mainTable->text(), c.shown);
        EXPECT_EQ(TVXIniFile(path("Line.VS~")).ReadString("DB", "Main table", ""), "Line2");
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.messages().isEmpty());
        } else {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.messages().first().text, c.message);
        }
    }

    click(page->btnAlias);
    EXPECT_EQ(host.settingsShown, QList<TSetupPage>{TSetupPage::Database});
    click(page->btnSetVersion);
    EXPECT_EQ(builder->findChild<QLineEdit *>("edDBVersionID")->text(), "9");
    // The stored 2026-03-04 is shown with the month first: 03/04/2026.
    EXPECT_EQ(builder->findChild<QLineEdit *>("edDBDate")->text(), "03/04/2026");
    vextest::saveSnapshot(builder, "ScriptBuilder-database");
    // Update follows "Validate Database Version Details".
    tick(sbctl::chValidateDB);
    EXPECT_FALSE(page->btnSetVersion->isEnabled());
    // The project is left open with unsaved changes. The answer is ready for the question asked
    // when its window is closed after the test.
    messages.queueAnswer(mrNo);
}

// The Map file page: a chosen map merged at once, an edit in the viewer
// merged on OK, Generate writing a map of the ticked lists, and the merge
// question asked once when a project opens on a changed map.
TEST_F(ScriptBuilderFormTest, TheMapFilePageChoosesViewsMergesAndGenerates)
{
    writeBase("Board.ZENO");
    ASSERT_TRUE(QFile::copy(vextest::fixturePath("datamap/Board.MAP"), path("Board.MAP")));
    // A copied file takes over the permissions of its source, which may be read-only. The map has
    // to be writable because the viewer and the test change it.
    QFile::setPermissions(path("Board.MAP"), QFile::ReadOwner | QFile::WriteOwner);
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n[tsMap]\r\nEnable=1\r\n"
                                         "[tsPostEraseFlashRead]\r\nEnable=1\r\n[Flash]\r\nRead Data=1\r\n");
    open(path("Line.VSW"));
    builder->ShowPage(sbctl::tsMap);
    TScriptBuilderMapPage *page = builder->panMapFile;
    ASSERT_NE(page, nullptr);
    // A reference into the state of this builder. It is good only until the window is closed
    // below; after reopening, the list has to be fetched again.
    const TDataFrame &reads = *builder->State().DataFrame("dfFlashRead");
    auto readNames = [&reads] {
        QStringList names;
        for (const TDataRow &row : reads.Rows)
            names << row.Columns[TDataFrame::colName];
        return names;
    };
    // The picker waits for the tick, and Merge waits for a chosen map as well. The three checks
    // follow the page through those steps.
    EXPECT_FALSE(page->sbtnMapFile->isEnabled());
    tick(sbctl::chMapFile);
    EXPECT_TRUE(page->sbtnMapFile->isEnabled());
    EXPECT_FALSE(page->btnMerge->isEnabled());

    messages.clear();
    host.openAnswer = path("Board.MAP");
    click(page->sbtnMapFile);
    // Choosing the map merges it straight away and without a question. The item Serial in the list
    // is the evidence.
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(page->edMapFile->toolTip(), path("Board.MAP"));
    EXPECT_EQ(page->edMapDate->text(), "01/12/2026 09:30");
    EXPECT_EQ(page->edMapAuthor->text(), "Line 3");
    EXPECT_TRUE(page->btnMerge->isEnabled());
    EXPECT_EQ(readNames(), QStringList{"Serial"});
    vextest::saveSnapshot(builder, "ScriptBuilder-map");
    // The task page's list shows what was merged.
    builder->ShowPage(sbctl::tsPostEraseFlashRead);
    auto *list = builder->findChild<TfDataFrame *>("dfFlashRead");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->lv->topLevelItemCount(), 1);
    EXPECT_EQ(list->lv->topLevelItem(0)->text(1), "Serial");
    vextest::saveSnapshot(builder, "ScriptBuilder-map-merged");

    // An item renamed in the viewer arrives in the lists on OK.
    vextest::whenModalOpens([&](QWidget *widget) {
        auto *viewer = qobject_cast<TfViewMapFile *>(widget);
        ASSERT_NE(viewer, nullptr);
        // The hook for the row dialog is set inside the hook for the viewer, before the double
        // click that opens it. The two dialogs are nested: the inner one must be closed before OK
        // in the viewer can be clicked.
        vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<TfReadParam *>(dialog) != nullptr; },
                                [](QWidget *dialog) {
                                    auto *row = qobject_cast<TfReadParam *>(dialog);
                                    row->edName->setText(QStringLiteral("Batch"));
                                    QTest::mouseClick(row->btnOK, Qt::LeftButton);
                                });
        QTreeWidget *lv = viewer->dfFlashMap->lv;
        const QPoint at = lv->visualItemRect(lv->topLevelItem(0)).center();
        // The single click selects the row, and the double click then opens it for editing.
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(viewer->btnOK, Qt::LeftButton);
    });
    click(page->sbtnOpenMap);
    // Items are matched by name. The renamed one is therefore new to the list and is added after
    // Serial, which stays.
    EXPECT_EQ(readNames(), (QStringList{"Serial", "Batch"}));
    // Merge again: an item the list has already takes the map's columns only.
    builder->State().DataFrame("dfFlashRead")->Rows[1].Columns[TDataFrame::colStart] = "0x000500";
    click(page->btnMerge);
    // The start of Batch was set to 0x000500 by hand. Merging again finds the name, puts back
    // 0x000100 from the map and adds no row.
    EXPECT_EQ(reads.Rows.size(), 2);
    EXPECT_EQ(reads.Rows[1].Columns[TDataFrame::colStart], "0x000100");

    // Generate: the ticked list's items, the project's map unchanged.
    host.saveAnswer = path("New.MAP");
    click(page->btnCreateMapFile);
    const TVXIniFile made(path("New.MAP"));
    EXPECT_EQ(made.ReadString("Header", "Author", ""), "Auto Created");
    // Both ticked rows are written and numbered from 0, so Batch stands in Param 1.
    EXPECT_EQ(made.ReadInteger("MAP Flash", "Read Count", 0), 2);
    EXPECT_EQ(made.ReadString("MAP Flash Param 1", "0", ""), "Batch");
    // Generate only writes a new file. The project goes on naming Board.MAP, and the page still
    // shows that map's date.
    EXPECT_EQ(TVXIniFile(path("Line.VS~")).ReadString("Map File", "Relative Name", ""), "Board.MAP");
    EXPECT_EQ(page->edMapDate->text(), "01/12/2026 09:30");
    ASSERT_TRUE(builder->Save());
    qobject_cast<QMdiSubWindow *>(builder->parentWidget())->close();

    // The map changed since: opening asks once, Yes merges.
    TVXIniFile map(path("Board.MAP"));
    // The new date differs from the 01/12/2026 09:30 the project was saved with, which is what
    // makes the map count as changed. The renamed item shows whether the merge took place.
    map.WriteString("Header", "Created", "02/12/2026 08:00");
    map.WriteString("MAP Flash Param 0", "0", "Lot");
    ASSERT_TRUE(map.UpdateFile());
    messages.clear();
    // Queued before open(), since the question comes while the project loads. The page changes and
    // the Refresh after it must not ask a second time.
    messages.queueAnswer(mrYes);
    open(path("Line.VSW"));
    builder->ShowPage(sbctl::tsMap);
    builder->ShowPage(sbctl::tsDatabase);
    builder->Refresh();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().text, "Map file has been updated, do you wish to merge now?");
    // Serial and Batch were saved with the project, and Lot is new by name, which makes three.
    EXPECT_TRUE(builder->State().DataFrame("dfFlashRead")->Rows.size() == 3);
    EXPECT_EQ(builder->panMapFile->edMapDate->text(), "02/12/2026 08:00");
    messages.queueAnswer(mrNo);
}

// Vextools opens builder projects in this window, and File > New makes one.
TEST(ScriptBuilderRegistration, KindThreeMakesTheBuilder)
{
    // The registry is static and shared by all tests of the program, so it is emptied before the
    // check and again after it.
    TDocumentWindows::Clear();
    RegisterScriptBuilderWindows();
    EXPECT_TRUE(TDocumentWindows::IsRegistered(DocumentKinds::ScriptBuilder));
    TDocumentWindows::Clear();
}

} // namespace

namespace {

// The user edits the base project in another window of the program and
// comes back to the builder.
TEST_F(ScriptBuilderFormTest, ComingBackToTheBuilderReadsTheBaseProjectAgain)
{
    writeBase("Board.ZENO");
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
    open(path("Line.VSW"));
    auto *uniqueId = builder->findChild<QLineEdit *>(sbctl::edUniqueId);
    ASSERT_TRUE(uniqueId);
    EXPECT_EQ(uniqueId->text(), "Board_1");
    QMdiSubWindow *other = area.addSubWindow(new QWidget);
    other->show();
    // The builder has to lose its active state first; only then is activating it again an event
    // that it can react to.
    area.setActiveSubWindow(other);
    TVXIniFile base(path("Board.ZENO"));
    // Changed in the file alone, without telling the builder. The new id can reach the edit only
    // if the builder reads the file again.
    base.WriteString("Project Header", "Unique Id Hint", "Board_2");
    ASSERT_TRUE(base.UpdateFile());
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(builder->parentWidget()));
    EXPECT_TRUE(vextest::waitUntil([uniqueId] { return uniqueId->text() == "Board_2"; }, 5000))
        << uniqueId->text().toStdString();
}

} // namespace

namespace {

// Ticking task after task never moves the list under the pointer: the next
// click lands on the task the user aims at.
TEST_F(ScriptBuilderFormTest, TickingTasksNeverMovesTheTaskList)
{
    writeBase("Board.ZENO");
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
    open(path("Line.VSW"));
    builder->parentWidget()->resize(900, 650);
    QTest::qWait(0);
    // Measured against the MDI area and not against the builder, so a window that moves is noticed
    // as well as a list that moves inside it.
    auto listAt = [this] { return builder->lbOptions->mapTo(&area, QPoint(0, 0)); };
    const QPoint at = listAt();
    for (int row = 4; row < 30; ++row) {
        // Rows already ticked are passed over, as a click would clear them.
        if (builder->lbOptions->item(row)->checkState() == Qt::Checked)
            continue;
        toggleTask(row);
        ASSERT_EQ(builder->lbOptions->item(row)->checkState(), Qt::Checked) << row;
        EXPECT_EQ(listAt(), at) << "after ticking task " << row;
    }
    // The last row of the loop must have brought up its tab. This shows that the ticks took effect
    // while the list stood still.
    EXPECT_TRUE(tabShown(builder->State().lbOptions[29].Page));
}

// Finish turns the wizard into the tabbed view: the caption says so, a
// maximised window stays maximised, and either way the window fits its
// area with the notes and their box in sight.
TEST_F(ScriptBuilderFormTest, FinishShowsTheTabbedViewInsideItsArea)
{
    for (bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "maximised" : "placed");
        writeBase("Board.ZENO");
        vextest::writeFile(data("Default.VSW"), "[Base Project]\r\nRelative Name=../Board.ZENO\r\n");
        // Removes the project saved in the first round, so that the second round again finishes
        // onto a name that is free.
        QFile::remove(path("Line.VSW"));
        open({});
        auto *sub = qobject_cast<QMdiSubWindow *>(builder->parentWidget());
        ASSERT_NE(sub, nullptr);
        if (maximised)
            sub->showMaximized();
        EXPECT_TRUE(builder->windowTitle().startsWith("Script Builder Wizard... - "));
        // Clicks Next until the button reads Finish and does not count pages, as the default tasks
        // decide how many there are. The limit of 40 ends the loop if the closing page is not
        // reached.
        for (int i = 0; i < 40 && builder->btnClose->text() != "&Finish"; ++i)
            click(builder->btnNext);
        ASSERT_EQ(builder->btnClose->text(), "&Finish");
        host.saveAnswer = path("Line.VSW");
        click(builder->btnClose);
        QTest::qWait(0);
        EXPECT_EQ(builder->windowTitle(), "Script Builder... - " + path("Line.VSW"));
        EXPECT_EQ(sub->isMaximized(), maximised);
        // Sub-windows are placed in the coordinates of the area's viewport, so its rectangle is
        // the space they have to fit into.
        const QRect work = area.viewport()->rect();
        EXPECT_TRUE(work.contains(sub->geometry())) << sub->height() << " in " << work.height();
        for (QWidget *shown : {static_cast<QWidget *>(builder->memNotes), static_cast<QWidget *>(builder->chNotes)}) {
            ASSERT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
            // The notes are nested inside the window. Their corner is mapped to the viewport so
            // that both rectangles use the same coordinates.
            const QRect on(shown->mapTo(area.viewport(), QPoint(0, 0)), shown->size());
            EXPECT_TRUE(work.contains(on)) << shown->objectName().toStdString();
        }
        vextest::saveSnapshot(&area, maximised ? "ScriptBuilder-finished-maximised" : "ScriptBuilder-finished");
        sub->close();
    }
}

// A check of the base collection opens it in the main window, behind the
// builder whose compile goes on.
TEST_F(ScriptBuilderFormTest, CompileKeepsTheBuilderInFrontOfTheCollection)
{
    writeBase("Board.ZENO");
    vextest::ProjectSpec spec;
    spec.uniqueId = "Board_1";
    vextest::writeFile(path("Board.ZNC"), vextest::buildCollection({{1, 1}}, {vextest::buildProject(spec)}));
    // An automatic programming step that names Board_1 makes the compile look into the collection,
    // which is opened through the host on the way.
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n[DB]\r\nDB Version Id=12\r\n"
                                         "[Project Collection]\r\nRelative Name=Board.ZNC\r\n[tsAutoProg]\r\nEnable=1\r\n"
                                         "[AutoProg 1]\r\nAuto=1\r\nDescription=Board\r\nTarget Project=Board_1\r\n");
    open(path("Line.VSW"));
    QMdiSubWindow *manager = nullptr;
    // Does what the main window would do: it shows one window for the collection and brings it to
    // the front. The window is made only on the first call.
    host.onOpen = [&](const QString &) {
        if (!manager) {
            manager = area.addSubWindow(new QWidget);
            manager->setWindowTitle("Project Manager");
            manager->show();
        }
        area.setActiveSubWindow(manager);
    };
    QMdiSubWindow *front = nullptr;
    QString report;
    vextest::whenModalOpens([&](QWidget *box) {
        // The front window is noted while the report is still up, as the builder has to be in
        // front already then and not only after the compile.
        front = area.activeSubWindow();
        for (const QLabel *text : box->findChildren<QLabel *>())
            report += text->text();
        box->close();
    });
    builder->actBuild->trigger();
    ASSERT_TRUE(vextest::waitUntil([&] { return !report.isEmpty(); }, 5000));
    EXPECT_TRUE(report.contains("PASS")) << report.toStdString();
    EXPECT_EQ(host.opened, QStringList{path("Board.ZNC")});
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(front, builder->parentWidget());
    EXPECT_EQ(area.activeSubWindow(), builder->parentWidget());

    // A maximised builder stays maximised, also when the collection's
    // window places itself framed.
    auto *sub = qobject_cast<QMdiSubWindow *>(builder->parentWidget());
    sub->showMaximized();
    // The second compile meets a harder case: showNormal() gives the other window a frame, which
    // could take the maximised state from the builder.
    host.onOpen = [&](const QString &) {
        area.setActiveSubWindow(manager);
        manager->showNormal();
    };
    // Emptied because the wait below ends as soon as there is text; the old report would end it at
    // once.
    report.clear();
    vextest::whenModalOpens([&](QWidget *box) {
        for (const QLabel *text : box->findChildren<QLabel *>())
            report += text->text();
        box->close();
    });
    builder->actBuild->trigger();
    ASSERT_TRUE(vextest::waitUntil([&] { return !report.isEmpty(); }, 5000));
    EXPECT_EQ(area.activeSubWindow(), sub);
    EXPECT_TRUE(sub->isMaximized());

    // So it does when the compile is refused and the base project opens framed.
    writeBase("Board.ZENO", false, false);
    // The base project was just rewritten with both detect keys off. With method 0, automatic
    // connection, the compile is refused and opens the base project through the same host hook,
    // which again shows a framed window.
    ASSERT_TRUE(builder->State().S(sbctl::coConnectMethod).SelectCode(0));
    builder->State().edChange(sbctl::coConnectMethod);
    messages.clear();
    builder->actBuild->trigger();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().first().text.startsWith("In order to use 'Auto ConnectDisconnect'"));
    EXPECT_TRUE(sub->isMaximized());
}

// "Base project..." picks from the collection: it waits for one.
TEST_F(ScriptBuilderFormTest, BaseProjectWaitsForACollection)
{
    writeBase("Board.ZENO");
    vextest::ProjectSpec spec;
    spec.uniqueId = "Board_1";
    vextest::writeFile(path("Board.ZNC"), vextest::buildCollection({{1, 1}}, {vextest::buildProject(spec)}));
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
    open(path("Line.VSW"));
    builder->ShowPage(sbctl::tsBase);
    QPushButton *pick = builder->sbtnBaseProject;
    ASSERT_NE(pick, nullptr);
    // The project names no collection, so there is nothing to pick from. The tool tip tells the
    // user what is missing and changes once a collection is chosen.
    EXPECT_FALSE(pick->isEnabled());
    EXPECT_EQ(pick->toolTip(), "Select a project collection first");
    host.openAnswer = path("Board.ZNC");
    click(builder->findChild<QPushButton *>("sbtnSelectCollection"));
    EXPECT_TRUE(pick->isEnabled());
    EXPECT_EQ(pick->toolTip(), "Select a base project");
}

// Texts and notes typed with blanks at their ends are saved as typed.
TEST_F(ScriptBuilderFormTest, TextsAndNotesAreSavedWithTheirBlanks)
{
    writeBase("Board.ZENO");
    // The page's task and the barcode prompt are both switched on, since the message edit takes
    // text only while the prompt is in use.
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n[tsBarcode]\r\nEnable=1\r\n"
                                         "[Connection]\r\nBarcode Scanning=1\r\nPrompt Barcode=1\r\n");
    // Besides the blanks at both ends, the text holds square brackets, which mark a section in a
    // project file and must not be taken for one inside a value.
    const QString message = "  Scan the board [label]  ";
    const QString note = "  keep the jig closed  ";
    open(path("Line.VSW"));
    builder->ShowPage(sbctl::tsBarcode);
    auto *edit = builder->findChild<QLineEdit *>(sbctl::edPromptBarcodeMessage);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isEnabled());
    vextest::typeInto(edit, message);
    // The edit is ended with Return, while the memo stores its text as it is typed.
    QTest::keyClick(edit, Qt::Key_Return);
    vextest::typeInto(builder->memNotes, note);
    ASSERT_TRUE(builder->Save());
    qobject_cast<QMdiSubWindow *>(builder->parentWidget())->close();

    const TVXIniFile saved(path("Line.VSW"));
    EXPECT_EQ(saved.ReadString("Connection", "Prompt Barcode Message", ""), message);
    EXPECT_EQ(saved.ReadString("tsBarcode Notes", "0", ""), note);
    // Reading the file shows what was written. Opening the project again also shows that loading
    // does not trim the texts.
    open(path("Line.VSW"));
    builder->ShowPage(sbctl::tsBarcode);
    EXPECT_EQ(builder->findChild<QLineEdit *>(sbctl::edPromptBarcodeMessage)->text(), message);
    EXPECT_EQ(builder->memNotes->toPlainText(), note);
}

// A new builder closed as it came asks nothing, also when loading took the
// interface database's version; one Close closes its window, and a changed
// one answered No closes at once too.
TEST_F(ScriptBuilderFormTest, ANewUntouchedBuilderClosesWithoutAQuestion)
{
    vextest::ProductionTestDatabase database(vextest::DatabaseEngine::SQLite);
    SKIP_WITHOUT_DATABASE(database);
    Tdm dm;
    dm.ado.SetConnectionString(database.connectionString());
    dm.ado.Execute("DELETE FROM Version");
    dm.ado.Execute("INSERT INTO Version (VersionID, Description, Update_date) VALUES (3, 'Line', '2026-01-02 03:04:05')");
    // With a database at hand, a new builder takes its version while loading. That alone must not
    // mark the project as changed.
    host.dm = &dm;
    struct Case {
        const char *name;
        bool walked;
        bool changed;
    };
    for (const Case &c : {Case{"as it came", false, false}, Case{"walked two pages", true, false},
                          Case{"changed, answered No", false, true}}) {
        SCOPED_TRACE(c.name);
        open({});
        // Makes sure that the version was taken. Otherwise a close without a question would say
        // nothing about the case in view.
        ASSERT_EQ(builder->State().S(sbctl::edDBVersionID).Text, "3");
        if (c.walked) {
            click(builder->btnNext);
            click(builder->btnNext);
        }
        if (c.changed) {
            builder->ShowPage(sbctl::tsFirst);
            toggleTask(12);
        }
        messages.clear();
        // The answer is queued in all three rounds, so an unexpected question fails the count
        // below and does not leave the test waiting.
        messages.queueAnswer(mrNo);
        // Closing may delete the window. The guarded pointer then turns null, which is in no list,
        // so the wait below also ends in that case.
        QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(builder->parentWidget());
        ASSERT_TRUE(sub);
        click(builder->btnClose);
        EXPECT_EQ(messages.messages().size(), c.changed ? 1 : 0);
        EXPECT_TRUE(vextest::waitUntil([&] { return !area.subWindowList().contains(sub.data()); }, 5000))
            << "one Close leaves the window open";
    }
}

} // namespace

namespace {

// Generate takes the pre-erase reads too, also when they alone hold items.
TEST_F(ScriptBuilderFormTest, GenerateWritesThePreEraseReads)
{
    writeBase("Board.ZENO");
    QByteArray project = "[Base Project]\r\nRelative Name=Board.ZENO\r\n[tsMap]\r\nEnable=1\r\n";
    for (const char *area : {"Flash", "Eeprom"}) {
        // For Flash this gives the sections [tsPreEraseFlashRead], [Pre Erase Flash], [Pre Erase
        // Flash Read] and [Pre Erase Flash Read Param 0], the last with one enabled item named
        // LotFlash. Eeprom is built in the same way.
        const QByteArray list = QByteArray("Pre Erase ") + area;
        project += "[tsPreErase" + QByteArray(area) + "Read]\r\nEnable=1\r\n[" + list + "]\r\nRead Data=1\r\n[" + list
                   + " Read]\r\nRead Count=1\r\n[" + list + " Read Param 0]\r\nEnabled=1\r\n0=Lot" + area
                   + "\r\n1=0x000010\r\n2=BYTE\r\n3=1\r\n4=Database\r\n5=Test.Lot\r\n";
    }
    vextest::writeFile(path("Line.VSW"), project);
    open(path("Line.VSW"));
    builder->ShowPage(sbctl::tsMap);
    ASSERT_NE(builder->panMapFile, nullptr);
    host.saveAnswer = path("New.MAP");
    click(builder->panMapFile->btnCreateMapFile);
    const TVXIniFile made(path("New.MAP"));
    for (const char *area : {"Flash", "Eeprom"}) {
        // The map has one section per memory and does not say that a read is made before the
        // erase: LotFlash is expected in [MAP Flash Param 0].
        const QString section = QStringLiteral("MAP ") + area;
        EXPECT_EQ(made.ReadInteger(section, "Read Count", 0), 1) << area;
        EXPECT_EQ(made.ReadString(section + " Param 0", "0", ""), QStringLiteral("Lot") + area) << area;
    }
}

} // namespace

namespace {

// Adds nothing to the fixture. It gives the long typing test a suite name of its own, by which it
// can be chosen or left out in a run.
class ScriptBuilderTypingTest : public ScriptBuilderFormTest {};

// The edits only their pickers fill take no typing; every other edit in
// sight on every page stores what is typed into it, so it is there again
// after saving and reopening.
TEST_F(ScriptBuilderTypingTest, WhatAPageLetsTheUserTypeIsSavedAndReadBack)
{
    writeBase("Board.ZENO");
    // These keys switch on the options that other edits depend on, so that more of them are
    // enabled when their page is reached.
    QByteArray all = "[Base Project]\r\nRelative Name=Board.ZENO\r\n[Zebra Printer]\r\nEnable=1\r\nFail Enable=1\r\n"
                     "[Custom Console]\r\nEnable=1\r\nPassDatabase=1\r\nRedirect Enabled=1\r\nDisplay on Screen=1\r\n"
                     "[Insert Script]\r\nEnabled=1\r\n[Run Target]\r\nEnable=1\r\n[AutoProg 1]\r\nAuto=1\r\n";
    for (const TScriptTaskDef &task : ScriptTasks())
        all += "[" + QString(task.Page).toLatin1() + "]\r\nEnable=1\r\n";
    vextest::writeFile(path("All.VSW"), all);
    open(path("All.VSW"));
    for (TBuilderControl picked : {sbctl::edSerialFieldPass1, sbctl::edSerialFieldPass2, sbctl::edSerialFieldFail1,
                                   sbctl::edSerialFieldFail2, sbctl::edCustomConsole, sbctl::edJoinTable,
                                   sbctl::edSetMUXChannel, sbctl::edMainTable, sbctl::edDBVersionID}) {
        auto *edit = builder->findChild<QLineEdit *>(picked);
        ASSERT_NE(edit, nullptr) << picked.Name;
        // Such an edit shows what its picker stored. If it took typed text, that text would be
        // lost on saving without notice.
        EXPECT_TRUE(edit->isReadOnly()) << picked.Name << " takes typing its picker's key never stores";
    }
    const TScriptBuilder &state = builder->State();
    QMap<QString, QString> typed;
    for (int i = 0; i < builder->pcWiz->count(); ++i) {
        QWidget *page = builder->pcWiz->widget(i);
        // Only shown tabs are tried. Each one is made current first, as the filters below ask for
        // widgets that can really be seen.
        if (!builder->pcWiz->isTabVisible(i))
            continue;
        builder->pcWiz->setCurrentIndex(i);
        // Every box of the page ticked first, so that the edits it enables take text.
        for (QCheckBox *box : page->findChildren<QCheckBox *>())
            if (box->isVisible() && box->isEnabled() && !box->isChecked() && box->objectName() != sbctl::chMapFile
                && state.Controls.Find(box->objectName()))
                ScriptBuilderWindowFixture::tick(box);
        for (QLineEdit *edit : page->findChildren<QLineEdit *>()) {
            const std::optional<TBuilderControl> name = state.Controls.Find(edit->objectName());
            // Edits that are read-only, disabled or masked are left out; a mask would reshape the
            // typed text.
            if (!name || !edit->isVisible() || !edit->isEnabled() || edit->isReadOnly() || !edit->inputMask().isEmpty())
                continue;
            const bool hex = state.S(*name).Kind == TSettingKind::Hex;
            // The number of entries so far makes the texts differ. After 13 entries a plain edit
            // gets T13, and a hexadecimal one gets 15, since 13 % 8 is 5.
            vextest::typeInto(edit, hex ? QStringLiteral("1%1").arg(typed.size() % 8) : QStringLiteral("T%1").arg(typed.size()));
            // Leaving the edit is what ends the input. The text is noted only afterwards, so any
            // form the builder gives it is already included in the comparison.
            vextest::tabOut(edit);
            typed.insert(*name, edit->text());
        }
    }
    // If the filters let too little through, the test would pass without having tried much; this
    // lower limit guards against that.
    ASSERT_GT(typed.size(), 30) << QStringList(typed.keys()).join(" ").toStdString();
    ASSERT_TRUE(builder->Save());
    builder->parentWidget()->close();
    open(path("All.VSW"));
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        auto *edit = builder->findChild<QLineEdit *>(it.key());
        ASSERT_NE(edit, nullptr) << it.key().toStdString();
        EXPECT_EQ(edit->text(), it.value()) << it.key().toStdString();
    }
}

} // namespace

namespace {

// Tab in a memo moves on: a note needs no tab character, and the keyboard
// reaches the controls after it.
TEST_F(ScriptBuilderFormTest, TabLeavesEveryMemo)
{
    writeBase("Board.ZENO");
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n[tsCustom]\r\nEnable=1\r\n"
                                         "[tsSuccessMessage]\r\nEnable=1\r\n");
    open(path("Line.VSW"));
    // The shared memo is tried on the Connection page together with the two memos of that page, so
    // all three have to let go of the focus there.
    const struct {
        TBuilderControl page;
        const char *memo;
    } memos[] = {
        {sbctl::tsConnection, "memNotes"},          {sbctl::tsConnection, "memConnectionNotes"},
        {sbctl::tsConnection, "memDisconnectionNotes"}, {sbctl::tsCustom, "memScript"},
        {sbctl::tsSuccessMessage, "memScriptMessage"},
    };
    for (const auto &row : memos) {
        SCOPED_TRACE(row.memo);
        builder->ShowPage(row.page);
        auto *memo = builder->findChild<QPlainTextEdit *>(row.memo);
        ASSERT_NE(memo, nullptr);
        vextest::typeInto(memo, "note");
        QTest::keyClick(memo, Qt::Key_Tab);
        // Both results are needed: the focus has moved, and the text is still "note" without a tab
        // character at its end.
        EXPECT_FALSE(memo->hasFocus());
        EXPECT_EQ(memo->toPlainText(), "note");
    }
    EXPECT_EQ(builder->State().ReadNotes(sbctl::tsConnection), QStringList{"note"});
    // An emptied memo holds no line.
    builder->ShowPage(sbctl::tsConnection);
    builder->memNotes->clear();
    // An empty memo must store a Count of 0. A single empty line would be stored as 1 and come
    // back as a note after reopening.
    EXPECT_EQ(TVXIniFile(builder->State().WorkCopyFile()).ReadString("tsConnection Notes", "Count", ""), "0");
    ASSERT_TRUE(builder->Save());
    builder->parentWidget()->close();
    open(path("Line.VSW"));
    EXPECT_TRUE(builder->State().ReadNotes(sbctl::tsConnection).isEmpty());
}

// Ticking Auto shows the page's project buttons in the places kept for
// them: nothing below moves, so a click lands where it was aimed.
TEST_F(ScriptBuilderFormTest, TickingAutoMovesNothingOnItsPage)
{
    writeBase("Board.ZENO");
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n[tsAutoProg2]\r\nEnable=1\r\n");
    open(path("Line.VSW"));
    for (const TAutoProgControls &controls : {AutoProgPage(1), AutoProgPage(2)}) {
        SCOPED_TRACE(controls.Section);
        builder->ShowPage(controls.Page);
        QWidget *page = builder->pcWiz->currentWidget();
        auto *box = builder->findChild<QCheckBox *>(controls.Auto);
        ASSERT_NE(box, nullptr);
        QMap<QString, QPoint> before;
        // The positions are taken relative to the page, before the tick. The controls named are
        // those that stay in view, so any shift comes from the layout.
        for (TBuilderControl name : {controls.Auto, controls.ByName, controls.Description, controls.Fast, controls.Log})
            before.insert(name, builder->findChild<QWidget *>(name)->mapTo(page, QPoint(0, 0)));
        const bool was = box->isChecked();
        ScriptBuilderWindowFixture::tick(box);
        // The state only has to change, in whichever direction, because the two pages need not
        // start alike.
        ASSERT_NE(box->isChecked(), was);
        // Gives the layout a chance to run. Without it the old positions would be compared with
        // themselves.
        QTest::qWait(0);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(builder->findChild<QWidget *>(it.key())->mapTo(page, QPoint(0, 0)), it.value())
                << it.key().toStdString();
    }
}

// The Base Project page creates a base project or collection in the main
// window, and opens them only once they are chosen; the console program,
// the label templates and the inserted script are picked with Browse...
// and kept relative to the builder project.
TEST_F(ScriptBuilderFormTest, ThePagesPickAndCreateTheirFiles)
{
    vextest::writeFile(path("Line.VSW"), "[tsCustomExe]\r\nEnable=1\r\n[Custom Console]\r\nEnable=1\r\n"
                                         "[tsZebra]\r\nEnable=1\r\n[Zebra Printer]\r\nEnable=1\r\nFail Enable=1\r\n"
                                         "[tsInsertScript]\r\nEnable=1\r\n[Insert Script]\r\nEnabled=1\r\n");
    open(path("Line.VSW"));
    builder->ShowPage(sbctl::tsBase);
    // The project names neither a base project nor a collection, so both Open buttons must be
    // disabled. The collection button is checked again once one has been picked.
    for (const char *name : {"sbtnOpenBase", "sbtnOpenCollection"}) {
        auto *button = builder->findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isEnabled()) << name << " with nothing chosen";
    }
    click(builder->findChild<QPushButton *>("sbtnNewBaseproject"));
    click(builder->findChild<QPushButton *>("sbtnNewCollection"));
    // The kinds are recorded in the order of the clicks: 1 for the base project, 0 for the
    // collection.
    EXPECT_EQ(host.newKinds, (QList<int>{1, 0}));
    vextest::ProjectSpec spec;
    spec.uniqueId = "Board_1";
    vextest::writeFile(path("Board.ZNC"), vextest::buildCollection({{1, 1}}, {vextest::buildProject(spec)}));
    host.openAnswer = path("Board.ZNC");
    click(builder->findChild<QPushButton *>("sbtnSelectCollection"));
    EXPECT_TRUE(builder->findChild<QPushButton *>("sbtnOpenCollection")->isEnabled());

    // The path in file serves twice: it is where the picked file is made, and it is the text that
    // must be stored. Both agree because the project lies in the folder that path() starts from.
    const struct {
        TBuilderControl page, button;
        const char *file, *section, *key;
    } pickers[] = {
        {sbctl::tsCustomExe, sbctl::btnBrowse, "tools/check", "Custom Console", "FileName"},
        {sbctl::tsZebra, sbctl::btnBrowseTemplatePass, "labels/pass.txt", "Zebra Printer", "Template"},
        {sbctl::tsZebra, sbctl::btnBrowseTemplateFail, "labels/fail.txt", "Zebra Printer", "Fail Template"},
        {sbctl::tsInsertScript, sbctl::btnBrowseInsertScript, "extra.vsf", "Insert Script", "FileName"},
    };
    for (const auto &row : pickers) {
        SCOPED_TRACE(row.button.Name);
        vextest::writeFile(path(row.file), "x");
        builder->ShowPage(row.page);
        // On its page: a fuse frame has a button of that name too.
        auto *button = builder->pcWiz->currentWidget()->findChild<QPushButton *>(row.button);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible() && button->isEnabled());
        host.openAnswer = path(row.file);
        click(button);
        // The host returns a full path, but the work copy must hold the relative one, such as
        // labels/pass.txt.
        EXPECT_EQ(TVXIniFile(builder->State().WorkCopyFile()).ReadString(row.section, row.key, ""), row.file);
    }
    // The engine inserts only scripts beside the running one: one elsewhere is refused at the pick.
    vextest::writeFile(path("sub dir/other.vsf"), "x");
    host.openAnswer = path("sub dir/other.vsf");
    messages.clear();
    builder->ShowPage(sbctl::tsInsertScript);
    click(builder->pcWiz->currentWidget()->findChild<QPushButton *>(sbctl::btnBrowseInsertScript));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().text,
              "The script to insert, 'sub dir/other.vsf', is not in the folder of this project.\nA script inserts "
              "only scripts that lie beside it: please copy it there and choose it again.");
    // The refused pick must leave the earlier choice both in the file and in the edit.
    EXPECT_EQ(TVXIniFile(builder->State().WorkCopyFile()).ReadString("Insert Script", "FileName", ""), "extra.vsf");
    EXPECT_EQ(builder->findChild<QLineEdit *>(sbctl::edInsertScript)->text(), "extra.vsf");

    // At the window's own size the pages fit its width.
    ASSERT_FALSE(qobject_cast<QMdiSubWindow *>(builder->parentWidget())->isMaximized());
    for (TBuilderControl page : {sbctl::tsZebra, sbctl::tsBase}) {
        SCOPED_TRACE(page.Name);
        builder->ShowPage(page);
        auto *scroll = qobject_cast<QScrollArea *>(builder->pcWiz->currentWidget());
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        vextest::saveSnapshot(builder->parentWidget(),
                              page == sbctl::tsBase ? "ScriptBuilder-base" : "ScriptBuilder-zebra");
    }
}

} // namespace

namespace {

// Files picked in a new builder, before it has a folder of its own, are
// stored relative to the .VSW once it is saved, and again when Save As
// moves it; a new builder shows no Sigma option before it has a device.
TEST_F(ScriptBuilderFormTest, PicksBeforeTheFirstSaveFollowTheProjectToItsFolder)
{
    // The default project switches on the two tasks whose files are picked, so their pages exist
    // in a builder that has no file name yet.
    vextest::writeFile(data("Default.VSW"), "[tsCustomExe]\r\nEnable=1\r\n[Custom Console]\r\nEnable=1\r\n"
                                            "[tsZebra]\r\nEnable=1\r\n[Zebra Printer]\r\nEnable=1\r\n");
    open({});
    builder->ShowPage(sbctl::tsBase);
    auto *sigma = builder->findChild<QCheckBox *>(sbctl::chSigmaDebug);
    ASSERT_NE(sigma, nullptr);
    EXPECT_FALSE(sigma->isVisible()) << "no device is chosen yet";
    vextest::saveSnapshot(builder, "ScriptBuilder-new-base");

    // savedA and savedB give the same file seen from two places. From setA, tools/check is
    // ../tools/check; from setB/deep it is ../../tools/check. The label lies in setA itself, so
    // there its bare name is enough.
    const struct {
        TBuilderControl page, button;
        const char *file, *key, *savedA, *savedB;
    } picks[] = {
        {sbctl::tsZebra, sbctl::btnBrowseTemplatePass, "setA/label.txt", "Template", "label.txt", "../../setA/label.txt"},
        {sbctl::tsCustomExe, sbctl::btnBrowse, "tools/check", "FileName", "../tools/check", "../../tools/check"},
    };
    for (const auto &pick : picks) {
        vextest::writeFile(path(pick.file), "x");
        builder->ShowPage(pick.page);
        host.openAnswer = path(pick.file);
        click(builder->pcWiz->currentWidget()->findChild<QPushButton *>(pick.button));
    }
    // Save on a project without a name asks the host for one. At this moment the builder gets its
    // folder, and the picks are made relative to it.
    host.saveAnswer = path("setA/SetA.VSW");
    ASSERT_TRUE(builder->Save());
    host.saveAnswer = path("setB/deep/SetB.VSW");
    // The folder for the second project is made before SaveAs, so that the file can be written
    // there.
    QDir().mkpath(path("setB/deep"));
    ASSERT_EQ(builder->SaveAs(), path("setB/deep/SetB.VSW"));
    const TVXIniFile setA(path("setA/SetA.VSW"));
    const TVXIniFile setB(path("setB/deep/SetB.VSW"));
    for (const auto &pick : picks) {
        SCOPED_TRACE(pick.file);
        // The section is taken from the row of the edit that shows the pick, so only the keys are
        // written out in the table.
        const QString section = builder->State().S(pick.page == sbctl::tsZebra ? sbctl::edLabelTemplatePass
                                                                               : sbctl::edCustomConsole).Section;
        EXPECT_EQ(setA.ReadString(section, pick.key, ""), pick.savedA);
        EXPECT_EQ(setB.ReadString(section, pick.key, ""), pick.savedB);
    }
    // The work copy of the moved project reads the same.
    EXPECT_EQ(builder->State().S(sbctl::edLabelTemplatePass).Text, "../../setA/label.txt");
}

// Update stores the version it shows; the compile validates against it.
TEST_F(ScriptBuilderFormTest, UpdateStoresTheDatabaseVersionTheCompileChecks)
{
    vextest::ProductionTestDatabase database(vextest::DatabaseEngine::SQLite);
    SKIP_WITHOUT_DATABASE(database);
    Tdm dm;
    dm.ado.SetConnectionString(database.connectionString());
    host.dm = &dm;
    writeBase("Board.ZENO");
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
    open(path("Line.VSW"));
    builder->ShowPage(sbctl::tsDatabase);
    ASSERT_NE(builder->panDatabase, nullptr);
    click(builder->panDatabase->btnSetVersion);
    // 14 comes from the shipped database, whose version table this test leaves as it is.
    EXPECT_EQ(builder->findChild<QLineEdit *>(sbctl::edDBVersionID)->text(), "14");
    // The report opens inside the compile and would hold the test, so the hook that closes it is
    // set before the trigger.
    vextest::whenModalOpens([](QWidget *report) { report->close(); });
    builder->actBuild->trigger();
    const TVXIniFile saved(path("Line.VSW"));
    EXPECT_EQ(saved.ReadString("DB", "DB Version Id", ""), "14");
    EXPECT_EQ(saved.ReadString("DB", "DB Version Description", ""), "Z-Wave calibration table Sigma");
    EXPECT_EQ(saved.ReadString("DB", "DB Date", ""), "01/01/2024");
    // The script is stored in encoded form. EncodeDecode changes the lines in place, after which
    // they can be compared as text.
    QStringList lines = ScriptFileLines(vextest::readAll(path("Line.VSF")));
    EncodeDecode(lines);
    // The id, the description and the date are joined with # after the command, in the form in
    // which the Database page stored them.
    EXPECT_TRUE(lines.contains("ValidateDBVersion #14#Z-Wave calibration table Sigma#01/01/2024"))
        << lines.join("\n").toStdString();
}

// "Target Powered by Zeno" shows the base project's setting, which the
// script follows; the builder does not change it.
TEST_F(ScriptBuilderFormTest, ThePowerTickFollowsTheBaseProject)
{
    for (const bool powered : {true, false}) {
        SCOPED_TRACE(powered);
        writeBase("Board.ZENO");
        TVXIniFile base(path("Board.ZENO"));
        // The key is written into the base project and not into the builder project. The tick and
        // the script line can therefore come from nowhere else.
        base.WriteBool("Config Structure", "Powered by Zeno", powered);
        ASSERT_TRUE(base.UpdateFile());
        vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n[DB]\r\nDB Version Id=12\r\n");
        open(path("Line.VSW"));
        builder->ShowPage(sbctl::tsBase);
        auto *box = builder->findChild<QCheckBox *>(sbctl::chTargetPoweredByZeno);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), powered);
        // The box is for reading only, in both rounds, because the value belongs to the base
        // project.
        EXPECT_FALSE(box->isEnabled());
        vextest::whenModalOpens([](QWidget *report) { report->close(); });
        builder->actBuild->trigger();
        QStringList lines = ScriptFileLines(vextest::readAll(path("Line.VSF")));
        EncodeDecode(lines);
        // The compiled script has to agree with the tick shown: YES for a powered target, NO
        // otherwise.
        EXPECT_TRUE(lines.contains(powered ? "CanPowerTarget YES" : "CanPowerTarget NO"));
        qobject_cast<QMdiSubWindow *>(builder->parentWidget())->close();
    }
}

} // namespace

namespace {

// Has its own fixture because the device is handed over on construction. It does not derive from
// the class above, so its open() and ShowPage shortcuts by name are not at hand and the test makes
// the builder itself.
class ScriptBuilderSigmaTest : public ScriptBuilderWindowFixture {
protected:
    ScriptBuilderSigmaTest() : ScriptBuilderWindowFixture({"ZM5101"}, {1000, 700}) {}
};

// On a Sigma base the extra signature checks sit on the Base Project page
// and the key pair on the Connection page, usable without the Special
// Options task; the base project by signature sits beside its map.
TEST_F(ScriptBuilderSigmaTest, TheSigmaOptionsAreOnTheirPagesWithoutSpecialOptions)
{
    vextest::writeFile(path("Z.ZENO"), "[Project Header]\r\nFile Name=Z\r\nTarget Prog=Zeno\r\n[Target]\r\n"
                                       "Device Name=ZM5101\r\n");
    vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Z.ZENO\r\n");
    builder = new TfScriptBuilder(&area, host, path("Line.VSW"));
    QTest::qWait(0);
    const struct {
        TBuilderControl page, box;
        const char *key;
    } rows[] = {
        {sbctl::tsBase, sbctl::chSigmaDebug, "Debug"},
        {sbctl::tsConnection, sbctl::chGenerateS2KeyPair, "GenerateS2keyPair"},
    };
    // The Special Options task has to be off, or the test would not show that the two boxes work
    // without it.
    ASSERT_FALSE(builder->State().S(sbctl::tsSpecialOptions).Shown);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.box.Name);
        builder->ShowPage(row.page);
        ASSERT_EQ(builder->pcWiz->currentWidget()->objectName(), QString(row.page));
        // Searched on the current page only, so a box placed on another page comes back null and
        // fails here.
        auto *box = builder->pcWiz->currentWidget()->findChild<QCheckBox *>(row.box);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible() && box->isEnabled());
        tick(box);
        // Both boxes store under [Sigma] although they sit on different pages, so the section
        // alone does not tell where a control belongs.
        EXPECT_EQ(TVXIniFile(builder->State().WorkCopyFile()).ReadString("Sigma", row.key, ""), "1");
        vextest::saveSnapshot(builder->pcWiz->currentWidget(), QStringLiteral("ScriptBuilder-sigma-") + row.page);
    }
    builder->ShowPage(sbctl::tsCheckSignature);
    QWidget *signature = builder->pcWiz->currentWidget();
    // The box and the signature list are looked up on the same page, which is what puts them
    // beside each other for the user.
    EXPECT_NE(signature->findChild<QCheckBox *>(sbctl::chSetBaseProjBySig), nullptr);
    EXPECT_NE(signature->findChild<TfProgSigFrame *>(), nullptr);
    vextest::saveSnapshot(signature, "ScriptBuilder-read-signature");
}

} // namespace
