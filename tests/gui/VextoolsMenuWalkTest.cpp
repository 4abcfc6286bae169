// Every command of Vextools' menus and toolbars, with the windows the program
// registers: none of them says it is not built yet.
#include "Common/database/DataModule.h"
#include "Common/project/EditorPages.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/program/VextoolsWindows.h"
#include "mainprogram/projecteditor/EditorPageRegistry.h"
#include "mainprogram/settings/Setup.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"

#include "GuiInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

namespace {

// The commands of the menus, their submenus and the toolbars, each once.
QList<QAction *> commandsOf(const TfVextron &window)
{
    QList<QAction *> commands;
    std::function<void(const QList<QAction *> &)> add = [&](const QList<QAction *> &actions) {
        for (QAction *action : actions) {
            if (action->menu())
                add(action->menu()->actions());
            else if (!action->isSeparator() && !commands.contains(action))
                commands << action;
        }
    };
    add(window.menuBar()->actions());
    for (const QToolBar *bar : window.findChildren<QToolBar *>())
        add(bar->actions());
    return commands;
}

TEST(VextoolsMenuWalk, NoCommandIsLeftUnbuilt)
{
    QDir(platform::registryRootFolder(platform::RegistryRoot::CurrentUser)).removeRecursively();
    RegisterVextoolsWindows();
    platform::TestNotifier notifier;
    platform::ScopedNotifier scope(notifier);
    Tdm dm;
    TfVextron window({"/AUTORUN"});
    window.SetDataModule(&dm);
    TfSetup setup(window.State(), &dm, &window);
    window.SetSetupDialog(&setup);
    vextest::showActive(&window);

    // Commands that leave this program: another program, the network, the end.
    const QStringList leaving = {"actRunVexupload", "actRunDownloadWizard", "actCheckUpdates",
                                 "actHomePage",     "actVextronDownload",   "actExit"};
    // Each dialog a command opens is closed as soon as it shows.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start();

    int walked = 0;
    for (QAction *command : commandsOf(window)) {
        if (!command->isEnabled() || leaving.contains(command->objectName()))
            continue;
        SCOPED_TRACE(command->text().toStdString());
        notifier.clear();
        command->trigger();
        QCoreApplication::processEvents();
        for (const auto &message : notifier.messages())
            EXPECT_FALSE(message.text.contains("not built yet")) << message.text.toStdString();
        window.mdiArea->closeAllSubWindows();
        ++walked;
    }
    EXPECT_GT(walked, 25);
}

// The registries' "not built yet" fallbacks are guards only: every kind of
// document has its window and every page of the project editor its page.
TEST(VextoolsMenuWalk, EveryDocumentKindAndEditorPageHasItsWindow)
{
    RegisterVextoolsWindows();
    using namespace DocumentKinds;
    for (const int kind : {Collection, ProjectSource, Script, ScriptBuilder, Text, Development, CompiledProject,
                           DataFile, ElfFile, ScriptWizard, CompareProjects})
        EXPECT_TRUE(TDocumentWindows::IsRegistered(kind)) << Caption(kind).toStdString();
    // The tasks, header and build pages are the editor frame's own.
    for (const TEditorPage &page : EditorPages())
        if (page.Name != ectl::tsOptions && page.Name != ectl::tsHeader && page.Name != ectl::tsLast) {
            EXPECT_TRUE(TEditorPageRegistry::instance().Has(page.Name)) << page.Name.Name;
        }
}

} // namespace
