/*
 * Runs the text of a query window on one connection and passes what comes back to a data set or a
 * list of messages. Execute splits the lines and hands each batch to runBatch, which sets up the
 * read-only guard and turns a TDatabaseError into messages, so that a failed batch does not keep
 * the next from running. On a server runText tries a held cursor first; otherwise it runs the text
 * directly and tells rows from a plain statement. The free functions turn lines into one history
 * string and back, and need no connection.
 */
#include "dbexplorer/core/VexdbviewQuery.h"

#include "platform/TextTrim.h"

#include <QSqlError>

namespace vexdbview {

// Only counts up, so two windows never share a cursor name within the program: the first gets
// vexdbview_rows_1, the second vexdbview_rows_2, even when the first is gone.
int TMDIQuery::s_windows = 0;

namespace {

constexpr int kCaptionLength = 50;

bool blankOrControl(QChar c)
{
    return c.unicode() <= u' ';
}

bool needsQuotes(const QString &line)
{
    for (QChar c : line) {
        if (blankOrControl(c) || c == u'"' || c == u',')
            return true;
    }
    return false;
}

QString quoted(const QString &text, QChar quote)
{
    QString doubled = text;
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

} // namespace

QStringList EditorLines(const QString &text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = plain.split(u'\n');
    // split gives at least one element, so last() is valid even for an empty text, which ends as
    // no lines. Just one empty line goes: "a\n\n" becomes "a" and an empty line.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString HistoryEntryText(const QStringList &lines)
{
    // A single empty line would otherwise join to an empty string, the same as no lines at all,
    // and be lost on reading back.
    if (lines.size() == 1 && lines.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList items;
    for (const QString &line : lines)
        items.append(needsQuotes(line) ? quoted(line, u'"') : line);
    return items.join(u',');
}

// Reads one item per turn and then a separator, which may be a comma, blanks or both: a b,"c d"
// gives a, b and c d. A quoted item without its closing quote takes the rest of the entry.
QStringList HistoryEntryLines(const QString &entry)
{
    QStringList lines;
    const qsizetype end = entry.size();
    qsizetype at = 0;
    const auto skipBlanks = [&] {
        while (at < end && blankOrControl(entry.at(at)))
            ++at;
    };
    skipBlanks();
    while (at < end) {
        QString item;
        if (entry.at(at) == u'"') {
            ++at;
            while (at < end) {
                if (entry.at(at) == u'"') {
                    if (at + 1 < end && entry.at(at + 1) == u'"') {
                        item += u'"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                item += entry.at(at++);
            }
        } else {
            const qsizetype start = at;
            while (at < end && !blankOrControl(entry.at(at)) && entry.at(at) != u',')
                ++at;
            item = entry.mid(start, at - start);
        }
        lines.append(item);
        skipBlanks();
        if (at < end && entry.at(at) == u',') {
            // A comma at the very end stands before an empty last line that the loop would not
            // reach: a, gives a and an empty line.
            if (at + 1 == end)
                lines.append(QString());
            ++at;
            skipBlanks();
        }
    }
    return lines;
}

QString HistoryCaption(const QString &entry)
{
    QString caption = entry.size() > kCaptionLength ? entry.left(kCaptionLength) + QStringLiteral("...") : entry;
    if (caption.size() > 1 && caption.startsWith(u'"') && caption.endsWith(u'"'))
        caption = caption.mid(1, caption.size() - 2);
    return caption;
}

QList<QStringList> SplitBatches(const QStringList &lines)
{
    QList<QStringList> batches;
    QStringList batch;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString upper = platform::trimBlanksAndControls(lines.at(i)).toUpper();
        if (upper != QLatin1String("GO"))
            batch.append(lines.at(i));
        // A blank line goes into the batch but never closes it, not even as the last line; the
        // check after the loop then picks up what is still open. For "select 1" and an empty line,
        // the batch is added there with both lines.
        if (upper.isEmpty())
            continue;
        if (upper == QLatin1String("GO") || i == lines.size() - 1) {
            batches.append(batch);
            batch.clear();
        }
    }
    const bool holdsText = std::any_of(batch.cbegin(), batch.cend(), [](const QString &line) {
        return !platform::trimBlanksAndControls(line).isEmpty();
    });
    if (holdsText)
        batches.append(batch);
    return batches;
}

// SQLite refuses writes with query_only; PostgreSQL makes every
// transaction of the session read-only meanwhile (a transaction around the
// batch would take a held cursor with it when rolled back).
class TMDIQuery::TReadOnlyGuard {
public:
    TReadOnlyGuard(TADOConnection &connection, bool active) : m_connection(connection), m_active(active)
    {
        if (!m_active)
            return;
        m_sqlite = connection.Engine() == TDatabaseEngine::SQLite;
        // For PostgreSQL this sets the default for transactions that start later, not for one
        // already open. If the statement throws, the constructor does not finish, so the
        // destructor does not run and the batch is not executed.
        m_connection.Execute(m_sqlite ? QStringLiteral("PRAGMA query_only = ON")
                                      : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    }
    ~TReadOnlyGuard()
    {
        if (!m_active)
            return;
        // An exception leaving a destructor would end the program, and this one also runs while an
        // error from runText unwinds.
        try {
            m_connection.Execute(m_sqlite ? QStringLiteral("PRAGMA query_only = OFF")
                                          : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"));
        } catch (const TDatabaseError &) {
            // A lost connection: nothing is left to undo.
        }
    }
    TReadOnlyGuard(const TReadOnlyGuard &) = delete;
    TReadOnlyGuard &operator=(const TReadOnlyGuard &) = delete;

private:
    TADOConnection &m_connection;
    bool m_active;
    bool m_sqlite = false;
};

TMDIQuery::TMDIQuery(TADOConnection &connection, QObject *parent)
    : QObject(parent), m_connection(connection), m_dataSet(new TQueryDataSet(this)),
      m_cursor(QStringLiteral("vexdbview_rows_%1").arg(++s_windows))
{
    connect(m_dataSet, &TQueryDataSet::RowsCounted, this,
            [this](int count) { addResult(QStringLiteral("%1 row(s) affected").arg(count)); });
}

void TMDIQuery::addResult(const QString &line)
{
    m_results.append(line);
    emit ResultsChanged();
}

void TMDIQuery::showPage(TPage page)
{
    m_page = page;
    emit PageChanged(page);
}

void TMDIQuery::Execute(const QStringList &lines, bool readOnly)
{
    const QList<QStringList> batches = SplitBatches(lines);
    // The rows shown before are counted into the messages they belong to.
    if (!batches.isEmpty())
        m_dataSet->Close();
    m_results.clear();
    emit ResultsChanged();
    for (const QStringList &batch : batches)
        runBatch(batch, readOnly);
}

void TMDIQuery::runBatch(const QStringList &batch, bool readOnly)
{
    QString text;
    for (const QString &line : batch)
        text += line + QStringLiteral("\r\n");
    try {
        m_dataSet->Close();
        // Lives inside the try block, so the guard is already gone when the handler adds its
        // messages.
        TReadOnlyGuard guard(m_connection, readOnly);
        runText(text);
    } catch (const TDatabaseError &error) {
        addResult(error.message());
        addResult(QString());
        showPage(TPage::Messages);
    }
}

qint64 TMDIQuery::totalChanges()
{
    QSqlQuery changes = m_connection.Execute(QStringLiteral("SELECT total_changes()"));
    return changes.next() ? changes.value(0).toLongLong() : 0;
}

bool TMDIQuery::runAsCursor(const QString &text)
{
    QSqlQuery declare(m_connection.Database());
    if (!declare.exec(QStringLiteral("DECLARE %1 SCROLL CURSOR WITH HOLD FOR ").arg(m_cursor) + text)) {
        // Both codes are SQLSTATEs, for a syntax error and an unsupported feature. A text with a
        // mistake of its own gives the first one too; it then runs directly and fails in runText,
        // with an error about the text as typed.
        const QString code = declare.lastError().nativeErrorCode();
        // No query a cursor can hold (a statement of another kind, one that
        // locks rows): the text runs as it is.
        if (code == QLatin1String("42601") || code == QLatin1String("0A000"))
            return false;
        throw TDatabaseError(DatabaseErrorText(declare.lastError()));
    }
    // Statements after the first one run too; the first one's rows are shown, as the driver shows them.
    m_dataSet->OpenCursor(m_connection, m_cursor);
    showPage(TPage::Grid);
    return true;
}

void TMDIQuery::runText(const QString &text)
{
    const bool sqlite = m_connection.Engine() == TDatabaseEngine::SQLite;
    // A server's result is held by the server and read a block at a time.
    if (!sqlite && runAsCursor(text))
        return;
    // SQLite's count of changed rows stays from the last statement that
    // changed any: a statement that changed none must not show it.
    const qint64 changesBefore = sqlite ? totalChanges() : 0;
    QSqlQuery query(m_connection.Database());
    // SQLite steps its rows as they are read; PostgreSQL's client holds the
    // result, so other statements may run on the connection meanwhile.
    query.setForwardOnly(sqlite);
    if (!query.exec(text)) {
        const QString error = DatabaseErrorText(query.lastError());
        throw TDatabaseError(error.isEmpty() ? QStringLiteral("Command text was not set for the command object.") : error);
    }
    if (query.isSelect()) {
        m_dataSet->Open(std::move(query));
        showPage(TPage::Grid);
        return;
    }
    addResult(QStringLiteral("Executed query ") + quoted(platform::trimBlanksAndControls(text), u'\'')
              + QStringLiteral(" successfully"));
    // If an UPDATE changed 5 rows and a CREATE TABLE follows, SQLite's count would still read 5;
    // the equal totals before and after make it 0.
    const int affected = sqlite && totalChanges() == changesBefore ? 0 : query.numRowsAffected();
    addResult(QStringLiteral("%1 row(s) affected").arg(affected));
    addResult(QString());
    showPage(TPage::Messages);
}

} // namespace vexdbview
