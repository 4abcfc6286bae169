#pragma once
// What every operator prompt window shares: it opens where it was last
// (placement kept under its form name), closing it by its close box or Esc
// answers Cancel, its texts may be RTF, and its Browse buttons run a file
// dialog built from the request.

#include "Common/engine/OperatorPrompts.h"

#include <QDialog>

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QTextBrowser;

class TPromptForm : public QDialog {
    Q_OBJECT
public:
    // formName: the object name, also the name its placement is kept under.
    TPromptForm(const QString &formName, QWidget *parent = nullptr);

    // Modally at its last place; the modal result.
    TModalResult Run();

    void done(int result) override;
    void reject() override { done(mrCancel); }
};

// The owner of a prompt: the window a ScopedPromptOwner names, else the
// active window, so that the prompt opens over it.
QWidget *PromptOwner();

// While it lives, prompts open with owner as their parent (the script
// debugger, while it runs a script).
class ScopedPromptOwner {
public:
    explicit ScopedPromptOwner(QWidget *owner);
    ~ScopedPromptOwner();
    ScopedPromptOwner(const ScopedPromptOwner &) = delete;
    ScopedPromptOwner &operator=(const ScopedPromptOwner &) = delete;

private:
    QWidget *m_previous;
};

// The right-aligned row of a prompt's buttons; the first is the default one.
QHBoxLayout *CreatePromptButtonRow(std::initializer_list<QPushButton *> buttons);

// A read-only view of a prompt's text, RTF shown formatted.
QTextBrowser *CreatePromptTextView(QWidget *parent);
void ShowPromptText(QTextBrowser *view, const QString &text, bool rtf);

// Runs the request's open dialog (title, default extension, start folder,
// filter); the chosen file, empty when cancelled.
QString BrowseForFile(QWidget *parent, const TFileRequest &request);
