/*
 * Shows a modal window in which the operator picks a collection file and then a project inside it.
 * The widgets hold no data of their own: button clicks change m_state, its changed signal calls
 * refresh(), and refresh() copies the state back into the edits and button states. Display() runs
 * the window and writes to the caller's request only after OK. The Browse path goes through
 * BrowseForFile(), the Select path through TfSelectProject, which needs the collection chosen
 * before it.
 */
#include "Common/forms/PromptFileCollectionDialog.h"

#include "Common/forms/SelectProject.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *readOnlyEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

// The request is left untouched on cancel or when either value is empty, so a caller may keep
// using its old contents after false. Both values are read from the state, not from the edits,
// because the collection edit shows only a file name.
bool TfPromptFileCoillectionDialog::Display(TCollectionRequest &request)
{
    TfPromptFileCoillectionDialog form(request, PromptOwner());
    if (form.Run() != mrOk || form.State().Collection().isEmpty() || form.State().Project().isEmpty())
        return false;
    request.collection = form.State().Collection();
    request.project = form.State().Project();
    return true;
}

// The labels and m_state both copy from request, and nothing writes back to it here; that is left
// to Display(). Every widget gets this form as parent, which deletes them with it.
TfPromptFileCoillectionDialog::TfPromptFileCoillectionDialog(const TCollectionRequest &request, QWidget *parent)
    : TPromptForm(QStringLiteral("fPromptFileCoillectionDialog"), parent),
      labDesc(new QLabel(TPromptFileCoillectionDialog::kDescription, this)),
      labSelectedCollection(new QLabel(request.collectionLabel, this)),
      edProjectCollection(readOnlyEdit(QStringLiteral("edProjectCollection"), this)),
      btnBrowse(new QPushButton(QStringLiteral("&Browse..."), this)),
      labProjectName(new QLabel(request.projectLabel, this)), edProject(readOnlyEdit(QStringLiteral("edProject"), this)),
      btnSelectProject(new QPushButton(QStringLiteral("&Select..."), this)),
      labScriptName(new QLabel(QStringLiteral("Script File Name"), this)),
      edScriptName(readOnlyEdit(QStringLiteral("edScriptName"), this)),
      labVersion(new QLabel(QStringLiteral("Version"), this)), edVersion(readOnlyEdit(QStringLiteral("edVersion"), this)),
      labBuildDate(new QLabel(QStringLiteral("Build Date"), this)), edDate(readOnlyEdit(QStringLiteral("edDate"), this)),
      btnOK(new QPushButton(QStringLiteral("&OK"), this)), btnCancel(new QPushButton(QStringLiteral("&Cancel"), this)),
      m_state(request)
{
    setWindowTitle(request.caption);
    labDesc->setObjectName(QStringLiteral("labDesc"));
    labDesc->setWordWrap(true);
    edProjectCollection->setFocusPolicy(Qt::NoFocus);
    edScriptName->setText(request.scriptName);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    // Without auto-default, Enter on the focused Browse button goes to the default button, OK,
    // instead of opening the file dialog. The Select button is set the same way.
    btnBrowse->setAutoDefault(false);
    btnSelectProject->setObjectName(QStringLiteral("btnSelectProject"));
    btnSelectProject->setAutoDefault(false);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *grid = new QGridLayout;
    grid->addWidget(labSelectedCollection, 0, 0);
    grid->addWidget(edProjectCollection, 0, 1);
    grid->addWidget(btnBrowse, 0, 2);
    grid->addWidget(labProjectName, 1, 0);
    grid->addWidget(edProject, 1, 1);
    grid->addWidget(btnSelectProject, 1, 2);
    grid->addWidget(labScriptName, 2, 0);
    grid->addWidget(edScriptName, 2, 1);
    grid->addWidget(labBuildDate, 3, 0);
    grid->addWidget(edDate, 3, 1);
    grid->addWidget(labVersion, 4, 0);
    grid->addWidget(edVersion, 4, 1);
    grid->setColumnStretch(1, 1);
    QHBoxLayout *buttons = CreatePromptButtonRow({btnOK, btnCancel});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labDesc);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(620, 300);

    // m_state was built before this connection, so its starting values reach the widgets only
    // through the explicit refresh() that ends the constructor.
    connect(&m_state, &TPromptFileCoillectionDialog::changed, this, &TfPromptFileCoillectionDialog::refresh);
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        const QString file = BrowseForFile(this, m_state.Request().file);
        if (!file.isEmpty())
            m_state.SetCollection(file);
    });
    connect(btnSelectProject, &QPushButton::clicked, this, &TfPromptFileCoillectionDialog::btnSelectProjectClick);
    // done() is called with mrOk because Run() returns exactly this value and Display() compares
    // against it.
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, &TPromptForm::reject);
    refresh();
}

// Rebuilds everything that depends on the state, so it can be called at any time and in any order.
// Build date and version are optional: an invalid date or an empty version hides both the label
// and its edit, leaving no empty row captions.
void TfPromptFileCoillectionDialog::refresh()
{
    edProjectCollection->setToolTip(m_state.Collection());
    edProjectCollection->setText(QFileInfo(m_state.Collection()).fileName());
    edProject->setText(m_state.Project());
    const QDate built = m_state.BuildDate();
    edDate->setText(built.isValid() ? QLocale().toString(built, QLocale::ShortFormat) : QString());
    labBuildDate->setVisible(built.isValid());
    edDate->setVisible(built.isValid());
    edVersion->setText(m_state.Version());
    labVersion->setVisible(!m_state.Version().isEmpty());
    edVersion->setVisible(!m_state.Version().isEmpty());
    btnSelectProject->setEnabled(m_state.SelectEnabled());
    btnOK->setEnabled(m_state.OkEnabled());
}

// The project dialog fills four output arguments, but only the unique id is kept; the folder, mode
// flag and signature are dropped when the method returns. If the dialog is not confirmed, the
// project chosen earlier stays.
void TfPromptFileCoillectionDialog::btnSelectProjectClick()
{
    QString uniqueId;
    QString folder;
    bool endsInProgrammingMode = false;
    quint64 signature = 0;
    if (TfSelectProject::Display(m_state.SelectProjectCaption(), m_state.Collection(), uniqueId, folder,
                                 endsInProgrammingMode, signature, false, true))
        m_state.SetProject(uniqueId);
}
