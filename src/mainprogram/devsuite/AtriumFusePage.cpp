/*
 * Builds the fuse page or the lock bits page of the suite, chosen by one flag, around an editor
 * for the fuse frame that the state currently offers. The state's changed signal drives Refresh,
 * which first swaps the editor if the frame is a different one and then sets the buttons from the
 * control table. In the other direction, the PC fuse buttons, the copy button and the editor's
 * signals call the state directly. The frames belong to the state's side; the page owns only the
 * widgets that show them.
 */
#include "mainprogram/devsuite/AtriumFusePage.h"

#include "Common/devsuite/Atrium.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "mainprogram/fuses/FuseFrame.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Makes a button without a parent; it gets one when its layout is installed in a widget, so each
// button made here must be added to a layout.
QPushButton *button(const QString &caption, const QString &name, const QString &hint)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    b->setToolTip(hint);
    return b;
}

// These hints are the starting texts for both kinds of page. Refresh replaces one only when the
// control table has a hint of its own.
const QString kReadHint = QStringLiteral("Read the Fuse values from the Target Device and display them in the \u2018Target Fuse State\u2019 column");
const QString kWriteHint = QStringLiteral("Program/Verify the Fuse values in the \u2018PC Fuse State\u2019 column into the Target Device.");
const QString kVerifyHint = QStringLiteral("Verify the Fuse values in the \u2018PC Fuse State\u2019 column against the Fuse values read "
                                           "back from the Target Device.");
const QString kCopyHint = QStringLiteral(" Copy the Fuse values from the \u2018Target Fuse State\u2019 column into the \u2018PC Fuse "
                                         "State Column\u2019");
const QString kDefaultHint = QStringLiteral("Sets the Fuse values in the \u2018PC Fuse State\u2019 column to the default library values "
                                            "i.e. values for a virgin unprogrammed chip");
const QString kImportHint = QStringLiteral("Import Fuse values from a Fuse File (*.vff). Imported fuses will be imported into the "
                                           "\u2018PC Fuse State\u2019 column.");
const QString kHexHint = QStringLiteral("Enter the Hex Values of the fuses - these values will be converted to Boolean Fuses");
const QString kExportHint = QStringLiteral("Export Fuse values to a Fuse File (*.vff) from the \u2018PC Fuse State\u2019 column");

} // namespace

// The page passed in must already have a layout, since this widget adds itself to it at the end.
// The lock flag is fixed for the object's life and selects names, handlers and the frame shown.
TfAtriumFusePage::TfAtriumFusePage(TAtrium &state, bool lock, QWidget *page)
    : QWidget(page), m_state(state), m_lock(lock), m_panel(new QWidget)
{
    // The prefix serves only the names that follow one pattern, such as btnLockImport and
    // btnFuseImport. The others differ between the two pages and are written out; they must match
    // the control table's keys, as Refresh looks the buttons up by them.
    const QString prefix = lock ? QStringLiteral("Lock") : QStringLiteral("Fuse");
    btnRead = button(QStringLiteral(" &Read"), lock ? QStringLiteral("btnReadLockBytes") : QStringLiteral("btnReadFuseBytes"), kReadHint);
    btnWrite = button(QStringLiteral(" &Write"), lock ? QStringLiteral("btnWriteLockBytes") : QStringLiteral("btnWriteFuseBytes"), kWriteHint);
    btnVerify = button(QStringLiteral(" &Verify"), lock ? QStringLiteral("btnLockVerify") : QStringLiteral("btnFuseVerify"), kVerifyHint);
    btnErase = button(QStringLiteral("  Er&ase"), lock ? QStringLiteral("btnSecurityErase") : QStringLiteral("btnFuseErase"), QString());
    btnCopy = button(QStringLiteral("<< &Copy "), lock ? QStringLiteral("btnSecurityCopy") : QStringLiteral("btnFuseCopy"), kCopyHint);
    btnDefault = button(QStringLiteral("&Set Default"), QStringLiteral("btn%1Default").arg(prefix), kDefaultHint);
    btnImport = button(QStringLiteral("&Import..."), QStringLiteral("btn%1Import").arg(prefix), kImportHint);
    btnEditHex = button(QStringLiteral("Enter &Hex..."), lock ? QStringLiteral("btnEditValue") : QStringLiteral("btnEditFuses"), kHexHint);
    btnExport = button(QStringLiteral("&Export..."), QStringLiteral("btn%1Export").arg(prefix), kExportHint);

    if (lock) {
        connect(btnCopy, &QPushButton::clicked, this, [this] { m_state.btnSecurityCopyClick(); });
        connect(btnDefault, &QPushButton::clicked, this, [this] { m_state.btnLockDefaultClick(); });
        connect(btnImport, &QPushButton::clicked, this, [this] { m_state.btnLockImportClick(); });
        connect(btnEditHex, &QPushButton::clicked, this, [this] { m_state.btnEditValueClick(); });
        connect(btnExport, &QPushButton::clicked, this, [this] { m_state.btnLockExportClick(); });
    } else {
        connect(btnCopy, &QPushButton::clicked, this, [this] { m_state.btnFuseCopyClick(); });
        connect(btnDefault, &QPushButton::clicked, this, [this] { m_state.btnFuseDefaultClick(); });
        connect(btnImport, &QPushButton::clicked, this, [this] { m_state.btnFuseImportClick(); });
        connect(btnEditHex, &QPushButton::clicked, this, [this] { m_state.btnEditFusesClick(); });
        connect(btnExport, &QPushButton::clicked, this, [this] { m_state.btnFuseExportClick(); });
    }

    auto *target = new QGroupBox(QStringLiteral("Target Fuses:"));
    auto *targetLayout = new QHBoxLayout(target);
    for (QPushButton *b : {btnRead, btnWrite, btnVerify, btnErase})
        targetLayout->addWidget(b);
    auto *pc = new QGroupBox(QStringLiteral("PC Fuses:"));
    auto *pcLayout = new QHBoxLayout(pc);
    for (QPushButton *b : {btnDefault, btnImport, btnEditHex, btnExport})
        pcLayout->addWidget(b);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(target);
    buttons->addWidget(btnCopy);
    buttons->addWidget(pc);
    buttons->addStretch();
    m_panel->setObjectName(lock ? QStringLiteral("panSecurity") : QStringLiteral("panFuses"));
    // The panel starts with an empty layout, which showEditor needs when it adds an editor.
    new QVBoxLayout(m_panel);
    m_panel->layout()->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel, 1);
    layout->addLayout(buttons);
    page->layout()->addWidget(this);

    connect(&state, &TAtrium::changed, this, &TfAtriumFusePage::Refresh);
    // Fills the page at once, without waiting for the state's next change.
    Refresh();
}

// Either result may be null: the lock page has no frame without a project frame, and the fuse page
// passes on whatever the state hosts. showEditor then leaves the panel empty.
TFuseFrame *TfAtriumFusePage::shownFuses() const
{
    if (m_lock)
        return m_state.ProjectFrame ? m_state.ProjectFrame->fFuseLockBytes : nullptr;
    return m_state.HostedFuseFrame;
}

void TfAtriumFusePage::showEditor()
{
    TFuseFrame *fuses = shownFuses();
    // Refresh runs at each change of the state, so an unchanged frame must return here. Rebuilding
    // the editor each time would lose its current row, and could delete it while one of its own
    // signals is still being handled.
    if (fuses == m_editorFuses)
        return;
    // Deleting the editor takes it out of the panel's layout and drops the connections made from
    // its widgets. Both members are set before the null test, so that a vanished frame leaves no
    // stale pointer behind.
    delete m_editor;
    m_editor = nullptr;
    m_editorFuses = fuses;
    if (!fuses)
        return;
    m_editor = new TfFuseFrame(*fuses, m_panel);
    m_panel->layout()->addWidget(m_editor);
    // After the editor's own handlers: the page follows the editor.
    connect(m_editor->lv, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The tree reports a null item when no row is current any more, for example after it is
        // cleared. Otherwise the state gets the row number counted from 0, so the third fuse is
        // passed as 2.
        if (item)
            m_state.FuseSelected(m_lock, m_editor->lv->indexOfTopLevelItem(item));
    });
    connect(m_editor->chProgram, &QCheckBox::clicked, this, [this] { m_state.ProgActionChange(); });
    // The editor's action and imported values change which buttons apply.
    connect(fuses, &TFuseFrame::OnProgramOptionsChange, &m_state, &TAtrium::ProgActionChange, Qt::UniqueConnection);
    // These two connections run from the frame to the state, so they survive the deletion of the
    // editor. If the page shows frame A, then B, then A again, the unique flag keeps A from being
    // connected twice and ProgActionChange from running twice per signal. It works because the
    // slot is a member function; Qt can't compare lambdas.
    connect(fuses, &TFuseFrame::OnFuseFileChange, &m_state, &TAtrium::ProgActionChange, Qt::UniqueConnection);
}

// Brings the editor in line with the state's frame before the buttons. Only the enabled state and
// a non-empty hint are taken from the table; its Visible and Caption values are not applied on
// this page.
void TfAtriumFusePage::Refresh()
{
    showEditor();
    for (QPushButton *b : {btnRead, btnWrite, btnVerify, btnErase, btnCopy, btnDefault, btnImport, btnEditHex, btnExport}) {
        const TAtriumControl &control = m_state.Controls.Of(b->objectName());
        b->setEnabled(control.Enabled);
        if (!control.Hint.isEmpty())
            b->setToolTip(control.Hint);
    }
}
