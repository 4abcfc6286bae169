#include "Common/forms/ProgSearchForm.h"

#include "Common/forms/ProgInfoForm.h"
#include "Common/forms/QorMessageDlg.h"
#include "Common/engine/ZenoScript.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

#include <utility>

namespace {

constexpr int kStartDelayMs = 100;
constexpr int kFrameIntervalMs = 80;
constexpr int kLabelWidth = 360; // the longest progress line on one line
constexpr int kPanelWidth = 320;

} // namespace

// ---------------------------------------------------------------------------
// Animation

TSearchAnimation::TSearchAnimation(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(kFrameIntervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % kFrameCount;
        update();
    });
    setFixedSize(sizeHint());
}

void TSearchAnimation::SetActive(bool active)
{
    if (active) {
        m_timer->start();
        return;
    }
    m_timer->stop();
    m_frame = kStopFrame;
    update();
}

bool TSearchAnimation::Active() const
{
    return m_timer->isActive();
}

QSize TSearchAnimation::sizeHint() const
{
    return {64, 56};
}

void TSearchAnimation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = palette();

    // The computer: a monitor on a stand.
    const QRectF monitor(8, 6, 40, 30);
    painter.setPen(QPen(colours.color(QPalette::WindowText), 1.5));
    painter.setBrush(colours.color(QPalette::Button));
    painter.drawRoundedRect(monitor, 3, 3);
    painter.setBrush(QColor(40, 90, 160));
    painter.drawRect(monitor.adjusted(4, 4, -4, -4));
    painter.setBrush(colours.color(QPalette::Button));
    painter.drawRect(QRectF(22, 36, 12, 5));
    painter.drawRoundedRect(QRectF(14, 41, 28, 5), 2, 2);

    // The glass circles over the screen, one turn per cycle of frames.
    const double angle = 2 * M_PI * m_frame / kFrameCount;
    const QPointF centre(28 + 12 * qCos(angle), 21 + 7 * qSin(angle));
    const double radius = 8;
    const QPointF handleStart = centre + QPointF(radius * 0.7, radius * 0.7);
    painter.setPen(QPen(QColor(90, 60, 20), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(handleStart, handleStart + QPointF(9, 9));
    painter.setPen(QPen(colours.color(QPalette::WindowText), 2));
    painter.setBrush(QColor(200, 230, 255, 170));
    painter.drawEllipse(centre, radius, radius);
}

// ---------------------------------------------------------------------------
// Window

TfProgSearch::TfProgSearch(QWidget *owner, TZenoScript &engine, bool startTimer, bool selectMode)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , labNowSeaching(new QLabel)
    , panViewInfo(new QFrame(this))
    , grInfo(new QGroupBox(QStringLiteral("Options:")))
    , SpeedButton3(new QPushButton(QStringLiteral("    &View Programmer Information...")))
    , Animate1(new TSearchAnimation)
    , btnAbort(new QPushButton(QStringLiteral("Abort")))
    , Timer1(new QTimer(this))
    , m_search(engine, selectMode, this)
    , m_startTimerOnShow(startTimer)
{
    setWindowTitle(QStringLiteral("Programmer Search"));
    OnViewProgrammerInformation = [this](TZenoScript &script, int channel) {
        int ignoredModel = TProgInfo::kNotRead;
        TfProgInfo::Display(script, 0, channel, ignoredModel, nullptr, this);
    };

    labNowSeaching->setWordWrap(true);
    labNowSeaching->setMinimumWidth(kLabelWidth);
    labNowSeaching->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Animate1, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(labNowSeaching, 0, 1);
    grid->addWidget(btnAbort, 1, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    btnAbort->setDefault(true);
    btnAbort->setFocus();
    connect(btnAbort, &QPushButton::clicked, this, &TfProgSearch::btnAbortClick);
    Animate1->SetActive(true);

    // The panel is lent to the report box.
    panViewInfo->hide();
    panViewInfo->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *panelLayout = new QVBoxLayout(panViewInfo);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(grInfo);
    auto *groupLayout = new QVBoxLayout(grInfo);
    groupLayout->addWidget(SpeedButton3);
    SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    connect(SpeedButton3, &QPushButton::clicked, this, &TfProgSearch::SpeedButton3Click);
    panViewInfo->setFixedWidth(kPanelWidth);
    panViewInfo->adjustSize();

    Timer1->setInterval(kStartDelayMs);
    connect(Timer1, &QTimer::timeout, this, &TfProgSearch::Timer1Timer);
}

TfProgSearch::~TfProgSearch()
{
    SetBusyCursor(false);
}

void TfProgSearch::StartSearch()
{
    m_searching = true;
    m_search.StartSearch();
    m_searching = false;
    // Abort closes the window with OK unless the search closed it since.
    if (m_pendingResult != mrNone)
        done(std::exchange(m_pendingResult, mrNone));
}

void TfProgSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_startTimerOnShow) {
        m_startTimerOnShow = false;
        Timer1->start();
    }
}

void TfProgSearch::keyPressEvent(QKeyEvent *event)
{
    // Escape only asks the scan to stop; the window closes when it has.
    if (event->key() == Qt::Key_Escape) {
        m_search.AbortRequested = true;
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfProgSearch::reject()
{
    // The window may close only once the scan was asked to stop.
    if (m_search.AbortRequested)
        done(mrCancel);
}

void TfProgSearch::btnAbortClick()
{
    m_search.AbortRequested = true;
    // A running scan stops at its next address and closes the window itself.
    if (m_searching)
        m_pendingResult = mrOk;
    else
        done(mrOk);
}

void TfProgSearch::Timer1Timer()
{
    Timer1->stop();
    StartSearch();
}

void TfProgSearch::SpeedButton3Click()
{
    HideCustomMB();
    if (OnViewProgrammerInformation)
        OnViewProgrammerInformation(m_search.Script(), m_search.SelectedIndex);
}

void TfProgSearch::ShowProgress(const QString &text)
{
    labNowSeaching->setText(text);
    labNowSeaching->repaint();
}

void TfProgSearch::SetBusyCursor(bool busy)
{
    if (busy == m_cursorOverridden)
        return;
    m_cursorOverridden = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TfProgSearch::SetAnimationActive(bool active)
{
    Animate1->SetActive(active);
}

void TfProgSearch::HideWindow()
{
    hide();
}

void TfProgSearch::CloseWindow(TModalResult result)
{
    m_pendingResult = mrNone;
    done(result);
}

TModalResult TfProgSearch::ShowPanelReport(const QString &text, TMsgDlgType type, TProgSearchPanel panel)
{
    if (panel == TProgSearchPanel::SelectList)
        fillSelectList();
    SpeedButton3->setEnabled(bool(OnViewProgrammerInformation));
    panViewInfo->adjustSize();
    const TModalResult result = CustomMB(text, type, panViewInfo, false);
    repaint();
    return result;
}

void TfProgSearch::fillSelectList()
{
    grInfo->hide();
    panViewInfo->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    auto *grid = new QGridLayout(list);
    grid->setContentsMargins(0, 2, 0, 2);
    grid->setHorizontalSpacing(16);
    const QStringList headings = {QStringLiteral("Addr"), QStringLiteral("Type"), QStringLiteral("Firmware"),
                                  QStringLiteral("Serial No")};
    for (int column = 0; column < headings.size(); ++column) {
        auto *heading = new QLabel(headings.at(column));
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        grid->addWidget(heading, 0, column);
    }
    m_radioButtons = new QButtonGroup(list);
    const int found = m_search.Script().iNumZeno;
    for (int k = 0; k < found; ++k) {
        const TKelvo *channel = m_search.Script().ChannelPanels(k);
        if (!channel)
            continue;
        auto *choice = new QRadioButton(QString::number(channel->AddressNode()));
        m_radioButtons->addButton(choice, k);
        connect(choice, &QRadioButton::toggled, this, [this, k](bool checked) {
            if (checked)
                m_search.SelectedIndex = k; // RadClick
        });
        grid->addWidget(choice, k + 1, 0);
        grid->addWidget(new QLabel(m_search.ProgrammerTypeText(k)), k + 1, 1);
        grid->addWidget(new QLabel(m_search.ProgrammerVersionText(k)), k + 1, 2);
        grid->addWidget(new QLabel(QString::number(channel->SerialNo)), k + 1, 3);
    }
    grid->setColumnStretch(headings.size(), 1);
    if (QAbstractButton *first = m_radioButtons->button(0))
        first->setChecked(true);
    panViewInfo->layout()->addWidget(list);
    panViewInfo->setFixedWidth(qMax(kPanelWidth, list->sizeHint().width()));
}
