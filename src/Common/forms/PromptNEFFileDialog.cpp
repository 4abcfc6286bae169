/*
 * Shows a modal window for choosing an NVR parameter file and previews the parameters read from
 * it. A browsed file is offered to m_state.Choose(), which either takes it or answers with a
 * refusal text that is shown as an error. Changes of the state come back through its changed
 * signal to refresh(), which fills the preview and enables OK. Display() returns the state's file
 * after OK and an empty string otherwise.
 */
#include "Common/forms/PromptNEFFileDialog.h"

#include "Common/forms/QorMessageDlg.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

QString TfPromptNEFFiledialog::Display(const TFileRequest &request)
{
    TfPromptNEFFiledialog form(request, PromptOwner());
    return form.Run() == mrOk ? form.State().File() : QString();
}

TfPromptNEFFiledialog::TfPromptNEFFiledialog(const TFileRequest &request, QWidget *parent)
    : TPromptForm(QStringLiteral("fPromptNEFFiledialog"), parent),
      labSelectedCollection(new QLabel(QStringLiteral("NVR Parameter File (*.NEF)"), this)),
      edNEFFileName(new QLineEdit(this)), btnBrowse(new QPushButton(QStringLiteral("&Browse..."), this)),
      labScriptName(new QLabel(QStringLiteral("Script File Name"), this)),
      edScriptName(new QLineEdit(request.scriptName, this)),
      Label1(new QLabel(
          QStringLiteral("The following NVR parameters will be merged into the NVR Area of the target device"), this)),
      lv(new QTreeWidget(this)), memEmpty(new QPlainTextEdit(this)), btnOK(new QPushButton(QStringLiteral("&OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("&Cancel"), this)), m_state(request)
{
    setWindowTitle(QStringLiteral("Select an NVR Parameter File to import custom parameter values"));
    edNEFFileName->setObjectName(QStringLiteral("edNEFFileName"));
    edNEFFileName->setReadOnly(true);
    edNEFFileName->setFocusPolicy(Qt::NoFocus);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setAutoDefault(false);
    edScriptName->setObjectName(QStringLiteral("edScriptName"));
    edScriptName->setReadOnly(true);
    Label1->setWordWrap(true);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setRootIsDecorated(false);
    lv->setHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Value")});
    // Both columns share the whole width equally and follow the window when it is resized.
    lv->header()->setSectionResizeMode(QHeaderView::Stretch);
    memEmpty->setObjectName(QStringLiteral("memEmpty"));
    memEmpty->setReadOnly(true);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *grid = new QGridLayout;
    grid->addWidget(labSelectedCollection, 0, 0);
    grid->addWidget(edNEFFileName, 0, 1);
    grid->addWidget(btnBrowse, 0, 2);
    grid->addWidget(labScriptName, 1, 0);
    grid->addWidget(edScriptName, 1, 1);
    grid->setColumnStretch(1, 1);
    QHBoxLayout *buttons = CreatePromptButtonRow({btnOK, btnCancel});
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Label1);
    // The list and the text box have the same stretch, and refresh() shows just one of them, so
    // the visible one gets all the spare height.
    layout->addWidget(lv, 1);
    layout->addWidget(memEmpty, 1);
    layout->addLayout(buttons);
    resize(600, 420);

    connect(&m_state, &TPromptNEFFiledialog::changed, this, &TfPromptNEFFiledialog::refresh);
    connect(btnBrowse, &QPushButton::clicked, this, &TfPromptNEFFiledialog::btnBrowseClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, &TPromptForm::reject);
    // The keyboard starts on Browse. Since that button is not auto-default, Space presses it,
    // while Enter goes to OK, and does nothing there as long as OK is disabled.
    btnBrowse->setFocus();
    refresh();
}

// The preview is rebuilt from nothing on each call, so rows of an earlier file cannot remain. With
// two parameters the list shows two rows and the text box is hidden; with none the list is hidden
// and the text box shows the state's EmptyLines(), one per line.
void TfPromptNEFFiledialog::refresh()
{
    edNEFFileName->setToolTip(m_state.File());
    edNEFFileName->setText(QFileInfo(m_state.File()).fileName());
    lv->clear();
    // Constructing an item with the list as parent appends it and hands it over to the list, which
    // deletes it on clear().
    for (const TNvrParameter &parameter : m_state.Parameters())
        new QTreeWidgetItem(lv, {parameter.name, parameter.value});
    memEmpty->setPlainText(m_state.EmptyLines().join(u'\n'));
    lv->setVisible(!m_state.Parameters().isEmpty());
    memEmpty->setVisible(m_state.Parameters().isEmpty());
    btnOK->setEnabled(m_state.OkEnabled());
}

void TfPromptNEFFiledialog::btnBrowseClick()
{
    const QString file = BrowseForFile(this, m_state.Request());
    if (file.isEmpty())
        return;
    // An empty answer means the file was accepted. The text is shown only after Choose() has
    // returned, so the state is settled before the message box opens.
    const QString refusal = m_state.Choose(file);
    if (!refusal.isEmpty())
        QorMessageDlg(refusal, mtError, {mbOK});
}
