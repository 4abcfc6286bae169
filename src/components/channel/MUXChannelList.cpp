/*
 * Keeps the result rows of one programmer channel's sub-channels, together with the summary text
 * and the report button's state. SetMUXCount builds the rows, status writes arriving through the
 * channel's signal fill them, and GenerateMUXSummary counts the results. The channel count, the
 * current sub-channel and the enabled list are stored in the TKelvo, so the enabled list must be
 * set before SetMUXCount reads it. A count of 0 means no multiplexer: a single channel whose
 * message is spread over several rows. Views follow the change signals.
 */
#include "components/channel/MUXChannelList.h"

#include "platform/TextTrim.h"

#include <QRegularExpression>

namespace {

// These texts are also the row's state: later code compares Status with them exactly, so a status
// written in other words or another case is not counted as a result.
const QString kPass = QStringLiteral("PASS");
const QString kFail = QStringLiteral("FAIL");
const QString kDisabled = QStringLiteral("DISABLED");
const QString kInProgress = QStringLiteral("IN PROGRESS");
const QString kCrLf = QStringLiteral("\r\n");

// Rows the channel list shows without a multiplexer.
constexpr int kPrimaryRows = 5;
// Appended messages that begin alike replace each other.
constexpr int kAppendKeyLength = 20;

} // namespace

TMUXChannelList &TMUXChannelList::Of(TKelvo &channel)
{
    // Limited to direct children, because a recursive search could return the list of a channel
    // nested deeper.
    if (auto *list = channel.findChild<TMUXChannelList *>(QString(), Qt::FindDirectChildrenOnly))
        return *list;
    // Not leaked: the constructor makes the channel its parent, and the channel deletes it.
    // Callers must not.
    return *new TMUXChannelList(channel);
}

TMUXChannelList::TMUXChannelList(TKelvo &channel)
    : QObject(&channel)
    , m_channel(channel)
{
    connect(&channel, &TKelvo::muxChannelStatusRequested, this, &TMUXChannelList::SetMUXChannelStatus);
}

void TMUXChannelList::SetMUXCount(int n)
{
    // -1 makes GetNextMUXChannel begin at row 0.
    m_channel.CurrentMUXChannel = -1;
    m_channel.MUXCount = n;
    m_rows.clear();
    m_selected = -1;
    m_mouseDownListID = -1;
    if (n != 0) {
        for (int i = 0; i < n; ++i) {
            addRow(QString::number(i + 1));
            bool isNumber = false;
            const int flag = TKelvo::GetWord(m_channel.MUXEnabledList, i + 1, QStringLiteral(",")).toInt(&isNumber);
            // Only a number other than 1 disables a channel; a missing or non-numeric field leaves
            // it enabled. With "1,0,1" and four channels, only the second is disabled.
            SetMUXChannelEnabled(i, !isNumber || flag == 1);
        }
    } else {
        ShowPrimaryChannel();
    }
    // SetMUXChannelEnabled has already signalled during the loop, so a handler of rowsChanged can
    // also meet a half-built list.
    emit rowsChanged();
    emit selectionChanged();
    emit countChanged();
}

// Appends to the rows already there, so the list must be empty first, as SetMUXCount ensures.
void TMUXChannelList::ShowPrimaryChannel()
{
    addRow(QStringLiteral("1"));
    // Rows 1 to 4 only carry the further lines of the channel's message.
    for (int i = 1; i < kPrimaryRows; ++i)
        addRow(QString());
    SetMUXChannelEnabled(0, true);
}

void TMUXChannelList::addRow(const QString &caption)
{
    TMUXListItem row;
    row.Caption = caption;
    m_rows.append(row);
}

void TMUXChannelList::ClearMUXStatus()
{
    for (TMUXListItem &row : m_rows) {
        // DISABLED outlives the clearing because it describes the set-up, not the last run.
        if (row.Status != kDisabled)
            row.Status.clear();
        row.Message.clear();
        row.ID.clear();
        row.ImageIndex = -1;
    }
    emit rowsChanged();
    if (!m_rows.isEmpty())
        SelectRow(0);
}

void TMUXChannelList::SetMUXChannelEnabled(int Channel, bool Enabled)
{
    if (!isRow(Channel))
        return;
    TMUXListItem &row = m_rows[Channel];
    row.Enabled = Enabled;
    if (!Enabled)
        row.Status = kDisabled;
    emit rowsChanged();
}

bool TMUXChannelList::GetMUXChannelEnabled(int Channel) const
{
    return isRow(Channel) && m_rows.at(Channel).Enabled;
}

// The pointer leads into the row list and must not be kept, since adding or clearing rows can
// invalidate it.
const TMUXListItem *TMUXChannelList::GetMUXListItem(int Channel) const
{
    return isRow(Channel) ? &m_rows.at(Channel) : nullptr;
}

void TMUXChannelList::SetMUXChannelStatus(int Channel, int ImageIndex, const QString &Status,
                                          const QString &ChannelMessage, int ID, bool OverrideMessage)
{
    if (!isRow(Channel))
        return;
    const QString message = m_channel.GetOverrideError() == oeDBWait
                                ? QStringLiteral("Waiting for Database (") + ChannelMessage + u')'
                                : ChannelMessage;
    TMUXListItem &row = m_rows[Channel];
    // -2 asks for a text update of a running row: picture 0 is set, while the record id and the
    // summary stay. On a row that is not in progress it is handled as -1.
    if (ImageIndex == -2) {
        if (row.Status == kInProgress) {
            row.Status = Status;
            row.Message = message;
            row.ImageIndex = 0;
            emit rowsChanged();
            return;
        }
        ImageIndex = -1;
    }
    // A late progress write must not wipe out a PASS or FAIL unless OverrideMessage is set. The
    // summary below changes in either case.
    const bool finished = row.Status == kPass || row.Status == kFail;
    if (OverrideMessage || !finished) {
        row.ImageIndex = qMax(ImageIndex, -1);
        row.Status = Status;
        if (Channel != 0 || hasMultiplexer())
            row.Message = QString(message).replace(u'\n', QStringLiteral(".  "));
        else
            spreadOverRows(message);
        // Indexed anew because spreadOverRows may have added rows, which can leave the reference
        // row dangling.
        m_rows[Channel].ID = ID == -1 ? QString() : QString::number(ID);
        emit rowsChanged();
    }
    setSummary(QStringLiteral("Now Processing Channel ") + QString::number(Channel + 1) + kCrLf + kCrLf +
                   QStringLiteral("Current Status:") + kCrLf + message,
               TKelvoColour::Black);
}

// Rows are added when needed but not removed: a 7-line message extends 5 rows to 7, and a
// following 2-line one leaves the other 5 blank.
void TMUXChannelList::spreadOverRows(const QString &message)
{
    for (TMUXListItem &row : m_rows)
        row.Message.clear();
    // The pair comes first so that "\r\n" counts as one break, not as two with an empty line
    // between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = message.split(lineBreak);
    // A text ending in a line break has no further line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (int i = 0; i < lines.size(); ++i) {
        if (i >= RowCount())
            addRow(QString());
        m_rows[i].Message = lines.at(i);
    }
}

void TMUXChannelList::AppendMUXChannelStatus(int Channel, const QString &AppendMessage)
{
    if (Channel == -1)
        Channel = 0;
    if (!isRow(Channel))
        return;
    if (Channel == 0 && !hasMultiplexer()) {
        // Without a multiplexer the text replaces the message of the last row but one, index 3 of
        // 5.
        if (RowCount() >= 2)
            m_rows[RowCount() - 2].Message = AppendMessage;
    } else {
        QString &message = m_rows[Channel].Message;
        // An empty text begins no earlier message; it must not cut the row's message.
        const QString key = AppendMessage.left(kAppendKeyLength);
        // With "PASS Calculating checksum 10%" in the row, appending "Calculating checksum 40%"
        // finds its 20-character key at 5, cuts the message there and ends as "PASS Calculating
        // checksum 40%".
        const qsizetype earlier = key.isEmpty() ? -1 : message.indexOf(key);
        if (earlier >= 0)
            message = platform::trimBlanksAndControls(message.left(earlier));
        message += u' ' + AppendMessage;
    }
    emit rowsChanged();
}

void TMUXChannelList::SetCurrentMUXChannel(int Value)
{
    m_channel.CurrentMUXChannel = Value;
    emit rowsChanged();
}

int TMUXChannelList::GetFirstMUXChannel() const
{
    for (int i = 0; i < RowCount(); ++i)
        if (m_rows.at(i).Enabled)
            return i;
    return -1;
}

int TMUXChannelList::GetNextMUXChannel() const
{
    // Searches after the current channel without wrapping round, and does not move it; that takes
    // SetCurrentMUXChannel. qMax keeps a value below -1 from giving a negative index.
    for (int i = qMax(m_channel.CurrentMUXChannel + 1, 0); i < RowCount(); ++i)
        if (m_rows.at(i).Enabled)
            return i;
    return -1;
}

bool TMUXChannelList::AnyMUXErrors() const
{
    for (const TMUXListItem &row : m_rows)
        if (row.Status == kFail)
            return true;
    return false;
}

void TMUXChannelList::GenerateMUXSummary(bool AutoMUX)
{
    if (m_channel.MUXCount == 0)
        return;
    int passed = 0;
    int failed = 0;
    // Rows that are disabled, blank or still running enter neither count.
    for (const TMUXListItem &row : m_rows) {
        passed += row.Status == kPass ? 1 : 0;
        failed += row.Status == kFail ? 1 : 0;
    }
    const QString title = QStringLiteral("Programming Summary:") + kCrLf + u'\t';
    if (!AutoMUX) {
        setSummary(title + (failed == 0 ? QStringLiteral("PASSED") : QStringLiteral("FAILED")), m_summaryColour);
        return;
    }
    QString text = title + QStringLiteral("PASSED=%1").arg(passed) + kCrLf + u'\t' +
                   QStringLiteral("FAILED=%1").arg(failed);
    // Avoids dividing by zero when no row has finished. 3 passed and 1 failed give a rate of 75.
    if (passed + failed > 0) {
        const double rate = double(passed) / (passed + failed) * 100;
        text += kCrLf + u'\t' + QStringLiteral("PASS RATE=%1 %").arg(rate, 3, 'f', 0);
    }
    TKelvoColour colour = m_summaryColour;
    if (failed > 0) {
        colour = TKelvoColour::Red;
        text += kCrLf + (passed > 0 ? QStringLiteral("FAIL  - Some Channels have FAILED")
                                    : QStringLiteral("FAIL  - All Channels have FAILED"));
    } else if (passed > 0) {
        colour = TKelvoColour::Black;
        text += kCrLf + QStringLiteral("PASS  - All Channels have programmed correctly");
    }
    setSummary(text, colour);
}

void TMUXChannelList::setSummary(const QString &text, TKelvoColour colour)
{
    // Repeated status writes with the same text then cause no redraw.
    if (text == m_summary && colour == m_summaryColour)
        return;
    m_summary = text;
    m_summaryColour = colour;
    emit summaryChanged();
}

void TMUXChannelList::SelectRow(int row)
{
    // A row outside the list clears the selection, but m_mouseDownListID keeps the last valid row
    // for ReportChosenRow.
    m_selected = isRow(row) ? row : -1;
    if (m_channel.MUXCount != 0) {
        m_reportEnabled = m_selected >= 0;
        if (m_selected >= 0) {
            m_reportCaption = QStringLiteral("Report - Ch ") + QString::number(m_selected + 1);
            m_mouseDownListID = m_selected;
        }
    }
    emit selectionChanged();
}

// Reverses the id text of SetMUXChannelStatus, where -1 is stored as an empty string. The row must
// exist.
int TMUXChannelList::rowId(int row) const
{
    bool isNumber = false;
    const int id = m_rows.at(row).ID.toInt(&isNumber);
    return isNumber ? id : -1;
}

void TMUXChannelList::ReportChosenRow()
{
    if (!m_channel.OnTriggerReport || !isRow(m_mouseDownListID))
        return;
    const int id = rowId(m_mouseDownListID);
    // Set before the event so that its handler already finds the id in the channel. -1 is stored
    // too, but triggers no report.
    m_channel.SetId(id);
    if (id != -1)
        m_channel.OnTriggerReport(&m_channel, m_channel.Tag, id);
}

void TMUXChannelList::GenerateReport()
{
    if (!m_channel.OnTriggerReport)
        return;
    // Falls back to row 0 when there is no real choice or none was made. Unlike ReportChosenRow,
    // this passes an id of -1 on to the handler and leaves the channel's own id alone.
    if (!m_rows.isEmpty() && (RowCount() == 1 || m_channel.MUXCount == 0 || m_selected < 0))
        SelectRow(0);
    if (m_selected >= 0)
        m_channel.OnTriggerReport(&m_channel, m_channel.Tag, rowId(m_selected));
}
