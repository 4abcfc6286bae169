#pragma once
// TfBarcodeSetup: views and changes one barcode scanner entry. Serial
// entries show their line settings and reading mode; the USB entry (2)
// shows the SNAPI advice and the scanners the engine's USB scanner finds.

#include "Common/engine/BarcodeOptions.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QWidget;
class TZenoScript;

class TfBarcodeSetup : public QDialog {
    Q_OBJECT
public:
    TfBarcodeSetup(TZenoScript &engine, QWidget *parent = nullptr);

    // Shows the entry modally and saves it on OK; true then.
    static bool Display(TZenoScript &engine, int entry);

    void SetUI(int entry);
    // False when the settings could not be written.
    bool SaveUI(int entry);

    QLineEdit *edName = nullptr;
    QPushButton *btnScan = nullptr;
    QWidget *panSerial = nullptr;
    QWidget *panUSB = nullptr;
    QButtonGroup *rgBaud = nullptr;
    QButtonGroup *rgParity = nullptr;
    QButtonGroup *rgDataBits = nullptr;
    QButtonGroup *rgStopBits = nullptr;
    QRadioButton *radSendCommand = nullptr;
    QRadioButton *radWaitForData = nullptr;
    QLineEdit *edCommand = nullptr;
    QSpinBox *seAckChar = nullptr;
    QSpinBox *seIgnoreBytes = nullptr;
    QLineEdit *edIgnoreIf = nullptr;
    QTreeWidget *lvScanners = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void radSendCommandClick();
    void btnScanClick();
    QGroupBox *radioGroup(const QString &title, const QStringList &items, QButtonGroup *&group, int columns);

    TZenoScript &m_engine;
    TBarcodeScannerEntry m_loaded; // what is kept for choices the lists do not offer
};
