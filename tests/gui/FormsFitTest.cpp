// Every form of the suite shown as its program shows it, on each screen of
// tests/gui/screens (the test runs once per screen): the window fits the
// screen and every text on it shows whole. A picture of each form lands
// among the snapshots as Fit-<screen>-<form>.png. A new form is one row of
// the table at the end, with a function that builds it, brings it to a state
// a user meets and shows it.
#include "ClippedText.h"
#include "GuiInput.h"
#include "PromptAnswers.h"
#include "WidgetSnapshot.h"

#include "Common/database/AdoConnection.h"
#include "Common/database/DataModule.h"
#include "Common/devices/DeviceList.h"
#include "Common/UtilsVCL.h"
#include "Common/engine/ProgSearch.h"
#include "Common/engine/StoredProjectsOnSim.h"
#include "Common/files/ZNCReader.h"
#include "Common/forms/IncEditValues.h"
#include "Common/forms/IncrementalValues.h"
#include "Common/forms/Login.h"
#include "Common/forms/ProgSearchForm.h"
#include "Common/forms/PromptBarcode.h"
#include "Common/forms/PromptDialog.h"
#include "Common/forms/PromptFileCollectionDialog.h"
#include "Common/forms/PromptFileDialog.h"
#include "Common/forms/PromptNEFFileDialog.h"
#include "Common/forms/PromptRepository.h"
#include "Common/forms/QorMessageDlg.h"
#include "Common/forms/SelectProject.h"
#include "Common/forms/TollenDialog.h"
#include "Common/project/EditSigmaFuseVal.h"
#include "Common/project/EraseFrame.h"
#include "Common/project/FuseFrameFixture.h"
#include "Common/project/TargetClockMode.h"
#include "Common/project/ZenoFrame.h"
#include "components/channel/KelvoFrame.h"
#include "components/widgets/CBPageControlEx.h"
#include "components/widgets/KelvoPanel.h"
#include "dbexplorer/core/VexdbviewDataModule.h"
#include "Common/devsuite/BlockFill.h"
#include "Common/devsuite/GotoAddress.h"
#include "Common/devsuite/SetMUXChannel.h"
#include "Common/files/Hexfile.h"
#include "Common/forms/BinaryPreview.h"
#include "Common/forms/GotoAddress.h"
#include "Common/forms/DataLinkProperties.h"
#include "mainprogram/devsuite/BlockFill.h"
#include "mainprogram/ScriptWizard/ScriptWizard.h"
#include "mainprogram/devsuite/Atrium.h"
#include "mainprogram/devsuite/AtriumBufferPage.h"
#include "Common/scriptbuilder/ScriptBuilderTasks.h"
#include "mainprogram/scriptbuilder/ScriptBuilderForm.h"
#include "mainprogram/devsuite/MDIHexView.h"
#include "mainprogram/devsuite/SetMUXChannel.h"
#include "Common/forms/ExportNVRParameters.h"
#include "Common/forms/NVRParametersFrame.h"
#include "mainprogram/devsuite/MonitorSupply.h"
#include "mainprogram/devsuite/Atrium.h"
#include "mainprogram/devsuite/AtriumOperationView.h"
#include "mainprogram/devsuite/AtriumResultBox.h"
#include "mainprogram/settings/SetAddress.h"
#include "mainprogram/tools/DatabaseSelect.h"
#include "mainprogram/datamap/CheckDBParams.h"
#include "mainprogram/datamap/DataFrame.h"
#include "mainprogram/datamap/ReadParams.h"
#include "mainprogram/datamap/ViewMapFile.h"
#include "mainprogram/datamap/WriteParams.h"
#include "mainprogram/datamap/ValidateParamEdit.h"
#include "mainprogram/datamap/ValidateParams.h"
#include "dbexplorer/forms/Vexdbview.h"
#include "dbexplorer/forms/VexdbviewLogin.h"
#include "dbexplorer/forms/VexdbviewProcExec.h"
#include "dbexplorer/forms/VexdbviewQuery.h"
#include "dbexplorer/forms/VexdbviewTables.h"
#include "dbexplorer/forms/VexdbviewViewBlob.h"
#include "firmwareupdater/core/FirmwareContainer.h"
#include "firmwareupdater/core/ProgrammerInfo.h"
#include "firmwareupdater/core/Updater.h"
#include "firmwareupdater/forms/AboutDlg.h"
#include "firmwareupdater/forms/ProgrammerInfoDlg.h"
#include "firmwareupdater/forms/UpdaterDlg.h"
#include "mainprogram/fuses/EditFuseVal.h"
#include "mainprogram/fuses/EditSigmaFuseVal.h"
#include "mainprogram/fuses/EnterFuseEnumeration.h"
#include "mainprogram/fuses/EnterFuseValues.h"
#include "mainprogram/fuses/EraseFrame.h"
#include "mainprogram/fuses/FuseFrame.h"
#include "mainprogram/fuses/PreProgFrrame.h"
#include "mainprogram/projecteditor/PreProgramDialog.h"
#include "mainprogram/fuses/SelectSPISetup.h"
#include "mainprogram/fuses/SelectVoltage.h"
#include "mainprogram/fuses/TargetClockModeFrame.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/mainwindow/ProgrammerMenu.h"
#include "mainprogram/tools/Terminal.h"
#include "components/widgets/TerminalScreen.h"
#include "Common/engine/EditGlobalOverrides.h"
#include "Common/forms/EditGlobalOverrides.h"
#include "mainprogram/mainwindow/NewItem.h"
#include "mainprogram/settings/Setup.h"
#include "mainprogram/mainwindow/Splash.h"
#include "mainprogram/projecteditor/ZenoFrameForm.h"
#include "mainprogram/projectmanager/CompareProjectsForm.h"
#include "mainprogram/projectmanager/ELFLoaderForm.h"
#include "mainprogram/projectmanager/InspectorForm.h"
#include "mainprogram/projectmanager/MainManager.h"
#include "mainprogram/scriptbuilder/EditSig.h"
#include "mainprogram/scriptbuilder/ProgSigFrame.h"
#include "mainprogram/tools/AnalyseDatabase.h"
#include "mainprogram/tools/BarcodeSetup.h"
#include "mainprogram/tools/ScriptEdit.h"
#include "mainprogram/tools/ScriptTester.h"
#include "mainprogram/tools/CalibrationWizards.h"
#include "mainprogram/tools/ConnectWiz.h"
#include "mainprogram/tools/ContinuousRead.h"
#include "mainprogram/tools/ProgCredits.h"
#include "Common/forms/ProgInfoForm.h"
#include "Common/engine/StoredProjectsOnSim.h"
#include "mainprogram/tools/About.h"
#include "mainprogram/tools/EditForm.h"
#include "mainprogram/tools/Welcome.h"
#include "mainprogram/tools/ZenoConfig.h"
#include "Common/forms/SelectDevice.h"
#include "Common/database/DataModule.h"
#include "platform/Notifier.h"
#include "support/ElfSamples.h"
#include "support/PrjBuilder.h"
#include "support/ProductionTestDatabase.h"
#include "support/StandInMainWindowHost.h"
#include "support/TestSupport.h"
#include "uploader/UploaderOnSim.h"
#include "uploader/forms/MUXEdit.h"
#include "uploader/forms/ProgPreview.h"
#include "uploader/forms/Vexupload.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QComboBox>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

// What a form needs while it is shown: a private folder, message boxes
// answered by a test notifier, and the objects it works on, kept until the
// form is gone.
class FormStage {
public:
    // Lets go of the kept objects from the newest to the oldest, so a form goes before the engine,
    // state or host that was kept ahead of it. The body runs before any member is destroyed, so
    // the folder, the notifier and its scope still stand while the forms close.
    ~FormStage()
    {
        // Popping from the back is what gives the order. A vector's own destructor does not
        // promise one, and going from front to back would destroy a device or a connection while
        // the form that was given it still exists.
        while (!m_kept.empty())
            m_kept.pop_back();
    }

    // Builds a T from the arguments, holds it until the stage ends and returns a reference to it.
    // The objects live on the heap, so the reference stays valid however far the list grows. Keep
    // first what others refer to: the order of the calls is the reverse of the order of
    // destruction.
    template <typename T, typename... Args>
    T &keep(Args &&...args)
    {
        // The object is built before it enters the list. So when an argument is itself a keep()
        // call, as in keep<TfEditSig>(keep<NoChoosers>()), the inner object is listed first and
        // outlives the outer one. The same holds for whatever a constructor keeps through the
        // stage passed to it. make_shared also remembers how to destroy a T, though the list holds
        // plain void pointers.
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        m_kept.push_back(object);
        return *object;
    }

    // Only puts the name behind the folder's path; no file is made or looked for. The same name
    // gives the same path within one stage, so two helpers that write one name overwrite each
    // other's file.
    QString path(const QString &name) const { return folder.filePath(name); }
    // The area the desktop leaves free, not the full screen, as the test compares the window with
    // the available area too.
    static QSize screen() { return QGuiApplication::primaryScreen()->availableGeometry().size(); }

    // Declared first and so destroyed last of the members, once the kept objects that may have
    // files open in it are gone. The folder and its files are deleted with it.
    QTemporaryDir folder;
    platform::TestNotifier notifier;
    // Declared after the notifier it is built on, so the notifier outlives it.
    platform::ScopedNotifier scoped{notifier};
    // Set by a builder that returns nullptr; the test then skips the row with this text. Builders
    // on a database copy the database's own reason here, which is empty when the database can be
    // used.
    QString skipReason;

private:
    // The kept objects in the order they were finished. Being the last member has no bearing on
    // their order of destruction, which the destructor's loop settles.
    std::vector<std::shared_ptr<void>> m_kept;
};

// Builds the form, brings it to a state a user meets and shows it; the
// window to check, or nullptr with skipReason set.
using ShowForm = std::function<QWidget *(FormStage &stage)>;

// One row of the table. The last two members have defaults, so most rows give just a name and a
// function; a row that wants its cells measured but has no typing field writes nullptr in between.
struct FormRow {
    // Used both as the test's suffix and in the picture's file name. It has to be unique in the
    // table and made of ASCII letters, digits and underscores, or googletest refuses to register
    // the tests.
    const char *name;
    ShowForm show;
    // A window that opens for typing: the object name of its first edit
    // field, which has the focus.
    const char *typingField = nullptr;
    // Its lists' cells are measured too (vextest::ClippedScope).
    bool cells = false;
};

// googletest finds this overload by the type's namespace and uses it to name the parameter in its
// messages. Without it, a row would be printed as its raw bytes. It has to stay in the same
// namespace as FormRow.
void PrintTo(const FormRow &row, std::ostream *out)
{
    *out << row.name;
}

// Shows the window and hands the same pointer back, so a builder can build, show and return in a
// single statement. Whatever must be set before the first showing has to be done ahead of this
// call.
template <typename T>
T *shown(T *window)
{
    window->show();
    return window;
}

// The main program's MDI area as its maximised window leaves it below the
// menus and tool bars and above the status bar.
QMdiArea &workArea(FormStage &stage)
{
    auto &area = stage.keep<QMdiArea>();
    area.setWindowTitle(QStringLiteral("Vextools"));
    // The full available width, and 140 pixels less height: on 1366 x 728 available pixels the
    // area becomes 1366 x 588. The area is itself the window the test measures, so a form inside
    // it is judged by what shows within this size.
    area.resize(FormStage::screen() - QSize(0, 140));
    area.show();
    return area;
}

// Writes a compiled project named after its id, so "ALPHA" lands in ALPHA.PRJ of the stage's
// folder, and returns the path. Two projects in one stage need different ids, or the second
// replaces the first.
QString writeProject(FormStage &stage, const QByteArray &id, quint8 microType = 0)
{
    vextest::ProjectSpec spec;
    spec.uniqueId = id;
    spec.microType = microType;
    // A fixed build time: a form that shows it has the same text, and so the same width, in every
    // run.
    spec.built = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0));
    const QString file = stage.path(QString::fromLatin1(id) + QStringLiteral(".PRJ"));
    vextest::writeFile(file, vextest::buildProject(spec));
    return file;
}

// ---------------------------------------------------------------------------
// Vexupload

// The uploader on a simulated line of programmers at the nodes, with a
// collection of three projects in every store.
struct UploaderStage {
    // Prepares all that a TfVexupload finds when it opens: stored settings, a running line behind
    // the COM number, a collection file and filled stores. The form itself is not made here but in
    // open(), so a builder can still change the simulator in between, as the upgrade and the
    // upload do.
    UploaderStage(FormStage &stage, const QList<int> &nodes, const QByteArray &version)
    {
        // The cache is shared between engines and outlives a single test, so it is emptied before
        // this line of programmers is set up.
        TZenoScript::ClearCache();
        platform::TRegIniFile settings(TVexupload::kSettingsKey);
        // Both sections are emptied before the three values are written. Settings live outside the
        // stage's folder, and what an earlier form stored there could otherwise steer this one to
        // another port or opening page.
        settings.EraseSection(QStringLiteral("General"));
        settings.EraseSection(QStringLiteral("Startup"));
        settings.WriteString(QStringLiteral("General"), QStringLiteral("COM Port"), QStringLiteral("COM%1").arg(uploadertest::kCom));
        settings.WriteString(QStringLiteral("General"), QStringLiteral("Timeout"), QStringLiteral("150"));
        settings.WriteString(QStringLiteral("General"), QStringLiteral("Retry"), QStringLiteral("1"));
        for (int node : nodes) {
            sim.addNode(node);
            sim.setVersion(node, version);
        }
        // The nodes and their versions are in place before the line starts, and the port path is
        // read only after the start. The mapping then leads the COM number written to the settings
        // above to the simulated port.
        sim.start();
        programmertest::mapComPort(uploadertest::kCom, sim.portPath());
        collection = stage.path(QStringLiteral("line.ZNC"));
        TZNCReader set;
        enginetest::fillCollection(set, {uploadertest::acceptedProject("FIRST"), uploadertest::acceptedProject("SECOND"),
                                         uploadertest::acceptedProject("THIRD")});
        EXPECT_TRUE(set.SaveToFile(collection));
        // Every node gets the image made from the same set that was saved to the file, so the
        // stores and the collection hold the same three projects. A test that needs an empty store
        // clears it again afterwards.
        for (int node : nodes)
            sim.setFlashImage(node, set.CreateUploadBuffer());
    }

    // Opens the form with the arguments a command line would give. FormShow is called by hand
    // after show(), because it is what receives the arguments. A second call replaces the form and
    // ends the earlier one.
    TfVexupload &open(const QStringList &arguments)
    {
        form = std::make_unique<TfVexupload>();
        form->show();
        form->FormShow(arguments);
        return *form;
    }

    // Presses Next once for each page given; the form on the last.
    TfVexupload &walk(const QList<QWidget *TfVexupload::*> &pages)
    {
        // Each entry names a page by pointer to member, so a path can be written as a list before
        // any form exists. An empty list presses nothing and leaves the form on its opening page,
        // which is how the Welcome row is made.
        for (QWidget *TfVexupload::*page : pages) {
            QTest::mouseClick(form->btnNext, Qt::LeftButton);
            // A wrong page is recorded but the walk goes on, since a function that returns a value
            // cannot use the fatal ASSERT form. Only pcWizardSheets is looked at; tsFinish belongs
            // to pcWiz, so the builders that end there press the last button themselves and check
            // that control.
            EXPECT_EQ(form->pcWizardSheets->ActivePage(), (*form).*page);
        }
        return *form;
    }

    vextest::SimProgrammer sim;
    QString collection;
    // Declared last, so the form is closed while the simulated line it talks to still runs.
    std::unique_ptr<TfVexupload> form;
};

// With the defaults there is one programmer at node 0. The version text applies to every node
// given. Call it before open(), as the line must be running and the settings written by then.
UploaderStage &uploader(FormStage &stage, const QList<int> &nodes = {0}, const QByteArray &version = "610k")
{
    return stage.keep<UploaderStage>(stage, nodes, version);
}

// The one-programmer path up to the page.
QWidget *uploaderPage(FormStage &stage, const QList<QWidget *TfVexupload::*> &pages)
{
    // The address argument picks node 0, the node the default line has. The stage is new for each
    // row, so every row walks from the first page again and does not depend on the row above it.
    UploaderStage &line = uploader(stage);
    line.open({line.collection, QStringLiteral("/ADDRESS0=0")});
    return &line.walk(pages);
}

using V = TfVexupload;

// Takes an upload of a firmware collection to its finish page. The steps depend on each other: the
// clock, then the line, the patched project in its own file, the walk to the upload page and the
// button.
QWidget *uploaderUpgradeFinish(FormStage &stage)
{
    // The clock is put in place before the line and the form exist, so no wait of theirs starts on
    // the real one. Kept first, it also stays until both are gone.
    auto &clock = stage.keep<vextest::SkippingClock>();
    stage.keep<platform::ScopedClock>(clock);
    UploaderStage &line = uploader(stage);
    line.sim.setReflash(0, 300);
    vextest::ProjectSpec update = uploadertest::acceptedProject("UPDATE", 4);
    // The length is given because the bytes end in a zero: built from the text alone, the array
    // would stop there and hold three bytes instead of four. The configuration patch below needs
    // its length 2 for the same reason. The fuse patch has no zero byte and does without.
    update.headerPatches << vextest::BytePatch{40, QByteArray("\x06\x03\x04\x00", 4)};
    update.fusePatches << vextest::BytePatch{249, QByteArray("VtX!")};
    update.configPatches << vextest::BytePatch{116, QByteArray("\x01\x00", 2)};
    TZNCReader set;
    enginetest::fillCollection(set, {update});
    // A file of its own beside line.ZNC. The uploader is opened on this one, while the
    // programmer's store still holds the three ordinary projects.
    const QString firmware = stage.path(QStringLiteral("fw.ZNC"));
    EXPECT_TRUE(set.SaveToFile(firmware));
    line.open({firmware, QStringLiteral("/ADDRESS0=0")});
    // Eight presses of Next. This path passes tsProgrammer between the project and the preview,
    // where the ordinary upload goes straight from the project to the preview.
    line.walk({&V::tsConnect, &V::tsComms, &V::tsOptions, &V::tsFirst, &V::tsProject, &V::tsProgrammer,
               &V::tsProgramPreview, &V::tsProgram});
    QTest::mouseClick(line.form->btnUploadAndVerify, Qt::LeftButton);
    // The firmware upload ends on the finish page of the outer control, pcWiz. An ordinary upload
    // instead comes back to a preview page inside pcWizardSheets.
    EXPECT_EQ(line.form->pcWiz->ActivePage(), line.form->tsFinish);
    return line.form.get();
}

// After an upload: the projects the store now holds.
QWidget *uploaderUploadDone(FormStage &stage)
{
    auto &clock = stage.keep<vextest::SkippingClock>();
    stage.keep<platform::ScopedClock>(clock);
    UploaderStage &line = uploader(stage);
    // Empties the store that the uploader stage had filled with the same collection. The projects
    // listed at the end are then there because this upload wrote them, and not because they were
    // there from the start.
    line.sim.setFlashImage(0, QByteArray());
    line.open({line.collection, QStringLiteral("/ADDRESS0=0")});
    line.walk({&V::tsConnect, &V::tsComms, &V::tsOptions, &V::tsFirst, &V::tsProject, &V::tsProgramPreview, &V::tsProgram});
    QTest::mouseClick(line.form->btnUploadAndVerify, Qt::LeftButton);
    // The click runs the whole upload before it returns, with the skipping clock in place of real
    // waits, so the page can be checked at once.
    EXPECT_EQ(line.form->pcWizardSheets->ActivePage(), line.form->tsPreview);
    return line.form.get();
}

// The download path needs no collection and is shorter: connection, programmer, preview, finish.
// The last press is made outside walk(), because the page it leads to belongs to pcWiz and not to
// the control walk() compares.
QWidget *uploaderDownloadFinish(FormStage &stage)
{
    UploaderStage &line = uploader(stage);
    line.open({QStringLiteral("-Download"), QStringLiteral("/ADDRESS0=0")});
    line.walk({&V::tsConnect, &V::tsComms, &V::tsProgramPreview});
    QTest::mouseClick(line.form->btnNext, Qt::LeftButton);
    EXPECT_EQ(line.form->pcWiz->ActivePage(), line.form->tsFinish);
    return line.form.get();
}

// Three programmers on one line, announced by a setup file in place of the /ADDRESS0 argument. The
// file's count of 3 matches the nodes 0, 1 and 2; change both together.
QWidget *uploaderProgrammers(FormStage &stage)
{
    UploaderStage &line = uploader(stage, {0, 1, 2});
    const QString setup = stage.path(QStringLiteral("line.KMP"));
    vextest::writeFile(setup, "[General]\r\nNo of KELVO=3\r\nCOM Port=COM31\r\n");
    line.open({line.collection, setup});
    return &line.walk({&V::tsConnect, &V::tsComms, &V::tsOptions, &V::tsFirst, &V::tsProject, &V::tsProgrammer});
}

// Differs from the one-programmer path only in the version text of node 0. That alone makes Next
// lead from the project page to tsMUX instead of the preview.
QWidget *uploaderMultiplexer(FormStage &stage)
{
    UploaderStage &line = uploader(stage, {0}, "610N");
    line.open({line.collection, QStringLiteral("/ADDRESS0=0")});
    return &line.walk({&V::tsConnect, &V::tsComms, &V::tsOptions, &V::tsFirst, &V::tsProject, &V::tsMUX});
}

QWidget *uploaderFlashTest(FormStage &stage)
{
    UploaderStage &line = uploader(stage);
    line.open({line.collection, QStringLiteral("/ADDRESS0=0")});
    line.walk({&V::tsConnect, &V::tsComms, &V::tsOptions});
    QRadioButton *flashTest = line.form->radFlashTest;
    // A click without a point lands in the middle of the widget, and on a radio button wider than
    // its text the middle may lie outside the part that reacts. Six pixels from the left edge, at
    // half the height, hits the button's mark.
    QTest::mouseClick(flashTest, Qt::LeftButton, {}, QPoint(6, flashTest->height() / 2));
    // With the flash test chosen, the path leaves the options page for the preview and the erase
    // page, without asking for a collection or a project.
    return &line.walk({&V::tsProgramPreview, &V::tsErase});
}

QWidget *uploaderPreviewWindow(FormStage &stage)
{
    UploaderStage &line = uploader(stage);
    TfVexupload &form = line.open({QStringLiteral("-Download"), QStringLiteral("/ADDRESS0=0")});
    line.walk({&V::tsConnect, &V::tsComms, &V::tsProgramPreview});
    // The window works on the state of the open uploader and is given that form as well. It is
    // kept after the uploader's stage and therefore goes first, while both still exist.
    auto &preview = stage.keep<TfProgPreview>(form.State(), &form);
    preview.show();
    return &preview;
}

// ---------------------------------------------------------------------------
// Vexdbview

struct ExplorerStage {
    // Opens the explorer on a filled database and confirms the login that its showing brings up.
    // Without a usable database it stops early and leaves the window null, which explorer() passes
    // on so that the row is skipped.
    ExplorerStage()
    {
        if (!database.skipReason().isEmpty())
            return;
        window = std::make_unique<vexdbview::TfVexdbview>(QStringList{QStringLiteral("Vexdbview"), database.connectionString()});
        bool answered = false;
        // Registered before show(), because the dialog opens during it and nothing after that call
        // could answer it in time. The flag is set for whatever dialog opens, but only a login has
        // its OK pressed.
        vextest::whenModalOpens([&answered](QWidget *dialog) {
            if (auto *login = qobject_cast<vexdbview::TfLogin *>(dialog))
                login->btnOK->click();
            answered = true;
        });
        window->show();
        // Waits for both things: that the dialog was seen and that no modal window is left. The
        // callback refers to a local flag, so the constructor stays here until it has been
        // answered.
        EXPECT_TRUE(vextest::waitUntil([&] { return answered && QApplication::activeModalWidget() == nullptr; }));
    }

    // The members are destroyed from the bottom up: the window, then the data module, then the
    // database they were connected to.
    vextest::ProductionTestDatabase database{vextest::DatabaseEngine::SQLite};
    vexdbview::Tdm module;
    std::unique_ptr<vexdbview::TfVexdbview> window;
};

vexdbview::TfVexdbview *explorer(FormStage &stage)
{
    auto &explorer = stage.keep<ExplorerStage>();
    // Copied whether or not the database came up. It is empty in the good case, and in the other
    // it explains the null window returned below.
    stage.skipReason = explorer.database.skipReason();
    return explorer.window.get();
}

QWidget *explorerTable(FormStage &stage)
{
    vexdbview::TfVexdbview *window = explorer(stage);
    if (window == nullptr)
        return nullptr;
    QTreeWidgetItem *root = window->tvDetails->topLevelItem(0);
    // A depth-first search that returns the first item called ProgStatus, or nullptr. It is held
    // in a std::function because a lambda cannot call itself by its own name.
    std::function<QTreeWidgetItem *(QTreeWidgetItem *)> find = [&](QTreeWidgetItem *at) -> QTreeWidgetItem * {
        // Expanded before its children are counted, so children that only appear on expansion are
        // found as well. The branches searched stay open in the picture.
        at->setExpanded(true);
        for (int i = 0; i < at->childCount(); ++i) {
            if (at->child(i)->text(0) == QStringLiteral("ProgStatus"))
                return at->child(i);
            // Goes down only into items that have children and are not tables themselves, so the
            // columns and other details below a table are never searched.
            if (at->child(i)->childCount() > 0 && vexdbview::TfVexdbview::NodeImage(at->child(i)) != vexdbview::imgTable)
                if (QTreeWidgetItem *found = find(at->child(i)))
                    return found;
        }
        return nullptr;
    };
    QTreeWidgetItem *table = find(root);
    EXPECT_NE(table, nullptr);
    // The missing table has already been recorded as a failure; the window is still returned, so
    // its texts are checked all the same.
    if (table == nullptr)
        return window;
    // The action works on the current item, so the table is selected before it is triggered.
    window->tvDetails->setCurrentItem(table);
    window->actOpen->trigger();
    return window;
}

// The procedure runner needs a server with stored procedures.
QWidget *explorerProcedure(FormStage &stage)
{
    auto &database = stage.keep<vextest::ProductionTestDatabase>(vextest::DatabaseEngine::PostgreSQL);
    stage.skipReason = database.skipReason();
    if (!stage.skipReason.isEmpty())
        return nullptr;
    // The module has to exist before dm() is used on the next line to connect it. It is kept after
    // the database and before the form, so it goes between the two.
    stage.keep<vexdbview::Tdm>();
    vexdbview::dm().ado.SetConnectionString(database.connectionString());
    // PostgreSQL folds an unquoted name to lower case, so the function is stored as add_one, while
    // the form is asked for it in capitals.
    vexdbview::dm().ado.Execute(
        QStringLiteral("CREATE FUNCTION add_one(n integer) RETURNS integer LANGUAGE sql AS 'SELECT n + 1'"));
    return shown(&stage.keep<vexdbview::TfProcExec>(QStringLiteral("ADD_ONE")));
}

QWidget *explorerLogin(FormStage &stage)
{
    // The string is long, as it holds the path of the stage's folder, and so tries the width of
    // the edit fields. No database file is made at that path.
    auto &login = stage.keep<vexdbview::TfLogin>();
    login.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + stage.path("ac_vexdesk.mdb")
                              + QStringLiteral(";Persist Security Info=False"));
    return shown(&login);
}

QWidget *explorerBlob(FormStage &stage)
{
    auto &viewer = stage.keep<vexdbview::TfViewBlob>(vextest::randomBytes(300, 7),
                                                     vexdbview::TBlobViews{vexdbview::bvText, vexdbview::bvHex});
    return shown(&viewer);
}

// ---------------------------------------------------------------------------
// Vexflash

const QString kVexflash = QStringLiteral(VEXFLASH_PATH);

QWidget *updaterMain(FormStage &stage)
{
    // The settings file is written before the updater is given its path.
    const QString ini = stage.path(QStringLiteral("Vexflash.INI"));
    vextest::writeFile(ini, "[Settings]\r\nPort=2\r\nPRGTYPE=26\r\n");
    auto &updater = stage.keep<CUpdater>(ini, kVexflash);
    auto &dialog = stage.keep<CUpdaterDlg>(updater);
    // The updater is initialised before the dialog fills its controls from it, and the dialog
    // fills them before it is shown. It was kept ahead of the dialog, so it also outlives it.
    updater.initialize();
    dialog.OnInitDialog();
    return shown(&dialog);
}

QWidget *updaterAbout(FormStage &stage)
{
    auto &container = stage.keep<CFirmwareContainer>(kVexflash);
    EXPECT_TRUE(container.LoadContainer());
    return shown(&stage.keep<CAboutDlg>(container));
}

QWidget *updaterInformation(FormStage &stage)
{
    // A record of 32 bytes, all 0xFF at first. The 22 bytes below replace the first 22, so the
    // size stays 32 and the last ten bytes keep 0xFF.
    QByteArray record(32, char(0xFF));
    // The casts are needed because a value above 127 in braces does not fit a signed char and
    // would not compile. The array holds zeros, so its length is passed by hand below; read as a
    // text it would end at the first of them.
    const char fields[] = {23, 'C', '2', '1', 0x39, 0x30, 0, 0, 0, 0, 14, 3, 7, char(0xE5), 5, 0,
                           2, 11, 7, char(0xE3), char(0xFF), char(0xFF)};
    record.replace(0, 22, QByteArray(fields, 22));
    return shown(&stage.keep<CProgrammerInfoDlg>(programmerInfoTexts(record, QStringLiteral("1.13"))));
}

// ---------------------------------------------------------------------------
// Shared dialogs

QWidget *messageBox(FormStage &stage)
{
    // Tabs, an empty line, a sentence too long for one line and three buttons: the parts of a
    // message box most likely to cut a text off.
    auto &box = stage.keep<TMessageForm>(
        QStringLiteral("Operation:\t\tProgrammer Firmware Update\nResult:\t\t\tPASS\n\nThe programmer must be "
                       "switched off and on again before it can be used with the new firmware."),
        mtInformation, TMsgDlgButtons{mbYes, mbNo, mbCancel});
    return shown(&box);
}

QWidget *globalProgrammerSettings(FormStage &stage)
{
    // Kept before the form that is built on it, and filled completely before that, the text first
    // and then the word.
    auto &state = stage.keep<TEditGlobalOverrides>();
    state.Info = QStringLiteral("Global Programmer Settings for attached Zeno3-MK2\n\nCOM Port:\t1\nBaud Rate:\t38400\n"
                                "Address:\t 0");
    state.FromWord(0x0900); // shows the note as well
    return shown(&stage.keep<TfEditGlobalOverrides>(state));
}

QWidget *textModeBox(FormStage &stage)
{
    auto &box = stage.keep<TMessageForm>(QStringLiteral("Successfully switched to ASCII Text Communications Mode."),
                                         mtInformation, TMsgDlgButtons{mbOK});
    // The panel's callback does nothing, so the options can be shown without a programmer to
    // switch.
    box.PlacePanel(CreateSimpleCommsPanel([](TProgrammerCommands::TextModeOption) {}), false);
    return shown(&box);
}

QWidget *terminal(FormStage &stage)
{
    auto &engine = stage.keep<TZenoScript>();
    engine.Coms().SetComNumber(99); // no device: the window opens without a port
    auto &window = stage.keep<TfTerminal>(engine);
    // Written straight to the screen widget, as no port is open that could deliver a text. The
    // window is then measured with lines in it.
    window.AdTerminal->Write(QStringLiteral("GO BINARY\r\nOK\r\n"));
    return shown(&window);
}

QString writeCollection(FormStage &stage)
{
    TZNCReader set;
    enginetest::fillCollection(set, {uploadertest::acceptedProject("MAIN_BOARD"), uploadertest::acceptedProject("RADIO_MODULE")});
    const QString file = stage.path(QStringLiteral("line.ZNC"));
    EXPECT_TRUE(set.SaveToFile(file));
    return file;
}

QWidget *selectProject(FormStage &stage)
{
    auto &dialog = stage.keep<TfSelectProject>(QStringLiteral("Select a project"), writeCollection(stage), false, true);
    return shown(&dialog);
}

QWidget *repository(FormStage &stage)
{
    // The entry is stored before the window gets its store by SetStore, so it is there to be
    // listed. This store lies outside the stage's folder.
    platform::TRegIniFile store(QStringLiteral("Software\\Vextron\\Incremental"));
    store.WriteString(QStringLiteral("INC1"), QStringLiteral("Description"), QStringLiteral("Board serial number"));
    auto &window = stage.keep<TfIncValues>(nullptr);
    window.SetStore(true, true);
    return shown(&window);
}

// One programmer at node 0 behind COM 31 and an engine already set to that port. ProgrammerStage
// builds on it for the forms that talk to a programmer. The simulator is declared before the
// engine, so the engine is destroyed while its port still exists.
struct SearchStage {
    SearchStage()
    {
        TZenoScript::ClearCache();
        sim.addNode(0);
        sim.setVersion(0, "450k");
        sim.start();
        // The line is started before its path is read, and the mapping is made before the engine
        // is told the number 31.
        programmertest::mapComPort(31, sim.portPath());
        engine.Coms().SetComNumber(31);
        engine.Coms().SetTimeout(100);
    }
    vextest::SimProgrammer sim;
    TZenoScript engine;
};

QWidget *programmerSearch(FormStage &stage)
{
    auto &search = stage.keep<SearchStage>();
    auto &window = stage.keep<TfProgSearch>(nullptr, search.engine, false, true);
    // As the scan shows its longest step.
    window.labNowSeaching->setText(TProgSearch(search.engine, false).SearchingText(31));
    return shown(&window);
}

// ---------------------------------------------------------------------------
// Vextools

class NoHost : public TZenoManagerHost {
public:
    void OpenFile(const QString &) override {}
    void AddMRUEntry(const QString &) override {}
    void RunVexupload(const QStringList &) override {}
    // The answers are fixed: enough for the project manager to open its pages without a main
    // window, a file dialog or an uploader behind it.
    bool CheckUpdates() override { return true; }
    QString DeviceName(int) override { return QStringLiteral("ATmega328P"); }
    QString CommsArguments() override { return {}; }
    bool UploadMinimised() override { return false; }
    QStringList ChooseFilesToOpen(const QString &, const QString &, const QString &) override { return toOpen; }
    // An empty name, as when a dialog is cancelled, so nothing is saved.
    QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return {}; }
    // What ChooseFilesToOpen hands back in place of a dialog. It has to be filled before the
    // action that asks for files is triggered.
    QStringList toOpen;
};

QWidget *projectManager(FormStage &stage)
{
    // The host outlives the area and the manager in it.
    auto &host = stage.keep<NoHost>();
    QMdiArea &area = workArea(stage);
    // Three files are prepared as the user's choice, so one trigger of the add action puts three
    // projects into the manager.
    host.toOpen = {writeProject(stage, "ALPHA"), writeProject(stage, "BETA"), writeProject(stage, "GAMMA")};
    auto *manager = new TfZenoManager(&area, host, QString());
    manager->actAddZenoProject->trigger();
    return &area;
}

QWidget *projectManagerSpeed(FormStage &stage)
{
    // Starts from the filled manager and only changes the page. The manager is looked up in the
    // area because projectManager() returns the area, the window to be measured.
    QWidget *area = projectManager(stage);
    auto *manager = area->findChild<TfZenoManager *>();
    manager->pcMain->setCurrentWidget(manager->lvSpeed);
    return area;
}

QWidget *inspector(FormStage &stage)
{
    QMdiArea &area = workArea(stage);
    new TfInspector(&area, writeProject(stage, "MOTOR_1", 20));
    return &area;
}

QWidget *compareProjects(FormStage &stage)
{
    QMdiArea &area = workArea(stage);
    // Both files come from the same spec and differ only in their unique id, so the comparison has
    // a difference to show as well as equal values.
    new TfCompareProjects(&area, writeProject(stage, "ALPHA"), writeProject(stage, "BETA"));
    return &area;
}

QWidget *elfPreview(FormStage &stage)
{
    const QString file = vextest::makeI386Executable(stage.folder.path());
    // Checked before anything is shown: where the tools to link the file are missing, the row is
    // skipped instead of failing.
    if (file.isEmpty()) {
        stage.skipReason = QStringLiteral("the binutils cannot make an ELF file");
        return nullptr;
    }
    QMdiArea &area = workArea(stage);
    new TfrmELFLoader(&area, file);
    return &area;
}

// Uses the fuse tests' fixture as an ordinary object, without googletest running it. The empty
// TestBody makes the class one that can be built, and the using lines open its members to the
// builders here.
struct FuseStage : fusetest::FuseFrameFixture {
    void TestBody() override {}
    using FuseFrameFixture::device;
    using FuseFrameFixture::frame;
    using FuseFrameFixture::open;
};

QWidget *fuseFrame(FormStage &stage, bool suite, const QString &device = fusetest::shippedDevice(QStringLiteral("ATmega328P")))
{
    auto &fuses = stage.keep<FuseStage>();
    // open() comes first, as the frame dereferenced below is there only after it.
    fuses.open(device, 0);
    auto &view = stage.keep<TfFuseFrame>(*fuses.frame);
    view.resize(560, 520);
    fuses.frame->SetProgramChecked(true);
    // The form as the development suite shows it, with values of a target beside the project's.
    // The items are added once the suite mode is set, and the tick is set again after they are
    // added. The old target values are cleared before 0xE2 is put in for the first fuse byte, so
    // the order of the last two calls matters.
    if (suite) {
        fuses.frame->SetAtrium(true);
        fuses.frame->AddFuseItems(false, QString());
        fuses.frame->SetProgramChecked(true);
        fuses.frame->ClearTargetFuses();
        fuses.frame->ExtractFuseBytes(0, fuses.device->FuseBytes[0], 0xE2);
    }
    return shown(&view);
}

// The project editor as the project builder hosts it: on a new project, or
// on a project file (the file's pages in tabs).
struct EditorStage {
    // Writes a small project, lets the editor's state read it, then builds the view on that state
    // inside a plain host. An empty name stands for a new project and gives the wizard; a name
    // gives the pages in tabs.
    explicit EditorStage(const QString &file)
    {
        const QByteArray project = "[Project Header]\r\nUnique Id=BOARD\r\n[History]\r\nVextools Version=2.0.0.0\r\n";
        // Written before Init reads it. For a new project the text goes to Default.zeno in the
        // state's own temporary folder, although Init itself is given the empty name.
        vextest::writeFile(file.isEmpty() ? state.FTempFolder + QStringLiteral("Default.zeno") : file, project);
        state.Init(file, false);
        host.resize(760, 560);
        // The host is the view's parent and deletes it, which is why the view is a bare pointer
        // while the other two are members.
        view = new TfZenoFrame(state, &host);
        (new QVBoxLayout(&host))->addWidget(view);
        host.show();
        // Called after the host is shown, as the view fills its pages here.
        view->FormShow();
    }
    // Declared before the host, so the state outlives the view that reads it.
    TZenoFrame state;
    QWidget host;
    TfZenoFrame *view;
};

QWidget *projectEditor(FormStage &stage, int nexts)
{
    auto &editor = stage.keep<EditorStage>(QString());
    // Each press moves the wizard one step on: 0 leaves the welcome page, 1 reaches the options
    // and 2 the header, as the three rows of the table use it.
    for (int i = 0; i < nexts; ++i)
        editor.view->btnNext->click();
    return &editor.host;
}

QWidget *projectEditorTabs(FormStage &stage)
{
    return &stage.keep<EditorStage>(stage.path(QStringLiteral("Board.ZENO"))).host;
}

QWidget *projectEditorPage(FormStage &stage, TEditorControl page)
{
    auto &editor = stage.keep<EditorStage>(stage.path(QStringLiteral("Board.ZENO")));
    // Marks the page as shown whatever the small project would offer, so that pages meant for
    // particular devices can be measured too. The mark is only in the state until Refresh brings
    // it to the view, so the page is selected last.
    editor.state.S(page).Shown = true;
    editor.view->Refresh();
    editor.view->pcWiz->setCurrentWidget(editor.view->Page(page));
    return &editor.host;
}

// The ELF page with the panels of every split file shown.
QWidget *projectEditorElfFile(FormStage &stage)
{
    auto &editor = stage.keep<EditorStage>(stage.path(QStringLiteral("Board.ZENO")));
    // The page and its four panels are marked together, and one Refresh then lays them all out.
    for (const TEditorControl panel : {ectl::tsELFFile, ectl::panELFFlash, ectl::panELFEEPROM, ectl::panELFFuses,
                                       ectl::panELFSecurity})
        editor.state.S(panel).Shown = true;
    editor.view->Refresh();
    editor.view->pcWiz->setCurrentWidget(editor.view->Page(ectl::tsELFFile));
    return &editor.host;
}

// The wizard's last step: the finish panel with its options.
QWidget *projectEditorFinish(FormStage &stage)
{
    auto &editor = stage.keep<EditorStage>(QString());
    // Goes to the last step directly instead of pressing Next through all pages before it. The
    // active page is set first, then the panel is asked for, and Refresh brings both to the view.
    editor.state.FActivePage = ectl::tsLast;
    editor.state.ShowWelcome(true);
    editor.view->Refresh();
    return &editor.host;
}

// A compile's PASS report holding the build panel; with warnings the path
// keeps its trailing separator.
QWidget *projectEditorPassBox(FormStage &stage, bool warnings)
{
    auto &editor = stage.keep<EditorStage>(stage.path(QStringLiteral("Board.ZENO")));
    const QString report = warnings ? QStringLiteral("Operation:\tProject Compilation\nResult:\t\tPASS\n\nWarning(s):\t1\n\n"
                                                     "1.  The EEPROM file is empty\n\nSource file:\tBOARD.ZENO\n"
                                                     "Compiled file:\tBOARD.PRJ\nPath:\t\t/home/user/projects/")
                                    : QStringLiteral("Operation:\tProject Compilation\nResult:\t\tPASS\n\nSource file:\tBOARD.ZENO\n"
                                                     "Compiled file:\tBOARD.PRJ\nPath:\t\t/home/user/projects");
    auto &box = stage.keep<TMessageForm>(report, mtInformation, TMsgDlgButtons{mbOK});
    // The panel belongs to the editor, which is kept before the box and so outlives it.
    box.PlacePanel(editor.view->panBuild, false);
    return shown(&box);
}

// Both choosers answer false, as if the user had called them off, and leave the values passed in
// unchanged. The signature forms can thus be built without a device or project dialog behind them.
class NoChoosers final : public TSignatureChoosers {
public:
    bool ChooseDeviceSignature(int, qint64 &) override { return false; }
    bool ChooseProject(const QString &, quint8, QString &, qint64 &) override { return false; }
};

QWidget *signatureFrame(FormStage &stage)
{
    auto &ini = stage.keep<TVXIniFile>(stage.path(QStringLiteral("sig.ini")));
    auto &list = stage.keep<TProgSigFrame>();
    // The list is given its file, programmer and kind of project before the frame is built on it.
    // The file name points into the stage's folder, where nothing has been written under it, so
    // the list starts without stored entries.
    list.IniFile = &ini;
    list.ProgrammerType = 9;
    list.ProjectKind = 1;
    auto &frame = stage.keep<TfProgSigFrame>(list, stage.keep<NoChoosers>());
    return shown(&frame);
}

QWidget *signaturePair(FormStage &stage)
{
    return shown(&stage.keep<TfEditSig>(stage.keep<NoChoosers>()));
}

QWidget *analysis(FormStage &stage)
{
    auto &database = stage.keep<vextest::ProductionTestDatabase>(vextest::DatabaseEngine::SQLite);
    stage.skipReason = database.skipReason();
    if (!stage.skipReason.isEmpty())
        return nullptr;
    // Kept between the database and the form: the form goes first, then the connection, then the
    // database.
    auto &connection = stage.keep<TADOConnection>();
    connection.SetConnectionString(database.connectionString());
    return shown(&stage.keep<TfAnalyseDatabase>(connection));
}

QWidget *databaseSelect(FormStage &stage)
{
    auto &database = stage.keep<vextest::ProductionTestDatabase>(vextest::DatabaseEngine::SQLite);
    stage.skipReason = database.skipReason();
    if (!stage.skipReason.isEmpty())
        return nullptr;
    auto &dialog = stage.keep<TfDbSelect>(database.connectionString(), false);
    dialog.setWindowTitle(QStringLiteral("Select a field to store CRC result"));
    // The tree is filled here, before its first item is read. topLevelItem gives null on an empty
    // tree, so these lines cannot change places.
    dialog.GetTableList();
    QTreeWidgetItem *root = dialog.tvAliases->topLevelItem(0);
    // The first entry is opened so that the level below it is measured too; a database without
    // entries leaves the root as it is.
    if (root->childCount() > 0)
        root->child(0)->setExpanded(true);
    return shown(&dialog);
}

// A read list of the NVR with its checksum panel and a row with a condition,
// in a plain host as a builder page holds it.
QWidget *dataFrame(FormStage &stage)
{
    auto &device = stage.keep<TDevice>();
    // 0x20000 is 128 KiB and 0x800 is 2 KiB. The row below, two bytes at 0x000010, lies well
    // inside the smaller one.
    device.FlashSize = 0x20000;
    device.EepromSize = 0x800;
    auto &ini = stage.keep<TVXIniFile>(stage.path(QStringLiteral("Builder.VS~")));
    ini.WriteString(QStringLiteral("Eeprom"), QStringLiteral("Read Data"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("Eeprom Read"), QStringLiteral("Read Count"), QStringLiteral("1"));
    const QStringList columns{"Calibration", "0x000010", "WORD", "2", "Database", "Test.Cal", "(*0.5#Test.CalC)<40", "",
                              "Calibration out of range", "YES"};
    // Each column is stored under its number, so the ten texts become the keys "0" to "9" of the
    // section for row 0. The empty eighth column is written as well, which keeps the later ones at
    // their places.
    for (int k = 0; k < columns.size(); ++k)
        ini.WriteString(QStringLiteral("Eeprom Read Param 0"), QString::number(k), columns.at(k));
    // The condition belongs to row 0, as the prefix Item0 says. Its count of 1 goes with the
    // single pair of keys that follows.
    ini.WriteString(QStringLiteral("Eeprom Read Conditions"), QStringLiteral("Item0.Enabled"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("Eeprom Read Conditions"), QStringLiteral("Item0.Count"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("Eeprom Read Conditions"), QStringLiteral("Item0.Param 0.0"), QStringLiteral("Item 0"));
    ini.WriteString(QStringLiteral("Eeprom Read Conditions"), QStringLiteral("Item0.Param 0.1"), QStringLiteral("Test.Lot=7"));
    auto &host = stage.keep<QWidget>();
    // The frame is a child of the host. The host is kept after the device and the file, so the
    // frame is gone before the two objects its state points to.
    auto *frame = new TfDataFrame(&host);
    TDataFrame &state = frame->State();
    state.ListSection = QStringLiteral("Eeprom Read");
    state.EnabledSection = QStringLiteral("Eeprom");
    state.AreaName = QStringLiteral("NVR");
    state.Device = &device;
    state.Ini = &ini;
    state.SetAreaType(TDataFrame::atEeprom);
    state.SetRead(true);
    state.SetReadOnly(false);
    state.SetShowValidateNVRCRC(true);
    // Reads the list from the file, so the sections, the device, the file and the kind of memory
    // have to be set before it. Called earlier, it would look without knowing where.
    state.ReadOptions();
    auto *layout = new QVBoxLayout(&host);
    layout->addWidget(frame);
    host.setWindowTitle(QStringLiteral("Eeprom Read"));
    host.resize(900, 560);
    return shown(&host);
}

// The row dialogs on an EEPROM list of 2 KiB, with every group shown.
TDataFrame &rowDialogFrame(FormStage &stage, bool isRead, int area)
{
    auto &device = stage.keep<TDevice>();
    device.FlashSize = 0x20000;
    device.EepromSize = 0x800;
    auto &frame = stage.keep<TDataFrame>();
    // The frame only points to the device, which is kept first and so lives longer. The dialogs
    // take both this frame and its RowEdit() and need it for as long as they are open.
    frame.Device = &device;
    frame.SetAreaType(area);
    frame.SetRead(isRead);
    return frame;
}

QWidget *readParam(FormStage &stage)
{
    TDataFrame &frame = rowDialogFrame(stage, true, TDataFrame::atFileRead);
    TDataRow row;
    // Eleven columns with as many of them filled as possible, so that the dialog shows its groups
    // with texts in them. The limits, the file name and the message are there for their length.
    row.Columns = QStringList{"Calibration", "0x000010", "WORD", "2", "Database", "Test.Cal",
                              "(*0.5#Test.CalC)><10?40?50?60&Test.CalOk", "cal.bin", "Calibration out of range", "YES", ""};
    return shown(&stage.keep<TfReadParam>(frame, frame.RowEdit(), row, nullptr, nullptr));
}

QWidget *writeParam(FormStage &stage)
{
    TDataFrame &frame = rowDialogFrame(stage, false, TDataFrame::atEeprom);
    TDataRow row;
    // The length 8 fits the format beside it: yyyymmdd gives eight characters. Written at 0x000020
    // they end at 0x000027, inside the 2 KiB of the frame's device.
    row.Columns = QStringList{"Made", "0x000020", "STRING", "8", "DateTime", "yyyymmdd", "Test.Made", "", "No date",
                              "Append", ""};
    return shown(&stage.keep<TfWriteParam>(frame, frame.RowEdit(), row, TfWriteParam::TPickers{}));
}

QWidget *viewMapFile(FormStage &stage)
{
    const QString map = stage.path(QStringLiteral("Board.MAP"));
    // A copy in the stage's folder is opened instead of the fixture, so nothing the form does with
    // its file can reach the fixture.
    vextest::writeFile(map, vextest::readAll(vextest::fixturePath(QStringLiteral("datamap/Board.MAP"))));
    auto &device = stage.keep<TDevice>();
    device.FlashSize = 0x8000;
    device.EepromSize = 0x400;
    return shown(&stage.keep<TfViewMapFile>(map, &device));
}

QWidget *checkDBParams(FormStage &stage)
{
    // The fourth column packs two items into one text. Each ends in a bar and its fields are
    // parted by commas: Item 0 has the conditions Test.Lot=7 and Test.Temp<40, Item 1 only
    // Test.Ok=1.
    const QStringList row{"Lot check", "Wrong lot", "FAIL_ON_FALSE", "Item 0,Test.Lot=7,Test.Temp<40,,|Item 1,Test.Ok=1,,|",
                          "Test.LotOk", "PASS", "FAIL"};
    return shown(&stage.keep<TfCheckDBParams>(QStringLiteral("0"), row, nullptr));
}

QWidget *validateDatabaseParam(FormStage &stage)
{
    return shown(&stage.keep<TfValidateDatabaseParam>(QStringLiteral("0"), QStringList{"Item 0", "Test.Lot=7", "Test.Temp><10?40?", ""},
                                                      nullptr));
}

QWidget *validateParamEdit(FormStage &stage)
{
    auto &dialog = stage.keep<TfValidateParamEdit>(QStringLiteral("Test.Temp><10?40?50?60"), nullptr);
    return shown(&dialog);
}

QWidget *barcodeSetup(FormStage &stage)
{
    auto &engine = stage.keep<TZenoScript>();
    // The scanners are set to their defaults before the dialog is built, so its list does not
    // depend on what an earlier test left.
    SetDefaultScanners();
    auto &dialog = stage.keep<TfBarcodeSetup>(engine);
    dialog.SetUI(1);
    return shown(&dialog);
}

QWidget *channelPanel(FormStage &stage)
{
    auto &owner = stage.keep<QObject>();
    // Created with the owner as its parent and not kept on its own. The owner is kept before the
    // panel, so the channel is still there when the panel goes.
    auto *channel = new TKelvo(&owner);
    channel->SetMachineName(QStringLiteral("Kodo1A @address: 3"));
    channel->SetAddressNode(3);
    auto &panel = stage.keep<TfKelvoPanel>(*channel);
    panel.resize(420, 480);
    return shown(&panel);
}

// ---------------------------------------------------------------------------
// Vextools' main window and its dialogs

struct MainWindowStage {
    // The setup dialog works on the main window's state, and the main window is then told which
    // dialog to use. A row that only shows the settings still needs the whole pair.
    MainWindowStage() : window({QStringLiteral("/AUTORUN")}), setup(window.State(), nullptr)
    {
        window.SetSetupDialog(&setup);
    }
    // Has to stay above setup: members are built in the order of their declaration, and setup's
    // constructor already uses the window's state. In return the dialog is destroyed first.
    TfVextron window;
    TfSetup setup;
};

QWidget *mainWindow(FormStage &stage)
{
    return shown(&stage.keep<MainWindowStage>().window);
}

QWidget *setupOptions(FormStage &stage)
{
    return shown(&stage.keep<MainWindowStage>().setup);
}

// The settings dialog at one of its pages.
QWidget *setupOptionsAt(FormStage &stage, TSetupPage page)
{
    TfSetup &setup = stage.keep<MainWindowStage>().setup;
    // The value of TSetupPage is used as the tab's index, so the order of that enumeration has to
    // match the order of the pages. A page inserted in only one of the two would have the wrong
    // page measured under a row's name.
    setup.pc->setCurrentIndex(int(page));
    return shown(&setup);
}

// A script as the editor writes it, with its header.
QString writeScript(FormStage &stage)
{
    TScriptEdit document;
    // The name is set before Write, which is given none and takes it from the document.
    document.SetFileName(stage.path(QStringLiteral("Line1.vsf")));
    TScriptHeader header;
    header.Description = QStringLiteral("Board test with the long description");
    header.Version = QStringLiteral("1.0");
    header.UpdateDate = QDateTime(QDate(2026, 12, 17), QTime(10, 0));
    header.Author = QStringLiteral("Ann");
    QString error;
    document.Write({"WAIT 100 ;wait for the jig", ":start", "TargetAutoProg $Demo$"}, header, &error);
    return document.FileName();
}

TfScriptEdit &scriptEditorIn(FormStage &stage, QMdiArea *area)
{
    // Builds a main window as well, because the editor works with one, and writes the script first
    // so that the editor can open it. The editor is a child of the area, or belongs to whatever
    // area the caller passes.
    return *new TfScriptEdit(area, stage.keep<MainWindowStage>().window, writeScript(stage));
}

QWidget *scriptEditor(FormStage &stage)
{
    QMdiArea &area = workArea(stage);
    scriptEditorIn(stage, &area);
    return &area;
}

// A host that never starts the timer and never runs a tick, so the debugger stays exactly as the
// builder leaves it while it is measured.
class NoTick final : public TScriptTestHost {
public:
    void SetTimerRunning(bool) override {}
    void SetStepRequest(bool) override {}
    void RunTick() override {}
};

QWidget *scriptDebugger(FormStage &stage)
{
    // The editor whose script the debugger runs, in an area of its own behind it.
    TfScriptEdit &editor = scriptEditorIn(stage, &stage.keep<QMdiArea>());
    auto &form = stage.keep<TfScriptTest>(editor, stage.keep<NoTick>());
    // The status text is put in by hand, since no script runs that would set it.
    form.sbStatus->Show(1, QStringLiteral("Programmer is Waiting"), QString());
    return shown(&form);
}

QWidget *splash(FormStage &stage)
{
    auto &window = stage.keep<TfSplash>();
    window.ShowLibrary(QStringLiteral("Loading device library ATmega2560.xml"));
    return shown(&window);
}

// ---------------------------------------------------------------------------
// Fuse dialogs and frames

const QString kProgrammed = QStringLiteral("0 - PROGRAMMED");
const QString kUnprogrammed = QStringLiteral("1 - UNPROGRAMMED");

TDevice &device(FormStage &stage, const QString &file)
{
    // The loader hands over a unique_ptr, and that pointer is what the stage keeps; the device
    // goes with it at the end. Called inside another keep(), the device is listed first and
    // outlives the dialog built on it.
    auto &held = stage.keep<std::unique_ptr<TDevice>>(fusetest::loadDevice(file));
    return *held;
}

QWidget *editFuseValue(FormStage &stage)
{
    TFuseData byte;
    // Marks the value as a whole byte and not a single bit, which fits the hex value 0xA5 passed
    // below.
    byte.WholeByte = true;
    return shown(&stage.keep<TfEditFuseVal>(QStringLiteral("Edit Value CONFIG0"), kProgrammed, kUnprogrammed, byte,
                                            QStringLiteral("0xA5")));
}

// XmegaTest's WDP field (a list) and JTAGUSERID byte (hex).
QWidget *enterFuseEnumeration(FormStage &stage, bool list)
{
    TDevice &xmega = device(stage, fusetest::testDevice(QStringLiteral("XmegaTest")));
    // The last two numbers choose the fuse: 0 and 1 for the list, 0 and 0 for the byte. The
    // starting text has to suit that choice, and the two rows in the table expect the focus in
    // different fields, cbEnums and heFuse0.
    return shown(&stage.keep<TfEnterFuseEnumeration>(true, xmega, list ? QStringLiteral("16 cycles") : QStringLiteral("0x5C"),
                                                     0, list ? 1 : 0));
}

// SigmaTest's EP2: an enumeration of ten entries, eight of them boxes.
QWidget *editSigmaFuseValue(FormStage &stage)
{
    TDevice &sigma = device(stage, fusetest::testDevice(QStringLiteral("SigmaTest")));
    TEditSigmaFuseVal state;
    // Setup looks the fuse up in the device and can fail; its own error text then becomes the
    // test's message.
    EXPECT_TRUE(state.Setup(QStringLiteral("Edit Fuse EP2"), 0xFF, sigma, 0x00, QStringLiteral("WIDE"))) << state.Error.toStdString();
    return shown(&stage.keep<TfEditSigmaFuseVal>(state));
}

QWidget *enterFuseValues(FormStage &stage)
{
    TDevice &avr = device(stage, fusetest::shippedDevice(QStringLiteral("ATmega328P")));
    // The text holds three values, the same number as the last argument.
    return shown(&stage.keep<TfEnterFuseValues>(false, avr, QStringLiteral("0xE2,0xD9,0xFF"), 3));
}

QWidget *selectVoltage(FormStage &stage)
{
    return shown(&stage.keep<TfSelectVoltage>(device(stage, fusetest::testDevice(QStringLiteral("UartTest")))));
}

// A frame in a plain host, as the editor's pages embed it.
template <typename Frame, typename State>
QWidget *hosted(FormStage &stage, State &state)
{
    // The caller keeps the state before calling this, so the host, and the frame inside it, is
    // destroyed first. Frame has to be named by the caller, while State follows from the argument.
    auto &host = stage.keep<QWidget>();
    (new QVBoxLayout(&host))->addWidget(new Frame(state, &host));
    return shown(&host);
}

// The editor on a W25Q128JV project, whose custom erase options the frame shows.
struct EraseStage {
    explicit EraseStage(FormStage &stage) : library(nullptr, QDir::cleanPath(vextest::fixturePath("../../data/Lib")), true)
    {
        library.LoadDevices(false);
        const QString source = stage.path(QStringLiteral("Erase.ZENO"));
        vextest::writeFile(source, "[Project Header]\r\nUnique Id=ERASE\r\nFile Name=Erase\r\n"
                                   "Project Type=Standalone - Keypad Control\r\n[History]\r\nVextools Version=2.0.0.0\r\n"
                                   "[Target]\r\nDevice Name=W25Q128JV\r\n[Config Structure]\r\nSPI Version=1\r\nErase Device=1\r\n");
        // The editor gets its device list before Init reads the project, because the project names
        // its device only by the text W25Q128JV. With the list set later there would be nothing to
        // look it up in.
        editor.FDeviceList = &library;
        editor.Init(source, false);
        editor.FormShow();
    }
    // Declared before the editor, which only points to it, and so destroyed after it.
    TDeviceList library;
    TZenoFrame editor;
};

QWidget *eraseFrame(FormStage &stage)
{
    // Only the erase part of the editor's state is given a view; the editor around it has no
    // window.
    return hosted<TfEraseFrame>(stage, *stage.keep<EraseStage>(stage).editor.EraseFrame);
}

QWidget *targetClockMode(FormStage &stage)
{
    auto &state = stage.keep<TTargetClockMode>();
    QWidget *host = hosted<TfTargetClockMode>(stage, state);
    // The state changes after the frame is built and shown, so this also relies on the frame
    // following its state. Initialise comes before the choice of item 3, which it would otherwise
    // set back.
    state.Initialise(0, 0);
    state.SetItemIndex(3);
    return host;
}

// ---------------------------------------------------------------------------
// Pre-programming

// The editor on an ATmega328P project for the programmer model, its
// pre-programming page shown, as the device page leaves it.
struct PreProgStage {
    // Brings the editor's state to where a chosen device and programmer would have it, without the
    // pages that choose them. The state is finished first; the view is built on it at the end and
    // refreshed once.
    PreProgStage(FormStage &stage, int model, TEditorControl page)
    {
        const QString source = stage.path(QStringLiteral("Board.ZENO"));
        vextest::writeFile(source, "[Project Header]\r\nUnique Id=BOARD\r\n[History]\r\nVextools Version=2.0.0.0\r\n");
        state.Init(source, false);
        state.FormShow();
        TDeviceXmlDocument document;
        EXPECT_EQ(LoadDeviceFile(document, fusetest::shippedDevice(QStringLiteral("ATmega328P")), false, false, *state.FDevice),
                  DeviceLoadOutcome::Read);
        // Set after the device file is read, as the values read from it would replace an earlier
        // one.
        state.FDevice->MicroType = 7;
        TSettingEntry &programmer = state.S(ectl::cbTargetProgrammer);
        // The list gets a single entry that stands for the wanted model. Selecting index 0
        // therefore picks that model whatever the real list would hold, and FProgrammer is set to
        // the same value so that the two agree.
        programmer.SetItems({QStringLiteral("model")}, {model});
        programmer.Select(0);
        state.FProgrammer = model;
        state.UpdateDevicePanel(false, true, false, false);
        state.FActivePage = page;
        // Shown for each caller, whichever page is active, so that one stage serves the
        // pre-programming rows and the debug row alike.
        state.S(ectl::tsDebug).Shown = true;
        host.resize(900, 600);
        // Built once the state is ready. The state is declared before the host, so it also
        // outlives this view, which the host deletes.
        view = new TfZenoFrame(state, &host);
        (new QVBoxLayout(&host))->addWidget(view);
        host.show();
        view->Refresh();
    }
    TZenoFrame state;
    QWidget host;
    TfZenoFrame *view;
};

QWidget *preProgPage(FormStage &stage, int model, TEditorControl page)
{
    return &stage.keep<PreProgStage>(stage, model, page).host;
}

// The in-place list of an output's codes, showing the longest of them.
QWidget *preProgCodeList(FormStage &stage)
{
    PreProgStage &editor = stage.keep<PreProgStage>(stage, ptZeno3MK2, ectl::tsPreProg);
    auto *frame = editor.host.findChild<TPreProgFrame *>();
    // The cell is one row below the first state row, in column 4. visualItemRect answers in the
    // coordinates of the viewport, so the click has to go to the viewport and not to the table,
    // whose headers would shift it.
    const QRect cell = frame->sgSPI->visualItemRect(frame->sgSPI->item(TPreProgState::kFirstStateRow + 1, 4));
    QTest::mouseClick(frame->sgSPI->viewport(), Qt::LeftButton, {}, cell.center());
    // The list only appears in the cell through the click, so this tells a click that missed from
    // a text that is cut off.
    EXPECT_TRUE(frame->cbOutput->isVisible());
    frame->cbOutput->setCurrentIndex(frame->cbOutput->findText(QStringLiteral("UART_8N1")));
    return &editor.host;
}

QWidget *stateMachine(FormStage &stage)
{
    // Kept before the dialog, which takes the editor's window as its parent and shows one of its
    // pages.
    PreProgStage &editor = stage.keep<PreProgStage>(stage, ptZeno3MK2, ectl::tsPreProg);
    auto &dialog = stage.keep<TfStateMachine>(editor.view->window());
    // The page lent to the dialog, as Display lends it.
    dialog.pc->addTab(editor.view->Page(ectl::tsPreProg), QStringLiteral("Pre-Program State Machine"));
    return shown(&dialog);
}

QWidget *selectSPI(FormStage &stage)
{
    return shown(&stage.keep<TfSelectSPI>(
        QStringList{QStringLiteral("1 - AVR SPI: RESET low, high, low=Most AVR devices|RESET held low while programming"),
                    QStringLiteral("7 - Basic mode: RESET high, low, high, low")},
        1));
}

// ---------------------------------------------------------------------------
// Operator prompts

QWidget *testPrompt(FormStage &stage)
{
    TTestPromptRequest request;
    request.caption = QStringLiteral("Supply");
    request.text = QStringLiteral("Measure the supply at TP1.\nThen note it below.");
    request.channelName = QStringLiteral("Station 1@line");
    request.parameterName = QStringLiteral("VCC");
    request.valueLabel = QStringLiteral("Volts:");
    request.minimum = 4.5;
    request.maximum = 5.5;
    return shown(&stage.keep<TfPromptDialog>(request));
}

QWidget *passFailPrompt(FormStage &stage)
{
    return shown(&stage.keep<TfTollenDialog>(TPassFailRequest{QStringLiteral("LED check"), false, QStringLiteral("Lit"),
                                                              QStringLiteral("Dark"), QStringLiteral("Station 2"),
                                                              QStringLiteral("Is the LED on?\nLook closely")}));
}

QWidget *barcodePrompt(FormStage &stage)
{
    return shown(&stage.keep<TfPromptBarcode>(
        TBarcodeRequest{QStringLiteral("Scan the board's label"), QStringLiteral("HEX"), -1, 3, 4, 0x1000, 0x1FFF}));
}

QWidget *filePrompt(FormStage &stage)
{
    const QString file = stage.path(QStringLiteral("Firmware/Release 2.1/MAIN_BOARD.HEX"));
    // A HEX file with nothing but its end record: no data bytes, address 0000, type 01, and the
    // checksum 0x100 - 0x01 = 0xFF. The space and the two folders in its path make the name a long
    // one to fit.
    vextest::writeFile(file, ":00000001FF\n");
    return shown(&stage.keep<TfPromptFileDialog>(
        TFileRequest{QStringLiteral("Select a File to Program"), QStringLiteral("MAIN"), QStringLiteral("Main Firmware"),
                     QStringLiteral("Select File"), QStringLiteral("HEX"), stage.folder.path(),
                     QStringLiteral("Hex Data Files (*.HEX, *.SREC)|*.HEX;*.SREC|All files (*.*)|*.*"), file}));
}

QWidget *nvrFilePrompt(FormStage &stage)
{
    const QString file = stage.path(QStringLiteral("BOARD.NEF"));
    // One of the three entries carries false, so the list is shown with both kinds of row.
    vextest::writeNef(file, {{"HomeId", "0x12", true}, {"Skipped", "7", false}, {"Channel", "3", true}});
    return shown(&stage.keep<TfPromptNEFFiledialog>(
        TFileRequest{QStringLiteral("Select an NVR Parameter File to import custom parameter values"),
                     QStringLiteral("BOARD"), QString(), QStringLiteral("Select the NVR Export File"), QStringLiteral("NEF"),
                     stage.folder.path(), QStringLiteral("NVR Export Files (*.NEF)|*.NEF"), file}));
}

QWidget *collectionPrompt(FormStage &stage)
{
    vextest::ProjectSpec project;
    // The same text as request.project below, so the project to be selected is really in the
    // collection. Change both together.
    project.uniqueId = "Board_031516_1.2";
    project.padPages = 0;
    TCollectionRequest request;
    request.collection = stage.path(QStringLiteral("BOARD.ZNC"));
    vextest::writeFile(request.collection, vextest::buildCollection({{1, 1}}, {vextest::buildProject(project)}));
    request.caption = QStringLiteral("Select a Project Collection and Project Name");
    request.scriptName = QStringLiteral("BOARD");
    request.collectionLabel = QStringLiteral("Open an Vextron Project Collection");
    request.projectLabel = QStringLiteral("Board Project");
    // Put together from the script name and the label set above, so those assignments have to come
    // first.
    request.file = {QString(), request.scriptName, QString(), QStringLiteral("Select the ") + request.collectionLabel,
                    QStringLiteral("ZNC"), stage.folder.path(), QStringLiteral("Project Collection Files (*.ZNC)|*.ZNC"),
                    QString()};
    request.project = QStringLiteral("Board_031516_1.2");
    return shown(&stage.keep<TfPromptFileCoillectionDialog>(request));
}

QWidget *repositoryPrompt(FormStage &stage)
{
    // Makes one entry from its plain texts. The formatted value is the current one with SN in
    // front, so 0x00000010 becomes SN0x00000010, and the flag turns into YES or NO. The request
    // below has one entry that can still count and one at its maximum.
    const auto source = [](const char *caption, const char *description, const char *current, bool atMaximum) {
        return TIncrementalItem{QString::fromLatin1(caption),
                                {QString::fromLatin1(description), QString::fromLatin1(current),
                                 QStringLiteral("SN") + QLatin1String(current), atMaximum ? QStringLiteral("YES") : QStringLiteral("NO")}};
    };
    return shown(&stage.keep<TfPromptRepository>(TRepositoryRequest{
        QStringLiteral("Serial"),
        {source("INC1", "Board serial", "0x00000010", false), source("INC2", "Spent batch", "0x00000064", true)},
        QStringLiteral("INC1")}));
}

// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// Data file views and range dialogs

// An Intel HEX file of 512 bytes at 0x100 in the stage's folder.
QString writeDataFile(FormStage &stage)
{
    QByteArray hex;
    // From 0x100 up to but not including 0x300 in steps of 16: 32 records of 16 bytes make the
    // 512.
    for (int address = 0x100; address < 0x300; address += 16) {
        // Four bytes to start with, so the header can be set by index; the data bytes and the
        // checksum are appended. The record at 0x100 begins 10 01 00 00: the length, the address
        // with its high byte first, and the type.
        QByteArray record(4, 0);
        record[0] = 0x10;
        record[1] = char(address >> 8);
        record[2] = char(address & 0xFF);
        record[3] = 0x00;
        for (int i = 0; i < 16; ++i)
            record.append(char((address + i) & 0xFF));
        // An 8-bit sum that wraps, as the format wants. For the record at 0x100 the header adds
        // 0x11 and the data 00 to 0F adds 0x78, which makes 0x89.
        quint8 sum = 0;
        for (const char byte : std::as_const(record))
            sum += quint8(byte);
        // The checksum brings the whole record to zero: 0x100 - 0x89 = 0x77. For a sum of 0 the
        // difference is 0x100, and the cast turns that into 0.
        record.append(char(quint8(0x100 - sum)));
        hex += ':' + record.toHex().toUpper() + "\r\n";
    }
    // The end record, without which a reader cannot tell a complete file from one cut short.
    hex += ":00000001FF\r\n";
    const QString file = stage.path(QStringLiteral("Flash.hex"));
    vextest::writeFile(file, hex);
    return file;
}

// Keeps the bytes and the buffer that points into them together for as long as the form lives. The
// area must not be resized once the pointer is taken, as that could move it.
struct PreviewStage {
    // 4096 bytes of 0xFF. The data file fills 0x100 to 0x2FF of them and the rest keeps this
    // value.
    std::vector<quint8> area = std::vector<quint8>(0x1000, 0xFF);
    HexFileBuffer buffer;
};

QWidget *binaryPreview(FormStage &stage)
{
    const QString file = writeDataFile(stage);
    auto &preview = stage.keep<PreviewStage>();
    // The size and the target are set before loading, as the loader writes to the place they
    // describe.
    preview.buffer.bufferSize = int(preview.area.size());
    preview.buffer.data = preview.area.data();
    if (!loadHexFile(file, preview.buffer)) {
        stage.skipReason = QStringLiteral("the data file did not load");
        return nullptr;
    }
    // Needs the addresses that loading has just found, so it follows the load and comes before the
    // preview that shows them.
    UpdateEndAddress(preview.buffer, 1);
    return shown(&stage.keep<TfBinaryPreview>(QStringLiteral("File Preview..."), file, preview.buffer, hfkIntelHex, true,
                                               false, true, TBinaryPreview::ckByteSum));
}

QWidget *blockFill(FormStage &stage)
{
    TBlockFillRequest request;
    request.Caption = QStringLiteral("Fill Buffer");
    request.EraseCaption = QStringLiteral("Electronic Chip Erase");
    request.EraseEnabled = true;
    request.Mode = 2;
    request.MaxAddress = 0x10000;
    request.Count = 0x10000;
    // The numbers agree with each other: 0x300 - 0x100 is the 0x200 bytes loaded, so the high
    // offset is one past the last byte. The range from 0x180 to 0x27F counts both ends and covers
    // 0x100 bytes inside the loaded part.
    request.Buffer.lowOffset = 0x100;
    request.Buffer.highOffset = 0x300;
    request.Buffer.bytesLoaded = 0x200;
    request.Buffer.startAddress = 0x180;
    request.Buffer.endAddress = 0x27F;
    return shown(&stage.keep<TfBlockFill>(request));
}

QWidget *hexView(FormStage &stage)
{
    QMdiArea &area = workArea(stage);
    new TfHexView(&area, writeDataFile(stage));
    return &area;
}

QWidget *scriptWizard(FormStage &stage)
{
    // Kept before the area, so the host outlives the wizard that sits in the area and was given
    // it. The other builders with such a host keep the same order.
    auto &host = stage.keep<vextest::StandInMainWindowHost>(stage.path("data"));
    QMdiArea &area = workArea(stage);
    vextest::writeFile(stage.path("Board.VZZ"), "[Tasks]\r\n");
    new TfScriptWizard(&area, host, stage.path("Board.VZZ"));
    return &area;
}

// The result box of a compile with the wizard's buttons under its text.
QWidget *scriptWizardCompiled(FormStage &stage)
{
    auto &host = stage.keep<vextest::StandInMainWindowHost>(stage.path("data"));
    // Never shown itself: it supplies the report and the buttons. It is kept ahead of the box that
    // holds its panel.
    auto &wizard = stage.keep<TfScriptWizard>(nullptr, host, QString());
    auto &box = stage.keep<TMessageForm>(wizard.State().BuildReport(true, {}), mtInformation, TMsgDlgButtons{mbOK});
    box.PlacePanel(wizard.panBuild, false);
    return shown(&box);
}


// A new script-builder project: the wizard's welcome panel.
QWidget *scriptBuilderWizard(FormStage &stage)
{
    auto &host = stage.keep<vextest::StandInMainWindowHost>(stage.path("data"));
    QMdiArea &area = workArea(stage);
    // The empty name makes it a new project and so opens the wizard; with the name of a file the
    // same form opens in tabs.
    new TfScriptBuilder(&area, host, QString());
    return &area;
}

// An opened script-builder project in tabs, on its task list.
QWidget *scriptBuilderTabs(FormStage &stage)
{
    auto &host = stage.keep<vextest::StandInMainWindowHost>(stage.path("data"));
    QMdiArea &area = workArea(stage);
    // Written before the form is made, as the form reads it while opening. One enabled task gives
    // the list something to show.
    vextest::writeFile(stage.path("Line.VSW"), "[tsChipErase]\r\nEnable=1\r\n");
    new TfScriptBuilder(&area, host, stage.path("Line.VSW"));
    return &area;
}

// A script-builder project on its database check list, with one check.
QWidget *scriptBuilderCheckDB(FormStage &stage)
{
    auto &host = stage.keep<vextest::StandInMainWindowHost>(stage.path("data"));
    QMdiArea &area = workArea(stage);
    // One check with seven parameters, numbered 0.0 to 0.6. Number 0.4 is left out, so the form
    // has to fill that one itself.
    vextest::writeFile(stage.path("Line.VSW"), "[tsCheckDatabase]\r\nEnable=1\r\n[Check DB]\r\nEnabled=1\r\nCount=1\r\n"
                                               "ParamCount0=7\r\nParam 0.0=Serial\r\nParam 0.1=Serial used\r\n"
                                               "Param 0.2=FAIL_ON_TRUE\r\nParam 0.3=Used,Test.Serial=1,|\r\n"
                                               "Param 0.5=PASS\r\nParam 0.6=FAIL\r\n");
    (new TfScriptBuilder(&area, host, stage.path("Line.VSW")))->ShowPage(QStringLiteral("tsCheckDatabase"));
    return &area;
}


// An opened script-builder project on one of its pages.
QWidget *scriptBuilderPage(FormStage &stage, const char *page, const QByteArray &project)
{
    auto &host = stage.keep<vextest::StandInMainWindowHost>(stage.path("data"));
    auto &database = stage.keep<vextest::ProductionTestDatabase>(vextest::DatabaseEngine::SQLite);
    auto &dm = stage.keep<Tdm>();
    // The database is a help here and no condition: without one the host gets no data module and
    // the page is measured all the same, so the row is not skipped.
    if (database.skipReason().isEmpty()) {
        dm.ado.SetConnectionString(database.connectionString());
        host.dm = &dm;
    }
    QMdiArea &area = workArea(stage);
    // Copied beside the project because a project names its map file relative to itself. It is
    // there for every page, though only the project of the map row mentions it.
    QFile::copy(vextest::fixturePath("datamap/Board.MAP"), stage.path("Board.MAP"));
    vextest::writeFile(stage.path("Line.VSW"), project);
    auto *builder = new TfScriptBuilder(&area, host, stage.path("Line.VSW"));
    // Called after the form has read the project, in which the task of the wanted page has to be
    // enabled where the page depends on one.
    builder->ShowPage(QLatin1String(page));
    return &area;
}

// A script-builder project with every task ticked: each of its pages a tab.
QWidget *scriptBuilderEveryTask(FormStage &stage)
{
    QByteArray project;
    // Built from the program's own table of tasks, so a task added there is measured here without
    // a change to the test.
    for (const TScriptTaskDef &task : ScriptTasks())
        project += "[" + QString(task.Page).toLatin1() + "]\r\nEnable=1\r\n";
    return scriptBuilderPage(stage, "tsFirst", project);
}

// A programmer on a simulated line, on channel 0 of the engine.
struct ProgrammerStage : SearchStage {
    // The base has already started the line and set the engine's port. The channel's address 0 is
    // the node the simulator was given there, and the panel is entered as channel 0.
    ProgrammerStage()
    {
        kelvo.SetAddressNode(0);
        engine.SetChannelPanels(0, &kelvo);
    }
    TKelvo kelvo;
};

QWidget *connectWizard(FormStage &stage)
{
    auto &line = stage.keep<ProgrammerStage>();
    auto &wizard = stage.keep<TfConnectWiz>(line.engine, TConnectPower{});
    // The handlers below are called directly instead of through clicks, so the wizard is shown
    // first, as a user would have it.
    wizard.show();
    wizard.btnNextClick(); // the connect page, measured
    wizard.btnCalcClick(true);
    return &wizard;
}

QWidget *programmerInformation(FormStage &stage)
{
    auto &line = stage.keep<ProgrammerStage>();
    return shown(&stage.keep<TfProgInfo>(line.engine, 0));
}

QWidget *monitorSupply(FormStage &stage)
{
    auto &line = stage.keep<ProgrammerStage>();
    // Replaces the version that SearchStage gave the node, so the simulated programmer is the same
    // model the window is told to expect. This happens before the window asks the programmer
    // anything.
    line.sim.setVersion(0, vextest::SimProgrammer::versionOfModel(ptTindleMUX));
    auto &window = stage.keep<TfMonitorSupply>(line.engine, ptTindleMUX, true, true);
    // One reading made by hand, so the values are there at once and the picture does not depend on
    // a timer.
    window.State().Refresh();
    return shown(&window);
}

QWidget *exportNVRParameters(FormStage &stage)
{
    auto &dialog = stage.keep<TfExportNVRParameters>();
    // Rows of a fresh set of parameters, so the list does not depend on stored values.
    dialog.SetRows(TNVRParameters().ExportRows());
    return shown(&dialog);
}

// One builder for the three calibration wizards, which share the constructor and the handler used
// here. The voltage is the one to calibrate at: 5.0 in two rows and 13.0 in the Vpp row.
template <typename Wizard>
QWidget *calibrationWizard(FormStage &stage, double volts)
{
    auto &line = stage.keep<ProgrammerStage>();
    auto &wizard = stage.keep<Wizard>(nullptr, line.engine, volts);
    wizard.show();
    wizard.btnNextClick(); // the voltage, then the measuring page
    wizard.btnNextClick();
    return &wizard;
}

QWidget *continuousRead(FormStage &stage)
{
    auto &line = stage.keep<ProgrammerStage>();
    // The nine bytes of the reply are queued before Refresh asks for them; after it they would
    // come too late for the first reading.
    line.sim.editTarget(0, [](vextest::SimTarget &target) { target.queueCordicReply(QByteArray::fromHex("06111122223333FFFF")); });
    auto &window = stage.keep<TfContinuousRead>(TContinuousRead::kStatus, line.engine, QString(), 0, -1, -1);
    window.State().Refresh();
    return shown(&window);
}

QWidget *programmerCredits(FormStage &stage)
{
    auto &line = stage.keep<ProgrammerStage>();
    // The projects are put into the programmer before Load reads them. One name is long and one
    // short, to try the width of the column.
    enginetest::storeProjects(line.sim, {"Board with a long name", "Second"});
    auto &dialog = stage.keep<TfProgCredits>(line.engine, 9);
    dialog.Load();
    return shown(&dialog);
}

// ---------------------------------------------------------------------------
// Project Builder, device chooser, text editor, welcome and About

// The main window's host with the shipped device library.
vextest::StandInMainWindowHost &suiteHost(FormStage &stage)
{
    auto &host = stage.keep<vextest::StandInMainWindowHost>(stage.path("data"));
    // The projects written by the builders name their device only by a text, so the library has to
    // be loaded before a form opens one of them.
    host.LoadShippedLibrary();
    return host;
}

// A project source for a device of the shipped library, its pages in tabs.
QWidget *projectBuilder(FormStage &stage, const QByteArray &device = "ATmega328P", const QByteArray &header = {},
                        const QByteArray &sections = {})
{
    // Called before the area is made, so the host outlives the form in the area.
    auto &host = suiteHost(stage);
    QMdiArea &area = workArea(stage);
    const QString source = stage.path(QStringLiteral("Board.ZENO"));
    // The header goes in before [History], so its lines become part of [Project Header]; the
    // sections go in after the target. A header that is not empty has to end in a line break, or
    // [History] would be joined to its last line.
    vextest::writeFile(source, "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\n" + header
                                   + "[History]\r\nVextools Version=2.0.0.0\r\n[Target]\r\nDevice Name=" + device
                                   + "\r\n" + sections);
    new TfZenoConfig(&area, host, source, false);
    return &area;
}

// The development suite on a .VDS whose base project is an ATmega328P
// project, at its Flash page.
QWidget *developmentSuite(FormStage &stage)
{
    auto &host = suiteHost(stage);
    QMdiArea &area = workArea(stage);
    vextest::writeFile(stage.path(QStringLiteral("Board.ZENO")),
                       "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\n[History]\r\n"
                       "Vextools Version=2.0.0.0\r\n[Target]\r\nDevice Name=ATmega328P\r\n");
    const QString vds = stage.path(QStringLiteral("Board.VDS"));
    // The suite file names its base project relative to itself, so both are written to the same
    // folder, and both before the suite opens.
    vextest::writeFile(vds, "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
    auto *suite = new TfAtrium(&area, host, vds);
    suite->pcWiz->setCurrentWidget(suite->BufferPages[0]);
    return &area;
}

// The development suite on a project for device, showing one of its pages.
QWidget *atriumPage(FormStage &stage, const QByteArray &device, const char *page)
{
    auto &host = suiteHost(stage);
    QMdiArea &area = workArea(stage);
    vextest::writeFile(stage.path("Board.ZENO"), "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\n[History]\r\n"
                                                 "Vextools Version=2.0.0.0\r\n[Target]\r\nDevice Name=" + device + "\r\n");
    vextest::writeFile(stage.path("Board.VDS"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
    auto *suite = new TfAtrium(&area, host, stage.path("Board.VDS"));
    suite->show();
    // The base project is given directly as well, once the suite is shown. Which pages exist
    // depends on the project's device, so the page is looked up only after this.
    suite->SetBaseProject(stage.path("Board.ZENO"));
    // Looked up by its object name, among all the widgets below the page control. If none has that
    // name, the suite stays on the page it has and is measured there.
    QWidget *shownPage = suite->pcWiz->findChild<QWidget *>(QLatin1String(page));
    if (shownPage)
        suite->pcWiz->setCurrentWidget(shownPage);
    // Maximised so that the page gets the whole area, as on a small screen a user would. There may
    // be no active window in the area, hence the test for null.
    if (QMdiSubWindow *sub = area.activeSubWindow())
        sub->showMaximized();
    return &area;
}

// The result box of a suite operation with its diagnostic panel open.
QWidget *atriumResultDiagnostic(FormStage &stage)
{
    // The panel belongs to the suite window; the box borrows it.
    auto &owner = stage.keep<QWidget>();
    auto &panel = *new TfAtriumDiagnosticPanel(&owner);
    // Pressed by its handler before the box takes the panel, so the box is laid out around the
    // opened panel.
    panel.btnDiagnosticClick();
    panel.reDiagnostic->setPlainText(QStringLiteral("Flash retries:\t0\nTarget voltage:\t3.30V"));
    auto &box = stage.keep<TMessageForm>(QStringLiteral("Operation:\tFLASH Read\nResult:\t\tPASS"), mtInformation,
                                         TMsgDlgButtons{mbOK});
    box.PlacePanel(&panel, false);
    return shown(&box);
}

// A failed operation's result box with both pages of the run filled.
QWidget *atriumResultFail(FormStage &stage)
{
    auto &owner = stage.keep<QWidget>();
    auto &panel = *new TfAtriumDiagnosticPanel(&owner);
    TAtriumTargetFacts target;
    target.DeviceName = QStringLiteral("ATmega328P");
    target.SpiTab = target.HardwareSpi = true;
    target.FastSpi = QStringLiteral("4 MHz");
    target.SlowSpi = QStringLiteral("125 kHz");
    target.PsuVoltage = QStringLiteral("5");
    target.PsuError = QStringLiteral("500");
    target.Voltage = 3.3f;
    // Both texts come from the program's own page functions, filled with sample facts, so a longer
    // line added there is measured here too.
    ShowRichText(panel.reTarget, AtriumTargetDetailsPage(target));
    TAtriumDiagnosticFacts diagnostic;
    diagnostic.DiagnosticBytes = QStringLiteral("64 diagnostic bytes returned");
    ShowRichText(panel.reDiagnostic, AtriumDiagnosticPage(diagnostic));
    panel.btnDiagnosticClick();
    auto &box = stage.keep<TMessageForm>(QStringLiteral("Operation:  FLASH Read\nRange:  From 0x0000 to 0x7FFF\n"
                                                        "Result:  FAIL\n\nFailed to read data from target FLASH memory."),
                                         mtError, TMsgDlgButtons{mbOK});
    box.PlacePanel(&panel, true);
    return shown(&box);
}

// The chooser on the shipped library with a device picked, its details shown.
struct ChooserStage {
    // Loads the library, then builds the chooser's state on it, then the form on that state. Each
    // needs the one before it.
    ChooserStage()
    {
        library.LoadDevices(true);
        state = std::make_unique<TSelectDevice>(library, device, false, 0, -1);
        form = std::make_unique<TfSelectDevice>(*state);
    }
    // The order of the members is the order of need: the form goes first, then its state, then the
    // device and the library the state refers to.
    TDeviceList library{nullptr, QDir::cleanPath(vextest::fixturePath("../../data/Lib")), true};
    TDevice device;
    std::unique_ptr<TSelectDevice> state;
    std::unique_ptr<TfSelectDevice> form;
};

QWidget *selectDevice(FormStage &stage)
{
    TfSelectDevice &form = *stage.keep<ChooserStage>().form;
    form.show();
    // Picks the item of device 202 once the form is shown, so the details follow as from a user's
    // choice. If the library has no such item, the chooser is measured without a choice.
    if (QTreeWidgetItem *item = form.ItemOf(202))
        form.tvDevices->setCurrentItem(item);
    return &form;
}

QWidget *textEditor(FormStage &stage)
{
    QMdiArea &area = workArea(stage);
    const QString log = stage.path(QStringLiteral("Line_121926_7.TXT"));
    vextest::writeFile(log, "Compiling Board.ZENO\r\nFlash: 1024 bytes\r\nEEPROM: none\r\nCompiled without errors.\r\n");
    new TfEditForm(&area, nullptr, log);
    return &area;
}

QWidget *welcome(FormStage &stage)
{
    // Two recent files: one in the stage's folder and one with a long path that the window has to
    // fit in or shorten. Neither file is created, as only the names are listed.
    auto &state = stage.keep<TWelcome>(QStringList{
        stage.path(QStringLiteral("Board.ZENO")),
        QStringLiteral("/work/customers/northern-assembly/production/line-seven/boards/Controller_Rev_C.ZENO")});
    return shown(&stage.keep<TfWelcome>(state));
}

// The About box on the shipped database with one cycle recorded.
struct AboutStage {
    // Without a database, or when the connection fails, no cycle is recorded, and the box is still
    // shown with a module that has nothing to count.
    AboutStage()
    {
        if (!database.skipReason().isEmpty() || !dm.CheckDBConnection(database.connectionString(), true))
            return;
        dm.ado.Execute(QStringLiteral("INSERT INTO ProgStatus (ZENO, Status, Update_date) VALUES (?, ?, ?)"),
                       {QStringLiteral("BOARD"), QStringLiteral("PASS"), QDateTime(QDate(2026, 12, 17), QTime(10, 0))});
    }
    vextest::ProductionTestDatabase database{vextest::DatabaseEngine::SQLite};
    // Declared after the database and so closed before it.
    Tdm dm;
};

QWidget *about(FormStage &stage)
{
    auto &held = stage.keep<AboutStage>();
    return shown(&stage.keep<TfAbout>(QStringLiteral("Vextron Development Suite"), &held.dm));
}

// The table is filled before main() runs and so before there is an application object. A row must
// therefore hold only names and functions; the widgets are made when its function is called inside
// the test.
const FormRow kForms[] = {
    {"Vexupload_Welcome", [](FormStage &s) { return uploaderPage(s, {}); }},
    {"Vexupload_Connect", [](FormStage &s) { return uploaderPage(s, {&V::tsConnect}); }},
    {"Vexupload_Detect", [](FormStage &s) { return uploaderPage(s, {&V::tsConnect, &V::tsComms}); }},
    {"Vexupload_Options", [](FormStage &s) { return uploaderPage(s, {&V::tsConnect, &V::tsComms, &V::tsOptions}); }},
    {"Vexupload_Collection",
     [](FormStage &s) { return uploaderPage(s, {&V::tsConnect, &V::tsComms, &V::tsOptions, &V::tsFirst}); }},
    {"Vexupload_Projects",
     [](FormStage &s) { return uploaderPage(s, {&V::tsConnect, &V::tsComms, &V::tsOptions, &V::tsFirst, &V::tsProject}); }},
    {"Vexupload_Programmers", uploaderProgrammers},
    {"Vexupload_Multiplexer", uploaderMultiplexer},
    {"Vexupload_StorePreview",
     [](FormStage &s) {
         return uploaderPage(s, {&V::tsConnect, &V::tsComms, &V::tsOptions, &V::tsFirst, &V::tsProject, &V::tsProgramPreview});
     }},
    {"Vexupload_Upload",
     [](FormStage &s) {
         return uploaderPage(s, {&V::tsConnect, &V::tsComms, &V::tsOptions, &V::tsFirst, &V::tsProject,
                                 &V::tsProgramPreview, &V::tsProgram});
     }},
    {"Vexupload_UploadDone", uploaderUploadDone},
    {"Vexupload_DownloadFinish", uploaderDownloadFinish},
    {"Vexupload_FlashTest", uploaderFlashTest},
    {"Vexupload_UpgradeFinish", uploaderUpgradeFinish},
    {"Vexupload_PreviewWindow", uploaderPreviewWindow},
    {"Vexupload_MUXEdit", [](FormStage &s) -> QWidget * { return shown(&s.keep<TfMUXEdit>()); }},
    {"Vexdbview_Main", [](FormStage &s) -> QWidget * { return explorer(s); }, "memSQL"},
    {"Vexdbview_Table", explorerTable},
    {"Vexdbview_Login", explorerLogin, "edSource"},
    {"Vexdbview_Procedure", explorerProcedure},
    {"Vexdbview_DataLink",
     [](FormStage &s) -> QWidget * {
         return shown(&s.keep<TfDataLinkProperties>(QStringLiteral("Provider=MSDASQL;Data Source=Line")));
     }},
    {"Vexdbview_Blob", explorerBlob},
    {"Vexflash_Main", updaterMain},
    {"Vexflash_About", updaterAbout},
    {"Vexflash_Information", updaterInformation},
    {"Common_MessageBox", messageBox},
    {"Common_SelectProject", selectProject},
    {"Common_Repository", repository},
    {"Common_RepositoryEntry", [](FormStage &s) -> QWidget * { return shown(&s.keep<TfIncEdit>()); }, "edDescription"},
    {"Common_SupervisorLogin", [](FormStage &s) -> QWidget * { return shown(&s.keep<TfLogin>()); }, "edPassword"},
    {"Common_ProgrammerSearch", programmerSearch},
    {"Vextools_ProjectManager", projectManager},
    {"Vextools_ProjectManagerSpeed", projectManagerSpeed},
    {"Vextools_Inspector", inspector},
    {"Vextools_CompareProjects", compareProjects},
    {"Vextools_ScriptEditor", scriptEditor},
    {"Vextools_ScriptDebugger", scriptDebugger},
    {"Vextools_ELFPreview", elfPreview},
    {"Vextools_FuseFrame", [](FormStage &s) { return fuseFrame(s, false); }, nullptr, true},
    // Whole-byte rows: the header's longer caption, a dangerous row's icon.
    {"Vextools_FuseFrameWholeBytes",
     [](FormStage &s) { return fuseFrame(s, false, fusetest::testDevice(QStringLiteral("UartTest"))); }, nullptr, true},
    {"Vextools_FuseFrameSuite", [](FormStage &s) { return fuseFrame(s, true); }},
    {"Vextools_ProjectEditorWelcome", [](FormStage &s) { return projectEditor(s, 0); }},
    {"Vextools_ProjectEditorOptions", [](FormStage &s) { return projectEditor(s, 1); }},
    {"Vextools_ProjectEditorHeader", [](FormStage &s) { return projectEditor(s, 2); }},
    {"Vextools_ProjectEditorTabs", projectEditorTabs},
    {"Vextools_ProjectEditorTargetProg", [](FormStage &s) { return projectEditorPage(s, ectl::tsTargetProg); }},
    {"Vextools_ProjectEditorFinish", projectEditorFinish},
    {"Vextools_ProjectEditorSPI", [](FormStage &s) { return projectEditorPage(s, ectl::tsSPISettings); }},
    {"Vextools_ProjectEditorJTAG", [](FormStage &s) { return projectEditorPage(s, ectl::tsJTAGSettings); }},
    {"Vextools_ProjectEditorI2C", [](FormStage &s) { return projectEditorPage(s, ectl::tsI2CSPI); }},
    {"Vextools_ProjectEditorTargetSettings", [](FormStage &s) { return projectEditorPage(s, ectl::tsTargetSettings); }},
    {"Vextools_ProjectEditorWaitFor", [](FormStage &s) { return projectEditorPage(s, ectl::tsWaitFor); }},
    {"Vextools_ProjectEditorRetries", [](FormStage &s) { return projectEditorPage(s, ectl::tsRetries); }},
    {"Vextools_ProjectEditorPower", [](FormStage &s) { return projectEditorPage(s, ectl::tsZenoPSU); }},
    {"Vextools_ProjectEditorOscillator", [](FormStage &s) { return projectEditorPage(s, ectl::tsTargetOscillator); }},
    {"Vextools_ProjectEditorEntryExit", [](FormStage &s) { return projectEditorPage(s, ectl::tsEntryExit); }},
    {"Vextools_ProjectEditorTargetDevice", [](FormStage &s) { return projectEditorPage(s, ectl::tsTarget); }},
    {"Vextools_ProjectEditorElfFile", projectEditorElfFile},
    {"Vextools_ProjectEditorFlash", [](FormStage &s) { return projectEditorPage(s, ectl::tsFlash); }},
    {"Vextools_ProjectEditorUserSig", [](FormStage &s) { return projectEditorPage(s, ectl::tsUserSig); }},
    {"Vextools_ProjectEditorEeprom", [](FormStage &s) { return projectEditorPage(s, ectl::tsEeprom); }},
    {"Vextools_ProjectEditorCRC32", [](FormStage &s) { return projectEditorPage(s, ectl::tsCRC32); }},
    {"Vextools_ProjectEditorErase", [](FormStage &s) { return projectEditorPage(s, ectl::tsErase); }},
    {"Vextools_ProjectEditorLockDevice", [](FormStage &s) { return projectEditorPage(s, ectl::tsLockDevice); }},
    {"Vextools_ProjectEditorZensysSPI", [](FormStage &s) { return projectEditorPage(s, ectl::tsZensysSPI); }},
    {"Vextools_ProjectEditorPassBox", [](FormStage &s) { return projectEditorPassBox(s, false); }},
    {"Vextools_ProjectEditorPassBoxWarnings", [](FormStage &s) { return projectEditorPassBox(s, true); }},
    {"Vextools_SignatureList", signatureFrame},
    {"Vextools_SignaturePair", signaturePair},
    {"Vextools_Analysis", analysis},
    {"Vextools_BarcodeSetup", barcodeSetup},
    {"Vextools_DatabaseSelect", databaseSelect},
    {"Vextools_DataFrame", dataFrame},
    {"Vextools_ValidateDatabaseParam", validateDatabaseParam, "edName"},
    {"Vextools_ReadParam", readParam, "edName"},
    {"Vextools_WriteParam", writeParam, "edName"},
    {"Vextools_ViewMapFile", viewMapFile},
    {"Vextools_CheckDBParams", checkDBParams, "edName"},
    {"Vextools_ValidateParamEdit", validateParamEdit, "edValue"},
    {"Vextools_MainWindow", mainWindow},
    {"Vextools_Splash", splash},
    {"Vextools_NewItems", [](FormStage &s) -> QWidget * { return shown(&s.keep<TfNewItem>(true)); }},
    {"Vextools_SetupOptions", setupOptions},
    {"Vextools_SetupOptions_Barcode", [](FormStage &s) { return setupOptionsAt(s, TSetupPage::Barcode); }},
    {"Vextools_SetupOptions_Database", [](FormStage &s) { return setupOptionsAt(s, TSetupPage::Database); }},
    {"Vextools_SetupOptions_Startup", [](FormStage &s) { return setupOptionsAt(s, TSetupPage::Startup); }},
    {"Vextools_SetupOptions_VDSOptions", [](FormStage &s) { return setupOptionsAt(s, TSetupPage::VDSOptions); }},
    {"Vextools_SetupOptions_Printer", [](FormStage &s) { return setupOptionsAt(s, TSetupPage::Printer); }},
    {"Vextools_SetupOptions_GlobalOptions", [](FormStage &s) { return setupOptionsAt(s, TSetupPage::GlobalConnection); }},
    {"Vextools_SetupOptions_Calibration", [](FormStage &s) { return setupOptionsAt(s, TSetupPage::Calibration); }},
    {"Vextools_SetAddress", [](FormStage &s) -> QWidget * { return shown(&s.keep<TfSetAddress>(3)); }},
    {"Vextools_EditFuseValue", editFuseValue, "heValue"},
    {"Vextools_EnterFuseEnumeration", [](FormStage &s) { return enterFuseEnumeration(s, true); }, "cbEnums"},
    {"Vextools_EnterFuseEnumerationHex", [](FormStage &s) { return enterFuseEnumeration(s, false); }, "heFuse0"},
    {"Vextools_EditSigmaFuseValue", editSigmaFuseValue},
    {"Vextools_EnterFuseValues", enterFuseValues, "heFuse0"},
    {"Vextools_EraseFrame", eraseFrame},
    {"Vextools_TargetClockMode", targetClockMode},
    {"Vextools_SelectVoltage", selectVoltage},
    {"Vextools_PreProgNormal", [](FormStage &s) { return preProgPage(s, ptZeno3MK2, ectl::tsPreProg); }},
    {"Vextools_PreProgBasic", [](FormStage &s) { return preProgPage(s, 0, ectl::tsPreProg); }},
    {"Vextools_PreProgCodeList", preProgCodeList, nullptr, true},
    {"Vextools_PreProgDebug", [](FormStage &s) { return preProgPage(s, ptZeno3MK2, ectl::tsDebug); }},
    {"Vextools_SelectSPI", selectSPI},
    {"Vextools_StateMachine", stateMachine},
    {"Common_TestPrompt", testPrompt, "edValue"},
    {"Common_PassFailPrompt", passFailPrompt},
    {"Common_BarcodePrompt", barcodePrompt, "edBarcode"},
    {"Common_FilePrompt", filePrompt},
    {"Common_NvrFilePrompt", nvrFilePrompt},
    {"Common_CollectionPrompt", collectionPrompt},
    {"Common_RepositoryPrompt", repositoryPrompt},
    {"Vextools_GotoAddress", [](FormStage &s) -> QWidget * { return shown(&s.keep<TfGotoAddress>(TGotoAddress(0, 0xFFFF, 0x1234))); }},
    {"Vextools_SetMUXChannel", [](FormStage &s) -> QWidget * { return shown(&s.keep<TfSetMUXChannel>(TSetMUXChannel(3, 8))); }},
    {"Common_NVRParametersFrame", [](FormStage &s) -> QWidget * { return shown(&s.keep<TfraNVRParameters>()); }},
    {"Common_ExportNVRParameters", exportNVRParameters},
    {"Vextools_MonitorSupply", monitorSupply},
    {"Vextools_AtriumFuses", [](FormStage &s) { return atriumPage(s, "ATmega328P", "tsFuseBytes"); }},
    {"Vextools_AtriumSecurity", [](FormStage &s) { return atriumPage(s, "ATmega328P", "tsLockBytes"); }},
    {"Vextools_AtriumTxPower", [](FormStage &s) { return atriumPage(s, "ZM5101", "tsSigmaPowerOptions"); }},
    {"Vextools_AtriumNVR", [](FormStage &s) { return atriumPage(s, "ZM5101", "tsEeprom"); }},
    {"Vextools_AtriumResultDiagnostic", atriumResultDiagnostic},
    {"Vextools_AtriumResultFail", atriumResultFail},
    {"Vextools_BlockFill", blockFill},
    {"Vextools_BinaryPreview", binaryPreview},
    {"Vextools_HexView", hexView},
    {"Vextools_DevelopmentSuite", developmentSuite},
    {"Vextools_ScriptWizard", scriptWizard},
    {"Vextools_ScriptWizardCompiled", scriptWizardCompiled},
    {"Vextools_ScriptBuilderWizard", scriptBuilderWizard},
    {"Vextools_ScriptBuilderTabs", scriptBuilderTabs},
    {"Vextools_ScriptBuilderMapFile",
     [](FormStage &s) {
         // The relative name leads to the copy of Board.MAP that scriptBuilderPage puts beside the
         // project.
         return scriptBuilderPage(s, "tsMap", "[tsMap]\r\nEnable=1\r\n[Map File]\r\nEnable=1\r\nRelative Name=Board.MAP\r\n"
                                              "Date=01/12/2026 09:30\r\n");
     }},
    {"Vextools_ScriptBuilderDatabase", [](FormStage &s) { return scriptBuilderPage(s, "tsDatabase", "[DB]\r\n"); }},
    {"Vextools_ScriptBuilderCheckDB", scriptBuilderCheckDB},
    {"Vextools_ScriptBuilderEveryTask", scriptBuilderEveryTask},
    {"Components_ChannelPanel", channelPanel},
    {"Vextools_GlobalProgrammerSettings", globalProgrammerSettings},
    {"Vextools_TextModeBox", textModeBox},
    {"Vextools_Terminal", terminal},
    {"Vextools_ConnectWiz", connectWizard},
    {"Common_ProgInfo", programmerInformation},
    {"Vextools_SpotVoltageCalib", [](FormStage &s) { return calibrationWizard<TfSpotVoltageCalibWizard>(s, 5.0); }},
    {"Vextools_PowerSupplyCalib", [](FormStage &s) { return calibrationWizard<TfPowerSupplyCalib>(s, 5.0); }},
    {"Vextools_VppCalib", [](FormStage &s) { return calibrationWizard<TfVppCalib>(s, 13.0); }},
    {"Vextools_ContinuousRead", continuousRead},
    {"Vextools_ProgCredits", programmerCredits},
    {"Vextools_ProjectBuilder", [](FormStage &s) { return projectBuilder(s); }, nullptr, true},
    // The radio chip's flash range typed in, and the target sense of a PC-controlled project.
    {"Vextools_ProjectBuilderRadioChip",
     [](FormStage &s) {
         // 4096 bytes, written before the builder opens the project that names the file. The
         // header passed below ends in a line break, as projectBuilder needs it to.
         vextest::writeFile(s.path("radio.bin"), QByteArray(0x1000, '\x5A'));
         return projectBuilder(s, "ZM5101", "Project Type=PC Control - Project ends in Programming Mode\r\n",
                               "[Flash]\r\nRadio=1\r\nRelative Path=radio.bin\r\nAutoRange=1\r\n");
     },
     nullptr, true},
    {"Common_SelectDevice", selectDevice},
    {"Vextools_TextEditor", textEditor},
    {"Vextools_Welcome", welcome},
    {"Vextools_About", about},
};

class FormsFitTest : public ::testing::TestWithParam<FormRow> {};

QString screenName()
{
    // The full size of the screen and not the available part, so a picture has the same name, such
    // as Fit-1366x768, whether or not the desktop has a panel.
    const QSize size = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The form shown, then every page of its tab widgets and wizards in turn,
// and the pages of the tab widgets on those pages: each is measured and
// pictured as Fit-<screen>-<form>-<page>.png. A fault is told once, on the
// first page that shows it.
class PageWalk {
public:
    PageWalk(QWidget *window, const QString &snapshot, vextest::ClippedScope scope)
        : m_window(window), m_snapshot(snapshot), m_scope(scope)
    {
    }

    // Measures the window first as it was shown, under the plain snapshot name, and then each
    // page. It is meant to run once per object: faults already told are remembered and would not
    // be reported with a second walk.
    QStringList run()
    {
        check(QString());
        walkPagesIn(m_window, QString());
        return m_faults;
    }

private:
    static bool isPages(const QWidget *widget)
    {
        // A QTabWidget keeps its pages in a QStackedWidget of its own. That inner one is left out,
        // or the same pages would be walked a second time, past the tabs, whenever the scope is
        // itself a tab widget.
        return qobject_cast<const QTabWidget *>(widget)
               || (qobject_cast<const QStackedWidget *>(widget)
                   && !qobject_cast<const QTabWidget *>(widget->parentWidget()));
    }

    // The page controls under scope that no other page control holds.
    static QList<QWidget *> pagesIn(QWidget *scope)
    {
        QList<QWidget *> found;
        for (QObject *object : scope->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            // Dialogs and popups that merely have a parent here are windows of their own, and a
            // hidden widget has nothing to measure. Page controls on a page that is not showing
            // are hidden too; they are found when the walk reaches their page.
            if (child == nullptr || child->isWindow() || !child->isVisible())
                continue;
            // The search stops at a page control and goes on below any other widget. What lies on
            // its pages is left to walkPagesIn, which looks again on each page once it is shown.
            if (isPages(child))
                found << child;
            else
                found += pagesIn(child);
        }
        return found;
    }

    // The page's own object name if it has one. Otherwise the control's name and the index, such
    // as pcMain3 for the fourth page of pcMain, or page3 when the control has no name either.
    static QString pageName(const QWidget *pages, int index)
    {
        const auto *tabs = qobject_cast<const QTabWidget *>(pages);
        const QWidget *page = tabs ? tabs->widget(index) : static_cast<const QStackedWidget *>(pages)->widget(index);
        if (!page->objectName().isEmpty())
            return page->objectName();
        const QString name = pages->objectName().isEmpty() ? QStringLiteral("page") : pages->objectName();
        return QStringLiteral("%1%2").arg(name).arg(index);
    }

    // Turns through the pages of every control found under scope and calls itself for each page
    // while it is shown. The path collects the names on the way, joined by hyphens, so a page
    // inside a page gets a name such as outer-inner.
    void walkPagesIn(QWidget *scope, const QString &path)
    {
        for (QWidget *pages : pagesIn(scope)) {
            auto *tabs = qobject_cast<QTabWidget *>(pages);
            auto *stack = qobject_cast<QStackedWidget *>(pages);
            // Exactly one of tabs and stack is set, as isPages lets nothing else through. The two
            // lambdas hide which one it is from the loop below.
            const auto current = [tabs, stack] { return tabs ? tabs->currentIndex() : stack->currentIndex(); };
            const auto page = [tabs, stack](int index) { return tabs ? tabs->widget(index) : stack->widget(index); };
            const int count = tabs ? tabs->count() : stack->count();
            // This page was showing when the caller measured the window, so it is not measured
            // again. The controls on it are still walked, as their other pages have not been seen.
            const int shownFirst = current();
            for (int index = 0; index < count; ++index) {
                // A hidden tab is one a user cannot reach here. A stack has no tabs to hide, so
                // its pages are all tried.
                if (tabs && !tabs->isTabVisible(index))
                    continue;
                const QString here = path.isEmpty() ? pageName(pages, index) : path + u'-' + pageName(pages, index);
                if (index != shownFirst) {
                    // As the tab's click or the wizard's Next leaves it.
                    tabs ? tabs->setCurrentIndex(index) : stack->setCurrentIndex(index);
                    // Lets the new page lay itself out, and lets the form react to the change,
                    // before its place is checked and its texts are measured.
                    QCoreApplication::processEvents();
                    if (current() != index || !page(index)->isVisible())
                        continue; // the form keeps the user off this page here
                    check(here);
                }
                // Reached only with the page showing, either from the start or after a successful
                // change, so pagesIn finds its controls visible.
                walkPagesIn(page(index), here);
            }
            // Puts the first page back, so the next control in this scope, and the levels above,
            // are measured on the form as it was opened and not with the last page left standing.
            tabs ? tabs->setCurrentIndex(shownFirst) : stack->setCurrentIndex(shownFirst);
            QCoreApplication::processEvents();
        }
    }

    void check(const QString &page)
    {
        // The picture is taken before the texts are searched and shows the whole window, not just
        // the page, so there is one for each step whether or not a fault is found.
        vextest::saveSnapshot(m_window, page.isEmpty() ? m_snapshot : m_snapshot + u'-' + page);
        const QString on = page.isEmpty() ? QString() : QStringLiteral(" (page %1)").arg(page);
        // Each text is told on its own and not as one list, so tell() can leave out a single known
        // fault and still report a new one on the same page.
        for (const vextest::ClippedText &clipped : vextest::findClippedTexts(m_window, m_scope))
            tell(vextest::describeClippedTexts({clipped}), on);
    }

    void tell(const QString &fault, const QString &on)
    {
        // The fault is compared without the page's name. A cut-off caption outside the pages turns
        // up on each of them, and with the name included it would count as a new fault every time.
        if (m_told.contains(fault))
            return;
        m_told.insert(fault);
        m_faults << fault + on;
    }

    QWidget *m_window;
    QString m_snapshot;
    vextest::ClippedScope m_scope;
    // The descriptions already reported, without the page they were found on.
    QSet<QString> m_told;
    QStringList m_faults;
};

TEST_P(FormsFitTest, EveryTextShowsWholeOnTheScreen)
{
    // Lives to the end of the test and owns the window, directly or through what it keeps, so
    // nothing has to be deleted here, not even when the test ends early.
    FormStage stage;
    // All the work of a row happens in this call. Failed expectations inside a builder count for
    // this test, but do not stop it.
    QWidget *window = GetParam().show(stage);
    if (window == nullptr)
        GTEST_SKIP() << stage.skipReason.toStdString();
    // Fatal, as a window that never appeared has no final layout and every measurement below would
    // mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Views lay out their items and scroll bars in posted events.
    QCoreApplication::processEvents();

    // The window's own screen. Width and height are those of the contents without the frame a
    // window manager adds, so the frame is not counted here.
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_LE(window->width(), screen.width()) << "wider than the screen";
    EXPECT_LE(window->height(), screen.height()) << "taller than the screen";
    // The focus first: the walk over the pages moves it.
    if (GetParam().typingField != nullptr) {
        // A window that leaves the focus to its tab order gives it once it is
        // active, which a window manager on a loaded machine may make it late.
        if (window->focusWidget() == nullptr) {
            // Only waited for when no field has the focus yet. A form that sets its focus itself
            // has a focusWidget() before it is active and goes on without the wait.
            EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << "never became active";
        }
        const QWidget *focus = window->focusWidget();
        // With no focus at all, the text "nothing" is compared, so the message reads clearly and a
        // null pointer is never followed.
        EXPECT_EQ(focus ? focus->objectName().toStdString() : std::string("nothing"), GetParam().typingField)
            << "has the focus";
    }
    const QStringList faults =
        PageWalk(window, QStringLiteral("Fit-%1-%2").arg(screenName(), QLatin1String(GetParam().name)),
                 GetParam().cells ? vextest::ClippedScope::TextsAndCells : vextest::ClippedScope::Texts)
            .run();
    // The faults of all pages come in one message, a line for each, so a single run shows
    // everything there is to correct on this form.
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The row's name becomes the end of the test's name, so a single form can be picked with a filter.
// googletest copies the rows from the table.
INSTANTIATE_TEST_SUITE_P(Forms, FormsFitTest, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormRow> &info) { return std::string(info.param.name); });

} // namespace
