/*
 * Holds the behaviour that the prompt windows build on: a form that restores and saves its
 * placement, the choice of its parent window, and helpers for text views, button rows and file
 * dialogs. A derived form is constructed, started with Run() and ended through done(), whose
 * argument becomes Run()'s result. The prompt owner is one shared pointer, set and put back by
 * ScopedPromptOwner and read by PromptOwner().
 */
#include "Common/forms/PromptForm.h"

#include "Common/forms/FileDialog.h"
#include "Common/forms/FileSaveDialog.h"
#include "Common/forms/RtfDocument.h"
#include "Common/prompts/PromptPlacement.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>

TPromptForm::TPromptForm(const QString &formName, QWidget *parent) : QDialog(parent)
{
    setObjectName(formName);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

TModalResult TPromptForm::Run()
{
    // Bytes that are no geometry leave the designed place.
    restoreGeometry(LoadPromptPlacement(objectName()));
    return exec();
}

// OK, Cancel, Esc and the close box all end here, so the placement is saved whatever the answer
// was. It is stored under the object name, which must therefore not change between Run() and
// done().
void TPromptForm::done(int result)
{
    SavePromptPlacement(objectName(), saveGeometry());
    QDialog::done(result);
}

namespace {

QPointer<QWidget> &promptOwner()
{
    // A QPointer turns null when its window is destroyed, and PromptOwner() then falls back to the
    // active window.
    static QPointer<QWidget> owner;
    return owner;
}

} // namespace

QWidget *PromptOwner()
{
    if (QWidget *owner = promptOwner())
        return owner;
    return QApplication::activeWindow();
}

// The former owner is taken in the initialiser, before the body replaces it, so scopes can be
// nested as long as they end in reverse order.
ScopedPromptOwner::ScopedPromptOwner(QWidget *owner) : m_previous(promptOwner())
{
    promptOwner() = owner;
}

ScopedPromptOwner::~ScopedPromptOwner()
{
    promptOwner() = m_previous;
}

QTextBrowser *CreatePromptTextView(QWidget *parent)
{
    auto *view = new QTextBrowser(parent);
    view->setObjectName(QStringLiteral("rve"));
    view->setReadOnly(true);
    view->setOpenLinks(false);
    view->setMinimumSize(420, 160);
    return view;
}

QHBoxLayout *CreatePromptButtonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    bool first = true;
    for (QPushButton *button : buttons) {
        // The other buttons lose auto-default, since otherwise the focused one would take over the
        // default role from the first.
        if (first)
            button->setDefault(true);
        else
            button->setAutoDefault(false);
        first = false;
        row->addWidget(button);
    }
    return row;
}

void ShowPromptText(QTextBrowser *view, const QString &text, bool rtf)
{
    if (rtf)
        FillRtfDocument(*view->document(), text);
    else
        view->setPlainText(text);
}

QString BrowseForFile(QWidget *parent, const TFileRequest &request)
{
    TFileDialog dialog(parent, request.dialogTitle, request.initialFolder);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultExtension);
    const QStringList filters = TFileSaveDialog::NameFilters(request.filter);
    // An empty filter list leaves the dialog's own filter in place.
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}
