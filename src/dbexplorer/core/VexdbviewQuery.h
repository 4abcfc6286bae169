#pragma once
// The query window's state: the editor's text cut into batches at lines that
// read GO, each batch run once as typed (no parameters, so ":" and "::" stay
// SQL), the rows of a batch that returns them shown in the data set, the
// others reported in the messages. A refresh pass runs the text read-only,
// so that re-running a text that writes changes nothing. Also the form in
// which a text is kept in the query history.

#include "Common/database/AdoConnection.h"
#include "dbexplorer/core/QueryDataSet.h"

#include <QObject>
#include <QStringList>

namespace vexdbview {

// The editor's lines: a last empty line (after a final line break) is not one.
QStringList EditorLines(const QString &text);
// The lines as one history entry: comma-separated, a line quoted when it
// holds a blank, a control character, a quote or a comma.
QString HistoryEntryText(const QStringList &lines);
// The lines of a history entry.
QStringList HistoryEntryLines(const QString &entry);
// An entry as the history drop-down shows it.
QString HistoryCaption(const QString &entry);

// The batches of the editor's lines, each as its lines; a GO line (any case,
// blanks around it) ends one and is not sent.
QList<QStringList> SplitBatches(const QStringList &lines);

class TMDIQuery : public QObject {
    Q_OBJECT
public:
    enum class TPage { Grid, Messages };

    explicit TMDIQuery(TADOConnection &connection, QObject *parent = nullptr);

    TQueryDataSet &DataSet() { return *m_dataSet; }
    // What the Messages page holds, one line each.
    const QStringList &Results() const { return m_results; }
    TPage CurrentPage() const { return m_page; }

    // Runs every batch of lines in turn; a batch's error goes to the
    // messages and the next batch runs. readOnly: the database refuses writes.
    void Execute(const QStringList &lines, bool readOnly);

signals:
    void ResultsChanged();
    void PageChanged(TPage page);

private:
    void runBatch(const QStringList &batch, bool readOnly);
    void runText(const QString &text);
    // Runs a server's text as a held cursor, whose rows the data set reads a
    // block at a time; false when the text is no query a cursor can hold.
    bool runAsCursor(const QString &text);
    qint64 totalChanges();
    void addResult(const QString &line);
    void showPage(TPage page);
    // The database refuses writes until the guard goes.
    class TReadOnlyGuard;

    TADOConnection &m_connection;
    TQueryDataSet *m_dataSet; // a child
    QString m_cursor; // the name of this window's cursor on the connection
    static int s_windows;
    QStringList m_results;
    TPage m_page = TPage::Grid;
};

} // namespace vexdbview
