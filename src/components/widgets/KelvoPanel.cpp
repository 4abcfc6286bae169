/*
 * Shows one channel and its multiplexer list in a frame that rearranges itself to the room it
 * gets. State flows one way: signals of m_channel and m_list run the show methods, which copy
 * texts, colours and button states into the widgets. Clicks go back as calls on m_channel and
 * m_list, whose signals then bring the result to the screen. RepositonControls chooses the tiny,
 * normal or large mode from the panel's size, places the controls from top to bottom, each
 * measured from the ones above, and then runs those show methods again that depend on the mode or
 * the width.
 */
#include "components/widgets/KelvoPanel.h"

#include "components/channel/KelvoFrame.h"
#include "components/widgets/ColumnWidths.h"
#include "components/widgets/KelvoPictures.h"
#include "components/channel/MUXChannelList.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QColor kLightGrey(240, 240, 240);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

// Rows of the information list with their own look.
constexpr int kScriptRow = 1;
// Rows 3 to 5 turn their value green once they hold more than one value, see styleInfoRow.
constexpr int kFirstProjectRow = 3;
constexpr int kLastProjectRow = 5;
constexpr int kAutoProgramRow = 6;
constexpr int kNVRFileRow = 7;
constexpr int kFirstParameterRow = 8;
constexpr int kSecondParameterRow = 9;

// Channel list columns.
enum { colChannel, colStatus, colMessages, colID };
// Information list columns.
enum { colParameter, colValue };

QColor colourOf(TKelvoColour colour)
{
    switch (colour) {
    case TKelvoColour::Black:
        return Qt::black;
    case TKelvoColour::White:
        return Qt::white;
    case TKelvoColour::Red:
        return kRed;
    case TKelvoColour::Green:
        return kGreen;
    case TKelvoColour::Maroon:
        return QColor(128, 0, 0);
    }
    // Covers a value the switch does not list, so a colour is returned on every path.
    return Qt::black;
}

// The channel's texts break lines with CR LF or a lone CR.
QString shown(QString text)
{
    // The pair has to go first: "A\r\nB\rC" becomes "A\nB\nC", while replacing lone CRs first
    // would turn the pair into two line breaks. The text is taken by value, so the caller's string
    // stays as it was.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// Changes one role in a copy of the widget's palette and sets the copy back, so colours set
// earlier, such as a background, stay. WindowText is the role a label draws its text with.
void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// A child widget does not paint its Window colour unless it fills its background, so the flag is
// needed along with the palette.
void setBackground(QWidget *widget, const QColor &colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// A font that sets only what is given and inherits the rest.
QFont partialFont(int pointSize, bool bold)
{
    // A default QFont has no attribute marked as set, and a widget takes unmarked ones from its
    // parent. Bold counts as set even when false; a pointSize of 0 or less leaves the size to the
    // panel's font.
    QFont font;
    font.setBold(bold);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

// The pixel size is set on the font itself, so the record box's texts do not follow the point size
// applyModeFonts gives the panel.
QFont pixelFont(int pixelSize, bool bold = false)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QLabel *label(QWidget *parent, const QString &text = {})
{
    auto *created = new QLabel(text, parent);
    // Without this a label guesses the format, and a channel text that looks like markup would be
    // drawn as rich text.
    created->setTextFormat(Qt::PlainText);
    return created;
}

QTreeWidget *reportList(QWidget *parent, const QStringList &columns, const QList<int> &widths)
{
    auto *list = new QTreeWidget(parent);
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Stretching is off because AutoSize gives the spare width to a column of its own choice; a
    // stretched last column would take it first.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    for (int i = 0; i < widths.size(); ++i)
        list->setColumnWidth(i, widths.at(i));
    return list;
}

// The width a list's rows have at its present size, without the vertical
// scroll bar when the rows need one. (The viewport follows a new size only
// once the list is shown.)
int clientWidth(const QTreeWidget *list)
{
    // Every row is taken to be as high as the first. With a header of 24 pixels and ten rows of
    // 18, 204 are needed; in a room 200 high the scroll bar's extent comes off the width, in one
    // 204 high it does not.
    const QSize room = list->maximumViewportSize();
    const int rows = list->topLevelItemCount();
    const int needed = list->header()->sizeHint().height() + (rows > 0 ? rows * list->sizeHintForRow(0) : 0);
    if (needed <= room.height())
        return room.width();
    return room.width() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
}

// Font sizes (points) and note heights of one layout mode.
struct ModeStyle {
    int framePoints;
    // The title label uses the first note's size and height too.
    int notePoints, noteHeight;
    int secondNotePoints, secondNoteHeight;
    int barcodePoints;
};

} // namespace

TfKelvoPanel::TfKelvoPanel(TKelvo &channel, QWidget *parent)
    : QFrame(parent)
    , m_channel(channel)
    , m_list(TMUXChannelList::Of(channel))
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    // This size falls into the tiny mode. Qt holds the resize event of a widget not yet shown back
    // until it shows, so the layout does not run here, before buildControls has made the labels.
    resize(185, 275);
    // The two calls after this one use the widgets it creates, so it must stay first.
    buildControls();
    keepDoubleClicksOff();
    watchChannel();

    // The signals tell only of later changes, so the channel's present state is copied once here.
    showName();
    showStatus();
    showErrorMessage();
    showButtons();
    showNotes();
    showRecord();
    showScriptTime();
    showVersion();
    showBarcode();
    showInfoRows();
    showChannelRows();
    showSummary();
    showTitle();
    if (!channel.Visible())
        hide();
    // Set before the layout runs, because RepositonControls reads isEnabled() to decide whether
    // the pictures take up room.
    setEnabled(channel.Enabled());
    RepositonControls();
    showPicture();
}

void TfKelvoPanel::buildControls()
{
    labName = label(this, QStringLiteral("Channel Name"));
    labName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextColour(labName, kBlue);
    Image1 = label(this);
    Image2 = label(this);
    for (QLabel *picture : {Image1, Image2}) {
        // The pixmap is scaled to the geometry that RepositonControls gives the label.
        picture->setScaledContents(true);
        picture->hide();
    }
    labStatus = label(this, QStringLiteral("Status:"));
    labCurrentStatus = label(this);
    labCurrentStatus->setWordWrap(true);
    labCurrentStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labErrorMess = label(this);
    labErrorMess->setWordWrap(true);
    labErrorMess->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labBarcode = label(this);
    labScriptTime = label(this);
    labScript = label(this);
    labScript->hide();
    labVersion = label(this);
    labVersion->hide();

    panChannels = new QFrame(this);
    panChannelsTop = new QFrame(panChannels);
    panChannelsTop->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    labSummary = label(panChannelsTop, QStringLiteral("Programming Summary:"));
    labSummary->setWordWrap(true);
    labSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *summaryLayout = new QVBoxLayout(panChannelsTop);
    summaryLayout->setContentsMargins(4, 4, 4, 4);
    summaryLayout->addWidget(labSummary);
    lvChannels = reportList(panChannels,
                            {QStringLiteral("Channel"), QStringLiteral("Status"), QStringLiteral("Messages"),
                             QStringLiteral("ID")},
                            {80, 100, 100, 80});
    // Makes the list emit customContextMenuRequested, which watchChannel answers with the report
    // menu.
    lvChannels->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *channelLayout = new QVBoxLayout(panChannels);
    channelLayout->setContentsMargins(0, 0, 0, 0);
    channelLayout->setSpacing(0);
    channelLayout->addWidget(panChannelsTop);
    // The summary above gets a fixed height in RepositonControls; the stretch of 1 hands the list
    // the height that is left.
    channelLayout->addWidget(lvChannels, 1);

    labNotes = label(this);
    labNotes2 = label(this);
    for (QLabel *note : {labNotes, labNotes2}) {
        note->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setBackground(note, Qt::white);
    }
    btnConnect = new QPushButton(this);
    btnConnect->hide();
    lvInfo = reportList(this, {QStringLiteral("Parameter"), QStringLiteral("Value")}, {200, 150});
    labLargeCurrentStatus = label(this);
    labLargeCurrentStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    labLargeErrorMess = label(this);
    labLargeErrorMess->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    labLargeErrorMess->setWordWrap(true);
    labLargeErrorMess->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The colour is read from the palette once, at this moment, and does not follow a later change
    // of the panel's palette.
    setBackground(labLargeErrorMess, palette().color(QPalette::Window));
    setTextColour(labLargeErrorMess, kRed);
    btnReport = new QPushButton(QStringLiteral("Report"), this);
    btnReport->hide();
    labTitle = label(this);
    labTitle->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setBackground(labTitle, kBlue);
    setTextColour(labTitle, Qt::white);

    panID = new QFrame(this);
    panID->setFrameStyle(QFrame::Box | QFrame::Plain);
    setBackground(panID, Qt::white);
    labDatabaseID = label(panID, QStringLiteral("Database ID"));
    labDatabaseID->setFont(pixelFont(16));
    labDatabaseID->setFrameStyle(QFrame::Panel | QFrame::Raised);
    setBackground(labDatabaseID, palette().color(QPalette::Button));
    setTextColour(labDatabaseID, kRed);
    labID = label(panID);
    labID->setFont(pixelFont(37, true));
    labID->setAlignment(Qt::AlignCenter);
    labScriptTime2 = label(panID);
    labScriptTime2->setFont(pixelFont(16));
    labScriptTime2->setAlignment(Qt::AlignCenter);
    auto *idLayout = new QVBoxLayout(panID);
    idLayout->setContentsMargins(1, 1, 1, 1);
    idLayout->setSpacing(0);
    idLayout->addWidget(labDatabaseID);
    idLayout->addWidget(labID);
    idLayout->addWidget(labScriptTime2, 1);
    panID->hide();

    btnAbort = new QPushButton(this);
    btnAbort->hide();
    pmReport = new QMenu(this);
    miGenerateReport = pmReport->addAction(QStringLiteral("&Generate Report"));
    // Stays off until showButtons or the opening of the menu asks the list whether a report can be
    // made.
    miGenerateReport->setEnabled(false);
    // These four belong to the large mode; RepositonControls shows them when it applies.
    labTitle->hide();
    lvInfo->hide();
    labLargeCurrentStatus->hide();
    labLargeErrorMess->hide();
}

void TfKelvoPanel::watchChannel()
{
    connect(&m_channel, &TKelvo::statusChanged, this, &TfKelvoPanel::showStatus);
    connect(&m_channel, &TKelvo::errorMessageChanged, this, &TfKelvoPanel::showErrorMessage);
    connect(&m_channel, &TKelvo::pictureChanged, this, &TfKelvoPanel::showPicture);
    // Buttons shown or hidden move the cycle time beside them.
    connect(&m_channel, &TKelvo::buttonsChanged, this, &TfKelvoPanel::RepositonControls);
    // Showing or hiding the notes moves the controls under them, so new texts alone would not do.
    connect(&m_channel, &TKelvo::notesChanged, this, [this] {
        showNotes();
        RepositonControls();
    });
    connect(&m_channel, &TKelvo::nameChanged, this, &TfKelvoPanel::showName);
    connect(&m_channel, &TKelvo::titleChanged, this, &TfKelvoPanel::showTitle);
    connect(&m_channel, &TKelvo::versionChanged, this, &TfKelvoPanel::showVersion);
    connect(&m_channel, &TKelvo::recordChanged, this, &TfKelvoPanel::showRecord);
    // The connect button's tooltip holds the cycle time in the tiny mode, so the buttons are
    // refreshed with the time.
    connect(&m_channel, &TKelvo::scriptTimeChanged, this, [this] {
        showScriptTime();
        showButtons();
    });
    connect(&m_channel, &TKelvo::barcodeChanged, this, &TfKelvoPanel::showBarcode);
    connect(&m_channel, &TKelvo::visibleChanged, this, [this] { setVisible(m_channel.Visible()); });
    connect(&m_channel, &TKelvo::enabledChanged, this, [this] { setEnabled(m_channel.Enabled()); });
    connect(&m_channel, &TKelvo::infoRowChanged, this, &TfKelvoPanel::showInfoRow);

    connect(&m_list, &TMUXChannelList::rowsChanged, this, &TfKelvoPanel::showChannelRows);
    connect(&m_list, &TMUXChannelList::summaryChanged, this, &TfKelvoPanel::showSummary);
    connect(&m_list, &TMUXChannelList::selectionChanged, this, [this] {
        showSelection();
        showButtons();
    });
    // The number of channels sets both the height of the channel panel and the height from which
    // the large mode starts, so the whole layout runs again.
    connect(&m_list, &TMUXChannelList::countChanged, this, &TfKelvoPanel::RepositonControls);

    connect(btnConnect, &QPushButton::clicked, this, [this] { m_channel.sbtnConnectClick(TKelvoButtonId::Connect); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { m_channel.sbtnConnectClick(TKelvoButtonId::Abort); });
    connect(btnReport, &QPushButton::clicked, &m_list, &TMUXChannelList::GenerateReport);
    connect(miGenerateReport, &QAction::triggered, &m_list, &TMUXChannelList::GenerateReport);
    connect(lvChannels, &QTreeWidget::itemSelectionChanged, this, [this] {
        // A row of -1 stands for no selection. The comparison keeps a row the list already holds,
        // for example one just set by channelListPressed, from being sent to it a second time.
        const QList<QTreeWidgetItem *> selected = lvChannels->selectedItems();
        const int row = selected.size() == 1 ? lvChannels->indexOfTopLevelItem(selected.first()) : -1;
        if (row != m_list.SelectedRow())
            m_list.SelectRow(row);
    });
    connect(lvChannels, &QTreeWidget::itemDoubleClicked, &m_list, &TMUXChannelList::ReportChosenRow);
    connect(lvChannels, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // Asked again just before the menu opens, so the item fits the list's state at that
        // moment. The point comes in viewport coordinates and is mapped from there.
        miGenerateReport->setEnabled(m_list.ReportItemEnabled());
        pmReport->popup(lvChannels->viewport()->mapToGlobal(at));
    });
    connect(lvInfo, &QTreeWidget::itemDoubleClicked, this, &TfKelvoPanel::infoListDoubleClicked);
    // Mouse events of an item view arrive at its viewport, so a filter on lvChannels itself would
    // miss the presses.
    lvChannels->viewport()->installEventFilter(this);
}

// Presses on the panel's labels and pictures reach the panel (and its
// OnMouseDown), as they do not take the mouse themselves; these few do not
// pass double-clicks on, and the record id's double-click asks for a report.
void TfKelvoPanel::keepDoubleClicksOff()
{
    for (QWidget *child : std::initializer_list<QWidget *>{Image1, Image2, panID, labCurrentStatus, labBarcode,
                                                           labLargeCurrentStatus, labID})
        child->installEventFilter(this);
}

bool TfKelvoPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first, so the cast is made only for a mouse press. Double-clicks on the
    // list pass through here untouched and still raise itemDoubleClicked.
    if (watched == lvChannels->viewport())
        return event->type() == QEvent::MouseButtonPress &&
               channelListPressed(static_cast<QMouseEvent *>(event)->position().toPoint());
    // Of the events of the other watched widgets only the double-click is held back; presses
    // travel on to the panel.
    if (event->type() != QEvent::MouseButtonDblClick)
        return false;
    if (watched == labID)
        m_list.GenerateReport();
    // Returning true ends the double-click here, so mouseDoubleClickEvent does not run and
    // OnDblClick is not emitted for it.
    return true;
}

void TfKelvoPanel::mousePressEvent(QMouseEvent *event)
{
    // The event lives only as long as this call, so a receiver must use it directly and not keep
    // the pointer.
    emit OnMouseDown(event);
    QFrame::mousePressEvent(event);
}

void TfKelvoPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base handler of a double-click calls mousePressEvent, so OnMouseDown follows OnDblClick
    // for the same event.
    emit OnDblClick();
    QFrame::mouseDoubleClickEvent(event);
}

// Selects the row at the height of the press and tells the event filter whether to swallow it. If
// the columns end at 300 pixels, a press at 350 beside row 2 selects row 2 and returns true; a
// press at 100 selects it too but returns false, so the list handles it as usual.
bool TfKelvoPanel::channelListPressed(const QPoint &at)
{
    // Anywhere on a row counts, also right of the last column.
    QTreeWidgetItem *item = lvChannels->itemAt(30, at.y());
    // Below the last row, or in an empty list, there is no item: the row is -1, nothing is
    // selected and the press goes on to the list.
    const int row = item ? lvChannels->indexOfTopLevelItem(item) : -1;
    if (row >= 0 && row != m_list.SelectedRow())
        m_list.SelectRow(row);
    // Past the columns the list itself would drop the selection.
    return row >= 0 && !lvChannels->indexAt(at).isValid();
}

void TfKelvoPanel::infoListDoubleClicked()
{
    // The presses of the double-click have already made the row current. A handler is called only
    // when it is set, and the NVR row must also carry the expected caption, as its number alone
    // does not settle what it shows.
    QTreeWidgetItem *item = lvInfo->currentItem();
    const int row = item ? lvInfo->indexOfTopLevelItem(item) : -1;
    if (row == kScriptRow && m_channel.OnScriptFileClick)
        m_channel.OnScriptFileClick(&m_channel, m_channel.Tag);
    else if (row == kNVRFileRow && m_channel.OnNVRParameterFileClick &&
             m_channel.InfoRow(row).caption == QStringLiteral("NVR Parameter File"))
        m_channel.OnNVRParameterFileClick(&m_channel, m_channel.Tag);
}

void TfKelvoPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The layout moves and sizes only child widgets, not the panel itself, so it does not cause
    // another resize event.
    RepositonControls();
}

void TfKelvoPanel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // Pictures hide while the panel is disabled. This event also comes when a parent widget is
    // disabled, which the channel's enabledChanged would not report.
    if (event->type() == QEvent::EnabledChange)
        showPicture();
}

// ---------------------------------------------------------------------------
// Layout

void TfKelvoPanel::applyModeFonts()
{
    // Sets the fonts, note heights and fixed column widths of the mode in m_tinyMode and
    // m_largeMode, so RepositonControls must set both flags before the call. The style starts with
    // the normal mode's values; the large mode has a smaller set for widths below 740.
    const int W = width();
    ModeStyle style{10, 12, 24, 10, 18, 16};
    if (m_tinyMode)
        style = {8, 10, 18, 8, 16, 8};
    else if (m_largeMode && W < 740)
        style = {10, 12, 28, 10, 24, 14};
    else if (m_largeMode)
        style = {12, 14, 28, 12, 24, 18};

    // Children that set no size of their own take this one, so one call resizes the status and
    // error texts, the lists and the buttons.
    QFont frameFont = font();
    frameFont.setPointSize(style.framePoints);
    setFont(frameFont);
    labTitle->setFont(partialFont(style.notePoints, true));
    labTitle->setFixedHeight(style.noteHeight);
    labNotes->setFont(partialFont(style.notePoints, true));
    labNotes->setFixedHeight(style.noteHeight);
    labNotes2->setFont(partialFont(style.secondNotePoints, false));
    labNotes2->setFixedHeight(style.secondNoteHeight);
    labBarcode->setFont(partialFont(style.barcodePoints, false));

    if (!m_largeMode) {
        lvChannels->setColumnWidth(colChannel, 60);
        lvChannels->setColumnWidth(colStatus, 100);
        lvChannels->setColumnWidth(colID, 40);
    } else {
        if (W < 740)
            lvInfo->setColumnWidth(colParameter, 130);
        else
            lvChannels->setColumnWidth(colChannel, 80);
        lvChannels->setColumnWidth(colStatus, 120);
        lvChannels->setColumnWidth(colID, 80);
    }
    // Runs after the fixed widths, which would otherwise overwrite what it sets.
    WidenColumnsToContents(lvChannels, TColumnFit::Header);
}

void TfKelvoPanel::RepositonControls()
{
    const int W = width();
    const int H = height();
    // With multiplexer channels the large mode needs 700 pixels of height, without them 550. A
    // panel of 600 by 600 is large with no channels but normal with four, and one of 400 by 280 is
    // tiny because its height is below 300.
    const int muxCount = m_channel.MUXCount;
    m_largeMode = W >= 555 && H >= (muxCount > 0 ? 700 : 550);
    m_tinyMode = !m_largeMode && (W < 370 || H < 300);
    // Has to come before the placing: the heights of the title, the notes and a text line used
    // below depend on the fonts set here.
    applyModeFonts();

    const int left = 8;
    const int lineHeight = fontMetrics().height();
    // Reads the geometry a widget has now, so a control must be placed before the one that is
    // measured from it. Controls hidden in a mode are placed as well, since others are measured
    // from them.
    const auto below = [](const QWidget *w) { return w->y() + w->height(); };

    labName->setVisible(!m_largeMode);
    labName->setGeometry(left, 8, W - 16, qMax(labName->sizeHint().height(), 10));
    labTitle->setVisible(m_largeMode);
    labTitle->setGeometry(4, 4, W - 8, labTitle->height());
    const bool notesShown = m_channel.GetShowDisplayNotes();
    labNotes->setGeometry(left, (m_largeMode ? below(labTitle) : below(labName)) + 4, W - 16, labNotes->height());
    labNotes2->setGeometry(left, below(labNotes) + 2, W - 16, labNotes2->height());

    // Without notes the rest moves up into their place. In the large mode the title ends at 4 + 28
    // = 32 and the first note starts at 36: hidden notes give 36 + 8 = 44, shown ones of 28 and 24
    // pixels give 36 + 28 + 2 + 24 + 8 = 98.
    const int infoTop = notesShown ? below(labNotes2) + 8 : labNotes->y() + 8;
    lvInfo->setVisible(m_largeMode);
    lvInfo->setGeometry(left, infoTop, W - kKelvoPictureWidth - 16, 290);
    // In the large mode this comes to 8 + (W - kKelvoPictureWidth - 16) + 8, so the picture ends
    // at the panel's right edge. Both pictures get the same place, and GetImage decides which one
    // is seen.
    const int pictureLeft = m_largeMode ? lvInfo->x() + lvInfo->width() + 8 : 5;
    for (QLabel *picture : {Image1, Image2})
        picture->setGeometry(pictureLeft, infoTop, kKelvoPictureWidth, kKelvoPictureHeight);
    // A picture not shown gives up its height, and the status or the record box moves up to its
    // top edge.
    const bool picturesShown = m_channel.ShowImages && isEnabled();
    const int underPicture = picturesShown ? below(Image1) : Image1->y();
    panID->setVisible(m_largeMode);
    panID->setGeometry(pictureLeft, underPicture + 5, kKelvoPictureWidth, kKelvoPictureHeight);

    labStatus->setVisible(!m_largeMode);
    labStatus->setGeometry(left, underPicture + 8, 50, qMax(lineHeight, 26));
    labStatus->adjustSize();
    const int statusLeft = left + qMax(fontMetrics().horizontalAdvance(QStringLiteral("Status")), 30) + 8;
    labCurrentStatus->setVisible(!m_largeMode);
    labCurrentStatus->setGeometry(statusLeft, labStatus->y(), W - statusLeft - 8, 2 * qMax(lineHeight, 10));
    labErrorMess->setVisible(!m_largeMode);
    labErrorMess->setGeometry(left, below(labCurrentStatus) + 4, W - 16,
                              H <= 700 ? 4 * qMax(lineHeight, 10) : 100);
    labBarcode->setVisible(!m_largeMode);
    labBarcode->setGeometry(left, below(labErrorMess) + 8, W - 16, QFontMetrics(labBarcode->font()).height());

    // Without multiplexer channels both large labels shrink to a height of 0, so the channel panel
    // starts 8 + 0 + 4 + 0 = 12 pixels under the information list. With channels it starts 8 + 25
    // + 4 + 60 + 8 = 105 pixels under it.
    const bool largeStatus = m_largeMode && muxCount > 0;
    labLargeCurrentStatus->setVisible(largeStatus);
    labLargeCurrentStatus->setGeometry(4, below(lvInfo) + 8, W - 8, largeStatus ? 25 : 0);
    labLargeErrorMess->setVisible(largeStatus);
    labLargeErrorMess->setGeometry(4, below(labLargeCurrentStatus) + 4, W - 8, muxCount < 1 ? 0 : 60);

    panChannels->setVisible(m_channel.ShowChannelOverview);
    panChannelsTop->setVisible(muxCount > 0);
    const int topHeight = H > 1024 ? 130 : 110;
    panChannelsTop->setFixedHeight(topHeight);
    const int rowHeight = channelRowHeight();
    int channelsHeight = topHeight;
    // Four channels with rows of 18 pixels under a top of 110 give 110 + 72 + 30 = 212. Without
    // channels a panel higher than 570 gets room for one row, from 700 on for two, and a lower one
    // only the top's height.
    if (muxCount != 0)
        channelsHeight += muxCount * rowHeight + 30;
    else if (H > 570)
        channelsHeight += (H < 700 ? 1 : 2) * rowHeight + 30;
    int channelsTop = labBarcode->y() + 8;
    if (m_largeMode)
        channelsTop = below(labLargeErrorMess) + (largeStatus ? 8 : 0);
    panChannels->setGeometry(left, channelsTop, W - 16, channelsHeight);

    int buttonTop = below(labBarcode) + 8;
    // isVisibleTo answers as if the panel itself were shown. isVisible would be false while the
    // panel is still hidden, and the buttons would then be placed as if there were no channel
    // panel.
    if (panChannels->isVisibleTo(this))
        buttonTop = below(panChannels) + 8;
    else if (m_largeMode)
        buttonTop = below(lvInfo) + 8;
    QSize buttonSize(130, 40);
    if (!m_largeMode) {
        // Measured from a fixed wording and not from the present caption, so the buttons keep
        // their width when the caption changes.
        const QFontMetrics statusMetrics(labCurrentStatus->font());
        buttonSize = QSize(qMax(statusMetrics.horizontalAdvance(QStringLiteral("Disconnecting now")), 80),
                           qMax(statusMetrics.height(), 25));
    }
    btnConnect->setGeometry(W - buttonSize.width() - 8, buttonTop, buttonSize.width(), buttonSize.height());
    btnAbort->setGeometry(btnConnect->x() - buttonSize.width() - 8, buttonTop, buttonSize.width(),
                          buttonSize.height());
    // The report button shows only in the large mode, which starts at a width of 555, but its y
    // also places the cycle time, script and version labels. Up to a width of 299 these therefore
    // go 32 pixels under the top of the button row.
    if (W > 299)
        btnReport->setGeometry(btnAbort->x() - buttonSize.width() - 8, buttonTop, buttonSize.width(),
                               buttonSize.height());
    else
        btnReport->setGeometry(btnConnect->x() - buttonSize.width() - 8, buttonTop + 32, buttonSize.width(),
                               buttonSize.height());
    // The cycle time sits left of the leftmost button shown, so a narrow
    // panel does not push it off its left edge.
    int timeRight = btnConnect->x();
    // The channel's state is asked and not the widget, because showButtons brings btnAbort up to
    // date only further down.
    if (m_channel.Button(TKelvoButtonId::Abort).visible)
        timeRight = btnAbort->x();
    if (m_largeMode)
        timeRight = btnReport->x();
    // The room is measured from a sample time, so the label does not shift as the digits change.
    const int timeWidth = qMax(labScriptTime->fontMetrics().horizontalAdvance(QStringLiteral("00:00 ")), 15);
    labScriptTime->setGeometry(timeRight - timeWidth - 4, btnReport->y(), timeWidth, labScriptTime->sizeHint().height());
    labScript->setGeometry(left, btnReport->y(), labScript->sizeHint().width(), 20);
    labVersion->move(300, btnReport->y());
    labVersion->adjustSize();

    // The buttons, the cycle time and the information rows read the new mode or width. AutoSize
    // has to follow the rows, whose number decides whether a scroll bar takes width, and
    // UpdateLabelWidths has to follow showButtons, which decides whether btnConnect takes room.
    showName();
    showPicture();
    showButtons();
    showScriptTime();
    showInfoRows();
    showChannelRows();
    AutoSize();
    UpdateLabelWidths();
}

int TfKelvoPanel::channelRowHeight() const
{
    // Measured with the mode's font, which rows already drawn may not have yet.
    const int measured = lvChannels->topLevelItemCount() > 0 ? lvChannels->sizeHintForRow(0) : -1;
    // Without a row to measure, a line of text plus 4 pixels stands in: a font 16 pixels high
    // gives 20.
    return measured > 0 ? measured : lvChannels->fontMetrics().height() + 4;
}

void TfKelvoPanel::AutoSize()
{
    // The channel list takes its place inside its panel first.
    panChannels->layout()->activate();
    // The message column gets what the other three leave. A client width of 500 with columns of
    // 80, 120 and 80 leaves 220, less one pixel for each of the four columns, so 216. It does not
    // go below 80; in a narrower list the columns are then wider than the view and it scrolls
    // sideways.
    int others = 0;
    for (int column : {colChannel, colStatus, colID})
        others += lvChannels->columnWidth(column);
    lvChannels->setColumnWidth(colMessages, qMax(clientWidth(lvChannels) - others - lvChannels->columnCount(), 80));
    lvInfo->setColumnWidth(colValue, qMax(clientWidth(lvInfo) - lvInfo->columnWidth(colParameter), 80));
}

// The two large labels reach to the right edge unless the connect button shows and the channel
// panel does not. In a panel 600 wide they start at 4 and are 596 wide, or 600 - 4 - 130 - 12 =
// 454 beside the button.
void TfKelvoPanel::UpdateLabelWidths()
{
    const int W = width();
    const int left = labLargeCurrentStatus->x();
    int labelWidth = W - left;
    if (btnConnect->isVisibleTo(this) && !panChannels->isVisibleTo(this))
        labelWidth = W - left - btnConnect->width() - 12;
    labLargeCurrentStatus->resize(labelWidth, labLargeCurrentStatus->height());
    labLargeErrorMess->resize(labelWidth, labLargeErrorMess->height());
}

// ---------------------------------------------------------------------------
// Pictures

void TfKelvoPanel::GetImage(int Index)
{
    // Index is the first picture of a pair, which the two labels hold together. The pixmaps are
    // set again only for another pair or another label width; a change within the pair just swaps
    // the label in front.
    if (Index != m_cachedImageIndex || Image1->width() != m_cachedImageSize) {
        const TKelvoPictureSize size =
            Image1->width() > kKelvoPictureWidth ? TKelvoPictureSize::Large : TKelvoPictureSize::Small;
        Image1->setPixmap(KelvoPicture(Index, size));
        Image2->setPixmap(KelvoPicture(Index + 1, size));
        m_cachedImageIndex = Index;
        m_cachedImageSize = Image1->width();
    }
    const bool firstInFront = m_channel.PictureIndex() == Index;
    QLabel *front = firstInFront ? Image1 : Image2;
    QLabel *back = firstInFront ? Image2 : Image1;
    // The same condition as in RepositonControls, which reserves the picture's height by it; the
    // two must agree.
    const bool shownNow = m_channel.ShowImages && isEnabled();
    front->setVisible(shownNow);
    front->raise();
    back->hide();
}

void TfKelvoPanel::showPicture()
{
    // A negative index means no picture. It must not reach the rounding below, where -1 - (-1 % 2)
    // would give 0 and show the first pair.
    const int index = m_channel.PictureIndex();
    if (index < 0) {
        Image1->hide();
        Image2->hide();
        return;
    }
    // Rounds down to the even start of the pair: 5 gives 4, and Image2 with picture 5 comes to the
    // front; 4 gives 4 as well, with Image1 in front.
    GetImage(index - index % 2);
}

// ---------------------------------------------------------------------------
// Texts

void TfKelvoPanel::showStatus()
{
    // The small and the large label are both filled whatever the mode, so a change of mode only
    // has to show the right one.
    const QColor colour = colourOf(m_channel.StatusColour());
    labCurrentStatus->setText(shown(m_channel.StatusLabelText()));
    labLargeCurrentStatus->setText(shown(m_channel.LargeStatusText()));
    for (QLabel *status : {labCurrentStatus, labLargeCurrentStatus}) {
        status->setToolTip(m_channel.StatusHint());
        setTextColour(status, colour);
    }
}

void TfKelvoPanel::showErrorMessage()
{
    // The tooltip holds the whole message, as the labels have a limited height and may cut a long
    // one off.
    const QString message = m_channel.GetCurrentErrorMessage();
    const QColor colour = colourOf(m_channel.ErrorMessageColour());
    for (QLabel *error : {labErrorMess, labLargeErrorMess}) {
        error->setText(shown(message));
        error->setToolTip(message);
        setTextColour(error, colour);
    }
    labErrorMess->raise();
}

void TfKelvoPanel::showButtons()
{
    const TKelvoButton &connectState = m_channel.Button(TKelvoButtonId::Connect);
    const TKelvoButton &abortState = m_channel.Button(TKelvoButtonId::Abort);
    const TKelvoButton &reportState = m_channel.Button(TKelvoButtonId::Report);
    // Copies one button's state from the channel; only the size of the icon and its glyph depend
    // on the mode.
    const auto apply = [this](QPushButton *button, const TKelvoButton &state) {
        button->setText(state.caption);
        button->setToolTip(state.hint);
        button->setEnabled(state.enabled);
        button->setVisible(state.visible);
        button->setIcon(KelvoButtonGlyph(state.glyph, m_largeMode));
        button->setIconSize(m_largeMode ? QSize(24, 24) : QSize(16, 16));
    };
    // Has to run before the tiny mode's tooltip is set below, which replaces the hint given here.
    apply(btnConnect, connectState);
    apply(btnAbort, abortState);
    btnConnect->raise();
    // In the tiny layout the connect button carries the cycle time.
    if (m_tinyMode)
        btnConnect->setToolTip(m_channel.GetScriptTimeLabel());

    // With a multiplexer the list decides whether a report can be asked for and names the button;
    // the channel's own caption serves while the list's is empty. Whether the button shows depends
    // on the large mode alone, not on its state's visible flag.
    const bool withMultiplexer = m_channel.MUXCount != 0;
    btnReport->setText(withMultiplexer && !m_list.ReportCaption().isEmpty() ? m_list.ReportCaption()
                                                                             : reportState.caption);
    btnReport->setEnabled(withMultiplexer ? m_list.ReportEnabled() : reportState.enabled);
    btnReport->setVisible(m_largeMode);
    miGenerateReport->setEnabled(m_list.ReportItemEnabled());
}

void TfKelvoPanel::showNotes()
{
    // Sets only the look of the notes. When their visibility changes, RepositonControls must run
    // as well, or the controls below keep their old places. The second note keeps the white
    // background from buildControls.
    const bool notesShown = m_channel.GetShowDisplayNotes();
    labNotes->setText(shown(m_channel.NoteText(0)));
    labNotes2->setText(shown(m_channel.NoteText(1)));
    labNotes->setVisible(notesShown);
    labNotes2->setVisible(notesShown);
    setTextColour(labNotes, colourOf(m_channel.NoteColour(0)));
    setBackground(labNotes, colourOf(m_channel.FirstNoteBackground()));
    setTextColour(labNotes2, colourOf(m_channel.NoteColour(1)));
}

void TfKelvoPanel::showName()
{
    labName->setText(shown(m_channel.NameCaption()));
}

void TfKelvoPanel::showTitle()
{
    labTitle->setText(shown(m_channel.GetTitle()));
}

void TfKelvoPanel::showRecord()
{
    labID->setText(m_channel.IdLabelText());
    labDatabaseID->setText(m_channel.IdHeaderText());
    labScript->setText(m_channel.ScriptLabelText());
    labScript->raise();
}

void TfKelvoPanel::showScriptTime()
{
    // The cycle time has one place in each mode: this label in the normal one, the connect
    // button's tooltip in the tiny one and labScriptTime2 in the record box in the large one.
    labScriptTime->setText(m_channel.GetScriptTimeLabel());
    labScriptTime->setVisible(!m_tinyMode && !m_largeMode);
    labScriptTime2->setText(m_channel.ScriptTimeText());
}

void TfKelvoPanel::showVersion()
{
    labVersion->setText(m_channel.GetVersionNumber());
    labVersion->setToolTip(m_channel.ProjectListText());
    // No layout manages this label, so it must be fitted to a new text by hand.
    labVersion->adjustSize();
    labVersion->setVisible(!labVersion->text().isEmpty());
}

void TfKelvoPanel::showBarcode()
{
    labBarcode->setText(m_channel.BarcodeText());
    setTextColour(labBarcode, colourOf(m_channel.BarcodeColour()));
}

// ---------------------------------------------------------------------------
// Information list

void TfKelvoPanel::showInfoRows()
{
    // Surplus rows go from the end, so the rows that stay keep their numbers. takeTopLevelItem
    // hands the item over to the caller, who has to delete it. Rows still lacking are added by
    // showInfoRow.
    while (lvInfo->topLevelItemCount() > m_channel.InfoRowCount())
        delete lvInfo->takeTopLevelItem(lvInfo->topLevelItemCount() - 1);
    for (int row = 0; row < m_channel.InfoRowCount(); ++row)
        showInfoRow(row);
}

void TfKelvoPanel::showInfoRow(int row)
{
    // Also called directly by infoRowChanged, so the number is checked against the channel's
    // present rows first.
    if (row < 0 || row >= m_channel.InfoRowCount())
        return;
    // Fills up with blank items to the row asked for: with four items, row 6 adds three, for rows
    // 4, 5 and 6.
    while (lvInfo->topLevelItemCount() <= row)
        lvInfo->addTopLevelItem(new QTreeWidgetItem);
    QTreeWidgetItem *item = lvInfo->topLevelItem(row);
    const TKelvoInfoRow &info = m_channel.InfoRow(row);
    item->setText(colParameter, shown(info.caption));
    // value(0) gives an empty text when the row has no values, where at(0) would not be allowed.
    item->setText(colValue, shown(info.values.value(0)));
    styleInfoRow(row, item);
}

void TfKelvoPanel::styleInfoRow(int row, QTreeWidgetItem *item)
{
    // Odd rows have the base colour and even ones are grey, except row 4, which joins rows 3 and 5
    // so that the project rows look like one block.
    const QColor fill = (row % 2 == 1 || row == 4) ? palette().color(QPalette::Base) : kLightGrey;
    const int valuePoints = width() < 740 ? 12 : 14;
    QFont value = lvInfo->font();
    QColor valueColour = palette().color(QPalette::Text);
    if (row == kScriptRow || row == kAutoProgramRow) {
        value.setBold(true);
        valueColour = kBlue;
    }
    if (row == kScriptRow || row == kFirstParameterRow || row == kSecondParameterRow)
        value.setPointSize(valuePoints);
    // Cannot clash with the blue set above, as rows 1 and 6 lie outside 3 to 5.
    if (row >= kFirstProjectRow && row <= kLastProjectRow && m_channel.InfoRow(row).values.size() > 1)
        valueColour = kGreen;
    for (int column : {colParameter, colValue})
        item->setBackground(column, fill);
    item->setFont(colValue, value);
    item->setForeground(colValue, valueColour);
    // The empty text for other rows is set too, so an item does not keep a tooltip from before.
    const QString tip = row == kScriptRow ? QStringLiteral("Login and double-click to change script") : QString();
    item->setToolTip(colParameter, tip);
    item->setToolTip(colValue, tip);
}

// ---------------------------------------------------------------------------
// Channel list

void TfKelvoPanel::showChannelRows()
{
    // Items are added or removed only at the end and the rest are filled anew, so the list is not
    // rebuilt on each change.
    while (lvChannels->topLevelItemCount() > m_list.RowCount())
        delete lvChannels->takeTopLevelItem(lvChannels->topLevelItemCount() - 1);
    while (lvChannels->topLevelItemCount() < m_list.RowCount())
        lvChannels->addTopLevelItem(new QTreeWidgetItem);
    const bool withMultiplexer = m_channel.MUXCount > 0;
    for (int row = 0; row < m_list.RowCount(); ++row) {
        const TMUXListItem &channelRow = m_list.Row(row);
        QTreeWidgetItem *item = lvChannels->topLevelItem(row);
        item->setText(colChannel, channelRow.Caption);
        item->setText(colStatus, channelRow.Status);
        item->setText(colMessages, channelRow.Message);
        item->setToolTip(colMessages, channelRow.Message);
        item->setText(colID, channelRow.ID);
        item->setIcon(colChannel, KelvoRowIcon(channelRow.ImageIndex));

        QColor fill = palette().color(QPalette::Base);
        // Stripes appear only with multiplexer channels; a disabled channel is grey in either
        // case.
        if ((withMultiplexer && row % 2 == 0) || channelRow.Status == QStringLiteral("DISABLED"))
            fill = kLightGrey;
        QColor valueFill = fill;
        QColor valueText = palette().color(QPalette::Text);
        // A result comes before the mark of the current channel. If row 2 is current and its
        // status is "FAIL", its last three cells are red and not blue, while the channel cell
        // keeps the row's grey.
        if (channelRow.Status == QStringLiteral("PASS")) {
            valueFill = kGreen;
            valueText = Qt::white;
        } else if (channelRow.Status == QStringLiteral("FAIL")) {
            valueFill = kRed;
            valueText = Qt::white;
        } else if (row == m_channel.CurrentMUXChannel) {
            valueFill = kBlue;
            valueText = Qt::white;
        }
        item->setBackground(colChannel, fill);
        for (int column : {colStatus, colMessages, colID}) {
            item->setBackground(column, valueFill);
            item->setForeground(column, valueText);
        }
    }
    // Repeated after the rows are in place, because the selected row may have only just been
    // added.
    showSelection();
}

void TfKelvoPanel::showSelection()
{
    // Clearing the selection would otherwise raise itemSelectionChanged, and its handler would
    // send -1 back to m_list and lose the row about to be shown.
    const QSignalBlocker quiet(lvChannels);
    const int row = m_list.SelectedRow();
    lvChannels->clearSelection();
    // A row number past the items present leaves nothing selected.
    if (row >= 0 && row < lvChannels->topLevelItemCount()) {
        lvChannels->setCurrentItem(lvChannels->topLevelItem(row));
        lvChannels->topLevelItem(row)->setSelected(true);
    }
}

void TfKelvoPanel::showSummary()
{
    // Line breaks are made uniform first, then each tab becomes four spaces.
    labSummary->setText(shown(m_list.SummaryText()).replace(u'\t', QStringLiteral("    ")));
    setTextColour(labSummary, colourOf(m_list.SummaryColour()));
}
