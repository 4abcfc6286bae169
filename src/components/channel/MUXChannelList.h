#pragma once
// The sub-channels of one programmer channel: a programmer with a
// multiplexer serves several targets, each a sub-channel with its enabled
// flag, status, message and production record id. Without a multiplexer the
// list holds the lines of the channel's own message. The engine and the
// multiplexer commands write here; the channel panel shows it. One list
// belongs to each channel (Of), living as long as the channel.

#include "components/channel/KelvoFrame.h"

#include <QList>
#include <QObject>
#include <QString>

// One row of the channel list.
struct TMUXListItem {
    QString Caption; // sub-channel number from 1, or empty
    QString Status;  // "PASS", "FAIL", "DISABLED", "IN PROGRESS" or any other text
    QString Message;
    QString ID;        // production record id as text, empty for none
    bool Enabled = false;
    int ImageIndex = -1; // row icon: 0 pass, 1 fail, -1 none

    bool operator==(const TMUXListItem &) const = default;
};

class TMUXChannelList : public QObject {
    Q_OBJECT
public:
    // The channel's list, made on first use.
    static TMUXChannelList &Of(TKelvo &channel);

    // Rebuilds the rows for n sub-channels (enabled from the channel's
    // MUXEnabledList), or the primary channel's rows when n is 0.
    void SetMUXCount(int n);
    void ShowPrimaryChannel();
    // Empties statuses (but "DISABLED"), messages, ids and icons; selects row 0.
    void ClearMUXStatus();
    void SetMUXChannelEnabled(int Channel, bool Enabled);
    bool GetMUXChannelEnabled(int Channel) const;
    // The row, or none outside the list.
    const TMUXListItem *GetMUXListItem(int Channel) const;
    // ImageIndex -2 finishes a running row; a finished row ("PASS", "FAIL")
    // keeps its values unless OverrideMessage is set; ID -1 means none.
    void SetMUXChannelStatus(int Channel, int ImageIndex, const QString &Status, const QString &ChannelMessage,
                             int ID, bool OverrideMessage);
    // Appends to a row's message; a message with the same first 20
    // characters replaces the earlier one.
    void AppendMUXChannelStatus(int Channel, const QString &AppendMessage);
    void SetCurrentMUXChannel(int Value);
    // The lowest enabled row, and the lowest enabled row above the current
    // one; -1 when there is none.
    int GetFirstMUXChannel() const;
    int GetNextMUXChannel() const;
    bool AnyMUXErrors() const;
    // Pass and fail counts (AutoMUX) or the overall verdict into the summary.
    void GenerateMUXSummary(bool AutoMUX);

    int RowCount() const { return int(m_rows.size()); }
    const TMUXListItem &Row(int row) const { return m_rows.at(row); }
    QString SummaryText() const { return m_summary; }
    TKelvoColour SummaryColour() const { return m_summaryColour; }

    // --- Operator's choices in the list
    // The selected row, -1 for none.
    int SelectedRow() const { return m_selected; }
    void SelectRow(int row);
    // The report menu item is usable while a row is selected.
    bool ReportItemEnabled() const { return m_selected >= 0; }
    // With a multiplexer the report button follows the selected row.
    QString ReportCaption() const { return m_reportCaption; }
    bool ReportEnabled() const { return m_reportEnabled; }
    // Report for the row last chosen with a multiplexer (a double-click).
    void ReportChosenRow();
    // Report for the selected row, selecting the first where that is the
    // only choice (the report button and menu item).
    void GenerateReport();

signals:
    void rowsChanged();
    void summaryChanged();
    void selectionChanged();
    // The number of sub-channels changed; the panel lays itself out again.
    void countChanged();

private:
    explicit TMUXChannelList(TKelvo &channel);

    bool hasMultiplexer() const { return m_channel.MUXCount > 0; }
    bool isRow(int row) const { return row >= 0 && row < RowCount(); }
    void addRow(const QString &caption);
    void spreadOverRows(const QString &message);
    void setSummary(const QString &text, TKelvoColour colour);
    int rowId(int row) const;

    TKelvo &m_channel;
    QList<TMUXListItem> m_rows;
    QString m_summary = QStringLiteral("Programming Summary:");
    TKelvoColour m_summaryColour = TKelvoColour::Black;
    int m_selected = -1;
    int m_mouseDownListID = -1; // the row last chosen with a multiplexer
    QString m_reportCaption;
    bool m_reportEnabled = false;
};
