#pragma once
// The settings dialog's Barcode Scanning page: scanning on or off, retries,
// the barcode multiplexer on the programmer or a separate serial or USB
// scanner, and a test read. Each change goes to the settings at once.

#include "mainprogram/core/Setup.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TVextron;

class TBarcodePage : public QWidget
{
    Q_OBJECT

public:
    TBarcodePage(TVextron &state, TSetup &values, QWidget *owner = nullptr);

    // Shows the values without storing anything.
    void Load();
    // The scanner port list follows the Communications page's.
    void SetPorts(const QStringList &ports);

    QCheckBox *chBarcode;
    QGroupBox *grBarcode;
    QLabel *labScanRetries;
    QSpinBox *spScanRetries;
    QRadioButton *radMulti;
    QRadioButton *radFixedScanner;
    QGroupBox *grMulti;
    QLabel *labAddress1;
    QLineEdit *edBarcodeAdd1;
    QLabel *labAddress2;
    QLineEdit *edBarcodeAdd2;
    QLabel *labChannel;
    QSpinBox *spChannel;
    QPushButton *btnTestMultiPlexer;
    QGroupBox *grSep;
    QLabel *labSelectBarcode;
    QComboBox *cbScannersSupported;
    QLabel *labPort2;
    QComboBox *cbPort2;
    QLabel *labTimeout2;
    QSpinBox *spTimeout2;
    QLabel *labScannerID;
    QLineEdit *edScannerID;
    QPushButton *btnTest2;
    QPushButton *sbtnEditBarcode;

private:
    void changed(TSetup::TBarcodeControl sender);
    void enableBarcodeScanning();
    void btnTestClick();

    TVextron &m_state;
    TSetup &m_values;
};
