#include "Common/forms/SelectProject.h"
#include "Common/project/ProjectRows.h"
#include "mainprogram/projectmanager/CompareProjectsForm.h"
#include "mainprogram/projectmanager/InspectorForm.h"
#include "mainprogram/projectmanager/MainManager.h"
#include "platform/Notifier.h"
#include "support/PrjBuilder.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

using vextest::ProjectSpec;

class RecordingHost : public TZenoManagerHost {
public:
    void OpenFile(const QString &path) override { opened << path; }
    void AddMRUEntry(const QString &) override {}
    void RunVexupload(const QStringList &arguments) override { uploads << arguments; }
    bool CheckUpdates() override { return true; }
    QString DeviceName(int) override { return "ATmega328P"; }
    QString CommsArguments() override { return "/COMPORT=1 /BAUD=38400"; }
    bool UploadMinimised() override { return false; }
    QStringList ChooseFilesToOpen(const QString &, const QString &, const QString &) override { return toOpen; }
    QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return toSave; }

    QStringList opened, toOpen;
    QList<QStringList> uploads;
    QString toSave;
};

class ProjectWindowsTest : public ::testing::Test {
protected:
    QString writeProject(const QByteArray &id, quint16 flags1 = 0, quint8 microType = 0)
    {
        ProjectSpec spec;
        spec.uniqueId = id;
        spec.programFlags1 = flags1;
        spec.microType = microType;
        spec.built = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0));
        const QString file = dir.filePath(QString::fromLatin1(id.split('_').first()) + ".PRJ");
        vextest::writeFile(file, vextest::buildProject(spec));
        return file;
    }

    QString item(QTreeWidget *list, int row, int column) { return list->topLevelItem(row)->text(column); }

    QTemporaryDir dir;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    RecordingHost host;
};

TEST_F(ProjectWindowsTest, ManagerListsDriveByMouseAndKeys)
{
    QMdiArea area;
    area.resize(1000, 520);
    host.toOpen = {writeProject("ALPHA"), writeProject("BETA"), writeProject("GAMMA")};
    auto *manager = new TfZenoManager(&area, host, "");
    vextest::showActive(&area);
    EXPECT_EQ(manager->windowTitle(), "Project Manager - Untitled.ZNC");
    manager->actAddZenoProject->trigger();
    ASSERT_EQ(manager->lvProjects->topLevelItemCount(), 3);
    EXPECT_EQ(item(manager->lvProjects, 1, 1), "BETA");
    EXPECT_EQ(item(manager->lvProjects, 1, 4), "") << "no device id in the header";
    EXPECT_TRUE(manager->windowTitle().endsWith("*"));
    EXPECT_FALSE(manager->actUploadSelected->isEnabled());

    // Click row 2, make it the startup project, move it up with the keys.
    QTreeWidget *list = manager->lvProjects;
    const QRect row2 = list->visualItemRect(list->topLevelItem(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row2.center());
    ASSERT_EQ(manager->SelectedRows(), QList<int>{2});
    EXPECT_TRUE(manager->actMoveUp->isEnabled());
    EXPECT_FALSE(manager->actMoveDown->isEnabled());
    manager->actStartup->trigger();
    EXPECT_TRUE(list->topLevelItem(2)->font(1).bold());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(item(list, 1, 1), "GAMMA");
    EXPECT_EQ(item(list, 1, 0), "1");
    EXPECT_EQ(manager->SelectedRows(), QList<int>{1});
    EXPECT_TRUE(list->topLevelItem(1)->font(1).bold()) << "the mark follows its project";
    EXPECT_FALSE(list->topLevelItem(2)->font(1).bold());

    // Chain row 0: it and the row after it turn red; upload selected is off for both.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    manager->actChained->trigger();
    EXPECT_EQ(list->topLevelItem(0)->foreground(1).color(), QColor(Qt::red));
    EXPECT_EQ(list->topLevelItem(1)->foreground(1).color(), QColor(Qt::red));
    EXPECT_EQ(list->topLevelItem(2)->foreground(1).color(), QColor(Qt::black));
    EXPECT_FALSE(manager->actUploadSelected->isEnabled());
    vextest::saveSnapshot(manager, "ProjectManager");

    // Delete removes the selected row after the question.
    messages.queueAnswer(mrYes);
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(item(list, 0, 1), "GAMMA");
    EXPECT_EQ(item(list, 0, 0), "0");
    EXPECT_EQ(manager->State().Collection().StartupProject(), 1);
    EXPECT_EQ(manager->lvRetries->topLevelItemCount(), 2);
    EXPECT_EQ(item(manager->lvRetries, 1, 1), "BETA");

    manager->pcMain->setCurrentWidget(manager->lvMemoryMap);
    const TPRJReader &first = *manager->State().Collection().GetPRJReader(0);
    EXPECT_EQ(item(manager->lvMemoryMap, 0, 10), QString::number(first.GetHeader()->ProjectSize));
    EXPECT_EQ(item(manager->lvMemoryMap, 0, 11), "0") << "no pad pages";
    vextest::saveSnapshot(manager, "ProjectManagerMemoryMap");

    // Closing with Yes and a cancelled Save As keeps the window.
    messages.queueAnswer(mrYes);
    EXPECT_FALSE(manager->close());
    messages.queueAnswer(mrNo);
    EXPECT_TRUE(manager->close());
}

TEST_F(ProjectWindowsTest, PagesStandInTheirOrderAndTheSpeedPageFollowsItsRows)
{
    QMdiArea area;
    area.resize(1000, 520);
    host.toOpen = {writeProject("ALPHA"), writeProject("BETA")};
    auto *manager = new TfZenoManager(&area, host, "");
    vextest::showActive(&area);
    manager->actAddZenoProject->trigger();
    QStringList tabs;
    for (int i = 0; i < manager->pcMain->count(); ++i)
        tabs << manager->pcMain->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Details", "Files", "Power Supply", "Fuses", "Security", "State Machine",
                                 "Programming Speed", "Retries", "Memory Map", "Sigma Details"}));
    ASSERT_EQ(manager->lvSpeed->topLevelItemCount(), 2);
    EXPECT_EQ(item(manager->lvSpeed, 1, 0), "1");
    EXPECT_EQ(item(manager->lvSpeed, 1, 1), "BETA");
    const TZNCReader &collection = manager->State().Collection();
    const ProjectRows::Project second{*collection.GetHeader(1), *collection.GetConfigImage(1),
                                      *collection.GetFuseImage(1)};
    const QStringList expected = ProjectRows::SpeedRow(second, manager->State().GetDeviceName(1));
    for (int column = 0; column < expected.size(); ++column)
        EXPECT_EQ(item(manager->lvSpeed, 1, column + 1), expected[column]) << column;
    manager->pcMain->setCurrentWidget(manager->lvSpeed);
    vextest::saveSnapshot(manager, "ProjectManagerSpeed");
}

TEST_F(ProjectWindowsTest, SigmaDetailsPageShowsForSigmaProjectsAndChoosesLikeDetails)
{
    QMdiArea area;
    area.resize(1000, 520);
    host.toOpen = {writeProject("ALPHA")};
    auto *manager = new TfZenoManager(&area, host, "");
    vextest::showActive(&area);
    manager->actAddZenoProject->trigger();
    const int sigmaTab = manager->pcMain->indexOf(manager->lvSigmaDetails);
    EXPECT_FALSE(manager->pcMain->isTabVisible(sigmaTab));
    host.toOpen = {writeProject("SIGMA", 0, 25)};
    manager->actAddZenoProject->trigger();
    EXPECT_TRUE(manager->pcMain->isTabVisible(sigmaTab));
    manager->pcMain->setCurrentIndex(sigmaTab);
    QTreeWidget *sigma = manager->lvSigmaDetails;
    QTest::mouseClick(sigma->viewport(), Qt::LeftButton, {}, sigma->visualItemRect(sigma->topLevelItem(1)).center());
    EXPECT_EQ(manager->SelectedRows(), QList<int>{1});
    EXPECT_TRUE(manager->actEditZenoProject->isEnabled());
    messages.queueAnswer(mrYes);
    QTest::keyClick(sigma, Qt::Key_Delete);
    EXPECT_EQ(manager->lvProjects->topLevelItemCount(), 1);
    messages.queueAnswer(mrNo);
    manager->close();
}

TEST_F(ProjectWindowsTest, CompileReportEditsTheProjectChosenInItsList)
{
    QMdiArea area;
    area.resize(1000, 520);
    host.toOpen = {writeProject("ALPHA"), writeProject("BETA"), writeProject("GAMMA")};
    for (const char *name : {"ALPHA", "BETA", "GAMMA"})
        vextest::writeFile(dir.filePath(QString(name) + ".ZENO"), "[Target]\r\n");
    host.toSave = dir.filePath("Line.ZNC");
    auto *manager = new TfZenoManager(&area, host, "");
    vextest::showActive(&area);
    manager->actAddZenoProject->trigger();
    ASSERT_TRUE(manager->Save());
    vextest::whenModalOpens([&](QWidget *report) {
        EXPECT_TRUE(manager->panBuild->isVisible());
        vextest::saveSnapshot(report, "CompileCollectionReport");
        manager->cbProjects->setCurrentIndex(2);
        QPushButton *edit = nullptr;
        for (QPushButton *button : manager->panBuild->findChildren<QPushButton *>())
            if (button->text().contains("Edit chosen Project"))
                edit = button;
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton);
    });
    manager->actBuild->trigger();
    EXPECT_EQ(host.opened, QStringList{dir.filePath("GAMMA.ZENO")});
    EXPECT_TRUE(QFile::exists(dir.filePath("Line.RTF")));
    EXPECT_FALSE(manager->panBuild->isVisible());
}

TEST_F(ProjectWindowsTest, ChoiceDialogOkCancelAndTargetRunRule)
{
    TZNCReader collection;
    const QString file = dir.filePath("Line.ZNC");
    ASSERT_TRUE(collection.LoadFromFile(file, false));
    for (const QString &prj : {writeProject("KEYPAD_1"), writeProject("MOTOR_20170202", 1u << 10)}) {
        int index = -1;
        ASSERT_TRUE(collection.AddProjectToCollection(prj, index, true));
    }
    ASSERT_TRUE(collection.SaveToFile(file));

    QString id = "MOTOR_20160101", folder = "unchanged";
    bool programmingMode = true;
    quint64 signature = 7;
    vextest::whenModalOpens([&](QWidget *) {
        TfSelectProject *dialog = TfSelectProject::Current();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->btnOK->isEnabled());
        EXPECT_EQ(dialog->lvProjects->currentItem()->text(1), "MOTOR_20170202");
        vextest::saveSnapshot(dialog, "SelectProject");
        // A Keypad project is refused for a Target Run choice.
        QTreeWidget *list = dialog->lvProjects;
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        ASSERT_TRUE(list->topLevelItem(0)->isSelected());
        ASSERT_FALSE(list->topLevelItem(1)->isSelected());
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.messages().first().text.startsWith("This project cannot be selected as a Target Run"));
        QTest::keyClick(list, Qt::Key_Down);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(TfSelectProject::Display("Select a project", file, id, folder, programmingMode, signature, true, false));
    EXPECT_EQ(id, "MOTOR_20170202");
    EXPECT_EQ(folder, QDir(dir.path()).path() + "/");
    EXPECT_FALSE(programmingMode);

    QString kept = "KEPT";
    vextest::whenModalOpens([&](QWidget *) {
        TfSelectProject *dialog = TfSelectProject::Current();
        EXPECT_FALSE(dialog->btnOK->isEnabled()) << "no preselection";
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(TfSelectProject::Display("Select a project", file, kept, folder, programmingMode, signature, false, false));
    EXPECT_EQ(kept, "KEPT");
}

TEST_F(ProjectWindowsTest, InspectorFollowsTheFileOnDiskAndCopiesOneLine)
{
    QMdiArea area;
    area.resize(700, 700);
    const QString file = writeProject("MOTOR_1", 0, 20);
    auto *inspector = new TfInspector(&area, file);
    vextest::showActive(&area);
    EXPECT_EQ(inspector->pcMain->count(), 5) << "micro type 20 shows Extra Config";
    EXPECT_EQ(inspector->windowTitle(), file);
    vextest::saveSnapshot(inspector, "ProjectInspector");
    // The path is shortened to a narrow window and whole again maximised.
    auto *frame = qobject_cast<QMdiSubWindow *>(inspector->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->resize(200, 400);
    EXPECT_TRUE(vextest::waitUntil([&] { return inspector->stName->text() != file; }))
        << inspector->stName->text().toStdString();
    area.resize(1600, 700);
    frame->showMaximized();
    EXPECT_TRUE(vextest::waitUntil([&] { return inspector->stName->text() == file; }))
        << inspector->stName->text().toStdString();
    frame->showNormal();

    writeProject("PUMP_2");
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(dir.filePath("PUMP.PRJ"), file));
    inspector->sbtnRefresh->click();
    EXPECT_EQ(inspector->pcMain->count(), 4);
    bool found = false;
    for (int i = 0; i < inspector->lvHeader->topLevelItemCount(); ++i)
        found = found || inspector->lvHeader->topLevelItem(i)->text(1).contains("PUMP_2");
    EXPECT_TRUE(found);

    inspector->pcMain->setCurrentWidget(inspector->lvFuses);
    QTreeWidget *fuses = inspector->lvFuses;
    fuses->setCurrentItem(fuses->topLevelItem(1));
    inspector->actCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), fuses->topLevelItem(1)->text(0) + "=" + fuses->topLevelItem(1)->text(1));
    EXPECT_FALSE(QApplication::clipboard()->text().contains('\n'));
}

TEST_F(ProjectWindowsTest, CompareFilterAndClipboard)
{
    QMdiArea area;
    area.resize(800, 600);
    auto *compare = new TfCompareProjects(&area, writeProject("ALPHA"), writeProject("BETA"));
    vextest::showActive(&area);
    const int all = compare->lvProject1->topLevelItemCount();
    ASSERT_GT(all, 10);
    // On the box: the check box spans the window, its text only the start.
    QTest::mouseClick(compare->chOnlyDifferences, Qt::LeftButton, {}, QPoint(6, compare->chOnlyDifferences->height() / 2));
    EXPECT_TRUE(compare->actOnlyShowDifferences->isChecked());
    const int shown = compare->lvProject1->topLevelItemCount();
    ASSERT_GT(shown, 0);
    EXPECT_LT(shown, all);
    QTreeWidgetItem *first = compare->lvProject1->topLevelItem(0);
    EXPECT_EQ(first->foreground(2).color(), QColor(Qt::red));
    EXPECT_TRUE(first->font(2).bold());
    vextest::saveSnapshot(compare, "CompareProjects");
    compare->lvProject1->setFocus();
    QTest::keyClick(compare->lvProject1, Qt::Key_C, Qt::ControlModifier);
    const QString text = QApplication::clipboard()->text();
    EXPECT_EQ(text.count("\r\n"), shown);
    EXPECT_TRUE(text.startsWith(first->text(0) + "\t" + first->text(1) + "\t" + first->text(2) + "\r\n"));

    auto *empty = new TfCompareProjects(&area, "", "");
    ASSERT_EQ(empty->lvProject1->topLevelItemCount(), 1);
    EXPECT_EQ(empty->lvProject1->topLevelItem(0)->text(0), "No file selected");
}

// Clicking a window to the front inside the area reads its files again, as
// activating the main window does: the inspector, the comparison and the
// collection's "rebuilt since added" question.
TEST_F(ProjectWindowsTest, WindowsReadTheirFilesAgainWhenClickedToTheFront)
{
    QMdiArea area;
    area.resize(1200, 800);
    const QString alpha = writeProject("ALPHA");
    const QString beta = writeProject("BETA");
    auto *inspector = new TfInspector(&area, alpha);
    auto *compare = new TfCompareProjects(&area, alpha, beta);
    host.toOpen = {alpha};
    auto *manager = new TfZenoManager(&area, host, "");
    manager->actAddZenoProject->trigger();
    auto *other = new TfInspector(&area, beta);
    vextest::showActive(&area);
    const auto frameOf = [](QWidget *window) { return qobject_cast<QMdiSubWindow *>(window->parentWidget()); };
    for (QWidget *window : {static_cast<QWidget *>(inspector), static_cast<QWidget *>(compare),
                            static_cast<QWidget *>(manager), static_cast<QWidget *>(other)})
        frameOf(window)->resize(500, 350);
    area.tileSubWindows();
    const auto clickToFront = [&](QWidget *window) {
        QMdiSubWindow *frame = frameOf(window);
        QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() / 2, 8));
        EXPECT_TRUE(QTest::qWaitFor([&] { return area.activeSubWindow() == frame; }));
    };
    const auto headerHolds = [&](const char *text) {
        for (int i = 0; i < inspector->lvHeader->topLevelItemCount(); ++i)
            if (inspector->lvHeader->topLevelItem(i)->text(1).contains(QLatin1String(text)))
                return true;
        return false;
    };
    const auto differing = [&] {
        int rows = 0;
        for (int i = 0; i < compare->lvProject1->topLevelItemCount(); ++i)
            rows += compare->lvProject1->topLevelItem(i)->text(1) != compare->lvProject1->topLevelItem(i)->text(2);
        return rows;
    };
    clickToFront(other);
    ASSERT_TRUE(headerHolds("ALPHA"));
    ASSERT_GT(differing(), 0);
    messages.clear();

    // ALPHA.PRJ replaced by a later build of another project.
    ProjectSpec spec;
    spec.uniqueId = "GAMMA_3";
    spec.built = QDateTime(QDate(2024, 6, 1), QTime(10, 0, 0));
    vextest::writeFile(alpha + ".new", vextest::buildProject(spec));
    ASSERT_TRUE(QFile::remove(alpha));
    ASSERT_TRUE(QFile::rename(alpha + ".new", alpha));
    clickToFront(inspector);
    EXPECT_TRUE(headerHolds("GAMMA_3"));

    ASSERT_TRUE(QFile::remove(beta));
    ASSERT_TRUE(QFile::copy(alpha, beta));
    clickToFront(compare);
    EXPECT_EQ(differing(), 0);

    clickToFront(manager);
    ASSERT_FALSE(messages.messages().isEmpty());
    EXPECT_TRUE(messages.messages().first().text.contains("has been updated since added to this collection"))
        << messages.messages().first().text.toStdString();

    EXPECT_FALSE(compare->SetProjectFile(0, alpha));
    EXPECT_FALSE(compare->SetProjectFile(3, alpha));
    EXPECT_EQ(compare->State().Project(2), beta);
}

} // namespace
