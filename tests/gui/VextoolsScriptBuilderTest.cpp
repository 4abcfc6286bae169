// The script builder in Vextools' own window: what is typed into a page and
// not yet left is what the toolbar's Save and Compile, the File menu's Close
// and a change of page store, as a user reaches them.
#include "Common/UtilsVCL.h"
#include "Common/database/DataModule.h"
#include "Common/devices/DeviceList.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/mainwindow/ActionRouting.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/Documents.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/scriptbuilder/ScriptBuilderForm.h"
#include "mainprogram/settings/Setup.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "platform/VXInifiles.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

class VextoolsScriptBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
        TDocumentWindows::Clear();
        RegisterScriptBuilderWindows();
        window = std::make_unique<TfVextron>(QStringList{"/AUTORUN"});
        setup = std::make_unique<TfSetup>(window->State(), nullptr);
        window->SetSetupDialog(setup.get());
        window->SetDataModule(&dm);
        window->State().DataFolder = dir.filePath("data/");
        QDir().mkpath(window->State().DataFolder);
        const QString shipped = QDir::cleanPath(vextest::fixturePath(QStringLiteral("../../data/Lib")));
        QDir().mkpath(dir.filePath("lib"));
        QFile::copy(shipped + "/ATmega328P.xml", dir.filePath("lib/ATmega328P.xml"));
        window->State().DeviceLibrary = std::make_unique<TDeviceList>(nullptr, dir.filePath("lib"), true);
        window->State().DeviceLibrary->LoadDevices(false);
        window->Documents().ScreenWidth = 1280;
        vextest::showActive(window.get());
        messages.clear();
    }
    void TearDown() override
    {
        window->mdiArea->closeAllSubWindows();
        TDocumentWindows::Clear();
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    // A builder on a base project, with the console task ticked.
    TfScriptBuilder *openBuilder()
    {
        vextest::writeFile(path("Board.ZENO"), "[Project Header]\r\nFile Name=Board\r\nUnique Id Hint=Board_1\r\n"
                                               "Target Prog=Zeno\r\nProject Type=Zeno\r\n[Target]\r\n"
                                               "Device Name=ATmega328P\r\n[Config Structure]\r\n"
                                               "Detect Traget Connect=1\r\nDetect Traget Disconnect=1\r\n");
        vextest::writeFile(path("Line.VSW"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n[DB]\r\nDB Version Id=12\r\n"
                                             "[tsCustomExe]\r\nEnable=1\r\n[Custom Console]\r\nEnable=1\r\n"
                                             "Error Message=old text\r\n");
        return qobject_cast<TfScriptBuilder *>(window->OpenFile(path("Line.VSW")));
    }
    // Clicks into the edit, selects its text and types over it, leaving the focus there.
    static void typeOver(QLineEdit *edit, const QString &text)
    {
        // A closed report box gives the main window back its activation.
        vextest::showActive(edit->window());
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        ASSERT_TRUE(edit->hasFocus());
    }
    QLineEdit *edit(TfScriptBuilder *builder, TBuilderControl page, TBuilderControl name)
    {
        builder->ShowPage(page);
        return builder->findChild<QLineEdit *>(name);
    }
    QWidget *toolbarButton(QToolBar *bar, QAction *action) const
    {
        window->Router().Update();
        return bar->widgetForAction(action);
    }

    QTemporaryDir dir;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    Tdm dm;
    std::unique_ptr<TfVextron> window;
    std::unique_ptr<TfSetup> setup;
};

TEST_F(VextoolsScriptBuilderTest, TypedTextIsStoredByTheToolbarMenuAndPageChange)
{
    TfScriptBuilder *builder = openBuilder();
    ASSERT_NE(builder, nullptr);

    // The toolbar's Save takes no focus: the text still being typed is saved.
    QLineEdit *error = edit(builder, sbctl::tsCustomExe, sbctl::edCustomErrorMessage);
    ASSERT_NE(error, nullptr);
    typeOver(error, "Tester failed");
    QTest::mouseClick(toolbarButton(window->dxMainToolbar, window->actSave), Qt::LeftButton);
    EXPECT_EQ(TVXIniFile(path("Line.VSW")).ReadString("Custom Console", "Error Message", ""), "Tester failed");
    EXPECT_EQ(error->text(), "Tester failed") << "the edit kept what was typed";

    // The toolbar's Compile: the script gets the title being typed.
    QLineEdit *title = edit(builder, sbctl::tsBase, sbctl::edTitle);
    ASSERT_NE(title, nullptr);
    typeOver(title, "Board line");
    vextest::whenModalOpens([](QWidget *report) { report->close(); });
    QTest::mouseClick(toolbarButton(window->dxProjectToolbar, window->Router().Action(TProjectCommand::Compile)),
                      Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(path("Line.VSF"))) << [&] {
        QStringList texts;
        for (const auto &m : messages.messages())
            texts << m.text;
        return texts.join("\n--\n").toStdString();
    }();
    QStringList lines = ScriptFileLines(vextest::readAll(path("Line.VSF")));
    EncodeDecode(lines);
    EXPECT_TRUE(lines.contains("ScriptTitle Board line"));
    EXPECT_TRUE(lines.contains("RunEXE ##Tester failed#10#SHOW#")) << lines.join("\n").toStdString();

    // Another page, reached by its tab, keeps what was typed on the one left.
    typeOver(error = edit(builder, sbctl::tsCustomExe, sbctl::edCustomErrorMessage), "Tester failed twice");
    QTabBar *tabs = builder->pcWiz->tabBar();
    const int base = builder->pcWiz->indexOf(builder->pcWiz->findChild<QWidget *>(sbctl::tsBase));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(base).center());
    ASSERT_EQ(builder->pcWiz->currentIndex(), base);
    EXPECT_EQ(TVXIniFile(path("Line.VS~")).ReadString("Custom Console", "Error Message", ""), "Tester failed twice");

    // File > Close asks about the typed text and saves it on Yes.
    typeOver(edit(builder, sbctl::tsCustomExe, sbctl::edCustomErrorMessage), "Tester failed at close");
    messages.queueAnswer(mrYes);
    window->actClose->trigger();
    EXPECT_TRUE(vextest::waitUntil([&] { return !window->Documents().HasWindows(); }));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(TVXIniFile(path("Line.VSW")).ReadString("Custom Console", "Error Message", ""), "Tester failed at close");
}

} // namespace
