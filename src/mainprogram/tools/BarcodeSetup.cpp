#include "mainprogram/tools/BarcodeSetup.h"

#include "components/widgets/DialogButtons.h"
#include "Common/database/MotorolaScanner.h"
#include "Common/engine/ZenoScript.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QStringList kBaudRates = {QStringLiteral("300"),   QStringLiteral("600"),   QStringLiteral("1200"),
                                QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"),
                                QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"),
                                QStringLiteral("115200")};
const QStringList kParities = {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"),
                               QStringLiteral("Mark"), QStringLiteral("Space")};

void selectItem(QButtonGroup *group, int index)
{
    // An exclusive group cannot show "none" with a button checked.
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(group->id(button) == index);
    group->setExclusive(true);
}

int parityIndex(const QString &text)
{
    switch (text.isEmpty() ? u'\0' : text.at(0).unicode()) {
    case u'N':
        return 0;
    case u'O':
        return 1;
    case u'E':
        return 2;
    case u'M':
        return 3;
    case u'S':
        return 4;
    default:
        return -1;
    }
}

} // namespace

TfBarcodeSetup::TfBarcodeSetup(TZenoScript &engine, QWidget *parent)
    : QDialog(parent), m_engine(engine)
{
    setWindowTitle(QStringLiteral("Barcode Scanner Setup"));
    setMinimumWidth(460);
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    edName = new QLineEdit;
    edName->setReadOnly(true);
    edName->setMaxLength(40);
    btnScan = new QPushButton(QStringLiteral("&Scan..."));
    top->addWidget(edName, 1);
    top->addWidget(btnScan);
    layout->addLayout(top);

    panSerial = new QWidget;
    auto *serial = new QGridLayout(panSerial);
    serial->setContentsMargins(0, 0, 0, 0);
    serial->addWidget(radioGroup(QStringLiteral("&Baud rates:"), kBaudRates, rgBaud, 2), 0, 0, 3, 1);
    serial->addWidget(radioGroup(QStringLiteral("&Parity:"), kParities, rgParity, 1), 0, 1, 3, 1);
    serial->addWidget(radioGroup(QStringLiteral("&Data bits:"),
                                 {QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("6"), QStringLiteral("5")},
                                 rgDataBits, 1),
                      0, 2, 2, 1);
    serial->addWidget(radioGroup(QStringLiteral("&Stop bits:"), {QStringLiteral("1"), QStringLiteral("2")}, rgStopBits, 1),
                      2, 2);
    auto *mode = new QGroupBox;
    auto *modeLayout = new QGridLayout(mode);
    radSendCommand = new QRadioButton(QStringLiteral("Send Command"));
    radWaitForData = new QRadioButton(QStringLiteral("Wait for Data response"));
    edCommand = new QLineEdit;
    edCommand->setMaxLength(10);
    seAckChar = new QSpinBox;
    seAckChar->setRange(0, 255);
    seAckChar->setValue(13);
    seIgnoreBytes = new QSpinBox;
    seIgnoreBytes->setRange(0, 255);
    edIgnoreIf = new QLineEdit;
    edIgnoreIf->setMaxLength(10);
    modeLayout->addWidget(radSendCommand, 0, 0);
    modeLayout->addWidget(edCommand, 0, 1);
    modeLayout->addWidget(radWaitForData, 1, 0, 1, 2);
    modeLayout->addWidget(new QLabel(QStringLiteral("ACK Character:")), 2, 0);
    modeLayout->addWidget(seAckChar, 2, 1);
    auto *ignoreFirst = new QLabel(QStringLiteral("&Ignore first "));
    ignoreFirst->setBuddy(seIgnoreBytes);
    auto *ignoreRow = new QHBoxLayout;
    ignoreRow->addWidget(ignoreFirst);
    ignoreRow->addWidget(seIgnoreBytes);
    ignoreRow->addWidget(new QLabel(QStringLiteral("bytes")));
    modeLayout->addLayout(ignoreRow, 3, 0, 1, 2);
    auto *ignoreIf = new QLabel(QStringLiteral("I&gnore if:"));
    ignoreIf->setBuddy(edIgnoreIf);
    modeLayout->addWidget(ignoreIf, 4, 0);
    modeLayout->addWidget(edIgnoreIf, 4, 1);
    serial->addWidget(mode, 3, 0, 1, 3);
    layout->addWidget(panSerial);

    panUSB = new QWidget;
    auto *usb = new QVBoxLayout(panUSB);
    usb->setContentsMargins(0, 0, 0, 0);
    auto *snapi = new QLabel(QStringLiteral(
        "The Scanner must be set to SNAPI mode for successful communication, to switch to this mode scan the "
        "appropriate barcode from the Quick Reference Guide called Symbol Native API (SNAPI)"));
    snapi->setWordWrap(true);
    lvScanners = new QTreeWidget;
    lvScanners->setRootIsDecorated(false);
    lvScanners->setHeaderLabels({QStringLiteral("Scanner Type"), QStringLiteral("Scanner ID"),
                                 QStringLiteral("Serial Number"), QStringLiteral("Model Number"),
                                 QStringLiteral("Firmware")});
    lvScanners->setEditTriggers(QAbstractItemView::NoEditTriggers);
    usb->addWidget(snapi);
    usb->addWidget(lvScanners);
    layout->addWidget(panUSB);

    const TDialogButtons buttons = AddOkCancelButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;

    connect(radSendCommand, &QRadioButton::clicked, this, &TfBarcodeSetup::radSendCommandClick);
    connect(radWaitForData, &QRadioButton::clicked, this, &TfBarcodeSetup::radSendCommandClick);
    connect(btnScan, &QPushButton::clicked, this, &TfBarcodeSetup::btnScanClick);
}

QGroupBox *TfBarcodeSetup::radioGroup(const QString &title, const QStringList &items, QButtonGroup *&group,
                                      int columns)
{
    auto *box = new QGroupBox(title);
    auto *grid = new QGridLayout(box);
    group = new QButtonGroup(box);
    const int rows = int((items.size() + columns - 1) / columns);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i));
        group->addButton(button, i);
        grid->addWidget(button, i % rows, i / rows);
    }
    return box;
}

bool TfBarcodeSetup::Display(TZenoScript &engine, int entry)
{
    TfBarcodeSetup dialog(engine);
    dialog.SetUI(entry);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.SaveUI(entry);
    return true;
}

void TfBarcodeSetup::SetUI(int entry)
{
    m_loaded = TBarcodeScannerEntry::Read(entry);
    edName->setText(m_loaded.Name);
    const bool usbEntry = entry == TZenoScript::kUSBScannerEntry;
    panUSB->setVisible(usbEntry);
    panSerial->setVisible(!usbEntry);

    edCommand->setText(m_loaded.Command);
    seAckChar->setValue(m_loaded.AckChar);
    selectItem(rgDataBits, 8 - m_loaded.DataBits);
    if (!m_loaded.Parity.isEmpty()) {
        const int parity = parityIndex(m_loaded.Parity);
        if (parity >= 0)
            selectItem(rgParity, parity);
    }
    selectItem(rgStopBits, m_loaded.StopBits - 1);
    selectItem(rgBaud, int(kBaudRates.indexOf(QString::number(m_loaded.Baud))));
    radSendCommand->setChecked(m_loaded.SendCommand);
    radWaitForData->setChecked(!m_loaded.SendCommand);
    seIgnoreBytes->setValue(m_loaded.IgnoreBytes);
    edIgnoreIf->setText(m_loaded.IgnoreIf);
    radSendCommandClick();
}

bool TfBarcodeSetup::SaveUI(int entry)
{
    TBarcodeScannerEntry values = m_loaded;
    values.Command = edCommand->text();
    values.AckChar = seAckChar->value();
    if (rgDataBits->checkedId() >= 0)
        values.DataBits = 8 - rgDataBits->checkedId();
    values.Parity = rgParity->checkedId() >= 0 ? kParities.at(rgParity->checkedId()) : QString();
    if (rgStopBits->checkedId() >= 0)
        values.StopBits = rgStopBits->checkedId() + 1;
    // A rate off the list stays as it was stored.
    if (rgBaud->checkedId() >= 0)
        values.Baud = kBaudRates.at(rgBaud->checkedId()).toInt();
    values.SendCommand = radSendCommand->isChecked();
    values.IgnoreBytes = seIgnoreBytes->value();
    values.IgnoreIf = edIgnoreIf->text();
    return values.Write(entry);
}

void TfBarcodeSetup::radSendCommandClick()
{
    const bool sendCommand = radSendCommand->isChecked();
    edCommand->setEnabled(sendCommand);
    QPalette palette = edCommand->palette();
    palette.setColor(QPalette::Base, palette.color(sendCommand ? QPalette::Active : QPalette::Disabled,
                                                   sendCommand ? QPalette::Base : QPalette::Button));
    edCommand->setPalette(palette);
}

void TfBarcodeSetup::btnScanClick()
{
    lvScanners->clear();
    QString error;
    if (!m_engine.InitialiseUSBBarcode(error))
        return;
    TMotorolaScanner &scanner = *m_engine.USBScanner();
    for (int i = 0; i < scanner.ScannerCount(); ++i) {
        const TScannerType &found = *scanner.GetScanner(i);
        new QTreeWidgetItem(lvScanners, {found.ScannerType, found.ScannerID, found.SerialNumber, found.ModelNumber,
                                         found.Firmware});
    }
}
