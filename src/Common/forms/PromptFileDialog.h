#pragma once
// The file prompt of PROMPTFORFILE: the proposed or browsed file, shown
// shortened to fit, returned whole.

#include "Common/forms/PromptForm.h"
#include "Common/prompts/PromptFileDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfPromptFileDialog : public TPromptForm {
    Q_OBJECT
public:
    // The chosen file; empty when cancelled.
    static QString Display(const TFileRequest &request);

    explicit TfPromptFileDialog(const TFileRequest &request, QWidget *parent = nullptr);

    TPromptFileDialog &State() { return m_state; }

    QLabel *labDesc;
    QLabel *labSelectedFile;
    QLineEdit *edProjectFile; // its tool tip holds the whole path
    QPushButton *btnBrowse;
    QLabel *labScriptName;
    QLineEdit *edScriptName;
    QPushButton *btnOK;
    QPushButton *btnCancel;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    TPromptFileDialog m_state;
};

// path shortened in its middle to fit the edit.
void ShowShortenedPath(QLineEdit *edit, const QString &path);
