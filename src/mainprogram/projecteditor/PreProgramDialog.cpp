/*
 * Shows the editor's pre-programming page in a modal dialog by moving the real page there, not a
 * copy. A scope object takes the tab out of the editor and puts it back when it is destroyed, so
 * edits made in the dialog act on the same widgets and entries. The dialog itself only supplies an
 * empty tab widget and a Close button.
 */
#include "mainprogram/projecteditor/PreProgramDialog.h"

#include "mainprogram/projecteditor/ZenoFrameForm.h"
#include "components/widgets/CBPageControlEx.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The editor's page, lent to the dialog until this goes out of scope.
class TLentPage
{
public:
    TLentPage(TfZenoFrame &editor, QTabWidget &to) : m_editor(editor), m_page(editor.Page(ectl::tsPreProg))
    {
        // Position, caption and visibility must be read before removeTab, which drops them. The
        // page itself survives, since removeTab does not delete it.
        m_index = editor.pcWiz->indexOf(m_page);
        m_caption = editor.pcWiz->tabText(m_index);
        m_visible = editor.pcWiz->isTabVisible(m_index);
        editor.pcWiz->removeTab(m_index);
        to.addTab(m_page, m_caption);
        m_page->show();
    }
    ~TLentPage()
    {
        // The old index is still right only if the editor's tabs were not changed meanwhile. The
        // final Refresh brings the editor's view up to date with what was edited in the dialog.
        m_editor.pcWiz->insertTab(m_index, m_page, m_caption);
        m_editor.pcWiz->setTabVisible(m_index, m_visible);
        m_editor.Refresh();
    }
    TLentPage(const TLentPage &) = delete;
    TLentPage &operator=(const TLentPage &) = delete;

private:
    TfZenoFrame &m_editor;
    QWidget *m_page;
    int m_index = -1;
    QString m_caption;
    bool m_visible = true;
};

} // namespace

TfStateMachine *TfStateMachine::s_current = nullptr;

bool TfStateMachine::Display(TfZenoFrame &editor)
{
    TfStateMachine dialog(editor.window());
    // The loan is declared after the dialog and so ends first. In the opposite order the dialog
    // would delete the page together with its tab widget.
    const TLentPage page(editor, *dialog.pc);
    // The pointer refers to a local object, so it is set only around exec and cleared before the
    // dialog goes.
    s_current = &dialog;
    const bool closed = dialog.exec() == QDialog::Accepted;
    s_current = nullptr;
    return closed;
}

TfStateMachine::TfStateMachine(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fStateMachine"));
    setWindowTitle(QStringLiteral("Pre-Program State Machine"));
    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pc, 1);
    layout->addLayout(buttons);
}

TfStateMachine::~TfStateMachine() = default;

void TfStateMachine::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Escape with reject, and Display would then return false. Escape with a
    // modifier still goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
