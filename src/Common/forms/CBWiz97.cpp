/*
 * Builds and drives a wizard from two nested page controls: pcWiz holds the welcome page, the step
 * area and the completion page, while pcWizardSheets inside tsWiz holds the steps. Both have their
 * tabs hidden, so the user moves with Back and Next. A click asks GetNextPage or GetPreviousPage
 * for the outer page, which also moves the inner control, and enterPage then shows that page and
 * adjusts the buttons. The inner control's active page is the shared position: the page search,
 * the header texts and the help context read it.
 */
#include "Common/forms/CBWiz97.h"

#include "components/widgets/CBPageControlEx.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWatermarkWidth = 163;
constexpr int kHeaderHeight = 58;
constexpr int kButtonPanelHeight = 46;

// A chip with pins on two sides, the suite's emblem in the wizard pictures.
void paintChip(QPainter &painter, const QRectF &area, const QColor &colour)
{
    // Sizes scale from the width: for an area 90 wide a pin is 9 thick, and the body is inset by
    // 13.5 at the sides, leaving exactly the length of the pins, and by 9 at top and bottom.
    const qreal pin = area.width() / 10;
    const QRectF body = area.adjusted(pin * 1.5, pin, -pin * 1.5, -pin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (int i = 0; i < 4; ++i) {
        // Centres a pin in its quarter of the body height. With a body 72 high and pins 9 thick,
        // the first pin starts 72 * 0.5 / 4 - 4.5 = 4.5 below the body's top.
        const qreal y = body.top() + body.height() * (i + 0.5) / 4 - pin / 2;
        painter.drawRect(QRectF(area.left(), y, pin * 1.5, pin));
        painter.drawRect(QRectF(body.right(), y, pin * 1.5, pin));
    }
    painter.drawRoundedRect(body, pin / 2, pin / 2);
    painter.setBrush(colour.darker(160));
    painter.drawEllipse(QRectF(body.left() + pin, body.top() + pin, pin, pin));
}

QPixmap watermarkPicture(int height)
{
    QPixmap picture(kWatermarkWidth, height);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, height);
    shade.setColorAt(0, QColor(0x1F, 0x3A, 0x68));
    shade.setColorAt(1, QColor(0x3C, 0x7D, 0x9E));
    painter.fillRect(picture.rect(), shade);
    paintChip(painter, QRectF(36, 40, 90, 90), QColor(0xE8, 0xEE, 0xF4));
    return picture;
}

QPixmap headerSymbol()
{
    QPixmap picture(48, 48);
    // A new pixmap has undefined content, so it is cleared before the chip is drawn; the area
    // around the chip stays see-through over the header.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    paintChip(painter, QRectF(4, 4, 40, 40), QColor(0x2A, 0x5C, 0x8A));
    return picture;
}

QLabel *headerLabel(const QString &text, int pixelSize)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    // A pixelSize of 0 keeps the default font size and makes the text bold only.
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QLabel *bodyLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

QFrame *separator()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void paintWhite(QWidget *widget)
{
    // A plain child widget does not paint its palette's background unless this is set. The text
    // colour is fixed along with the white, so labels stay readable under a dark colour scheme.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    widget->setPalette(palette);
}

} // namespace

TfCBWiz97::TfCBWiz97(QWidget *owner)
    : QDialog(owner)
    , panButtons(new QWidget)
    , bevSep(separator())
    , panButtonsRight(new QWidget)
    , btnBack(new QPushButton(QStringLiteral("< &Back")))
    , btnNext(new QPushButton(QStringLiteral("&Next >")))
    , btnCancel(new QPushButton(QStringLiteral("Cancel")))
    , pcWiz(new TCBPageControlEx)
    , labWelcomeHeader(headerLabel(QStringLiteral("Welcome to the Sample\nSetup Wizard"), 16))
    , labWelcome(bodyLabel(
          QStringLiteral("This wizard will guide you through the installation of the Sample product.")))
    , labContinue(bodyLabel(QStringLiteral("To continue click next")))
    , tsWiz(new QWidget)
    , panHeader(new QWidget)
    , labWizHeader(headerLabel(QString(), 0))
    , labWizSubHeader(bodyLabel(QString()))
    , imgInteriorSymbol(new QLabel)
    , bevTop(separator())
    , pcWizardSheets(new TCBPageControlEx)
    , tsFirst(new QWidget)
    , labFinishHeader(headerLabel(QStringLiteral("Completing the Sample\nSetup Wizard"), 16))
    , labFinish(bodyLabel(QString()))
    , labFinishClick(bodyLabel(QStringLiteral("To close this wizard, click Finish.")))
{
    setWindowTitle(QStringLiteral("Wiz97"));
    resize(504, 342);

    // The labels already exist from the initialiser list, and here they are laid into their pages;
    // both outer pages must be made before they are added to pcWiz below.
    tsWelcome = makeWatermarkPage(labWelcomeHeader, labWelcome, labContinue);
    tsFinish = makeWatermarkPage(labFinishHeader, labFinish, labFinishClick);

    paintWhite(panHeader);
    // At least the classic height; taller when the header texts wrap.
    panHeader->setMinimumHeight(kHeaderHeight);
    auto *headerTexts = new QVBoxLayout;
    headerTexts->setSpacing(2);
    headerTexts->addWidget(labWizHeader);
    labWizSubHeader->setIndent(16);
    headerTexts->addWidget(labWizSubHeader);
    headerTexts->addStretch();
    imgInteriorSymbol->setPixmap(headerSymbol());
    auto *headerRow = new QHBoxLayout(panHeader);
    headerRow->setContentsMargins(16, 8, 8, 4);
    headerRow->addLayout(headerTexts, 1);
    headerRow->addWidget(imgInteriorSymbol, 0, Qt::AlignTop);
    pcWizardSheets->addTab(tsFirst, QString());
    auto *stepLayout = new QVBoxLayout(tsWiz);
    stepLayout->setContentsMargins(0, 0, 0, 0);
    stepLayout->setSpacing(0);
    stepLayout->addWidget(panHeader);
    stepLayout->addWidget(bevTop);
    stepLayout->addWidget(pcWizardSheets, 1);

    pcWiz->addTab(tsWelcome, QStringLiteral("Welcome"));
    pcWiz->addTab(tsWiz, QStringLiteral("Wizard Sheets"));
    pcWiz->addTab(tsFinish, QStringLiteral("Finish"));

    btnNext->setDefault(true);
    auto *buttonRow = new QHBoxLayout(panButtonsRight);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    buttonRow->addWidget(btnBack);
    buttonRow->addWidget(btnNext);
    buttonRow->addSpacing(10);
    buttonRow->addWidget(btnCancel);
    panButtons->setFixedHeight(kButtonPanelHeight);
    auto *buttonPanel = new QVBoxLayout(panButtons);
    buttonPanel->setContentsMargins(0, 0, 10, 0);
    buttonPanel->addWidget(bevSep);
    buttonPanel->addWidget(panButtonsRight, 0, Qt::AlignRight | Qt::AlignVCenter);

    auto *formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    formLayout->addWidget(pcWiz, 1);
    formLayout->addWidget(panButtons);

    // The slots are reached through lambdas that call virtual methods, so an override in a derived
    // wizard runs without a new connection. btnCancel gets no handler here.
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });

    pcWiz->SetTabsVisible(false);
    pcWiz->SetActivePage(tsWelcome);
    btnBack->setEnabled(false);
    pcWizardSheets->SetTabsVisible(false);
    // With no step active, the first Next searches forward from the start and can land on tsFirst,
    // instead of looking for the page after it.
    pcWizardSheets->SetActivePage(nullptr);
    btnNext->setFocus();
}

QWidget *TfCBWiz97::makeWatermarkPage(QLabel *header, QLabel *body, QLabel *footer)
{
    auto *page = new QWidget;
    paintWhite(page);
    auto *watermark = new QLabel;
    watermark->setFixedWidth(kWatermarkWidth);
    // The picture is as high as the page at the starting size, 342 - 46 = 296. The label's
    // background repeats the gradient's end colour, so a taller dialog continues the strip without
    // a visible edge.
    watermark->setPixmap(watermarkPicture(342 - kButtonPanelHeight));
    watermark->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    watermark->setStyleSheet(QStringLiteral("background-color: #3C7D9E"));
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(16, 16, 16, 16);
    texts->setSpacing(12);
    texts->addWidget(header);
    texts->addWidget(body);
    texts->addStretch();
    texts->addWidget(footer);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(watermark);
    row->addLayout(texts, 1);
    return page;
}

QWidget *TfCBWiz97::GetNextPage()
{
    QWidget *outer = pcWiz->ActivePage();
    QWidget *result = outer;
    if (outer == tsWelcome) {
        // The index is remembered because the step found may already be the active one, for
        // example after going back to the welcome page. Activating it then changes nothing, and
        // OnShow is emitted by hand below so that its listeners still hear of the step.
        const int before = pcWizardSheets->ActivePageIndex();
        QWidget *step = pcWizardSheets->FindNextEnabledPage(pcWizardSheets->ActivePage(), true);
        UpdateHeaderInfo(step);
        pcWizardSheets->SetActivePage(step);
        if (step && pcWizardSheets->ActivePageIndex() == before)
            emit pcWizardSheets->OnShow(step);
        // Without an enabled step the wizard has nothing to show before Finish.
        result = step ? tsWiz : tsFinish;
    } else if (outer == tsWiz) {
        QWidget *current = pcWizardSheets->ActivePage();
        QWidget *step = pcWizardSheets->FindNextEnabledPage(current, true);
        UpdateHeaderInfo(step);
        pcWizardSheets->SetActivePage(step);
        // Both no active page and an unchanged one mean that no further enabled step exists. Next
        // is enabled because the same button serves as Finish on the completion page.
        if (!pcWizardSheets->ActivePage() || pcWizardSheets->ActivePage() == current) {
            btnNext->setEnabled(true);
            result = tsFinish;
        } else {
            result = tsWiz;
        }
    }
    // Runs after the inner control has moved, since for tsWiz the context comes from the active
    // step. On tsFinish neither branch applies, so the same page is returned.
    updateHelpContext(result);
    return result;
}

QWidget *TfCBWiz97::GetPreviousPage()
{
    QWidget *outer = pcWiz->ActivePage();
    QWidget *result = outer;
    if (outer == tsFinish) {
        const int before = pcWizardSheets->ActivePageIndex();
        // Coming back from the completion page, the search runs backwards from no page, to enter
        // at the end of the steps. If none is enabled, Back leads straight to the welcome page.
        QWidget *step = pcWizardSheets->FindNextEnabledPage(nullptr, false);
        pcWizardSheets->SetActivePage(step);
        if (step && pcWizardSheets->ActivePageIndex() == before)
            emit pcWizardSheets->OnShow(step);
        result = step ? tsWiz : tsWelcome;
    } else if (outer == tsWiz) {
        QWidget *current = pcWizardSheets->ActivePage();
        pcWizardSheets->SetActivePage(pcWizardSheets->FindNextEnabledPage(current, false));
        // Mirrors the end test in GetNextPage. With steps A, B (disabled) and C, Back goes from C
        // to A, and the next Back goes from A to tsWelcome.
        const bool atStart = !pcWizardSheets->ActivePage() || pcWizardSheets->ActivePage() == current;
        result = atStart ? tsWelcome : tsWiz;
    }
    UpdateHeaderInfo(pcWizardSheets->ActivePage());
    updateHelpContext(result);
    return result;
}

void TfCBWiz97::UpdateHeaderInfo(QWidget *page)
{
    if (!page)
        return;
    const int index = pcWizardSheets->indexOf(page);
    labWizHeader->setText(pcWizardSheets->tabText(index));
    labWizSubHeader->setText(pcWizardSheets->tabToolTip(index));
}

void TfCBWiz97::updateHelpContext(QWidget *page)
{
    // tsWiz is merely the frame around the steps, so the active step's context is taken in its
    // place.
    m_helpContext = TCBPageControlEx::HelpContext(page == tsWiz ? pcWizardSheets->ActivePage() : page);
}

void TfCBWiz97::enterPage(QWidget *page)
{
    pcWiz->SetActivePage(page);
    // Back has nowhere to go from the welcome page. The caption of Next is set on each entry, so
    // going back from the completion page turns "Finish" into "Next" again.
    btnBack->setEnabled(page != tsWelcome);
    btnNext->setText(page == tsFinish ? QStringLiteral("&Finish") : QStringLiteral("&Next >"));
}

void TfCBWiz97::btnNextClick()
{
    enterPage(GetNextPage());
}

void TfCBWiz97::btnBackClick()
{
    QWidget *page = GetPreviousPage();
    enterPage(page);
    // A step may have left Next disabled; without this the user could not leave the welcome page
    // forwards.
    if (page == tsWelcome)
        btnNext->setEnabled(true);
}

void TfCBWiz97::keyPressEvent(QKeyEvent *event)
{
    // Escape presses Cancel, whose meaning belongs to the derived wizard.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Returning here keeps QDialog from rejecting the dialog on Escape by itself. click() does
        // nothing while the button is disabled, so Escape is then swallowed.
        btnCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
