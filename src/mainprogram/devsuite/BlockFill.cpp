#include "mainprogram/devsuite/BlockFill.h"

#include "Common/forms/QorMessageDlg.h"
#include "components/widgets/HexEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QWidget *panelWith(QWidget *owner, QCheckBox *box)
{
    auto *panel = new QWidget(owner);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    return panel;
}

THexEdit *numberEdit(QWidget *owner, const char *name, bool hex)
{
    auto *edit = new THexEdit(owner);
    edit->setObjectName(QLatin1String(name));
    edit->SetViewAsHex(hex);
    edit->SetDigits(hex ? 8 : 1);
    return edit;
}

void setEdit(THexEdit *edit, qint64 min, qint64 max, qint64 value)
{
    const QSignalBlocker block(edit);
    edit->SetMinValue(-1);
    edit->SetMaxValue(-1);
    edit->SetIntValue(value);
    edit->SetMinValue(min);
    edit->SetMaxValue(max);
}

} // namespace

TfBlockFill::TfBlockFill(const TBlockFillRequest &request, QWidget *owner)
    : TEnterOkDialog(owner), m_state(request)
{
    setObjectName(QStringLiteral("fBlockFill"));
    setWindowTitle(request.Caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildLayout();
    connectHandlers();
    showState();
    heFrom->setFocus();
}

void TfBlockFill::buildLayout()
{
    labStartAddress = new QLabel(QStringLiteral("&Start Address"), this);
    labTo = new QLabel(QStringLiteral("&No of bytes"), this);
    labEndAddress = new QLabel(QStringLiteral("&End Address"), this);
    labOffset = new QLabel(QStringLiteral("&Offset"), this);
    labFill = new QLabel(this);
    heFrom = numberEdit(this, "heFrom", true);
    heNo = numberEdit(this, "heNo", false);
    heEndAddress = numberEdit(this, "heEndAddress", true);
    heOffset = numberEdit(this, "heOffset", true);
    heOffset->SetDigits(6);
    edWith = new QLineEdit(this);
    edWith->setObjectName(QStringLiteral("edWith"));
    labStartAddress->setBuddy(heFrom);
    labTo->setBuddy(heNo);
    labEndAddress->setBuddy(heEndAddress);
    labOffset->setBuddy(heOffset);
    labFill->setBuddy(edWith);

    btnPreceeding = new QPushButton(QStringLiteral("Remove preceeding '0xFF'"), this);
    btnTrailing = new QPushButton(QStringLiteral("Remove trailing '0xFF'"), this);
    btnEntire = new QPushButton(QStringLiteral("&Entire Device"), this);
    btnPreceeding->setObjectName(QStringLiteral("btnPreceeding"));
    btnTrailing->setObjectName(QStringLiteral("btnTrailing"));
    btnEntire->setObjectName(QStringLiteral("btnEntire"));
    for (QPushButton *button : {btnPreceeding, btnTrailing, btnEntire})
        button->setAutoDefault(false);

    chAutoRange = new QCheckBox(this);
    chAutoRange->setObjectName(QStringLiteral("chAutoRange"));
    chEraseFlash = new QCheckBox(this);
    chEraseFlash->setObjectName(QStringLiteral("chEraseFlash"));
    chSplit = new QCheckBox(QStringLiteral("Split Buffer into seperate sections"), this);
    chSplit->setObjectName(QStringLiteral("chSplit"));
    chSkipBlank = new QCheckBox(m_state.Options.SkipBlankCaption, this);
    chSkipBlank->setObjectName(QStringLiteral("chSkipBlank"));
    chVerifyData = new QCheckBox(QStringLiteral("Verify Data after Write"), this);
    chVerifyData->setObjectName(QStringLiteral("chVerifyData"));
    chCheckCRC = new QCheckBox(QStringLiteral("Check C&RC"), this);
    chCheckCRC->setObjectName(QStringLiteral("chCheckCRC"));
    panStartEnd = panelWith(this, chAutoRange);
    panErase = panelWith(this, chEraseFlash);
    panSplit = panelWith(this, chSplit);
    panSkipBlank = panelWith(this, chSkipBlank);

    auto *grid = new QGridLayout;
    grid->addWidget(labStartAddress, 0, 0);
    grid->addWidget(heFrom, 0, 1);
    grid->addWidget(labTo, 1, 0);
    grid->addWidget(heNo, 1, 1);
    grid->addWidget(labEndAddress, 2, 0);
    grid->addWidget(heEndAddress, 2, 1);
    grid->addWidget(labOffset, 3, 0);
    grid->addWidget(heOffset, 3, 1);
    grid->addWidget(labFill, 4, 0);
    grid->addWidget(edWith, 4, 1);
    grid->setColumnStretch(1, 1);

    auto *rangeButtons = new QHBoxLayout;
    rangeButtons->addWidget(btnPreceeding);
    rangeButtons->addWidget(btnTrailing);
    rangeButtons->addWidget(btnEntire);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(rangeButtons);
    for (QWidget *option : {panStartEnd, panErase, panSplit, panSkipBlank, static_cast<QWidget *>(chVerifyData),
                            static_cast<QWidget *>(chCheckCRC)})
        layout->addWidget(option);
    layout->addStretch(1);
    const TDialogButtons buttons = AddOkCancelButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    SetOkOnEnter(btnOK);

    const TBlockFillOptions &options = m_state.Options;
    const bool fileRange = options.FileRange;
    panStartEnd->setVisible(fileRange);
    btnPreceeding->setVisible(fileRange);
    btnTrailing->setVisible(fileRange);
    panErase->setVisible(options.Erase);
    panSplit->setVisible(options.Split);
    panSkipBlank->setVisible(options.SkipBlank);
    chVerifyData->setVisible(options.VerifyAndCRC);
    chCheckCRC->setVisible(options.VerifyAndCRC);
    labOffset->setVisible(options.Offset);
    heOffset->setVisible(options.Offset);
    labFill->setVisible(m_state.FillShown);
    edWith->setVisible(m_state.FillShown);
    chEraseFlash->setText(m_state.Request.EraseCaption);
    chEraseFlash->setEnabled(m_state.Request.EraseEnabled);
}

void TfBlockFill::connectHandlers()
{
    const auto after = [this](auto handler) {
        return [this, handler] {
            handler();
            showState();
        };
    };
    connect(heFrom, &THexEdit::OnExit, this, after([this] { m_state.FromExit(heFrom->IntValue()); }));
    connect(heNo, &THexEdit::OnExit, this, after([this] { m_state.NoChange(heNo->IntValue()); }));
    connect(heEndAddress, &THexEdit::OnExit, this,
            after([this] { m_state.EndAddressChange(heEndAddress->IntValue()); }));
    connect(heOffset, &THexEdit::OnExit, this, after([this] { m_state.OffsetChange(heOffset->IntValue()); }));
    connect(edWith, &QLineEdit::editingFinished, this, after([this] { m_state.FillExit(edWith->text()); }));
    connect(btnPreceeding, &QPushButton::clicked, this, after([this] { m_state.RemovePreceding(); }));
    connect(btnTrailing, &QPushButton::clicked, this, after([this] { m_state.RemoveTrailing(); }));
    connect(btnEntire, &QPushButton::clicked, this, after([this] { m_state.Entire(); }));
    connect(chAutoRange, &QCheckBox::clicked, this, after([this] { takeChecks(); m_state.ClickAutoRange(chAutoRange->isChecked()); }));
    connect(chSplit, &QCheckBox::clicked, this, after([this] { takeChecks(); m_state.ClickSplit(chSplit->isChecked()); }));
    connect(chCheckCRC, &QCheckBox::clicked, this, after([this] { takeChecks(); m_state.ClickCheckCRC(chCheckCRC->isChecked()); }));
    for (QCheckBox *other : {chEraseFlash, chSkipBlank, chVerifyData})
        connect(other, &QCheckBox::clicked, this, after([this] { takeChecks(); m_state.ClickOther(); }));
}

// The boxes that only carry a choice.
void TfBlockFill::takeChecks()
{
    m_state.EraseFlash = chEraseFlash->isChecked();
    m_state.SkipBlank = chSkipBlank->isChecked();
    m_state.VerifyData = chVerifyData->isChecked();
}

void TfBlockFill::showState()
{
    const TBlockFill &s = m_state;
    setEdit(heFrom, s.FromMin, s.FromMax, s.From);
    setEdit(heNo, -1, s.NoMax, s.No);
    setEdit(heEndAddress, s.EndMin, s.EndMax, s.End);
    setEdit(heOffset, 0, TBlockFill::OffsetMax, s.Offset);
    if (edWith->text() != s.FillText)
        edWith->setText(s.FillText);
    edWith->setEnabled(s.FillEnabled);
    labFill->setText(s.FillCaption);
    chAutoRange->setText(s.AutoRangeCaption);
    chAutoRange->setEnabled(s.AutoRangeEnabled);
    chAutoRange->setChecked(s.AutoRange);
    chSplit->setChecked(s.Split);
    chEraseFlash->setChecked(s.EraseFlash);
    chSkipBlank->setChecked(s.SkipBlank);
    chVerifyData->setChecked(s.VerifyData);
    chCheckCRC->setChecked(s.CheckCRC);
    for (QWidget *range : {static_cast<QWidget *>(heFrom), static_cast<QWidget *>(heNo),
                           static_cast<QWidget *>(heEndAddress), static_cast<QWidget *>(heOffset),
                           static_cast<QWidget *>(labStartAddress), static_cast<QWidget *>(labTo),
                           static_cast<QWidget *>(labEndAddress)})
        range->setEnabled(!s.RangeLocked);
}

void TfBlockFill::accept()
{
    if (m_state.FillShown && m_state.FillEnabled)
        m_state.FillExit(edWith->text());
    if (!m_state.Result()) {
        QorMessageDlg(TBlockFill::kFillError, mtError, {mbOK});
        edWith->setFocus();
        edWith->selectAll();
        return;
    }
    TEnterOkDialog::accept();
}

bool TfBlockFill::Display(const TBlockFillRequest &request, TBlockFillResult &result, QWidget *owner)
{
    TfBlockFill dialog(request, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    result = *dialog.State().Result();
    return true;
}
