#include "GuiInput.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace vextest {

namespace {

const QString kModalPoll = QStringLiteral("vextestModalPoll");

// A poll whose dialog never came (a test that checks none opens) ends with its
// test: left running it would answer a later test's dialog, and leak.
class ModalPollsEndWithTheirTest : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            qDeleteAll(app->findChildren<QTimer *>(kModalPoll, Qt::FindDirectChildrenOnly));
    }
};

const bool kModalPollsListened = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModalPollsEndWithTheirTest);
    return true;
}();

} // namespace

void showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        ADD_FAILURE() << "the window did not become active";
}

void typeInto(QWidget *control, const QString &text)
{
    // Focus given to a window that is not active yet only takes effect on
    // activation, and a later Tab would then leave no focus-out behind: on a
    // loaded machine a dialog is often typed into before it is active.
    QWidget *window = control->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            ADD_FAILURE() << "the window typed into did not become active";
    }
    control->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([control] { return control->hasFocus(); }))
        ADD_FAILURE() << "the control typed into did not take the focus";
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_Delete);
    QTest::keyClicks(control, text);
}

void tabOut(QWidget *control)
{
    QTest::keyClick(control, Qt::Key_Tab);
}

void whenModalOpens(const std::function<void(QWidget *dialog)> &answer)
{
    whenModalOpens([](QWidget *) { return true; }, answer);
}

void whenModalOpens(const std::function<bool(QWidget *dialog)> &wanted, const std::function<void(QWidget *dialog)> &answer)
{
    auto *poll = new QTimer(QApplication::instance());
    poll->setObjectName(kModalPoll);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, wanted, answer] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (dialog && wanted(dialog)) {
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        }
    });
    poll->start();
}

void whenFileDialogOpens(const QString &path)
{
    whenModalOpens([](QWidget *dialog) { return qobject_cast<QFileDialog *>(dialog) != nullptr; },
                   [path](QWidget *dialog) {
                       auto *files = static_cast<QFileDialog *>(dialog);
                       auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                       const bool taken = name && QTest::qWaitFor([&] {
                           // As typed into the focused box, where the dialog
                           // drops a file it had selected.
                           for (QAbstractItemView *view : files->findChildren<QAbstractItemView *>())
                               if (view->selectionModel())
                                   view->selectionModel()->clearSelection();
                           name->setText(path);
                           QMetaObject::invokeMethod(files, "accept");
                           return !files->isVisible();
                       });
                       if (!taken) {
                           ADD_FAILURE() << "the file dialog did not take " << path.toStdString();
                           QMetaObject::invokeMethod(files, "reject");
                       }
                   });
}

} // namespace vextest
