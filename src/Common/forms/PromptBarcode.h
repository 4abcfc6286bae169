#pragma once
// The barcode entry of PROMPTBARCODE: typed or scanned into the edit,
// taken only once it passes the script's checks.

#include "Common/forms/PromptForm.h"
#include "Common/prompts/PromptBarcode.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfPromptBarcode : public TPromptForm {
    Q_OBJECT
public:
    static TBarcodeAnswer Display(const TBarcodeRequest &request);

    explicit TfPromptBarcode(const TBarcodeRequest &request, QWidget *parent = nullptr);

    TPromptBarcode &State() { return m_state; }

    QLabel *labDesc;
    QLabel *labSelectedFile;
    QLineEdit *edBarcode;
    QPushButton *btnClear;
    QLabel *labError;
    QPushButton *btnOK;
    QPushButton *btnFail;
    QPushButton *btnAbort;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void btnOKClick();

    TPromptBarcode m_state;
};
