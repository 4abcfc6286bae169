#include "mainprogram/datamap/WriteParams.h"

#include "Common/datamap/DataFrame.h"
#include "Common/forms/QorMessageDlg.h"
#include "components/widgets/DialogButtons.h"
#include "components/widgets/HexEdit.h"
#include "mainprogram/datamap/RowDialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using Choice = TWriteParam::TChoice;

namespace {

QCheckBox *box(QWidget *parent, const char *name, const char *text)
{
    auto *made = new QCheckBox(QLatin1String(text), parent);
    made->setObjectName(QLatin1String(name));
    return made;
}

// Files the list already reads from, offered as values.
QStringList filesInUse(const TDataFrame &frame)
{
    static const QStringList fileSources{"FILE", "CRCFILE", "HEXFILE"};
    QStringList files;
    for (const TDataRow &row : frame.Rows)
        if (fileSources.contains(row.Columns.value(TDataFrame::colSource)))
            files << row.Columns.value(TDataFrame::colValue);
    return files;
}

} // namespace

TfWriteParam::TfWriteParam(TDataFrame &frame, const TDataRowEdit &edit, const TDataRow &row,
                           const TPickers &pickers, QWidget *owner)
    : QDialog(owner), m_columns(row.Columns), m_pickers(pickers)
{
    setObjectName(QStringLiteral("fWriteParam"));
    setWindowTitle(edit.Caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_state.LowestAddress = edit.LowestAddress;
    m_state.AreaSize = edit.AreaSize;
    m_state.AreaType = frame.AreaType;
    m_state.FilesInUse = filesInUse(frame);
    m_state.LoadValues(QString::number(qMax(0, frame.FirstSelected())), row.Columns);

    auto *columns = new QHBoxLayout;
    columns->addWidget(buildTop(), 1);
    columns->addWidget(buildBottom(), 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    const TDialogButtons buttons = AddOkCancelButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;

    heAddress->SetMinValue(edit.LowestAddress);
    if (edit.AreaSize > 0)
        heAddress->SetMaxValue(edit.LowestAddress + edit.AreaSize - 1);
    heSize->SetMaxValue(m_state.SizeMax());
    const bool fileWrite = m_state.IsFileWrite();
    grBottom->setTitle(fileWrite ? QStringLiteral("File to write data to") : QString());
    chStoreInDatabase->setVisible(!fileWrite);
    sbtnStoreInDatabase->setVisible(!fileWrite);
    sbtnFileWrite->setVisible(fileWrite);
    if (edit.MapView)
        panBot->hide();
    coValue->addItems(m_state.FilesInUse);
    fillSources();
    showState();
    enableControls();

    for (QLineEdit *line : {edName, edStartAddress, edSizeFromDB, edStoreInDatabase, edErrorMessage})
        connect(line, &QLineEdit::textChanged, this, &TfWriteParam::coValueChange);
    connect(coValue, &QComboBox::currentTextChanged, this, &TfWriteParam::coValueChange);
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             radFixedStartAddress, radDatabaseAddress, radAutoStart, radFixedSize, radSizeFromDB, radAutoSize,
             chStoreInDatabase, chVerify, chAppendToSuccess})
        connect(button, &QAbstractButton::toggled, this, &TfWriteParam::coValueChange);
    for (THexEdit *hex : {heAddress, heSize})
        connect(hex, &THexEdit::OnValueChange, this, &TfWriteParam::coValueChange);
    connect(cbDataType, &QComboBox::currentIndexChanged, this, &TfWriteParam::cbDataTypeChange);
    connect(cbSource, &QComboBox::currentIndexChanged, this, &TfWriteParam::cbSourceChange);
    connect(cbIncremental, &QComboBox::currentIndexChanged, this, &TfWriteParam::cbIncrementalChange);
    connect(sbtnRepos, &QPushButton::clicked, this, [this] {
        if (m_pickers.ShowRepository)
            m_pickers.ShowRepository();
    });
    for (QToolButton *button : {sbtnDB, sbtnSize, sbtnAddress, sbtnStoreInDatabase})
        connect(button, &QToolButton::clicked, this, [this, button] { sbtnDBClick(button); });
    for (QToolButton *button : {sbtnFile, sbtnFileWrite})
        connect(button, &QToolButton::clicked, this, [this, button] { sbtnFileClick(button); });
    edName->setFocus();
}

QWidget *TfWriteParam::buildTop()
{
    static_cast<TRowTop &>(*this) = buildRowTop(this, TWriteParam::DataTypes(), true);
    return widget;
}

QWidget *TfWriteParam::buildBottom()
{
    auto *right = new QWidget(this);
    auto *layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    panBot = new QWidget(right);
    panBot->setObjectName(QStringLiteral("panBot"));
    auto *grid = new QGridLayout(panBot);
    grid->setContentsMargins(0, 0, 0, 0);
    cbSource = new QComboBox(panBot);
    cbSource->setObjectName(QStringLiteral("cbSource"));
    auto *source = new QLabel(QStringLiteral("S&ource:"), panBot);
    source->setBuddy(cbSource);
    labValue = new QLabel(panBot);
    coValue = new QComboBox(panBot);
    coValue->setObjectName(QStringLiteral("coValue"));
    coValue->setEditable(true);
    coValue->setInsertPolicy(QComboBox::NoInsert);
    coValue->setValidator(rowTextValidator(coValue, TRowText::Field));
    labValue->setBuddy(coValue);
    sbtnDB = pickerButton(panBot, "sbtnDB");
    sbtnFile = pickerButton(panBot, "sbtnFile");
    cbIncremental = new QComboBox(panBot);
    cbIncremental->setObjectName(QStringLiteral("cbIncremental"));
    cbIncremental->addItems(TWriteParam::IncrementalNames());
    sbtnRepos = new QPushButton(QStringLiteral("View Incremental Repository"), panBot);
    sbtnRepos->setObjectName(QStringLiteral("sbtnRepos"));
    auto *value = new QHBoxLayout;
    value->addWidget(coValue, 1);
    value->addWidget(cbIncremental, 1);
    value->addWidget(sbtnDB);
    value->addWidget(sbtnFile);
    labDatePreview = new QLabel(QStringLiteral("&Preview:"), panBot);
    edDatePreview = new QLineEdit(panBot);
    edDatePreview->setObjectName(QStringLiteral("edDatePreview"));
    edDatePreview->setReadOnly(true);
    labDatePreview->setBuddy(edDatePreview);
    grid->addWidget(source, 0, 0);
    grid->addWidget(cbSource, 0, 1);
    grid->addWidget(labValue, 1, 0);
    grid->addLayout(value, 1, 1);
    grid->addWidget(sbtnRepos, 2, 1);
    grid->addWidget(labDatePreview, 3, 0);
    grid->addWidget(edDatePreview, 3, 1);
    layout->addWidget(panBot);

    chStoreInDatabase = box(right, "chStoreInDatabase", "Store Value Written in Database");
    layout->addWidget(chStoreInDatabase);
    grBottom = new QGroupBox(right);
    grBottom->setObjectName(QStringLiteral("grBottom"));
    edStoreInDatabase = rowEdit(grBottom, "edStoreInDatabase", TRowText::Field);
    sbtnStoreInDatabase = pickerButton(grBottom, "sbtnStoreInDatabase");
    sbtnFileWrite = pickerButton(grBottom, "sbtnFileWrite");
    auto *store = new QHBoxLayout(grBottom);
    store->addWidget(edStoreInDatabase, 1);
    store->addWidget(sbtnStoreInDatabase);
    store->addWidget(sbtnFileWrite);
    layout->addWidget(grBottom);
    chVerify = box(right, "chVerify", "Verify Written Data");
    layout->addWidget(chVerify);
    auto *message = new QLabel(QStringLiteral("&Error Message"), right);
    edErrorMessage = rowEdit(right, "edErrorMessage", TRowText::Field, 0);
    message->setBuddy(edErrorMessage);
    layout->addWidget(message);
    layout->addWidget(edErrorMessage);
    chAppendToSuccess = box(right, "chAppendToSuccess", "&Append to Success Message");
    layout->addWidget(chAppendToSuccess);
    layout->addStretch(1);
    return right;
}

void TfWriteParam::fillSources()
{
    const QSignalBlocker blocker(cbSource);
    cbSource->clear();
    cbSource->addItems(m_state.Sources());
}

void TfWriteParam::showState()
{
    m_showing = true;
    const TWriteParam &s = m_state;
    edNo->setText(s.Number);
    edName->setText(s.Name);
    (s.Start == Choice::Fixed ? radFixedStartAddress : s.Start == Choice::Auto ? radAutoStart : radDatabaseAddress)
        ->setChecked(true);
    if (s.Start == Choice::Fixed)
        heAddress->SetIntValue(s.Address);
    edStartAddress->setText(s.StartField);
    {
        const QSignalBlocker blocker(cbDataType);
        cbDataType->setCurrentIndex(int(TWriteParam::DataTypes().indexOf(s.DataType)));
    }
    (s.SizeChoice == Choice::Fixed ? radFixedSize : s.SizeChoice == Choice::Auto ? radAutoSize : radSizeFromDB)
        ->setChecked(true);
    heSize->SetIntValue(s.Size);
    edSizeFromDB->setText(s.SizeField);
    {
        const QSignalBlocker blocker(cbSource);
        cbSource->setCurrentIndex(int(s.Sources().indexOf(s.Source)));
    }
    coValue->setEditText(s.Value);
    {
        const QSignalBlocker blocker(cbIncremental);
        cbIncremental->setCurrentIndex(int(TWriteParam::IncrementalNames().indexOf(s.Value)));
    }
    chStoreInDatabase->setChecked(s.StoreInDatabase);
    edStoreInDatabase->setText(s.StoreField);
    chVerify->setChecked(s.Verify);
    edErrorMessage->setText(s.ErrorMessage);
    chAppendToSuccess->setChecked(s.AppendToSuccess);
    m_showing = false;
}

void TfWriteParam::takeControls()
{
    TWriteParam &s = m_state;
    s.Name = edName->text();
    s.Start = radFixedStartAddress->isChecked() ? Choice::Fixed
              : radAutoStart->isChecked()       ? Choice::Auto
                                                : Choice::Database;
    s.SetAddress(heAddress->IntValue());
    s.StartField = edStartAddress->text();
    s.SizeChoice = radFixedSize->isChecked() ? Choice::Fixed
                   : radAutoSize->isChecked() ? Choice::Auto
                                              : Choice::Database;
    s.SetSize(heSize->IntValue());
    s.SizeField = edSizeFromDB->text();
    s.Value = coValue->currentText();
    s.StoreInDatabase = chStoreInDatabase->isChecked();
    s.StoreField = edStoreInDatabase->text();
    s.Verify = chVerify->isChecked();
    s.ErrorMessage = edErrorMessage->text();
    s.AppendToSuccess = chAppendToSuccess->isChecked();
}

void TfWriteParam::enableControls()
{
    const TWriteParam &s = m_state;
    const bool address = s.AddressEnabled();
    const bool freeSize = s.SizeChoicesEnabled();
    grStartAddress->setEnabled(address);
    grBytes->setEnabled(address);
    radAutoStart->setEnabled(freeSize);
    heAddress->setEnabled(address && s.Start == Choice::Fixed);
    edStartAddress->setEnabled(s.Start == Choice::Database);
    sbtnAddress->setEnabled(s.Start == Choice::Database && m_pickers.Fields);
    for (QRadioButton *button : {radFixedSize, radSizeFromDB, radAutoSize})
        button->setEnabled(freeSize);
    heSize->setEnabled(freeSize && s.SizeChoice == Choice::Fixed);
    edSizeFromDB->setEnabled(s.SizeChoice == Choice::Database);
    sbtnSize->setEnabled(s.SizeChoice == Choice::Database && m_pickers.Fields);
    cbIncremental->setVisible(s.IncrementalShown());
    sbtnRepos->setVisible(s.IncrementalShown());
    coValue->setVisible(!s.IncrementalShown());
    coValue->setEnabled(s.ValueEditable());
    sbtnDB->setVisible(s.DatabasePickerShown());
    sbtnDB->setEnabled(m_pickers.Fields);
    sbtnFile->setVisible(s.FilePickerShown());
    chVerify->setVisible(s.VerifyShown());
    labValue->setText(s.ValueCaption());
    labDatePreview->setVisible(s.PreviewShown());
    edDatePreview->setVisible(s.PreviewShown());
    edDatePreview->setText(s.PreviewShown() ? s.DatePreview(QDateTime::currentDateTime()) : QString());
    edStoreInDatabase->setEnabled(s.StoreInDatabase);
    sbtnStoreInDatabase->setEnabled(s.StoreInDatabase && m_pickers.Fields);
    sbtnFileWrite->setEnabled(s.StoreInDatabase);
    btnOK->setEnabled(s.CanAccept());
}

void TfWriteParam::coValueChange()
{
    if (m_showing)
        return;
    takeControls();
    enableControls();
}

void TfWriteParam::cbDataTypeChange()
{
    takeControls();
    if (!m_state.ChooseDataType(cbDataType->currentText())) {
        QorMessageDlg(QStringLiteral("There not enough room to write this amount of data in the target device."),
                      mtError, {mbOK});
        const QSignalBlocker blocker(cbDataType);
        cbDataType->setCurrentIndex(-1);
        btnOK->setEnabled(false);
        return;
    }
    fillSources();
    showState();
    enableControls();
}

void TfWriteParam::cbSourceChange()
{
    takeControls();
    m_state.ChooseSource(cbSource->currentText());
    showState();
    enableControls();
}

void TfWriteParam::cbIncrementalChange()
{
    if (cbIncremental->currentIndex() < 0)
        return;
    m_state.Value = cbIncremental->currentText();
    coValue->setEditText(m_state.Value);
}

void TfWriteParam::sbtnDBClick(QToolButton *sender)
{
    if (!m_pickers.Fields)
        return;
    const bool store = sender == sbtnStoreInDatabase;
    QString location;
    if (!m_pickers.Fields->ChooseField(store ? QStringLiteral("Select a field to store the value written")
                                             : QStringLiteral("Select a field to get data from..."),
                                       location))
        return;
    location = TDataRow::WithoutSeparators(location, false);
    if (store)
        edStoreInDatabase->setText(location);
    else if (sender == sbtnSize)
        edSizeFromDB->setText(location);
    else if (sender == sbtnAddress)
        edStartAddress->setText(location);
    else
        coValue->setEditText(location);
}

void TfWriteParam::sbtnFileClick(QToolButton *sender)
{
    if (!m_pickers.Files)
        return;
    const bool nvr = sender == sbtnFile && m_state.Source == QLatin1String("NVR_FILE");
    const QString path =
        nvr ? m_pickers.Files->ChooseFile(QStringLiteral("Select NVR Export File "),
                                          QStringLiteral("NVR Export Files (*.NEF *.nef)"))
            : m_pickers.Files->ChooseFile(QStringLiteral("Select a file to read data from to write to target"),
                                          QStringLiteral("Data Files (*.HEX *.SREC *.MOT *.A90 *.BIN *.ROM *.EEP "
                                                         "*.hex *.srec *.mot *.a90 *.bin *.rom *.eep);;"
                                                         "All files (*)"));
    if (path.isEmpty())
        return;
    const QString name = TDataRow::WithoutSeparators(QFileInfo(path).fileName(), false);
    if (sender == sbtnFileWrite)
        edStoreInDatabase->setText(name);
    else
        coValue->setEditText(name);
}

QStringList TfWriteParam::SaveValues()
{
    takeControls();
    return m_state.SaveValues(m_columns);
}

void TfWriteParam::accept()
{
    takeControls();
    if (const QString problem = m_state.AcceptProblem(); !problem.isEmpty()) {
        QorMessageDlg(problem, mtError, {mbOK});
        return;
    }
    QDialog::accept();
}

bool TfWriteParam::Display(TDataFrame &frame, const TDataRowEdit &edit, TDataRow &row, const TPickers &pickers,
                           QWidget *owner)
{
    TfWriteParam dialog(frame, edit, row, pickers, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    row.Columns = dialog.SaveValues();
    return true;
}
