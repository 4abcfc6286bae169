#include "Common/database/ProjectsTable.h"

#include "Common/database/DBTable.h"

#include <QSqlQuery>

namespace {

const QString kTable = QStringLiteral("projects");

// The table's real names, quoted, as the schema spells them.
struct ProjectColumns {
    explicit ProjectColumns(TADOConnection &connection) : shape(TDBTable::Read(connection, kTable))
    {
        const auto quoted = [&](const char *name) {
            return connection.Quoted(shape.requireColumn(QLatin1String(name)).name);
        };
        table = connection.Quoted(shape.name());
        zeno = quoted("ZENO");
        name = quoted("Project_Name");
        start = quoted("Start_Address");
        built = quoted("Build_Date");
        updated = quoted("Update_Date");
    }

    TDBTable shape;
    QString table, zeno, name, start, built, updated;
};

} // namespace

TProjectsTable::TProjectsTable(TADOConnection &connection) : m_connection(connection) {}

QStringList TProjectsTable::Load(const QString &machineName)
{
    const ProjectColumns c(m_connection);
    QSqlQuery query = m_connection.Execute(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?").arg(c.name, c.start, c.table, c.zeno), {machineName});
    QStringList entries;
    while (query.next())
        entries << query.value(0).toString() + u'=' + QString::number(query.value(1).toInt());
    return entries;
}

void TProjectsTable::Replace(const QString &machineName, const QList<TStoredProject> &projects)
{
    const ProjectColumns c(m_connection);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                               .arg(c.table, c.zeno, c.name, c.start, c.built, c.updated);
    const QDateTime now = QDateTime::currentDateTime();
    TDBTransaction transaction(m_connection);
    m_connection.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(c.table, c.zeno), {machineName});
    for (const TStoredProject &project : projects) {
        const QVariant built = project.buildDate.isValid() ? QVariant(project.buildDate) : QVariant();
        m_connection.Execute(insert, {machineName, project.name, project.startPage, built, now});
    }
    transaction.Commit();
}

void TProjectsTable::ClearStations(const QStringList &machineNames)
{
    const ProjectColumns c(m_connection);
    QString condition = c.zeno + QStringLiteral(" IS NULL");
    QVariantList values;
    for (const QString &name : machineNames) {
        condition += QStringLiteral(" OR ") + c.zeno + QStringLiteral(" = ?");
        values << name;
    }
    m_connection.Execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(c.table, condition), values);
}

void TProjectsTable::ProbeWrite()
{
    const ProjectColumns c(m_connection);
    // Rolled back: the test row never stays, and no row of a station called Test is touched.
    TDBTransaction transaction(m_connection);
    m_connection.Execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(c.table, c.zeno, c.name),
                         {QStringLiteral("Test"), QStringLiteral("Test")});
}
