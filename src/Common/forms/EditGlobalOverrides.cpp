/*
 * Edits the programmer-wide settings of one channel in a modal dialog. Display owns the sequence:
 * it loads the state through the engine, builds the form from it, and after Save copies the
 * controls back and writes the state out. The form holds a reference to Display's state, not a
 * copy, so the state must outlive it. s_current points to the form while it exists.
 */
#include "Common/forms/EditGlobalOverrides.h"

#include "Common/forms/ReportColumns.h"

#include "Common/engine/ZenoScript.h"
#include "Common/forms/QorMessageDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfEditGlobalOverrides::TfEditGlobalOverrides(TEditGlobalOverrides &state, QWidget *parent)
    : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("fEditGlobalOverrides"));
    setWindowTitle(QStringLiteral("Global Programmer Settings"));
    auto *layout = new QVBoxLayout(this);
    labTop = new QLabel(QStringLiteral("The 'Global programmer settings' below will override any individual settings "
                                       "stored in the standalone projects"));
    labTop->setWordWrap(true);
    // The rows' values in one column: the address's value follows its tab
    // with a blank, which would stand it off the port's and the rate's.
    labInfo = new QLabel(QString(state.Info).replace(QStringLiteral("\t "), QStringLiteral("\t")));
    LineUpReportColumns(*labInfo);
    labNote = new QLabel(state.Note);
    labNote->setObjectName(QStringLiteral("labNote"));
    labNote->setWordWrap(true);
    labNote->setStyleSheet(QStringLiteral("color: maroon"));
    // Without a note the label is hidden, so it takes no room in the layout.
    labNote->setVisible(!state.Note.isEmpty());
    labProgMode = new QLabel(QStringLiteral("&Programmer control  method (in standalone mode):"));
    cbProgMode = new QComboBox;
    cbProgMode->setObjectName(QStringLiteral("cbProgMode"));
    for (const TEditGlobalOverrides::Mode &mode : TEditGlobalOverrides::Modes())
        cbProgMode->addItem(QString::fromLatin1(mode.text), mode.value);
    // The rows were added in the order of Modes(), so ModeIndex is a position in that table and
    // not the mode's value, which sits in the item data. storeControls reads the position back in
    // the same way.
    cbProgMode->setCurrentIndex(state.ModeIndex);
    labProgMode->setBuddy(cbProgMode);
    // Makes a check box in its loaded state; its parent is set later, when the layout takes it in.
    const auto check = [](const char *name, const char *caption, const char *hint, bool on) {
        auto *box = new QCheckBox(QString::fromLatin1(caption));
        box->setObjectName(QString::fromLatin1(name));
        box->setToolTip(QString::fromLatin1(hint));
        box->setChecked(on);
        return box;
    };
    chSkip = check("chSkip", "Skip Standalone Project - Project Image CRC check",
                   "Check this box so that the programmer will skip the image CRC check, otherwise the programmer "
                   "will run a image CRC check every time the project is run.",
                   state.Skip);
    chLock = check("chLock", "Lock programmer keypad after initial standalone project selection",
                   "Check this box so that the programmer keypad is locked after initial project selection, "
                   "otherwise the keypad is always unlocked",
                   state.Lock);
    chDisableAll = check("chDisableAll", "Disable all programmer 'Status LED' updates",
                         "Enable this option to stop the programmer from displaying the PASS / BUSY FAIL "
                         "information via the programmer 'Status LEDs'",
                         state.DisableAll);
    chDisableAllTargetSense = check("chDisableAllTargetSense",
                                    "Disable all standalone 'Target Sense / Autostart' projects",
                                    "Enable this option to disable any standalone projects which are locally enabled "
                                    "for 'Target Sense / Autostart'",
                                    state.DisableAllTargetSense);
    auto *buttons = new QDialogButtonBox;
    btnOK = buttons->addButton(QStringLiteral("&Save"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The list order is the order from top to bottom. Adding to the layout also makes this dialog
    // the owner of the widgets.
    for (QWidget *widget : std::initializer_list<QWidget *>{labTop, labInfo, labNote, labProgMode, cbProgMode, chSkip,
                                                            chLock, chDisableAll, chDisableAllTargetSense})
        layout->addWidget(widget);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The width is measured once the other rows are in place and then fixed, so the wrapped text
    // has a definite width to break at.
    labTop->setFixedWidth(sizeHint().width());
}

TfEditGlobalOverrides::~TfEditGlobalOverrides()
{
    // The pointer is cleared only if it still refers to this form, so destroying an older form
    // cannot wipe out a newer one's entry.
    if (s_current == this)
        s_current = nullptr;
}

void TfEditGlobalOverrides::storeControls()
{
    // Writes into the state given to the constructor. Until this runs, changes live in the
    // controls alone, which is why Cancel leaves the state as loaded.
    m_state.ModeIndex = cbProgMode->currentIndex();
    m_state.Skip = chSkip->isChecked();
    m_state.Lock = chLock->isChecked();
    m_state.DisableAll = chDisableAll->isChecked();
    m_state.DisableAllTargetSense = chDisableAllTargetSense->isChecked();
}

void TfEditGlobalOverrides::Display(int channel, TZenoScript &engine, QWidget *parent)
{
    // Declared before the form, so it is destroyed after it and the form's reference stays valid
    // throughout.
    TEditGlobalOverrides state;
    QString error;
    // Loading comes first because the constructor fills the controls from the state. On failure
    // the error is shown and the dialog never opens.
    if (!state.Load(engine, channel, error)) {
        QorMessageDlg(error, mtError, {mbOK});
        return;
    }
    TfEditGlobalOverrides form(state, parent);
    s_current = &form;
    if (form.exec() != QDialog::Accepted)
        return;
    // Must come before Save, which would otherwise write the loaded values back unchanged.
    form.storeControls();
    QString message;
    const bool saved = state.Save(engine, channel, message);
    // Save supplies the text for success and failure alike; its result picks the kind of box.
    QorMessageDlg(message, saved ? mtInformation : mtError, {mbOK});
}
