/*
 * Shows a modal window for choosing one file. The whole path lives in m_state, while the edit
 * holds only a shortened picture of it that depends on the edit's width. For that reason refresh()
 * runs both when the state signals a change and when the window is resized, and Display() returns
 * the path from the state, never from the edit.
 */
#include "Common/forms/PromptFileDialog.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The text is cut in the middle so that drive and file name stay readable, and the tool tip keeps
// the path as given. Two average characters are left free as a margin: with a contents width of
// 300 and an average of 7 pixels, the text gets 300 - 14 = 286 pixels.
void ShowShortenedPath(QLineEdit *edit, const QString &path)
{
    edit->setToolTip(path);
    const int room = edit->contentsRect().width() - 2 * edit->fontMetrics().averageCharWidth();
    edit->setText(edit->fontMetrics().elidedText(QDir::toNativeSeparators(path), Qt::ElideMiddle, room));
}

QString TfPromptFileDialog::Display(const TFileRequest &request)
{
    TfPromptFileDialog form(request, PromptOwner());
    return form.Run() == mrOk ? form.State().Path() : QString();
}

TfPromptFileDialog::TfPromptFileDialog(const TFileRequest &request, QWidget *parent)
    : TPromptForm(QStringLiteral("fPromptFileDialog"), parent), labDesc(new QLabel(request.description, this)),
      labSelectedFile(new QLabel(QStringLiteral("Selected File"), this)), edProjectFile(new QLineEdit(this)),
      btnBrowse(new QPushButton(QStringLiteral("&Browse..."), this)),
      labScriptName(new QLabel(QStringLiteral("Script File Name"), this)),
      edScriptName(new QLineEdit(request.scriptName, this)), btnOK(new QPushButton(QStringLiteral("&OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("&Cancel"), this)), m_state(request)
{
    setWindowTitle(request.caption);
    labDesc->setObjectName(QStringLiteral("labDesc"));
    labDesc->setWordWrap(true);
    edProjectFile->setObjectName(QStringLiteral("edProjectFile"));
    edProjectFile->setReadOnly(true);
    edProjectFile->setFocusPolicy(Qt::NoFocus);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setAutoDefault(false);
    edScriptName->setObjectName(QStringLiteral("edScriptName"));
    edScriptName->setReadOnly(true);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *grid = new QGridLayout;
    grid->addWidget(labSelectedFile, 0, 0);
    grid->addWidget(edProjectFile, 0, 1);
    grid->addWidget(btnBrowse, 0, 2);
    grid->addWidget(labScriptName, 1, 0);
    grid->addWidget(edScriptName, 1, 1);
    grid->setColumnStretch(1, 1);
    QHBoxLayout *buttons = CreatePromptButtonRow({btnOK, btnCancel});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labDesc);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(620, 200);

    // Later changes arrive through this signal; the path proposed by the request was set before it
    // was connected, so refresh() is also called once at the end.
    connect(&m_state, &TPromptFileDialog::changed, this, &TfPromptFileDialog::refresh);
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        const QString file = BrowseForFile(this, m_state.Request());
        // An empty result means the file dialog was cancelled, and the path already shown is kept.
        if (!file.isEmpty())
            m_state.SetPath(file);
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, &TPromptForm::reject);
    refresh();
}

void TfPromptFileDialog::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, then the path is shortened again for the new width. Without this,
    // a widened window would keep the text cut for the old one.
    TPromptForm::resizeEvent(event);
    refresh();
}

void TfPromptFileDialog::refresh()
{
    ShowShortenedPath(edProjectFile, m_state.Path());
    btnOK->setEnabled(m_state.OkEnabled());
}
