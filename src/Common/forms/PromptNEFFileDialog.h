#pragma once
// The NVR parameter file prompt of PROMPTFORNVRFILE: a .NEF file of the
// script folder and the parameters it will merge into the target's NVR area.

#include "Common/forms/PromptForm.h"
#include "Common/prompts/PromptNEFFileDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class TfPromptNEFFiledialog : public TPromptForm {
    Q_OBJECT
public:
    // The chosen file; empty when cancelled.
    static QString Display(const TFileRequest &request);

    explicit TfPromptNEFFiledialog(const TFileRequest &request, QWidget *parent = nullptr);

    TPromptNEFFiledialog &State() { return m_state; }

    QLabel *labSelectedCollection;
    QLineEdit *edNEFFileName; // its tool tip holds the whole path
    QPushButton *btnBrowse;
    QLabel *labScriptName;
    QLineEdit *edScriptName;
    QLabel *Label1;
    QTreeWidget *lv;
    QPlainTextEdit *memEmpty;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    void refresh();
    void btnBrowseClick();

    TPromptNEFFiledialog m_state;
};
