#include "Common/forms/BinaryPreview.h"

#include "Common/forms/GotoAddress.h"
#include "components/widgets/HexEdit64.h"
#include "components/widgets/HexEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

constexpr quint64 kLargest = std::numeric_limits<qint64>::max();

THexEdit64 *addressEdit(QWidget *owner, const char *name, int digits = 4)
{
    auto *edit = new THexEdit64(owner);
    edit->setObjectName(QLatin1String(name));
    edit->SetViewAsHex(true);
    edit->SetDigits(digits);
    return edit;
}

void setRange(THexEdit64 *edit, quint64 min, quint64 max, quint64 value)
{
    edit->SetMinValue(0);
    edit->SetMaxValue(kLargest);
    edit->SetIntValue(value);
    edit->SetMinValue(min);
    edit->SetMaxValue(max);
}

QLineEdit *textField(QWidget *owner, const char *name)
{
    auto *edit = new QLineEdit(owner);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TfBinaryPreview::TfBinaryPreview(const QString &caption, const QString &fileName, HexFileBuffer &buffer,
                                 int fileType, bool discardLeading, bool discardTrailing, bool showCancel,
                                 int checksumKind, QWidget *owner)
    : QDialog(owner), m_state(fileName, buffer, fileType, checksumKind)
{
    setObjectName(QStringLiteral("fBinaryPreview"));
    setWindowTitle(caption);
    setMinimumSize(800, 500);
    m_state.DiscardLeading = discardLeading;
    m_state.DiscardTrailing = discardTrailing;

    auto *tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbHex = new QToolButton(this);
    tbHex->setObjectName(QStringLiteral("tbHex"));
    tbHex->setText(QStringLiteral("Hex"));
    tbHex->setToolTip(QStringLiteral("View Hex file"));
    tbBinary = new QToolButton(this);
    tbBinary->setObjectName(QStringLiteral("tbBinary"));
    tbBinary->setText(QStringLiteral("Binary"));
    tbBinary->setToolTip(QStringLiteral("View Binary Data"));
    for (QToolButton *button : {tbHex, tbBinary}) {
        button->setCheckable(true);
        // A tool bar shows and hides its widgets through their actions.
        QAction *action = tbMain->addWidget(button);
        if (button == tbHex)
            m_hexAction = action;
        connect(button, &QToolButton::clicked, this, [this, button] { tbHexClick(button); });
    }
    tbBinary->setChecked(true);

    memFile = new QPlainTextEdit(QStringLiteral("Failed to Load.."), this);
    memFile->setObjectName(QStringLiteral("memFile"));
    memFile->setReadOnly(true);
    memFile->setLineWrapMode(QPlainTextEdit::NoWrap);
    memFile->hide();
    heView = new THexEditor(this);
    heView->setObjectName(QStringLiteral("heView"));
    actGotoAddress = TfGotoAddress::AddGotoAction(*heView, QStringLiteral("&Goto Address..."),
                                                  [this] { return m_state.ViewLength(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildTop());
    layout->addWidget(tbMain);
    layout->addWidget(memFile, 1);
    layout->addWidget(heView, 1);
    layout->addWidget(buildBottom(showCancel));
    fill();
}

QWidget *TfBinaryPreview::buildTop()
{
    auto *panTop = new QWidget(this);
    panTop->setObjectName(QStringLiteral("panTop"));
    auto *panTop2 = new QWidget(panTop);
    panTop2->setObjectName(QStringLiteral("panTop2"));
    panTop2->setEnabled(false);
    edFileName = textField(panTop2, "edFileName");
    edPath = textField(panTop2, "edPath");
    edfileType = textField(panTop2, "edfileType");
    heStartAddress = addressEdit(panTop2, "heStartAddress");
    heEndAddress = addressEdit(panTop2, "heEndAddress");
    heBytesLoaded = addressEdit(panTop2, "heBytesLoaded");
    auto *fileForm = new QFormLayout(panTop2);
    fileForm->setContentsMargins(0, 0, 0, 0);
    fileForm->addRow(QStringLiteral("File Name:"), edFileName);
    fileForm->addRow(QStringLiteral("File Path:"), edPath);
    fileForm->addRow(QStringLiteral("File Type:"), edfileType);
    fileForm->addRow(QStringLiteral("File Start Address:"), heStartAddress);
    fileForm->addRow(QStringLiteral("File End Address:"), heEndAddress);
    fileForm->addRow(QStringLiteral("Bytes Loaded:"), heBytesLoaded);

    heDeviceStartAddress = addressEdit(panTop, "heDeviceStartAddress");
    heDeviceEndAddress = addressEdit(panTop, "heDeviceEndAddress");
    heFirstNonFF = addressEdit(panTop, "heFirstNonFF");
    hePhysical = addressEdit(panTop, "hePhysical");
    heBinaryOffset = addressEdit(panTop, "heBinaryOffset");
    labPhysical = new QLabel(QStringLiteral("File Relocation Address:"), panTop);
    labPhysical->setObjectName(QStringLiteral("labPhysical"));
    labPhysical->setToolTip(QStringLiteral("This is physical address in the target device where the data from the "
                                           "BINARY file will be loaded."));
    labBinaryOffset = new QLabel(QStringLiteral("&Binary File Offset"), panTop);
    labBinaryOffset->setObjectName(QStringLiteral("labBinaryOffset"));
    labBinaryOffset->setBuddy(heBinaryOffset);
    labBinaryOffset->hide();
    heBinaryOffset->hide();
    btnRefresh = new QPushButton(QStringLiteral("&Refresh"), panTop);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setAutoDefault(false);
    connect(btnRefresh, &QPushButton::clicked, this, &TfBinaryPreview::RefreshData);
    for (THexEdit64 *edit : {heDeviceStartAddress, heDeviceEndAddress, heFirstNonFF, hePhysical, heBinaryOffset})
        connect(edit, &THexEdit64::OnExit, this, [this, edit] { heBinaryOffsetExit(edit); });

    chEntireDevice = new QCheckBox(QStringLiteral("View entire area"), panTop);
    chEntireDevice->setObjectName(QStringLiteral("chEntireDevice"));
    chFlashDiscardLeadingFF = new QCheckBox(QStringLiteral("Discard leading 0xFF"), panTop);
    chFlashDiscardLeadingFF->setObjectName(QStringLiteral("chFlashDiscardLeadingFF"));
    chFlashDiscardTrailingFF = new QCheckBox(QStringLiteral("Discard trailing 0xFF up to page boundary"), panTop);
    chFlashDiscardTrailingFF->setObjectName(QStringLiteral("chFlashDiscardTrailingFF"));
    for (QCheckBox *box : {chEntireDevice, chFlashDiscardLeadingFF, chFlashDiscardTrailingFF})
        connect(box, &QCheckBox::clicked, this, [this, box] { chClick(box); });

    auto *deviceForm = new QFormLayout;
    deviceForm->addRow(QStringLiteral("Device Start Address:"), heDeviceStartAddress);
    deviceForm->addRow(QStringLiteral("Device End Address:"), heDeviceEndAddress);
    deviceForm->addRow(QStringLiteral("First Non 0xFF location"), heFirstNonFF);
    deviceForm->addRow(chEntireDevice);
    deviceForm->addRow(chFlashDiscardLeadingFF);
    deviceForm->addRow(chFlashDiscardTrailingFF);

    auto *relocation = new QHBoxLayout;
    relocation->addWidget(labPhysical);
    relocation->addWidget(hePhysical);
    relocation->addWidget(labBinaryOffset);
    relocation->addWidget(heBinaryOffset);
    relocation->addStretch(1);
    relocation->addWidget(btnRefresh);

    auto *grid = new QGridLayout(panTop);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(panTop2, 0, 0);
    grid->addLayout(deviceForm, 0, 1);
    grid->addLayout(relocation, 1, 0, 1, 2);
    return panTop;
}

QWidget *TfBinaryPreview::buildBottom(bool showCancel)
{
    auto *panOK = new QWidget(this);
    panOK->setObjectName(QStringLiteral("panOK"));
    labCRC = new QLabel(panOK);
    labCRC->setObjectName(QStringLiteral("labCRC"));
    labCRC->setWordWrap(true);

    panSigmaPower = new QWidget(panOK);
    panSigmaPower->setObjectName(QStringLiteral("panSigmaPower"));
    grPowerSettings = new QGroupBox(TBinaryPreview::kPowerCaption, panSigmaPower);
    grPowerSettings->setObjectName(QStringLiteral("grPowerSettings"));
    grPowerSettings->setEnabled(false);
    static const char *const names[6] = {"heNormalPower0", "heNormalPower1", "heNormalPower2",
                                         "heLowlPower0",   "heLowlPower1",   "heLowlPower2"};
    auto *powerGrid = new QGridLayout(grPowerSettings);
    powerGrid->addWidget(new QLabel(QStringLiteral("Normal Tx Power:")), 1, 0);
    powerGrid->addWidget(new QLabel(QStringLiteral("Low Tx Power:")), 2, 0);
    for (int channel = 0; channel < 3; ++channel)
        powerGrid->addWidget(new QLabel(QStringLiteral("Channel %1:").arg(channel)), 0, channel + 1);
    for (int i = 0; i < 6; ++i) {
        hePower[i] = addressEdit(grPowerSettings, names[i], 2);
        hePower[i]->SetIntValue(0xFF);
        powerGrid->addWidget(hePower[i], 1 + i / 3, 1 + i % 3);
    }
    labSigmaError = new QLabel(QStringLiteral("Warning! The input hex file may contain 'Tx Power' parameter values "
                                              "which are out of range.  Please double-check that the imported 'Tx "
                                              "Power' parameter values are valid for your application."),
                               panSigmaPower);
    labSigmaError->setObjectName(QStringLiteral("labSigmaError"));
    labSigmaError->setWordWrap(true);
    labSigmaError->hide();
    auto *power = new QHBoxLayout(panSigmaPower);
    power->setContentsMargins(0, 0, 0, 0);
    power->addWidget(grPowerSettings);
    power->addWidget(labSigmaError, 1);

    sb = new QStatusBar(panOK);
    sb->setObjectName(QStringLiteral("sb"));
    sb->setSizeGripEnabled(false);
    for (QLabel *&panel : sbPanels) {
        panel = new QLabel(sb);
        sb->addWidget(panel, 1);
    }

    btnCancel = new QPushButton(QStringLiteral("&Cancel"), panOK);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    btnOK = new QPushButton(QStringLiteral("&OK"), panOK);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel->setVisible(showCancel);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Without Cancel, OK takes its place at the end of the row.
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(labCRC, 1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(panOK);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panSigmaPower);
    layout->addLayout(buttons);
    layout->addWidget(sb);
    panSigmaPower->setVisible(m_state.ChecksumKind == TBinaryPreview::ckSigmaFlash);
    return panOK;
}

void TfBinaryPreview::fill()
{
    const HexFileBuffer &buffer = m_state.Buffer();
    const bool binary = m_state.FileType == hfkBinary;
    const quint64 base = quint32(buffer.baseAddress);
    chFlashDiscardLeadingFF->setChecked(m_state.DiscardLeading);
    chFlashDiscardTrailingFF->setChecked(m_state.DiscardTrailing);
    // The relocation row means something for a binary file only.
    labPhysical->setVisible(binary);
    hePhysical->setVisible(binary);
    btnRefresh->setVisible(binary);
    setRange(heStartAddress, 0, kLargest, base);
    setRange(heBinaryOffset, 0, quint64(buffer.bufferSize), quint64(buffer.fileOffset));
    setRange(hePhysical, base, base + quint64(buffer.bufferSize), quint64(buffer.fileOffset) + base);
    heStartAddress->setToolTip(QStringLiteral("File Start Address:"));
    hePhysical->setToolTip(labPhysical->toolTip());
    setRange(heFirstNonFF, 0, quint64(buffer.bufferSize), quint64(buffer.startAddress));
    const QFileInfo info(m_state.FileName);
    edFileName->setText(info.fileName());
    edFileName->setToolTip(m_state.FileName);
    edPath->setText(info.path() + QLatin1Char('/'));
    edPath->setCursorPosition(0);
    setRange(heEndAddress, 0, kLargest, quint64(qint64(buffer.maxAddress) - 1));
    setRange(heBytesLoaded, 0, kLargest, quint64(buffer.bytesLoaded));
    setRange(heDeviceStartAddress, 0, kLargest, base);
    setRange(heDeviceEndAddress, 0, kLargest, base + quint64(buffer.bufferSize) - 1);
}

void TfBinaryPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        RefreshData();
    }
}

void TfBinaryPreview::RefreshData()
{
    heView->LoadFromBuffer(m_state.ViewBytes());
    heView->SetDisplayOffsetValue(m_state.DisplayOffset());
    showChecksum();
    const QStringList status = m_state.StatusTexts();
    for (int i = 0; i < status.size(); ++i)
        sbPanels[i]->setText(status[i]);
    edfileType->setText(m_state.FileTypeText());
    // The file's text goes into the memo when the Hex view first shows: a
    // large HEX file takes seconds to lay out there.
    const bool text = m_state.FileType != hfkBinary && QFile(m_state.FileName).open(QIODevice::ReadOnly);
    m_hexAction->setVisible(text);
    if (!text && tbHex->isChecked())
        tbHexClick(tbBinary);
    else if (tbHex->isChecked())
        showFileText();
}

void TfBinaryPreview::showFileText()
{
    if (m_textShown)
        return;
    QFile file(m_state.FileName);
    if (file.open(QIODevice::ReadOnly))
        memFile->setPlainText(QString::fromLatin1(file.readAll()));
    m_textShown = true;
}

void TfBinaryPreview::showChecksum()
{
    const TBinaryPreview::TChecksum sum = m_state.Checksum();
    labCRC->setText(sum.Message);
    labCRC->setStyleSheet(sum.Good ? QStringLiteral("color: black") : QStringLiteral("color: red"));
    sbPanels[3]->setText(sum.StatusText);
    if (m_state.ChecksumKind != TBinaryPreview::ckSigmaFlash)
        return;
    grPowerSettings->setTitle(sum.PowerCaption);
    if (!sum.Power)
        return;
    for (int i = 0; i < 6; ++i)
        hePower[i]->SetIntValue((*sum.Power)[i]);
    labSigmaError->setVisible(!sum.PowerValid);
    grPowerSettings->setStyleSheet(sum.PowerValid ? QStringLiteral("QGroupBox { color: black }")
                                                  : QStringLiteral("QGroupBox { color: blue }"));
}

void TfBinaryPreview::chClick(QCheckBox *clicked)
{
    if (clicked == chEntireDevice)
        m_state.SetViewEntire(clicked->isChecked());
    else if (clicked == chFlashDiscardLeadingFF)
        m_state.SetDiscardLeading(clicked->isChecked());
    else
        m_state.SetDiscardTrailing(clicked->isChecked());
    chEntireDevice->setChecked(m_state.ViewEntire);
    chFlashDiscardLeadingFF->setChecked(m_state.DiscardLeading);
    chFlashDiscardTrailingFF->setChecked(m_state.DiscardTrailing);
    RefreshData();
}

void TfBinaryPreview::tbHexClick(QToolButton *clicked)
{
    const bool hex = clicked == tbHex;
    if (hex)
        showFileText();
    tbHex->setChecked(hex);
    tbBinary->setChecked(!hex);
    memFile->setVisible(hex);
    heView->setVisible(!hex);
}

void TfBinaryPreview::heBinaryOffsetExit(THexEdit64 *left)
{
    if (m_state.FileType != hfkBinary)
        return;
    const quint64 base = quint32(m_state.Buffer().baseAddress);
    if (left == heBinaryOffset)
        hePhysical->SetIntValue(base + heBinaryOffset->IntValue());
    else if (left == hePhysical)
        heBinaryOffset->SetIntValue(hePhysical->IntValue() - base);
    m_state.Relocate(qint64(heBinaryOffset->IntValue()));
    heFirstNonFF->SetIntValue(quint64(m_state.Buffer().startAddress));
    RefreshData();
}

void TfBinaryPreview::accept()
{
    m_state.ApplyCorrection();
    QDialog::accept();
}

bool TfBinaryPreview::Display(const QString &caption, const QString &fileName, HexFileBuffer &buffer,
                              int fileType, bool discardLeading, bool discardTrailing, bool showCancel,
                              int checksumKind, QWidget *owner)
{
    TfBinaryPreview dialog(caption, fileName, buffer, fileType, discardLeading, discardTrailing, showCancel,
                           checksumKind, owner);
    return dialog.exec() == QDialog::Accepted;
}
