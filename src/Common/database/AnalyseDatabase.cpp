/*
 * Builds SELECT text over ProgStatus and ProgInfo and runs it through the shared TADOConnection,
 * which this class refers to but doesn't own, so the connection must outlive it. Run() asks
 * Statement() for the text and its values, and Statement() takes its column list from
 * selectList(), which reads both table definitions each time. The filter lists take a shorter
 * path, through distinctValues(). The two preference functions stand apart from the database: they
 * match settings to columns by position alone.
 */
#include "Common/database/AnalyseDatabase.h"

#include "Common/database/AdoConnection.h"
#include "Common/database/DBTable.h"
#include "platform/RegIniFile.h"


namespace {

const QString kSection = QStringLiteral("Analyse DB");

// LIKE text that matches the text literally, "\" escaping.
QString likeContaining(QString text)
{
    // The backslash is doubled first; done later, it would double the ones added before "%" and
    // "_" as well. Typing 50%_a gives the pattern %50\%\_a%, whose outer signs are the only
    // wildcards.
    text.replace(u'\\', QLatin1String("\\\\")).replace(u'%', QLatin1String("\\%")).replace(u'_', QLatin1String("\\_"));
    return u'%' + text + u'%';
}

QString lower(const QString &name)
{
    return name.toLower();
}

} // namespace

TAnalyseDatabase::TAnalyseDatabase(TADOConnection &connection)
    : m_connection(connection)
{
}

// The expression goes into the SQL text as it stands, twice, and is not bound, so it must be text
// written in the code and never user input. Null values are left out by the query, and values that
// are blank after trimming are dropped here.
QStringList TAnalyseDatabase::distinctValues(const QString &expression, bool withAll)
{
    QStringList values;
    if (withAll)
        values << TAnalyseFilters::All();
    QSqlQuery query = m_connection.Execute(QStringLiteral("SELECT DISTINCT(%1) FROM ProgStatus WHERE %1 IS NOT NULL ORDER BY 1")
                                               .arg(expression));
    while (query.next()) {
        const QString value = query.value(0).toString().trimmed();
        if (!value.isEmpty())
            values << value;
    }
    return values;
}

QStringList TAnalyseDatabase::StatusList()
{
    return distinctValues(QStringLiteral("Status"), true);
}

QStringList TAnalyseDatabase::ScriptNameList()
{
    return distinctValues(QStringLiteral("Script_Name"), true);
}

QStringList TAnalyseDatabase::YearList()
{
    // Each engine has its own way to take the year from a date. The cast makes the list sort as
    // numbers, and it has no "<All>" entry because a year is used only together with ByMonth.
    return distinctValues(m_connection.Engine() == TDatabaseEngine::SQLite
                              ? QStringLiteral("CAST(strftime('%Y', Update_date) AS INTEGER)")
                              : QStringLiteral("CAST(EXTRACT(YEAR FROM Update_date) AS INTEGER)"),
                          false);
}

QStringList TAnalyseDatabase::SystemErrorList()
{
    return distinctValues(QStringLiteral("System_Error"), true);
}

QString TAnalyseDatabase::selectList()
{
    // The columns as the database declares them: the driver's own record of
    // a table misses PostgreSQL's lower-cased names.
    const TDBTable status = TDBTable::Read(m_connection, QStringLiteral("ProgStatus"));
    const TDBTable info = TDBTable::Read(m_connection, QStringLiteral("ProgInfo"));
    QStringList columns;
    // A name found in the other table too gets its alias in front, so Update_date comes out as
    // "ps.Update_date" and "pi.Update_date". The alias and the dot are quoted together as one
    // identifier; LoadPreferences() looks for these names.
    const auto add = [&](const QString &alias, const QString &name, const TDBTable &other) {
        const bool shared = other.column(name) != nullptr;
        columns << alias + u'.' + m_connection.Quoted(name) + QStringLiteral(" AS ")
                       + m_connection.Quoted(shared ? alias + u'.' + name : name);
    };
    for (const TDBColumn &column : status.columns())
        add(QStringLiteral("ps"), column.name, info);
    for (const TDBColumn &column : info.columns())
        add(QStringLiteral("pi"), column.name, status);
    return columns.join(QStringLiteral(", "));
}

// Values are bound by position, so each condition must append its values in the same order as its
// question marks enter the text. The left join keeps a ProgStatus row that has no ProgInfo row,
// and "WHERE 1=1" lets every condition start with AND.
QString TAnalyseDatabase::Statement(const TAnalyseFilters &filters, QVariantList &values)
{
    values.clear();
    QString sql = QStringLiteral("SELECT ") + selectList()
                  + QStringLiteral(" FROM ProgStatus ps LEFT JOIN ProgInfo pi ON ps.Id = pi.Id WHERE 1=1");
    const auto dayStart = [&](const QDate &day) { return m_connection.DateTimeValue(day.startOfDay()); };
    // A half-open range with two question marks, so each use appends a start and an end.
    const QString inDays = QStringLiteral(" AND %1 >= %2 AND %1 < %2")
                               .arg(m_connection.DateTimeCompared(QStringLiteral("ps.Update_date")),
                                    m_connection.DateTimeCompared(QStringLiteral("?")));
    if (filters.Status != TAnalyseFilters::All()) {
        sql += QStringLiteral(" AND ps.Status = ?");
        values << filters.Status;
    }
    if (filters.ScriptName != TAnalyseFilters::All()) {
        sql += QStringLiteral(" AND ps.Script_Name = ?");
        values << filters.ScriptName;
    }
    if (filters.ByDate) {
        // The To day is included: up to the start of the day after it.
        sql += inDays;
        values << dayStart(filters.From) << dayStart(filters.To.addDays(1));
    }
    if (filters.ByMonth) {
        // The range ends at the first day of the next month, so month 12 of 2023 runs up to 1
        // January 2024 and month lengths don't matter.
        const QDate first(filters.Year, filters.Month, 1);
        sql += inDays;
        values << dayStart(first) << dayStart(first.addMonths(1));
    }
    if (filters.SystemError != TAnalyseFilters::All()) {
        sql += QStringLiteral(" AND ps.System_Error = ?");
        values << filters.SystemError.toInt();
    }
    if (!filters.ErrorMessage.isEmpty()) {
        // Case-blind on both engines: SQLite's LIKE is, PostgreSQL's is not.
        sql += m_connection.Engine() == TDatabaseEngine::PostgreSQL
                   ? QStringLiteral(" AND ps.Error_Message ILIKE ? ESCAPE '\\'")
                   : QStringLiteral(" AND ps.Error_Message LIKE ? ESCAPE '\\'");
        values << likeContaining(filters.ErrorMessage);
    }
    sql += filters.Ascending ? QStringLiteral(" ORDER BY ps.Id ASC") : QStringLiteral(" ORDER BY ps.Id DESC");
    return sql;
}

QSqlQuery TAnalyseDatabase::Run(const TAnalyseFilters &filters)
{
    QVariantList values;
    const QString sql = Statement(filters, values);
    return m_connection.Execute(sql, values, TADOConnection::Cursor::Scrollable);
}

QList<TAnalyseColumn> LoadPreferences(const QStringList &columnNames, const platform::TRegIniFile &settings)
{
    static const QStringList kHidden = {QStringLiteral("batch_id"),   QStringLiteral("barcode"),
                                        QStringLiteral("autoprogram3"), QStringLiteral("flash_crc"),
                                        QStringLiteral("eeprom_crc"), QStringLiteral("pi.id")};
    QList<TAnalyseColumn> columns;
    for (int position = 0; position < columnNames.size(); ++position) {
        TAnalyseColumn column;
        column.Name = columnNames.at(position);
        column.Title = column.Name;
        column.DisplayWidth = 20;
        const QString name = lower(column.Name);
        if (name == QLatin1String("ps.id")) {
            column.DisplayWidth = 12;
            column.Title = QStringLiteral("ID");
        } else if (name == QLatin1String("ps.update_date")) {
            column.Title = QStringLiteral("Update Date");
        }
        column.Visible = !kHidden.contains(name);
        const QString field = QStringLiteral("Field%1").arg(position);
        // The default worked out above is passed as the fallback, so a column without a stored
        // entry keeps it.
        column.Visible = settings.ReadBool(kSection, field + QStringLiteral(".Visible"), column.Visible);
        column.DisplayWidth = settings.ReadInteger(kSection, field + QStringLiteral(".DisplayWidth"), column.DisplayWidth);
        columns << column;
    }
    return columns;
}

// Columns must come in the order LoadPreferences() gave them, since only the position ties an
// entry to its column. Name and Title are not stored.
bool SavePreferences(const QList<TAnalyseColumn> &columns, platform::TRegIniFile &settings)
{
    bool written = true;
    for (int position = 0; position < columns.size(); ++position) {
        const QString field = QStringLiteral("Field%1").arg(position);
        // The write stands before "&& written", so a failed entry doesn't stop the later ones from
        // being written, while the result stays false.
        written = settings.WriteBool(kSection, field + QStringLiteral(".Visible"), columns.at(position).Visible) && written;
        written = settings.WriteInteger(kSection, field + QStringLiteral(".DisplayWidth"),
                                        columns.at(position).DisplayWidth)
                  && written;
    }
    return written;
}
