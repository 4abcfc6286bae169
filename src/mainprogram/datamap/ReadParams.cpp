#include "mainprogram/datamap/ReadParams.h"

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

using Check = TReadParam::TCheck;

namespace {

const QList<Check> kChecks{Check::None,        Check::Equals,           Check::NotEqual, Check::LessThan,
                           Check::GreaterThan, Check::AbsoluteLessThan, Check::Range};

} // namespace

TfReadParam::TfReadParam(TDataFrame &frame, const TDataRowEdit &edit, const TDataRow &row, TFieldChooser *fields,
                         TFileChooser *files, QWidget *owner)
    : QDialog(owner), m_fields(fields), m_files(files)
{
    setObjectName(QStringLiteral("fReadParam"));
    setWindowTitle(edit.Caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_state.LowestAddress = edit.LowestAddress;
    m_state.AreaSize = edit.AreaSize;
    m_state.AreaType = frame.AreaType;
    m_state.LoadValues(QString::number(qMax(0, frame.FirstSelected())), row.Columns);
    m_columns = row.Columns;

    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(buildTop());
    left->addWidget(buildBottom());
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(buildVerify());
    grReadFileName = new QGroupBox(QStringLiteral("File to Read data from"), this);
    edReadFile = rowEdit(grReadFileName, "edReadFile", TRowText::Field, 0);
    sbtnReadFile = pickerButton(grReadFileName, "sbtnReadFile");
    auto *readFile = new QHBoxLayout(grReadFileName);
    readFile->addWidget(edReadFile, 1);
    readFile->addWidget(sbtnReadFile);
    right->addWidget(grReadFileName);
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    auto *message = new QLabel(QStringLiteral("&Error Message"), this);
    edErrorMessage = rowEdit(this, "edErrorMessage", TRowText::Field, 0);
    message->setBuddy(edErrorMessage);
    layout->addWidget(message);
    layout->addWidget(edErrorMessage);
    const TDialogButtons buttons = AddOkCancelButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;

    heAddress->SetMinValue(edit.LowestAddress);
    if (edit.AreaSize > 0)
        heAddress->SetMaxValue(edit.LowestAddress + edit.AreaSize - 1);
    grReadFileName->setVisible(m_state.ReadFileShown());
    if (edit.MapView)
        panBot->hide();
    showState();
    enableControls();

    for (QLineEdit *line : {edName, edValue, edStartAddress, edSizeFromDB, edScaleDB, edStoreResultInDB, edVerify,
                            edFrom1, edTo1, edFrom2, edTo2, edScaleBy, edReadFile, edErrorMessage})
        connect(line, &QLineEdit::textChanged, this, &TfReadParam::edValueChange);
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             radFixedStartAddress, radDatabaseAddress, radFixedSize, radSizeFromDB, chStoreResultInDB,
             chDisplayOnScreen, radNone, radEquals, radNotEquals, radLessThan, radGreaterThan, radModLessThan,
             radRange})
        connect(button, &QAbstractButton::toggled, this, &TfReadParam::edValueChange);
    for (THexEdit *hex : {heAddress, heSize})
        connect(hex, &THexEdit::OnValueChange, this, &TfReadParam::edValueChange);
    connect(cbDataType, &QComboBox::currentIndexChanged, this, &TfReadParam::cbDataTypeChange);
    connect(cbSource, &QComboBox::currentIndexChanged, this, &TfReadParam::cbSourceChange);
    connect(edScaleBy, &QLineEdit::editingFinished, this, &TfReadParam::edScaleByExit);
    const QList<QPair<QToolButton *, QLineEdit *>> pickers{{sbtnDB, edValue},
                                                           {sbtnScaleDB, edScaleDB},
                                                           {sbtnAddress, edStartAddress},
                                                           {sbtnSize, edSizeFromDB},
                                                           {sbtnStoreResultInDB, edStoreResultInDB}};
    for (const auto &[button, target] : pickers)
        connect(button, &QToolButton::clicked, this, [this, target = target] { sbtnDBClick(target); });
    for (QToolButton *button : {sbtnFile, sbtnReadFile})
        connect(button, &QToolButton::clicked, this, [this, button] { sbtnFileClick(button); });
    edName->setFocus();
}

QWidget *TfReadParam::buildTop()
{
    static_cast<TRowTop &>(*this) = buildRowTop(this, TReadParam::DataTypes(), false);
    return widget;
}

QWidget *TfReadParam::buildBottom()
{
    panBot = new QWidget(this);
    panBot->setObjectName(QStringLiteral("panBot"));
    auto *grid = new QGridLayout(panBot);
    grid->setContentsMargins(0, 0, 0, 0);
    cbSource = new QComboBox(panBot);
    cbSource->setObjectName(QStringLiteral("cbSource"));
    cbSource->addItems(TReadParam::Destinations());
    auto *destination = new QLabel(QStringLiteral("&Destination:"), panBot);
    destination->setBuddy(cbSource);
    edValue = rowEdit(panBot, "edValue", TRowText::Field);
    sbtnDB = pickerButton(panBot, "sbtnDB");
    sbtnFile = pickerButton(panBot, "sbtnFile");
    auto *location = new QLabel(QStringLiteral("&Location:"), panBot);
    location->setBuddy(edValue);
    auto *value = new QHBoxLayout;
    value->addWidget(edValue, 1);
    value->addWidget(sbtnDB);
    value->addWidget(sbtnFile);
    grid->addWidget(destination, 0, 0);
    grid->addWidget(cbSource, 0, 1);
    grid->addWidget(location, 1, 0);
    grid->addLayout(value, 1, 1);

    grScaleBy = new QGroupBox(QStringLiteral("&Scale read value (all scaled values are converted to Float)"), panBot);
    edOperator = rowEdit(grScaleBy, "edOperator", TRowText::Free, 1);
    edOperator->hide();
    edScaleBy = rowEdit(grScaleBy, "edScaleBy");
    edScaleDB = rowEdit(grScaleBy, "edScaleDB", TRowText::Field);
    sbtnScaleDB = pickerButton(grScaleBy, "sbtnScaleDB");
    labScaleDB = new QLabel(QStringLiteral("&Store in DB:"), grScaleBy);
    labScaleDB->setBuddy(edScaleDB);
    auto *scale = new QGridLayout(grScaleBy);
    scale->addWidget(edScaleBy, 0, 0, 1, 3);
    scale->addWidget(labScaleDB, 1, 0);
    scale->addWidget(edScaleDB, 1, 1);
    scale->addWidget(sbtnScaleDB, 1, 2);
    grid->addWidget(grScaleBy, 2, 0, 1, 2);
    chDisplayOnScreen = new QCheckBox(QStringLiteral("Display Read Value on Screen"), panBot);
    chDisplayOnScreen->setObjectName(QStringLiteral("chDisplayOnScreen"));
    grid->addWidget(chDisplayOnScreen, 3, 0, 1, 2);
    return panBot;
}

QGroupBox *TfReadParam::buildVerify()
{
    grVerify = new QGroupBox(QStringLiteral("&Verify value"), this);
    radNone = rowRadio(grVerify, "radNone", "None");
    radEquals = rowRadio(grVerify, "radEquals", "Equals");
    radNotEquals = rowRadio(grVerify, "radNotEquals", "Not Equal");
    radLessThan = rowRadio(grVerify, "radLessThan", "Less than");
    radGreaterThan = rowRadio(grVerify, "radGreaterThan", "Greater than");
    radModLessThan = rowRadio(grVerify, "radModLessThan", "Absolute Value Less than");
    radRange = rowRadio(grVerify, "radRange", "Range");
    edVerify = rowEdit(grVerify, "edVerify", TRowText::Field);
    panRange = new QWidget(grVerify);
    panRange->setObjectName(QStringLiteral("panRange"));
    edFrom1 = rowEdit(panRange, "edFrom1", TRowText::Field);
    edTo1 = rowEdit(panRange, "edTo1", TRowText::Field);
    edFrom2 = rowEdit(panRange, "edFrom2", TRowText::Field);
    edTo2 = rowEdit(panRange, "edTo2", TRowText::Field);
    layOutRanges(panRange, edFrom1, edTo1, edFrom2, edTo2);
    chStoreResultInDB = new QCheckBox(QStringLiteral("Store Result in Database"), grVerify);
    chStoreResultInDB->setObjectName(QStringLiteral("chStoreResultInDB"));
    edStoreResultInDB = rowEdit(grVerify, "edStoreResultInDB", TRowText::Field);
    sbtnStoreResultInDB = pickerButton(grVerify, "sbtnStoreResultInDB");

    auto *grid = new QGridLayout(grVerify);
    grid->addWidget(radNone, 0, 0);
    grid->addWidget(radEquals, 0, 1);
    grid->addWidget(radNotEquals, 1, 0);
    grid->addWidget(radLessThan, 1, 1);
    grid->addWidget(radGreaterThan, 2, 0);
    grid->addWidget(radModLessThan, 2, 1);
    grid->addWidget(radRange, 3, 0);
    grid->addWidget(edVerify, 4, 0, 1, 2);
    grid->addWidget(panRange, 5, 0, 1, 2);
    grid->addWidget(chStoreResultInDB, 6, 0, 1, 2);
    auto *result = new QHBoxLayout;
    result->addWidget(edStoreResultInDB, 1);
    result->addWidget(sbtnStoreResultInDB);
    grid->addLayout(result, 7, 0, 1, 2);
    return grVerify;
}

QRadioButton *TfReadParam::radioOf(Check check) const
{
    const QList<QRadioButton *> buttons{radNone,        radEquals,      radNotEquals, radLessThan,
                                        radGreaterThan, radModLessThan, radRange};
    return buttons.at(kChecks.indexOf(check));
}

void TfReadParam::showState()
{
    m_showing = true;
    const TReadParam &s = m_state;
    edNo->setText(s.Number);
    edName->setText(s.Name);
    (s.FixedAddress ? radFixedStartAddress : radDatabaseAddress)->setChecked(true);
    if (s.FixedAddress)
        heAddress->SetIntValue(s.Address);
    edStartAddress->setText(s.StartField);
    {
        const QSignalBlocker blocker(cbDataType);
        cbDataType->setCurrentIndex(int(TReadParam::DataTypes().indexOf(s.DataType)));
    }
    (s.FixedSize ? radFixedSize : radSizeFromDB)->setChecked(true);
    heSize->SetMaxValue(s.SizeMax);
    heSize->SetIntValue(s.Size);
    edSizeFromDB->setText(s.SizeField);
    {
        const QSignalBlocker blocker(cbSource);
        cbSource->setCurrentIndex(int(TReadParam::Destinations().indexOf(s.Destination)));
    }
    edValue->setText(s.Location);
    edOperator->setText(s.Operator);
    edScaleBy->setText(s.ScaleBy);
    edScaleDB->setText(s.ScaleField);
    chDisplayOnScreen->setChecked(s.DisplayOnScreen);
    radioOf(s.Check)->setChecked(true);
    edVerify->setText(s.Check == Check::Range ? QString() : s.Verify);
    edFrom1->setText(s.From1);
    edTo1->setText(s.To1);
    edFrom2->setText(s.From2);
    edTo2->setText(s.To2);
    chStoreResultInDB->setChecked(s.StoreResult);
    edStoreResultInDB->setText(s.ResultField);
    edReadFile->setText(s.ReadFile);
    edErrorMessage->setText(s.ErrorMessage);
    m_showing = false;
}

void TfReadParam::takeControls()
{
    TReadParam &s = m_state;
    s.Name = edName->text();
    s.FixedAddress = radFixedStartAddress->isChecked();
    s.SetAddress(heAddress->IntValue());
    s.StartField = edStartAddress->text();
    s.FixedSize = radFixedSize->isChecked();
    s.SetSize(heSize->IntValue());
    s.SizeField = edSizeFromDB->text();
    s.Location = edValue->text();
    s.Operator = edOperator->text();
    s.ScaleBy = edScaleBy->text();
    s.ScaleField = edScaleDB->text();
    s.DisplayOnScreen = chDisplayOnScreen->isChecked();
    for (Check check : kChecks)
        if (radioOf(check)->isChecked())
            s.Check = check;
    s.Verify = edVerify->text();
    s.From1 = edFrom1->text();
    s.To1 = edTo1->text();
    s.From2 = edFrom2->text();
    s.To2 = edTo2->text();
    s.StoreResult = chStoreResultInDB->isChecked();
    s.ResultField = edStoreResultInDB->text();
    s.ReadFile = edReadFile->text();
    s.ErrorMessage = edErrorMessage->text();
}

void TfReadParam::enableControls()
{
    const TReadParam &s = m_state;
    heAddress->setEnabled(s.FixedAddress);
    edStartAddress->setEnabled(!s.FixedAddress);
    sbtnAddress->setEnabled(!s.FixedAddress && m_fields);
    const bool freeSize = s.SizeChoicesEnabled();
    radFixedSize->setEnabled(freeSize);
    radSizeFromDB->setEnabled(freeSize);
    heSize->setEnabled(s.FixedSize && freeSize);
    edSizeFromDB->setEnabled(!s.FixedSize && freeSize);
    sbtnSize->setEnabled(!s.FixedSize && freeSize && m_fields);
    sbtnDB->setVisible(s.Destination == QLatin1String("Database"));
    sbtnFile->setVisible(s.Destination != QLatin1String("Database"));
    chDisplayOnScreen->setEnabled(s.DisplayEnabled());
    grVerify->setEnabled(s.ScaleVerify);
    edScaleBy->setEnabled(s.ScaleVerify);
    // A range is typed into its own pairs; the single value takes no part.
    edVerify->setEnabled(s.Check != Check::None && s.Check != Check::Range);
    panRange->setVisible(s.Check == Check::Range);
    chStoreResultInDB->setEnabled(s.StoreResultEnabled());
    const bool result = s.StoreResultEnabled() && s.StoreResult;
    edStoreResultInDB->setEnabled(result);
    sbtnStoreResultInDB->setEnabled(result && m_fields);
    const bool scaleField = s.ScaleFieldEnabled();
    labScaleDB->setEnabled(scaleField);
    edScaleDB->setEnabled(scaleField);
    sbtnScaleDB->setEnabled(scaleField && m_fields);
    btnOK->setEnabled(s.CanAccept());
}

void TfReadParam::edValueChange()
{
    if (m_showing)
        return;
    takeControls();
    m_state.ApplyOkRule();
    heSize->SetMaxValue(m_state.SizeMax);
    enableControls();
}

void TfReadParam::cbDataTypeChange()
{
    takeControls();
    if (!m_state.ChooseDataType(cbDataType->currentText())) {
        QorMessageDlg(QStringLiteral("The selected area is greater than that in the target device"), mtError, {mbOK});
        const QSignalBlocker blocker(cbDataType);
        cbDataType->setCurrentIndex(-1);
        btnOK->setEnabled(false);
        return;
    }
    showState();
    enableControls();
}

void TfReadParam::cbSourceChange()
{
    takeControls();
    m_state.ChooseDestination(cbSource->currentText());
    showState();
    enableControls();
}

void TfReadParam::edScaleByExit()
{
    if (edScaleBy->text().isEmpty() || TReadParam::IsFactor(edScaleBy->text()))
        return;
    QorMessageDlg(QStringLiteral("Invalid Number entered!"), mtError, {mbOK});
    edScaleBy->clear();
    edScaleBy->setFocus();
}

void TfReadParam::sbtnDBClick(QLineEdit *target)
{
    QString location;
    if (m_fields && m_fields->ChooseField(QStringLiteral("Select a field to transfer read data to..."), location))
        target->setText(TDataRow::WithoutSeparators(location, false));
}

void TfReadParam::sbtnFileClick(QToolButton *sender)
{
    if (!m_files)
        return;
    const bool readFile = sender == sbtnReadFile;
    const QString path = m_files->ChooseFile(readFile ? QStringLiteral("Select a file to Read from")
                                                      : QStringLiteral("Select a file to write the read data to"),
                                             QStringLiteral("All files (*)"));
    if (path.isEmpty())
        return;
    if (readFile)
        edReadFile->setText(TDataRow::WithoutSeparators(path, false));
    else
        edValue->setText(TDataRow::WithoutSeparators(QFileInfo(path).fileName(), false));
}

QStringList TfReadParam::SaveValues()
{
    takeControls();
    return m_state.SaveValues(m_columns);
}

void TfReadParam::accept()
{
    takeControls();
    if (const QString problem = m_state.AcceptProblem(); !problem.isEmpty()) {
        QorMessageDlg(problem, mtError, {mbOK});
        return;
    }
    QDialog::accept();
}

bool TfReadParam::Display(TDataFrame &frame, const TDataRowEdit &edit, TDataRow &row, TFieldChooser *fields,
                          TFileChooser *files, QWidget *owner)
{
    TfReadParam dialog(frame, edit, row, fields, files, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    row.Columns = dialog.SaveValues();
    return true;
}
