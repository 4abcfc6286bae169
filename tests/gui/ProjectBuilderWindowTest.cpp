// The Project Builder's window in Vextools' maximised main window, on each
// screen of tests/gui/screens: File > New > Project Source opens the wizard
// in a window of its own size and leaves the main window as it was.
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/Documents.h"
#include "mainprogram/mainwindow/MainSuite.h"
#include "mainprogram/mainwindow/NewItem.h"
#include "mainprogram/settings/Setup.h"
#include "mainprogram/tools/ZenoConfig.h"
#include "platform/Notifier.h"
#include "support/TestSupport.h"

#include "GuiInput.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

TEST(ProjectBuilderWindowTest, ANewProjectSourceSizesItsOwnWindowNotTheMaximisedMainWindow)
{
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    TDocumentWindows::Clear();
    RegisterProjectBuilderWindows();
    TfVextron window(QStringList{"/AUTORUN"});
    TfSetup setup(window.State(), nullptr);
    window.SetSetupDialog(&setup);
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(vextest::waitUntil([&window] { return window.isMaximized(); }));
    const QRect maximised = window.geometry();
    const int minimumHeight = window.minimumHeight();

    vextest::whenModalOpens([](QWidget *dialog) { return qobject_cast<TfNewItem *>(dialog) != nullptr; },
                            [](QWidget *dialog) {
        auto &items = *static_cast<TfNewItem *>(dialog);
        const QList<QListWidgetItem *> found = items.lvTypes->findItems(QStringLiteral("Project Source"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        items.lvTypes->setCurrentItem(found.first());
        QTest::mouseClick(items.btnOK, Qt::LeftButton);
    });
    window.actNew->trigger();
    auto *builder = qobject_cast<TfZenoConfig *>(window.Documents().Active());
    ASSERT_NE(builder, nullptr);
    QCoreApplication::processEvents();

    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.geometry(), maximised);
    EXPECT_EQ(window.minimumHeight(), minimumHeight) << "the main window keeps its own minimum";
    auto *document = qobject_cast<QMdiSubWindow *>(builder->parentWidget());
    ASSERT_NE(document, nullptr);
    EXPECT_GE(document->minimumHeight(), 450) << "the wizard's window is tall enough for its pages";
    messages.queueAnswer(mrNo);
    window.mdiArea->closeAllSubWindows();
    TDocumentWindows::Clear();
}

} // namespace
