/*
 * Shows the start dialog over a TWelcome state and carries out the choice once the dialog has been
 * accepted. Radio buttons, their description labels and the recent-files list all lead to
 * radClick(), which stores the choice in the state; showState() then sets the radios and the OK
 * button from it. The widgets thus mirror the state and do not decide anything themselves.
 * Display() allows one dialog at a time and passes the accepted choice to a TWelcomeHost, here an
 * adapter around the main window.
 */
#include "mainprogram/tools/Welcome.h"

#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/mainwindow/MainSuite.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

// Points to the dialog on the stack of Display() and owns nothing; null means that no welcome is
// running.
TfWelcome *TfWelcome::s_current = nullptr;

namespace {

// Width in pixels that the list is laid out for; the paths are shortened to 10 less, that is 305.
constexpr int kFilesColumnWidth = 315;

// The main window as the welcome dialog reaches it.
class TMainWindowWelcome final : public TWelcomeHost {
public:
    explicit TMainWindowWelcome(TfVextron &window) : m_window(window) {}
    void NewFile(int kind) override { m_window.NewFile(kind); }
    void OpenFile(const QString &path) override { m_window.OpenFile(path); }
    void RunAction(const QString &name) override
    {
        // Finds the action by its object name anywhere below the main window. An unknown name is
        // ignored without a message.
        if (auto *action = m_window.findChild<QAction *>(name))
            action->trigger();
    }

private:
    TfVextron &m_window;
};

} // namespace

TfWelcome::TfWelcome(TWelcome &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("fWelcome"));
    setWindowTitle(QStringLiteral("Welcome to Vextools"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    using C = TWelcome::Choice;
    // Makes one radio button with its description and stores both in the members passed by
    // reference. The value is bound to the click and to the label, so the two lead to the same
    // choice.
    auto choice = [this](QRadioButton *&radio, const char *name, const QString &caption, QLabel *&label,
                         const char *labelName, const QString &text, C value) {
        radio = new QRadioButton(caption);
        radio->setObjectName(QLatin1String(name));
        // The dialog keeps one choice across both groups itself.
        radio->setAutoExclusive(false);
        // clicked is sent for user clicks but not for setChecked(), so showState() can set the
        // radios without coming back here.
        connect(radio, &QRadioButton::clicked, this, [this, value] { radClick(value); });
        label = new QLabel(text);
        label->setObjectName(QLatin1String(labelName));
        label->setWordWrap(true);
        // A QLabel has no click signal; eventFilter() watches for the mouse release and finds the
        // choice in m_labels.
        label->installEventFilter(this);
        m_labels.append({label, value});
    };
    choice(radVDS, "radVDS", QStringLiteral("&Create a new Development Project (VDS)"), labRDS, "labRDS",
           QStringLiteral("- allows you to program a Target Chip under PC control"), C::Development);
    choice(radZeno, "radZeno", QStringLiteral("Create a Standalone Programming &Project (Zeno)"), labZeno, "labZeno",
           QStringLiteral("- allows you to create a Programming Project which can be executed in Standalone Mode "
                          "(without a PC)."),
           C::Standalone);
    choice(radOpen, "radOpen", QStringLiteral("&Open an existing Vextools file"), labOpen, "labOpen",
           QStringLiteral("- select from the list below or browse your computer for an existing Vextools file"),
           C::Open);
    choice(radUpload, "radUpload", QStringLiteral("&Upload a project collection to programmer"), labUpload,
           "labUpload", QStringLiteral("- allows you to upload a ZNC file to a programmer"), C::Upload);
    choice(radDetect, "radDetect", QStringLiteral("&Detect attached programmer(s)"), labDetect, "labDetect",
           QStringLiteral("- searches and displays the setup information of attached programmers"), C::Detect);

    // The left margin of 20 pixels sets the description in below its radio button.
    auto indented = [](QVBoxLayout *layout, QRadioButton *radio, QLabel *label) {
        layout->addWidget(radio);
        label->setContentsMargins(20, 0, 0, 4);
        layout->addWidget(label);
    };
    // The widgets are made without a parent; the layouts they are added to give them one, and with
    // it their owner.
    grNew = new QGroupBox(QStringLiteral(" Create a New Vextools Project"));
    grNew->setObjectName(QStringLiteral("grNew"));
    auto *newLayout = new QVBoxLayout(grNew);
    indented(newLayout, radVDS, labRDS);
    indented(newLayout, radZeno, labZeno);

    lvMRU = new QTreeWidget;
    lvMRU->setObjectName(QStringLiteral("lvMRU"));
    lvMRU->setColumnCount(1);
    lvMRU->setHeaderLabels({QStringLiteral("Files")});
    lvMRU->setHeaderHidden(true);
    lvMRU->setRootIsDecorated(false);
    lvMRU->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvMRU->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvMRU->setMinimumWidth(kFilesColumnWidth + 20);
    // Watched for focus, so that entering the list also picks the Open choice.
    lvMRU->installEventFilter(this);
    grOpen = new QGroupBox;
    grOpen->setObjectName(QStringLiteral("grOpen"));
    auto *openLayout = new QVBoxLayout(grOpen);
    indented(openLayout, radOpen, labOpen);
    openLayout->addWidget(lvMRU);
    indented(openLayout, radUpload, labUpload);
    indented(openLayout, radDetect, labDetect);

    btnOK = new QPushButton(QStringLiteral("&OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grNew);
    layout->addWidget(grOpen, 1);
    layout->addLayout(buttons);

    // Long paths give way to "..." in the list; the tip and the file opened stay whole.
    const QStringList rows = m_state.Rows();
    const QFontMetrics metrics(lvMRU->font());
    // The items are added in the order of Rows(), because the item's index is later used as the
    // row number of the state. Sorting the list would break this link.
    for (int row = 0; row < rows.size(); ++row) {
        // Row 0 is shown as it is; from row 1 on the text is treated as a path and cut to fit,
        // measured in the list's own font.
        const QString shown =
            row == 0 ? rows[row]
                     : TWelcome::ShortenPath(rows[row], kFilesColumnWidth - 10,
                                             [&metrics](const QString &text) { return metrics.horizontalAdvance(text); });
        auto *item = new QTreeWidgetItem(lvMRU, {shown});
        item->setToolTip(0, m_state.RowTip(row));
    }
    connect(lvMRU, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem *> selected = lvMRU->selectedItems();
        // No selection is passed on as -1. Otherwise the item's position is the row: the third
        // item gives 2.
        m_state.SelectRow(selected.isEmpty() ? -1 : lvMRU->indexOfTopLevelItem(selected.first()));
        // OK follows the selection directly here; after a change of choice showState() sets it
        // again from the state.
        btnOK->setEnabled(!selected.isEmpty());
    });
    // A double click acts like OK, but only when OK is enabled, so it cannot get past a choice
    // that is not complete.
    connect(lvMRU, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (btnOK->isEnabled())
            btnOK->click();
    });
    // Brings the radios and OK in line with the state's initial choice, before the user has
    // touched anything.
    showState();
}

QRadioButton *TfWelcome::radioOf(TWelcome::Choice choice) const
{
    switch (choice) {
    case TWelcome::Choice::Development:
        return radVDS;
    case TWelcome::Choice::Standalone:
        return radZeno;
    case TWelcome::Choice::Open:
        return radOpen;
    case TWelcome::Choice::Upload:
        return radUpload;
    case TWelcome::Choice::Detect:
        return radDetect;
    }
    // Reached only for a value outside the enumeration; it gives the function a valid button to
    // return in that case too.
    return radVDS;
}

void TfWelcome::radClick(TWelcome::Choice choice)
{
    // The state changes first, since showState() reads the choice back from it.
    m_state.Choose(choice);
    showState();
}

void TfWelcome::showState()
{
    // Sets all five, as auto-exclusion is off. A click on the radio already chosen would uncheck
    // it, and this loop checks it again.
    for (QRadioButton *radio : {radVDS, radZeno, radOpen, radUpload, radDetect})
        radio->setChecked(radio == radioOf(m_state.Chosen()));
    btnOK->setEnabled(m_state.OkEnabled());
}

bool TfWelcome::eventFilter(QObject *watched, QEvent *event)
{
    // Covers focus by mouse and by keyboard alike. The event is not consumed, so the list still
    // handles it as usual.
    if (watched == lvMRU && event->type() == QEvent::FocusIn)
        radClick(TWelcome::Choice::Open);
    if (event->type() == QEvent::MouseButtonRelease)
        for (const auto &[label, choice] : m_labels)
            if (watched == label) {
                // The radio belonging to the label gets the focus too, as if it had been clicked
                // itself.
                radioOf(choice)->setFocus();
                radClick(choice);
            }
    return QDialog::eventFilter(watched, event);
}

void TfWelcome::Display(TWelcomeHost &host, const QStringList &recentFiles, QWidget *parent)
{
    // A second request while a welcome is running is dropped, not queued.
    if (s_current)
        return;
    // Declared before the dialog, which keeps a reference to it, and still needed after exec() for
    // the chosen action.
    TWelcome state(recentFiles);
    TfWelcome dialog(state, parent);
    s_current = &dialog;
    // The dialog stays the one welcome until the choice is done: the
    // main window's welcome timer may fire while it runs.
    const auto done = qScopeGuard([] { s_current = nullptr; });
    const bool ok = dialog.exec() == QDialog::Accepted;
    dialog.hide();
    // Cancel, Esc and the close button end in a rejected result, and then the host is not called
    // at all.
    if (ok)
        state.Act(host);
}

void RegisterWelcomeWindow()
{
    TToolWindows::Register(QStringLiteral("actWelcome"), [](TMainWindowHost &host, QWidget *parent) {
        // The cast gives null for a missing parent or a window of another class, and then no
        // dialog opens. The adapter may live on the stack, because Display() returns only after
        // the choice has been carried out.
        if (auto *window = qobject_cast<TfVextron *>(parent)) {
            TMainWindowWelcome welcome(*window);
            TfWelcome::Display(welcome, host.State().MRUList, parent);
        }
    });
}
