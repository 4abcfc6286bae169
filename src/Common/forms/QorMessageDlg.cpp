/*
 * Builds and runs the program's message boxes. QorMessageDlg() hands a message to the current
 * platform notifier, and TQorNotifier answers by running a TMessageForm modally. CustomMB()
 * creates its form directly, to host a panel lent by the caller below the text. While that box is
 * open, g_openCustomBox lets HideCustomMB() close it and ResizeCustomMB() fit it to a changed
 * panel height. The application title and the help callback are shared settings that later boxes
 * and Help clicks read.
 */
#include "Common/forms/QorMessageDlg.h"

#include "Common/forms/ReportColumns.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Button texts with their keyboard mnemonics, indexed by TMsgDlgBtn.
constexpr std::array<const char *, 11> kMnemonicCaptions = {
    "&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&All", "N&o to All", "Yes to &All", "&Help",
};

// The panel keeps the width it had at its first box, so repeated boxes match.
constexpr char kDesignWidth[] = "customMBDesignWidth";

// Lines of text longer than this wrap.
constexpr int kMaxTextWidth = 520;

// Null while no panel box is open, which turns HideCustomMB() and ResizeCustomMB() into calls
// without effect.
QPointer<TMessageForm> g_openCustomBox;

QStyle::StandardPixmap iconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case mtError:
        return QStyle::SP_MessageBoxCritical;
    case mtInformation:
        return QStyle::SP_MessageBoxInformation;
    case mtConfirmation:
        return QStyle::SP_MessageBoxQuestion;
    case mtCustom:
        break;
    }
    // SP_CustomBase serves as the mark for no icon; the TMessageForm constructor tests for it and
    // leaves the icon cell empty.
    return QStyle::SP_CustomBase;
}

// The button Escape presses: Cancel, else No, else OK; none for other sets.
TMsgDlgBtn escapeButtonOf(TMsgDlgButtons buttons)
{
    // The order is the priority: Yes, No and Cancel together give Cancel, Yes and No give No. For
    // a set such as Abort and Retry the result is mbOK, which has no button there, so the lookup
    // in the constructor finds nothing and Escape is ignored.
    for (TMsgDlgBtn b : {mbCancel, mbNo})
        if (buttons.contains(b))
            return b;
    return mbOK;
}

// The narrowest width at which a label like message keeps line on one line.
int unwrappedWidth(const QString &line, const QLabel &message, qreal tabStops)
{
    QLabel probe(line);
    probe.setTextFormat(message.textFormat());
    probe.setFont(message.font());
    probe.setWordWrap(true);
    // Selectable text is laid out as a document, with tab stops of its own.
    probe.setTextInteractionFlags(message.textInteractionFlags());
    UseReportTabStops(probe, tabStops);
    const QFont &font = message.font();
    // At this huge width nothing wraps, so the height is that of a single line and serves as the
    // measure for the search below.
    const int oneLine = probe.heightForWidth(QWIDGETSIZE_MAX / 2);
    int narrow = 1;
    int wide = QFontMetrics(font).horizontalAdvance(line) * 4 + 16;
    // Binary search between a width that may wrap and one taken as wide enough. For a line
    // measuring 100 pixels the range starts as 1 to 416 and the first try is 208: if the text is
    // taller there, narrow becomes 209, otherwise wide becomes 208. Both meet at the smallest
    // width that still gives one line.
    while (narrow < wide) {
        const int middle = (narrow + wide) / 2;
        if (probe.heightForWidth(middle) > oneLine)
            narrow = middle + 1;
        else
            wide = middle;
    }
    return wide;
}

int designWidthOf(QWidget *panel)
{
    // A missing property reads as 0, so the width is stored on the first call only. If a panel of
    // 400 is later stretched to 450 by a layout, its next box still uses 400.
    if (panel->property(kDesignWidth).toInt() == 0)
        panel->setProperty(kDesignWidth, panel->width());
    return panel->property(kDesignWidth).toInt();
}

} // namespace

namespace {

QString &applicationTitle()
{
    static QString title;
    return title;
}

std::function<void()> &messageHelp()
{
    // Being local to the function, the callback is created on first use and can be set before
    // main() starts; the title is kept the same way.
    static std::function<void()> help;
    return help;
}

} // namespace

void SetMessageHelp(std::function<void()> help)
{
    messageHelp() = std::move(help);
}

void SetApplicationTitle(const QString &title)
{
    applicationTitle() = title;
}

QString ApplicationTitle()
{
    return applicationTitle().isEmpty() ? QApplication::applicationDisplayName() : applicationTitle();
}

TMessageForm::TMessageForm(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, QWidget *parent)
    : QDialog(parent)
    , m_grid(new QGridLayout(this))
    , m_message(new QLabel(text))
    , m_panelSlot(new QWidget)
    , m_panelLayout(new QVBoxLayout(m_panelSlot))
{
    const QString caption = platform::dialogCaption(type);
    setWindowTitle(caption.isEmpty() ? ApplicationTitle() : caption);
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(12);

    if (iconOf(type) != QStyle::SP_CustomBase) {
        auto *icon = new QLabel;
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(iconOf(type), nullptr, this).pixmap(size, size));
        icon->setAlignment(Qt::AlignTop);
        m_grid->addWidget(icon, 0, 0);
    }
    // Plain text keeps characters such as < and & in a message from being read as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const qreal tabStops = ReportTabStops(text, m_message->font());
    // The tab stops have to be in place before the rows are measured below, as the width of a row
    // with tabs depends on them.
    UseReportTabStops(*m_message, tabStops);
    // Lines longer than the limit wrap, but not lines with tabs: they are the
    // rows of a table, whose columns a wrap would break apart.
    const QFontMetrics metrics = m_message->fontMetrics();
    int widest = 0;
    int widestRow = 0;
    for (const QString &line : text.split(u'\n')) {
        widest = qMax(widest, metrics.horizontalAdvance(line));
        if (line.contains(u'\t'))
            widestRow = qMax(widestRow, unwrappedWidth(line, *m_message, tabStops));
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int widestAllowed = screen ? screen->availableGeometry().width() * 9 / 10 : kMaxTextWidth;
    // Ordinary text counts up to 520 pixels, table rows count in full, and the screen limits both.
    // A widest line of 700 without tabs gives 520 + 2 = 522; a table row of 800 gives 802; on a
    // screen 1920 wide nothing exceeds 1728.
    m_message->setMinimumWidth(qMin(qMax(qMin(widest, kMaxTextWidth), widestRow) + 2, widestAllowed));
    m_grid->addWidget(m_message, 0, 1);

    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    m_panelSlot->hide();
    m_grid->addWidget(m_panelSlot, 1, 1);

    auto *row = new QHBoxLayout;
    row->addStretch();
    const QList<TMsgDlgBtn> shown = platform::choicesOf(buttons);
    for (TMsgDlgBtn b : shown) {
        // The button value is the index into the captions, so that table must keep the order of
        // TMsgDlgBtn. at() throws for a value beyond its end.
        auto *button = new QPushButton(QString::fromLatin1(kMnemonicCaptions.at(b)));
        // Help runs the callback, if one is set, and leaves the box open; the other buttons end it
        // with their own modal result.
        if (b == mbHelp)
            connect(button, &QPushButton::clicked, this, [] {
                if (messageHelp())
                    messageHelp()();
            });
        else
            connect(button, &QPushButton::clicked, this, [this, b] { done(platform::modalResultOf(b)); });
        m_buttons.insert(b, button);
        row->addWidget(button);
    }
    row->addStretch();
    m_grid->addLayout(row, 2, 0, 1, 2);

    // The default button must be one of those just created, since its pointer is used without a
    // test.
    QPushButton *defaultButton = m_buttons.value(platform::defaultButton(buttons));
    defaultButton->setDefault(true);
    defaultButton->setFocus();
    m_escapeButton = m_buttons.value(escapeButtonOf(buttons));
}

// Lends the panel a place in the form and derives the form's widths from it. The slot is taken out
// of the grid first, because the constructor already put it in cell (1, 1). A panel 300 wide gives
// the form a minimum of 362, and a message narrower than 290 is widened to 300.
void TMessageForm::PlacePanel(QWidget *panel, bool fullWidth)
{
    m_panel = panel;
    m_grid->removeWidget(m_panelSlot);
    if (fullWidth)
        m_grid->addWidget(m_panelSlot, 1, 0, 1, 2);
    else
        m_grid->addWidget(m_panelSlot, 1, 1);
    if (auto *frame = qobject_cast<QFrame *>(panel))
        frame->setFrameShape(QFrame::NoFrame);
    const int width = designWidthOf(panel);
    m_designMinimumWidth = width + 62;
    setMinimumWidth(m_designMinimumWidth);
    if (m_message->minimumWidth() < width - 10)
        m_message->setMinimumWidth(width);
    m_panelSlot->setMinimumWidth(width);
    // This makes the panel a child of the slot, so it would be deleted with the form; CustomMB()
    // gives it back to its former parent before that happens.
    m_panelLayout->addWidget(panel);
    FitPanel();
}

// Lays the form out again around the panel's present height, so a caller changes the panel's
// height first and then asks for the fit. A height of 0, or no panel, hides the slot and the box
// closes up.
void TMessageForm::FitPanel()
{
    const int height = m_panel ? m_panel->height() : 0;
    // A shown box lets go of its held size while it is laid out again.
    setMinimumSize(m_designMinimumWidth, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_panelSlot->setFixedHeight(height);
    m_panelSlot->setVisible(height > 0);
    if (m_panel)
        m_panel->setVisible(height > 0);
    m_grid->activate();
    adjustSize();
    // The form's own minimum width keeps the layout's from applying.
    resize(size().expandedTo(m_grid->totalMinimumSize()));
    // Before the first show the size stays free, and showEvent() fixes it then.
    if (isVisible())
        setFixedSize(size());
    CentreOnScreen();
}

void TMessageForm::showEvent(QShowEvent *event)
{
    // The size is fixed only once the form is shown, when layout and style have settled, and from
    // then on the user cannot resize the box.
    QDialog::showEvent(event);
    setFixedSize(size());
}

void TMessageForm::CentreOnScreen()
{
    const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = shown->availableGeometry();
    // For an area starting at 0 and 1920 wide, a box of 400 is placed at (1920 - 400) / 2 = 760.
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

// Reached through the close box, so closing answers mrCancel even when the box has no Cancel
// button. QDialog's own version would return its Rejected value.
void TMessageForm::reject()
{
    done(mrCancel);
}

// Plain Escape is always consumed here, since QDialog would otherwise close the box even where no
// button stands for Escape. Clicking the button gives the same result as the mouse would.
void TMessageForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_escapeButton)
            m_escapeButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TQorNotifier::beep()
{
    QApplication::beep();
}

TModalResult TQorNotifier::showMessage(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    TMessageForm form(text, type, buttons, QApplication::activeWindow());
    form.adjustSize();
    return form.exec();
}

TMessageForm *CreateMessageDialog(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    // The form is returned unshown and on the heap; its parent, if a window is active, deletes it
    // when that window goes.
    return new TMessageForm(text, type, buttons, QApplication::activeWindow());
}

TModalResult QorMessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int /*helpContext*/)
{
    return platform::currentNotifier().showMessage(text, type, buttons);
}

TModalResult CustomMB(const QString &text, TMsgDlgType type, QWidget *panel, bool fullWidth)
{
    // The parent is remembered before PlacePanel() replaces it.
    QWidget *owner = panel->parentWidget();
    TMessageForm form(text, type, {mbOK}, QApplication::activeWindow());
    g_openCustomBox = &form;
    form.PlacePanel(panel, fullWidth);
    const TModalResult result = form.exec();
    g_openCustomBox = nullptr;
    panel->hide();
    // The panel must leave the form before the form is destroyed at the end of this function, or
    // it would be deleted along with it. It is hidden first, so it does not turn up in its old
    // place.
    panel->setParent(owner);
    return result;
}

void HideCustomMB()
{
    // done() ends the exec() in CustomMB(), which then returns mrCancel and does its own clean-up
    // of the panel.
    if (g_openCustomBox)
        g_openCustomBox->done(mrCancel);
}

// The open box holds the panel, so the argument only names it.
void ResizeCustomMB(QWidget * /*panel*/)
{
    if (g_openCustomBox)
        g_openCustomBox->FitPanel();
}

// Appends through a separate cursor, so the edit's own cursor and selection are not used for the
// insertion. An empty document gets no new block, which avoids a blank first line. Copying the
// current format keeps font and colour, and weight is set back to normal at the end for text that
// follows in the edit's current format.
void AddBoldEntry(QTextEdit *edit, const QString &text)
{
    QTextCharFormat bold = edit->currentCharFormat();
    bold.setFontWeight(QFont::Bold);
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    if (!edit->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text, bold);
    QTextCharFormat plain = edit->currentCharFormat();
    plain.setFontWeight(QFont::Normal);
    edit->setCurrentCharFormat(plain);
}
