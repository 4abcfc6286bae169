#include "mainprogram/settings/BarcodePage.h"

#include "Common/forms/QorMessageDlg.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/settings/PageControls.h"
#include "mainprogram/tools/BarcodeSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace setuppages;

namespace {


QLineEdit *addressEdit(QWidget *owner, const char *name)
{
    auto *edit = named(new QLineEdit(QStringLiteral("0"), owner), name);
    edit->setMaxLength(1);
    return edit;
}


} // namespace

TBarcodePage::TBarcodePage(TVextron &state, TSetup &values, QWidget *owner)
    : QWidget(owner), chBarcode(named(new QCheckBox(QStringLiteral("Enable Barcode Scanning"), this), "chBarcode")),
      grBarcode(named(new QGroupBox(QStringLiteral("Barcode Scanning"), this), "grBarcode")),
      labScanRetries(new QLabel(QStringLiteral("Scan Retries"), this)), spScanRetries(spin(this, "spScanRetries", 1, 99)),
      radMulti(named(new QRadioButton(QStringLiteral("Vextron Barcode Multiplexer"), this), "radMulti")),
      radFixedScanner(named(new QRadioButton(QStringLiteral("Third Party Barcode Scanner"), this), "radFixedScanner")),
      grMulti(named(new QGroupBox(this), "grMulti")), labAddress1(new QLabel(QStringLiteral("Address 1"), this)),
      edBarcodeAdd1(addressEdit(this, "edBarcodeAdd1")), labAddress2(new QLabel(QStringLiteral("Address 2"), this)),
      edBarcodeAdd2(addressEdit(this, "edBarcodeAdd2")), labChannel(new QLabel(QStringLiteral("Channel"), this)),
      spChannel(spin(this, "spChannel", 0, 15)),
      btnTestMultiPlexer(named(new QPushButton(QStringLiteral("&Test"), this), "btnTestMultiPlexer")),
      grSep(named(new QGroupBox(this), "grSep")),
      labSelectBarcode(new QLabel(QStringLiteral("Select a supported barcode scanner from the list box below."), this)),
      cbScannersSupported(named(new QComboBox(this), "cbScannersSupported")),
      labPort2(new QLabel(QStringLiteral("&Use Port"), this)), cbPort2(named(new QComboBox(this), "cbPort2")),
      labTimeout2(new QLabel(QStringLiteral("&Timeout (ms)"), this)), spTimeout2(spin(this, "spTimeout2", 100, 10000000)),
      labScannerID(new QLabel(QStringLiteral("Scanner ID"), this)), edScannerID(named(new QLineEdit(this), "edScannerID")),
      btnTest2(named(new QPushButton(QStringLiteral("&Test"), this), "btnTest2")),
      sbtnEditBarcode(named(new QPushButton(QStringLiteral("&Setup..."), this), "sbtnEditBarcode")), m_state(state),
      m_values(values)
{
    setObjectName(QStringLiteral("tsBarcode"));
    spScanRetries->setValue(3);
    radMulti->setChecked(true);
    sbtnEditBarcode->setToolTip(QStringLiteral("Edit Barcode Details"));
    labPort2->setBuddy(cbPort2);
    labTimeout2->setBuddy(spTimeout2);

    auto *multi = new QGridLayout(grMulti);
    multi->addWidget(labAddress1, 0, 0);
    multi->addWidget(edBarcodeAdd1, 0, 1);
    multi->addWidget(labAddress2, 1, 0);
    multi->addWidget(edBarcodeAdd2, 1, 1);
    multi->addWidget(labChannel, 2, 0);
    multi->addWidget(spChannel, 2, 1);
    multi->addWidget(btnTestMultiPlexer, 3, 1);
    multi->setRowStretch(4, 1);

    auto *sep = new QGridLayout(grSep);
    sep->addWidget(labSelectBarcode, 0, 0, 1, 3);
    sep->addWidget(cbScannersSupported, 1, 0, 1, 2);
    sep->addWidget(sbtnEditBarcode, 1, 2);
    sep->addWidget(labPort2, 2, 0);
    sep->addWidget(cbPort2, 2, 1);
    sep->addWidget(labTimeout2, 3, 0);
    sep->addWidget(spTimeout2, 3, 1);
    sep->addWidget(labScannerID, 4, 0);
    sep->addWidget(edScannerID, 4, 1);
    sep->addWidget(btnTest2, 5, 2);
    sep->setColumnStretch(1, 1);

    auto *kinds = new QGridLayout(grBarcode);
    kinds->addWidget(labScanRetries, 0, 0);
    kinds->addWidget(spScanRetries, 0, 1);
    kinds->addWidget(radMulti, 1, 0, 1, 2);
    kinds->addWidget(radFixedScanner, 1, 2);
    kinds->addWidget(grMulti, 2, 0, 1, 2);
    kinds->addWidget(grSep, 2, 2);
    kinds->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chBarcode);
    layout->addWidget(grBarcode);
    layout->addStretch();

    using B = TSetup::TBarcodeControl;
    connect(chBarcode, &QCheckBox::clicked, this, [this](bool on) {
        m_values.Barcode = on;
        changed(B::Barcode);
    });
    connect(spScanRetries, &QSpinBox::valueChanged, this, [this](int value) {
        m_values.ScanRetries = value;
        changed(B::ScanRetries);
    });
    for (QRadioButton *kind : {radMulti, radFixedScanner})
        connect(kind, &QRadioButton::clicked, this, [this] {
            m_values.MultiPlexer = radMulti->isChecked();
            changed(B::Kind);
        });
    connect(edBarcodeAdd1, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_values.BarcodeAdd1 = text;
        changed(B::Address1);
    });
    connect(edBarcodeAdd2, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_values.BarcodeAdd2 = text;
        changed(B::Address2);
    });
    connect(spChannel, &QSpinBox::valueChanged, this, [this](int value) {
        m_values.Channel = value;
        changed(B::Channel);
    });
    connect(cbScannersSupported, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_values.ScannerIndex = index;
        changed(B::Scanner);
    });
    connect(cbPort2, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_values.Port2Index = index;
        changed(B::Port2);
    });
    connect(spTimeout2, &QSpinBox::valueChanged, this, [this](int value) {
        m_values.Timeout2 = value;
        changed(B::Timeout2);
    });
    connect(edScannerID, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_values.ScannerID = text;
        changed(B::ScannerID);
    });
    connect(btnTestMultiPlexer, &QPushButton::clicked, this, &TBarcodePage::btnTestClick);
    connect(btnTest2, &QPushButton::clicked, this, &TBarcodePage::btnTestClick);
    connect(sbtnEditBarcode, &QPushButton::clicked, this,
            [this] { TfBarcodeSetup::Display(*m_state.ScriptEngine, cbScannersSupported->currentIndex()); });
    Load();
}

void TBarcodePage::Load()
{
    const QSignalBlocker blocks[] = {
        QSignalBlocker(chBarcode),    QSignalBlocker(spScanRetries), QSignalBlocker(radMulti),
        QSignalBlocker(radFixedScanner), QSignalBlocker(edBarcodeAdd1), QSignalBlocker(edBarcodeAdd2),
        QSignalBlocker(cbScannersSupported), QSignalBlocker(cbPort2), QSignalBlocker(spTimeout2),
        QSignalBlocker(edScannerID)};
    chBarcode->setChecked(m_values.Barcode);
    spScanRetries->setValue(m_values.ScanRetries);
    radMulti->setChecked(m_values.MultiPlexer);
    radFixedScanner->setChecked(!m_values.MultiPlexer);
    edBarcodeAdd1->setText(m_values.BarcodeAdd1);
    edBarcodeAdd2->setText(m_values.BarcodeAdd2);
    cbScannersSupported->clear();
    cbScannersSupported->addItems(m_values.ScannersSupported);
    cbScannersSupported->setCurrentIndex(m_values.ScannerIndex);
    cbPort2->clear();
    cbPort2->addItems(m_values.Port2List);
    cbPort2->setCurrentIndex(m_values.Port2Index);
    spTimeout2->setValue(m_values.Timeout2);
    edScannerID->setText(m_values.ScannerID);
    enableBarcodeScanning();
}

void TBarcodePage::SetPorts(const QStringList &ports)
{
    const QSignalBlocker block(cbPort2);
    const QString chosen = cbPort2->currentText();
    cbPort2->clear();
    cbPort2->addItems(ports);
    cbPort2->setCurrentIndex(cbPort2->findText(chosen));
    m_values.Port2List = ports;
    m_values.Port2Index = cbPort2->currentIndex();
}

void TBarcodePage::changed(TSetup::TBarcodeControl sender)
{
    m_values.BarcodeClick(m_state, sender);
    enableBarcodeScanning();
}

void TBarcodePage::enableBarcodeScanning()
{
    const TBarcodeEnables enables = m_values.BarcodeEnables();
    for (QWidget *w : std::initializer_list<QWidget *>{labScanRetries, spScanRetries, radMulti, radFixedScanner, grBarcode})
        w->setEnabled(enables.Scanning);
    for (QWidget *w : std::initializer_list<QWidget *>{labAddress1, labAddress2, btnTestMultiPlexer, spChannel, labChannel, grMulti})
        w->setEnabled(enables.Multiplexer);
    labSelectBarcode->setEnabled(enables.Scanner);
    cbScannersSupported->setEnabled(enables.Scanner);
    grSep->setEnabled(enables.Scanning);
    for (QWidget *w : std::initializer_list<QWidget *>{labTimeout2, spTimeout2, labPort2, cbPort2})
        w->setEnabled(enables.PortAndTimeout);
    labScannerID->setVisible(enables.ScannerIDVisible);
    edScannerID->setVisible(enables.ScannerIDVisible);
    btnTest2->setEnabled(enables.Scanner);
    sbtnEditBarcode->setEnabled(enables.EditScanner);
}

void TBarcodePage::btnTestClick()
{
    QString text;
    const bool read = m_values.TestBarcode(m_state, text);
    QorMessageDlg(text, read ? mtInformation : mtError, {mbOK});
}
