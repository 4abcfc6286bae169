// The production-record commands on both database engines: a cycle that a
// remote application starts by inserting its record, pool rows handed out to
// two stations, field writes and waits, the schema checks, and bad names that
// must change nothing. What the database holds afterwards is read back with
// the engine's own tool (sqlite3, psql).
#include "Common/engine/ZenoScriptTestSupport.h"

#include "dbexplorer/EngineTool.h"

#include <gtest/gtest.h>

#include <algorithm>

using enginetest::EngineCommandsOnSim;
using enginetest::EngineDatabaseOnEngine;
using vextest::DatabaseEngine;

namespace {

// Script lines run through the engine change the production tables, while a second connection
// plays the other programs that share the database and changes rows between those lines.
// GETUNIQUEID gives the channel its record, and the later commands work with the id held by the
// channel panel, where -1 stands for no record. A wait does not block: the line asks to stay and
// is run again, so a test alters the database between two runs or ticks the engine until the
// script ends. The last test runs the commands on a fixture without a database.
class RecordCommandsTest : public EngineDatabaseOnEngine {
protected:
    void SetUp() override
    {
        EngineDatabaseOnEngine::SetUp();
        kelvo.SetScriptName(QStringLiteral("REMOTE.VSF"));
    }

    // A statement of another program on a connection of its own.
    QSqlQuery other(const QString &statement, const QVariantList &values = {})
    {
        // The connection opens with the first statement and stays open for the rest of the test.
        // Being separate from the engine's, it sees only what the engine has committed.
        if (!otherConnection.Connected())
            otherConnection.SetConnectionString(database.connectionString());
        return otherConnection.Execute(statement, values);
    }
    // Each row is one string with its columns joined by "|", which the pool test relies on when it
    // takes the rows apart.
    QStringList rows(const QString &query) { return vextest::engineCsv(database, query); }
    QString field(int record, const QString &name)
    {
        const QStringList found = rows(QStringLiteral("SELECT %1 FROM ProgStatus WHERE Id = %2").arg(name).arg(record));
        return found.isEmpty() ? QStringLiteral("<no row>") : found.first();
    }
    // Returns the new record's id, or -1 if the insert gave no row back. A null station name
    // leaves ZENO NULL, the mark of a record that no station has taken yet.
    int insertRecord(const QVariant &zeno, const QString &status)
    {
        QSqlQuery query = other(QStringLiteral("INSERT INTO ProgStatus (ZENO, Status) VALUES (?, ?) RETURNING Id"),
                                {zeno, status});
        return query.next() ? query.value(0).toInt() : -1;
    }
    // Runs one engine pass per tick and asks before each whether the goal is reached, so a goal
    // already met costs no pass. The limit makes a script that never gets there fail the test
    // instead of hanging it.
    bool tickUntil(const std::function<bool()> &done, int maxTicks = 40)
    {
        for (int tick = 0; tick < maxTicks && !done(); ++tick)
            engine.ProcessScriptFile(0);
        return done();
    }

    TADOConnection otherConnection;
};

INSTANTIATE_TEST_SUITE_P(Engines, RecordCommandsTest, ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
                         vextest::engineName);

TEST_P(RecordCommandsTest, ARemoteApplicationStartsEachCycleWithItsRecord)
{
    // Three leftovers for the flush to sort out: this station's record and the one without a
    // station must be aborted, while the record of Station 2 must stay WAITING.
    const int ownStale = insertRecord(QStringLiteral("Station 1"), QStringLiteral("WAITING"));
    const int nobodysStale = insertRecord(QVariant(QMetaType::fromType<QString>()), QStringLiteral("WAITING"));
    const int othersWaiting = insertRecord(QStringLiteral("Station 2"), QStringLiteral("WAITING"));
    int passes = 0;
    engine.OnScriptPass = [&passes](QObject *, int) { ++passes; };
    // Loading replaces the CONNECTIONTYPE line with a flush and a wait for a new record. The
    // second cycle runs the lines as loaded, so they must not be expanded again.
    engine.LoadScript(0, {QStringLiteral("CONNECTIONTYPE REMOTEAPP #Waiting#Flush"), QStringLiteral("SETDB @Status=PASS")});

    QList<int> adopted;
    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE(cycle);
        // The next cycle starts without a record and from the first line, with the same loaded
        // script.
        kelvo.SetId(-1);
        engine.SetChannelLineIndex(0, 0);
        // One pass runs the flush and stops at the wait line.
        engine.ProcessScriptFile(0);
        const QStringList lines = engine.ChannelLines(0);
        ASSERT_FALSE(finished());
        EXPECT_EQ(lines.at(engine.ChannelLineIndex(0)), QStringLiteral("Wait NewRecord @Status=WAITING"));
        EXPECT_EQ(lines.filter(QStringLiteral("FlushDB")).size(), 1) << "expanded once, as loaded";
        EXPECT_EQ(kelvo.GetOverrideError(), oeDBWait);

        // The record has to come after the flush has run. It looks just like the stale one without
        // a station, NULL ZENO and WAITING, and the flush would abort it too.
        const int remote = insertRecord(QVariant(QMetaType::fromType<QString>()), QStringLiteral("WAITING"));
        ASSERT_TRUE(tickUntil([this] { return finished(); }));
        // The channel takes over the inserted record instead of creating one: its id moves to the
        // panel, the station name is written into ZENO, and SETDB then sets the status.
        EXPECT_EQ(kelvo.ID(), remote);
        EXPECT_EQ(field(remote, QStringLiteral("ZENO")), QStringLiteral("Station 1"));
        EXPECT_EQ(field(remote, QStringLiteral("Status")), QStringLiteral("PASS"));
        adopted << remote;
    }
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(field(ownStale, QStringLiteral("Status")), QStringLiteral("AUTO_ABORTED"));
    EXPECT_EQ(field(nobodysStale, QStringLiteral("Status")), QStringLiteral("AUTO_ABORTED"));
    EXPECT_EQ(field(othersWaiting, QStringLiteral("Status")), QStringLiteral("WAITING"));
    // Two cycles leave two passed records, so SETDB touched none of the three leftovers.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM ProgStatus WHERE Status = 'PASS'")), QStringList{QStringLiteral("2")});
}

TEST_P(RecordCommandsTest, TwoStationsShareAPoolOfAddressesWithoutSharingARow)
{
    // Rows never handed out, without a date, go first, in address order.
    other(QStringLiteral("INSERT INTO MACADDRESS (MAC_Address, Update_date) VALUES ('00:00:00:00:00:01', "
                         "'2024-01-01 08:00:00')"));
    // Nineteen rows without a date, plus the dated one, make a pool of 20: exactly what two
    // stations use up in ten cycles.
    for (int i = 1; i < 20; ++i)
        other(QStringLiteral("INSERT INTO MACADDRESS (MAC_Address) VALUES (?)"),
              {QStringLiteral("00:1A:2B:00:00:%1").arg(i, 2, 10, QLatin1Char('0'))});
    // The second station has its own engine, panel, data module and connection, so the database is
    // all the two have in common.
    Tdm secondDm;
    secondDm.ado.SetConnectionString(database.connectionString());
    TZenoScript second;
    TKelvo secondKelvo{&owner};
    secondKelvo.SetMachineName(QStringLiteral("Station 2"));
    second.SetChannelPanels(0, &secondKelvo);
    second.SetDataModule(&secondDm);

    QSet<int> records;
    for (int cycle = 0; cycle < 10; ++cycle) {
        for (TZenoScript *station : {&engine, &second}) {
            QString text;
            bool wait = false;
            ASSERT_TRUE(station->ProcessLine(0, QStringLiteral("GETUNIQUEID"), text, wait)) << text.toStdString();
            // Claims a free pool row by writing the id of the station's current record into its ID
            // column, which is why GETUNIQUEID has to run first.
            ASSERT_TRUE(station->ProcessLine(0, QStringLiteral("SetFieldId $MacAddress.ID"), text, wait))
                << text.toStdString();
            records << station->ChannelPanels(0)->ID();
        }
    }
    // Ids grow with each new record, so the smallest belongs to the first claim and the largest to
    // the last. The dated row goes last although its address sorts before all the others.
    EXPECT_EQ(rows(QStringLiteral("SELECT MAC_Address FROM MACADDRESS WHERE ID = %1").arg(*std::min_element(records.begin(), records.end()))),
              QStringList{QStringLiteral("00:1A:2B:00:00:01")});
    EXPECT_EQ(rows(QStringLiteral("SELECT MAC_Address FROM MACADDRESS WHERE ID = %1").arg(*std::max_element(records.begin(), records.end()))),
              QStringList{QStringLiteral("00:00:00:00:00:01")});
    // Twenty groups of one row each mean that no record got two addresses. If both stations had
    // claimed the same row, the later id would have replaced the earlier one and a group would be
    // missing.
    const QStringList owners = rows(QStringLiteral("SELECT ID, COUNT(*) FROM MACADDRESS GROUP BY ID"));
    ASSERT_EQ(owners.size(), 20);
    QSet<int> owning;
    for (const QString &row : owners) {
        EXPECT_TRUE(row.endsWith(QLatin1String("|1"))) << row.toStdString();
        owning << row.section(u'|', 0, 0).toInt();
    }
    EXPECT_EQ(owning, records);
    // Claiming a row also dates it, so a used-up pool has no row left without a date.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM MACADDRESS WHERE Update_date IS NULL")),
              QStringList{QStringLiteral("0")});

    // The twenty-first claim finds nothing free and must fail rather than take a row from another
    // record.
    EXPECT_FALSE(run(QStringLiteral("SETFIELDID $MACADDRESS.ID")));
    EXPECT_EQ(message, QStringLiteral("No records found in MACADDRESS for SetFieldID command"));
}

TEST_P(RecordCommandsTest, BadNamesAreRefusedBeforeAnyStatementRuns)
{
    // Without a record SETFIELDID would stop at "No ID set!", as the end of this test shows, and
    // would not get as far as the bad names.
    ASSERT_TRUE(run(QStringLiteral("GETUNIQUEID")));
    // A WAITING record gives a flush something to change, so one that ran in spite of its bad name
    // would show up in the dump.
    insertRecord(QStringLiteral("Station 1"), QStringLiteral("WAITING"));
    const QByteArray before = vextest::engineDump(database);
    struct Case {
        const char *line;
        const char *messageStart;
    } cases[] = {
        {"FLUSHDB #NoSuchField#WAITING#DONE", "Failed to Flush DB\n"},
        {"FLUSHDB #Status;DROP TABLE ProgStatus#WAITING", "Failed to Flush DB\n"},
        {"SETFIELDID $NoSuchTable.ID", "SetFieldID failed:"},
        {"SETFIELDID $MACADDRESS.NoSuchField", "SetFieldID failed:"},
        {"SETFIELDID $.ID", "No Table name has been specified for SetFieldId!"},
        {"SETFIELDID $MACADDRESS", "No Field name has been specified for SetFieldId!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(run(QString::fromLatin1(c.line)));
        EXPECT_TRUE(message.startsWith(QLatin1String(c.messageStart))) << message.toStdString();
    }
    // The whole database is compared, so the name with a second statement in it must have left the
    // ProgStatus table in place as well.
    EXPECT_EQ(vextest::engineDump(database), before);

    kelvo.SetId(-1);
    EXPECT_FALSE(run(QStringLiteral("SETFIELDID $MACADDRESS.ID")));
    EXPECT_EQ(message, QStringLiteral("No ID set!"));
}

TEST_P(RecordCommandsTest, FieldsAreWrittenAndWaitedOn)
{
    int passes = 0;
    engine.OnScriptPass = [&passes](QObject *, int) { ++passes; };
    message = QStringLiteral("kept");
    // Without a record SETDB succeeds but reports no pass, and WAITDB succeeds at once without
    // asking to stay.
    EXPECT_TRUE(run(QStringLiteral("SETDB @Status=PASS"))) << "no record yet";
    EXPECT_TRUE(run(QStringLiteral("WAITDB @Status=READY")));
    EXPECT_FALSE(stay);
    EXPECT_EQ(passes, 0);

    ASSERT_TRUE(run(QStringLiteral("GETUNIQUEID")));
    const int record = kelvo.ID();
    ASSERT_GT(record, 0);
    EXPECT_EQ(field(record, QStringLiteral("Status")), QStringLiteral("WAITING"));
    kelvo.SetCurrentStatusCaption(QStringLiteral("Programming"));
    // Writing the status does more than set a field: "Pass" is stored as "PASS", the pass hook is
    // called, and the caption shown on the panel goes into System_Message.
    EXPECT_TRUE(run(QStringLiteral("SETDB @Status=Pass")));
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(field(record, QStringLiteral("Status")), QStringLiteral("PASS"));
    EXPECT_EQ(field(record, QStringLiteral("System_Message")), QStringLiteral("Programming"));
    // A field of another table is written to the row there that has the same Id as the cycle
    // record.
    EXPECT_TRUE(run(QStringLiteral("SETDB @ProgInfo.Serial=12")));
    EXPECT_EQ(rows(QStringLiteral("SELECT Serial FROM ProgInfo WHERE Id = %1").arg(record)), QStringList{QStringLiteral("12")});

    // The comparison heeds case: "ready" does not end a wait for READY. The line succeeds but asks
    // to stay, and the panel shows the database wait.
    other(QStringLiteral("UPDATE ProgStatus SET Barcode = 'ready' WHERE Id = ?"), {record});
    EXPECT_TRUE(run(QStringLiteral("WAITDB @Barcode=READY")));
    EXPECT_TRUE(stay);
    EXPECT_EQ(message, QStringLiteral("Waiting for DB response"));
    EXPECT_EQ(kelvo.GetOverrideError(), oeDBWait);
    other(QStringLiteral("UPDATE ProgStatus SET Barcode = 'READY' WHERE Id = ?"), {record});
    // The same line run again now finds its value, stops asking to stay and takes the wait off the
    // panel.
    EXPECT_TRUE(run(QStringLiteral("WAITDB @Barcode=READY")));
    EXPECT_FALSE(stay);
    EXPECT_EQ(message, QStringLiteral("Got response from DB."));
    EXPECT_EQ(kelvo.GetOverrideError(), oeNone);

    // An aborted status breaks off the wait with the record's Error_Message, even though the line
    // waits for that very value and the case differs.
    other(QStringLiteral("UPDATE ProgStatus SET Status = 'Abort', Error_Message = 'Lid opened' WHERE Id = ?"), {record});
    EXPECT_FALSE(run(QStringLiteral("WAITDB @Status=ABORT")));
    EXPECT_EQ(message, QStringLiteral("Lid opened"));
    EXPECT_FALSE(run(QStringLiteral("SETDB @NoSuchField=1")));
    EXPECT_TRUE(message.startsWith(QLatin1String("Failed updating DB record"))) << message.toStdString();

    // The byte at index 3 of the read buffer is stored as decimal text: 0xAB becomes 171.
    engine.ChannelReadBuffer(0)[3] = 0xAB;
    EXPECT_TRUE(run(QStringLiteral("PUTREADBUFFER 3 @Flash_CRC")));
    EXPECT_EQ(field(record, QStringLiteral("Flash_CRC")), QStringLiteral("171"));
}

TEST_P(RecordCommandsTest, SchemaVersionAndMainTableAreChecked)
{
    // The number is a minimum, so an equal version passes. Without a number the command just reads
    // the version.
    EXPECT_TRUE(run(QStringLiteral("VALIDATEDBVERSION #14")));
    EXPECT_TRUE(run(QStringLiteral("VALIDATEDBVERSION")));
    EXPECT_EQ(engine.DatabaseVersion, 14);
    EXPECT_FALSE(run(QStringLiteral("VALIDATEDBVERSION #15")));
    EXPECT_EQ(message, QStringLiteral("Invalid interface database version, expects a minimum version of 15, but found "
                                      "version 14\nPlease re-configure your system to point to the latest database."));
    // The highest version counts, whatever order the rows come in; and it is read afresh.
    other(QStringLiteral("INSERT INTO Version (VersionID, Description) VALUES (20, 'newer')"));
    // The older row is inserted last, so taking the latest row instead of the highest version
    // would give 1.
    other(QStringLiteral("INSERT INTO Version (VersionID, Description) VALUES (1, 'older')"));
    EXPECT_TRUE(run(QStringLiteral("VALIDATEDBVERSION #15")));
    EXPECT_EQ(engine.DatabaseVersion, 20);

    EXPECT_FALSE(run(QStringLiteral("SETMAINTABLE Version")));
    EXPECT_EQ(message, QStringLiteral("No 'Id' field found in table."));
    // A table that is refused leaves the previous main table in force. One that is accepted is
    // kept in upper case, and GETUNIQUEID must still work with that spelling on both engines.
    EXPECT_EQ(engine.MainTable, QStringLiteral("ProgStatus"));
    EXPECT_TRUE(run(QStringLiteral("SETMAINTABLE progstatus")));
    EXPECT_EQ(engine.MainTable, QStringLiteral("PROGSTATUS"));
    EXPECT_TRUE(run(QStringLiteral("GETUNIQUEID")));
}

// With the simulated programmer silent, the diagnostics cannot be read. Without a record there is
// nothing to log to, so the command succeeds and resets the stage to 0; with a record it fails and
// the stage stays at 3.
TEST_P(RecordCommandsTest, DiagnosticsLoggingFailsOnlyForACycleWithARecord)
{
    kelvo.LogStage = 3;
    sim.setSilentAfter(0, 0);
    EXPECT_TRUE(run(QStringLiteral("LOGTODB")));
    EXPECT_EQ(kelvo.LogStage, 0);
    ASSERT_TRUE(run(QStringLiteral("GETUNIQUEID")));
    kelvo.LogStage = 3;
    EXPECT_FALSE(run(QStringLiteral("LOGAUTODIAGNOSTICS")));
    EXPECT_EQ(message, QStringLiteral("READ_DIAGNOSTICS command failed."));
    EXPECT_EQ(kelvo.LogStage, 3);
}

// Without a data module the database commands fail, most of them without a word.
TEST_F(EngineCommandsOnSim, RecordCommandsNeedADatabase)
{
    for (const char *line : {"SETDB @Status=PASS", "WAITDB @Status=PASS", "SETFIELDID $MACADDRESS.ID", "GETUNIQUEID"}) {
        SCOPED_TRACE(line);
        // A known text is planted so that a command that fails silently can be told from one that
        // sets a message.
        message = QStringLiteral("kept");
        EXPECT_FALSE(run(QString::fromLatin1(line)));
        EXPECT_TRUE(message == QStringLiteral("kept") || message.startsWith(QLatin1String("Failed to get Unique Id")));
    }
    for (const char *line : {"VALIDATEDBVERSION #1", "FLUSHDB #STATUS#WAITING"}) {
        EXPECT_FALSE(run(QString::fromLatin1(line)));
        EXPECT_EQ(message, QStringLiteral("No ADO connection"));
    }
}

} // namespace
