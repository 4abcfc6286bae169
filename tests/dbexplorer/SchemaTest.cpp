// The schema as the tree shows it, against the engine's own tools, on a
// copy of the shipped SQLite file and on a private PostgreSQL database.
#include "dbexplorer/core/Schema.h"
#include "dbexplorer/core/TableModel.h"
#include "EngineTool.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

using namespace vexdbview;
using vextest::DatabaseEngine;

namespace {

class SchemaTest : public ::testing::TestWithParam<DatabaseEngine> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DATABASE(database);
        connection.SetConnectionString(database.connectionString());
        connection.Open();
    }
    bool sqlite() const { return GetParam() == DatabaseEngine::SQLite; }
    // The tree's name of a table: SQLite keeps the case, the server folds it.
    QString name(const char *text) const { return sqlite() ? QString::fromLatin1(text) : QString::fromLatin1(text).toLower(); }

    vextest::ProductionTestDatabase database{GetParam()};
    TADOConnection connection;
};

TEST_P(SchemaTest, TablesInNameOrderAsTheEngineListsThem)
{
    TSchema schema(connection);
    const QStringList tables = schema.TableNames(QStringLiteral("TABLE"));
    QStringList sorted = tables;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(tables, sorted);

    QSet<QString> expected;
    if (sqlite()) {
        const QString text = QString::fromUtf8(vextest::engineTool(database, {QStringLiteral(".schema")}).value_or(""));
        static const QRegularExpression create(QStringLiteral("CREATE TABLE (?:IF NOT EXISTS )?\"?(\\w+)"));
        for (auto it = create.globalMatch(text); it.hasNext();) {
            const QString table = it.next().captured(1);
            if (!table.startsWith(QLatin1String("sqlite_")))
                expected.insert(table);
        }
    } else {
        const auto out = vextest::engineTool(database, {QStringLiteral("-At"), QStringLiteral("-c"), QStringLiteral("\\dt")});
        for (const QString &line : QString::fromUtf8(out.value_or("")).split(u'\n', Qt::SkipEmptyParts))
            expected.insert(line.section(u'|', 1, 1));
    }
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(QSet<QString>(tables.begin(), tables.end()), expected);
    EXPECT_FALSE(schema.TableNames(QStringLiteral("SYSTEM TABLE")).isEmpty());
    EXPECT_TRUE(schema.TableNames(QStringLiteral("VIEW")).isEmpty());
}

TEST_P(SchemaTest, ColumnsIndexesConstraintsAndTriggers)
{
    TSchema schema(connection);
    connection.Execute(sqlite() ? QStringLiteral("CREATE TRIGGER ProgStatus_Touch AFTER UPDATE ON ProgStatus "
                                                 "BEGIN SELECT 1; END")
                                : QStringLiteral("CREATE FUNCTION touch() RETURNS trigger LANGUAGE plpgsql AS "
                                                 "'BEGIN RETURN NEW; END'"));
    if (!sqlite())
        connection.Execute(QStringLiteral("CREATE TRIGGER progstatus_touch AFTER UPDATE ON progstatus "
                                          "FOR EACH ROW EXECUTE FUNCTION touch()"));

    const TTableRef table = schema.FindTable(name("ProgStatus"));
    const QList<TColumnInfo> columns = schema.Columns(table);
    ASSERT_GE(columns.size(), 3);
    EXPECT_EQ(ColumnText(columns.at(0)), name("Id") + QStringLiteral(" (int , Not Null)"));
    EXPECT_EQ(ColumnText(columns.at(1)), name("ZENO") + QStringLiteral(" (nvarchar(30) , Null)"));
    EXPECT_EQ(ColumnText(columns.at(5)), name("Error_Message") + QStringLiteral(" (nvarchar(0) , Null)"));

    // Two indexes of one column each, both listed, as the engine has them.
    QStringList indexes;
    for (const TIndexInfo &index : schema.Indexes(table))
        indexes.append(IndexText(index));
    EXPECT_TRUE(indexes.contains(name("ProgStatus_ZENO") + QStringLiteral(" (") + name("ZENO") + u')'));
    EXPECT_TRUE(indexes.contains(name("ProgStatus_Status") + QStringLiteral(" (") + name("Status") + u')'));
    const QString described = QString::fromUtf8(
        sqlite() ? vextest::engineTool(database, {QStringLiteral(".indexes ProgStatus")}).value_or("")
                 : vextest::engineTool(database, {QStringLiteral("-c"), QStringLiteral("\\d progstatus")}).value_or(""));
    for (const QString &index : indexes)
        EXPECT_TRUE(described.contains(index.section(u' ', 0, 0))) << index.toStdString();

    const QList<TConstraintInfo> constraints = schema.Constraints(table);
    ASSERT_FALSE(constraints.isEmpty());
    EXPECT_EQ(ConstraintText(constraints.first()),
              (sqlite() ? QStringLiteral("Id") : QStringLiteral("progstatus_pkey")) + QStringLiteral(" (primary key constraint)"));

    EXPECT_EQ(schema.Triggers(table), QStringList{name("ProgStatus_Touch")});
    EXPECT_TRUE(schema.Triggers(schema.FindTable(name("Version"))).isEmpty());

    EXPECT_THROW(schema.FindTable(QStringLiteral("NoSuchTable")), TDatabaseError);
    EXPECT_THROW(schema.FindTable(QStringLiteral("ProgStatus; DROP TABLE Version")), TDatabaseError);
}

TEST_P(SchemaTest, ProceduresWithOverloadsAndParameters)
{
    TSchema schema(connection);
    if (sqlite()) {
        EXPECT_TRUE(schema.ProcedureNames().isEmpty());
        return;
    }
    connection.Execute(QStringLiteral("CREATE FUNCTION twice(a integer) RETURNS integer LANGUAGE sql AS 'SELECT a * 2'"));
    connection.Execute(QStringLiteral("CREATE FUNCTION twice(a text) RETURNS text LANGUAGE sql AS 'SELECT a || a'"));
    connection.Execute(QStringLiteral("CREATE PROCEDURE bump(INOUT n integer, step varchar) LANGUAGE sql AS 'SELECT n + 1'"));
    EXPECT_EQ(schema.ProcedureNames(),
              (QStringList{QStringLiteral("bump"), QStringLiteral("twice(a integer)"), QStringLiteral("twice(a text)")}));
    const auto listed = vextest::engineTool(database, {QStringLiteral("-At"), QStringLiteral("-c"), QStringLiteral("\\df")});
    EXPECT_TRUE(QString::fromUtf8(listed.value_or("")).contains(QStringLiteral("twice|integer|a integer")));

    QStringList texts;
    for (const TParameter &parameter : schema.Parameters(QStringLiteral("twice(a integer)")))
        texts.append(GetParameterText(parameter));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("RETURN_VALUE (int, Return Value)"), QStringLiteral("a (int, Input)")}));
    texts.clear();
    for (const TParameter &parameter : schema.Parameters(QStringLiteral("bump")))
        texts.append(GetParameterText(parameter));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("n (int, Input/Output)"), QStringLiteral("step (varchar(0), Input)")}));
}

TEST_P(SchemaTest, BrowsingEverythingLeavesTheDataAlone)
{
    const QByteArray before = vextest::engineDump(database);
    ASSERT_FALSE(before.isEmpty());
    TSchema schema(connection);
    for (const char *type : {"TABLE", "VIEW"}) {
        for (const QString &text : schema.TableNames(QString::fromLatin1(type))) {
            const TTableRef table = schema.FindTable(text);
            schema.Columns(table);
            schema.Indexes(table);
            schema.Constraints(table);
            schema.Triggers(table);
            TTableModel model(connection);
            model.Open(text);
            for (int row = 0; row < model.rowCount(); ++row)
                model.data(model.index(row, 0));
            model.Reopen();
            model.Close();
        }
    }
    for (const QString &procedure : schema.ProcedureNames())
        schema.Parameters(procedure);
    EXPECT_EQ(vextest::engineDump(database), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest, ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
                         vextest::engineName);

TEST(SchemaTypes, NamesAndMappings)
{
    EXPECT_EQ(GetDataTypeName(3, 0, 10, 0), QStringLiteral("int"));
    EXPECT_EQ(GetDataTypeName(130, 12, 0, 0), QStringLiteral("nvarchar(12)"));
    EXPECT_EQ(GetDataTypeName(131, 0, 10, 2), QStringLiteral("numeric"));
    EXPECT_EQ(GetDataTypeName(139, 0, 10, 0), QStringLiteral("int"));
    EXPECT_EQ(GetDataTypeName(999, 0, 0, 0), QStringLiteral("OLEDataType 999"));
    EXPECT_EQ(GetParameterText({QStringLiteral("Id"), TFieldType::ftInteger, 0, 0, TParamDirection::pdInput}),
              QStringLiteral("Id (int, Input)"));
    try {
        FieldTypeToDataType(TFieldType::ftOraBlob);
        ADD_FAILURE() << "no error";
    } catch (const TDatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("No matching ADO data type for HugeBlob"));
    }
    // One table for both engines' names.
    EXPECT_EQ(MapEngineType(QStringLiteral("VARCHAR(50)")).dataType, MapEngineType(QStringLiteral("character varying")).dataType);
    EXPECT_EQ(MapEngineType(QStringLiteral("BLOB")).fieldType, TFieldType::ftBlob);
    EXPECT_EQ(MapEngineType(QStringLiteral("bytea")).fieldType, TFieldType::ftBlob);
    EXPECT_EQ(MapEngineType(QStringLiteral("UNSIGNED BIG INT")).fieldType, TFieldType::ftInteger);
    EXPECT_TRUE(IsBinaryFieldType(TFieldType::ftMemo));
    EXPECT_FALSE(IsBinaryFieldType(TFieldType::ftWideString));
}

} // namespace
