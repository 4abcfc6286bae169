#pragma once
// The pass/fail message of SHOWMESSAGE: a titled message and two buttons
// captioned by the script; Esc and the close box answer with the second.

#include "Common/forms/PromptForm.h"

class QLabel;
class QPushButton;
class QTextBrowser;

class TfTollenDialog : public TPromptForm {
    Q_OBJECT
public:
    static TModalResult Display(const TPassFailRequest &request);

    explicit TfTollenDialog(const TPassFailRequest &request, QWidget *parent = nullptr);

    QLabel *labChannelName;
    QTextBrowser *rve;
    QPushButton *btnPass;
    QPushButton *btnFail;
};
