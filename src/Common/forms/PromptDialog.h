#pragma once
// The test prompt of MANUALTEST and SHOWINSTRUCTIONS: the instruction, an
// optional measured value and comment, and PASS (or VALIDATE, or OK), FAIL,
// SKIP and ABORT.

#include "Common/forms/PromptForm.h"
#include "Common/prompts/PromptDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

class TfPromptDialog : public TPromptForm {
    Q_OBJECT
public:
    static TTestPromptAnswer Display(const TTestPromptRequest &request);

    explicit TfPromptDialog(const TTestPromptRequest &request, QWidget *parent = nullptr);

    TPromptDialog &State() { return m_state; }

    QLabel *labChannelName;
    QTextBrowser *rve;
    QPushButton *btnPass;
    QPushButton *btnFail;
    QPushButton *btnSkip;
    QPushButton *btnAbort;
    QWidget *panValue;
    QLabel *labValue;
    QLineEdit *edValue;
    QWidget *panComments;
    QLabel *labComments;
    QLineEdit *edComments;

private:
    void refresh();
    void btnPassClick();

    TPromptDialog m_state;
};
