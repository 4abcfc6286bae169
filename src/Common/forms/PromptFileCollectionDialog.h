#pragma once
// The collection and project prompt of PROMPTFORCOLLECTION: a collection
// file, a project in it, and the build date and version its name carries.

#include "Common/forms/PromptForm.h"
#include "Common/prompts/PromptFileCollectionDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfPromptFileCoillectionDialog : public TPromptForm {
    Q_OBJECT
public:
    // True with both chosen; the request's collection and project take them.
    static bool Display(TCollectionRequest &request);

    explicit TfPromptFileCoillectionDialog(const TCollectionRequest &request, QWidget *parent = nullptr);

    TPromptFileCoillectionDialog &State() { return m_state; }

    QLabel *labDesc;
    QLabel *labSelectedCollection;
    QLineEdit *edProjectCollection; // its tool tip holds the whole path
    QPushButton *btnBrowse;
    QLabel *labProjectName;
    QLineEdit *edProject;
    QPushButton *btnSelectProject;
    QLabel *labScriptName;
    QLineEdit *edScriptName;
    QLabel *labVersion;
    QLineEdit *edVersion;
    QLabel *labBuildDate;
    QLineEdit *edDate;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    void refresh();
    void btnSelectProjectClick();

    TPromptFileCoillectionDialog m_state;
};
