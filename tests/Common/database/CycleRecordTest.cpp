/*
 * Exercises the life of a cycle record: created or adopted, written, waited on, read back and
 * checked for faults, mostly on both SQLite and PostgreSQL. A Station joins a data module, a
 * TestHost in the engine's place and the TCycleRecord under test. The tests act through the
 * record, then read the rows through the fixture's own observer connection, which sees only what
 * was committed. A channel needs an id from GetUniqueId or WaitNewRecord before its fields can be
 * read or written. The races run bare stores on two threads, and the last test kills a child
 * process in the middle of its writes.
 */
#include "Common/database/CycleRecord.h"

#include "Common/database/DataModule.h"
#include "Common/UtilsVCL.h"
#include "support/ProductionTestDatabase.h"
#include "platform/Clock.h"
#include "platform/Notifier.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <array>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

using vextest::DatabaseEngine;
using vextest::ProductionTestDatabase;

namespace {

// The engine as far as the record needs it: real channel states, the rest
// as plain settings, and what the record reports kept for the checks.
class TestHost final : public TCycleRecordHost {
public:
    // The number before the @ counts from 1, the one after it from 0: station "Alpha" gets the
    // channel name "Alpha-1 @0".
    TestHost(const QString &station, int channels)
    {
        for (int i = 0; i < channels; ++i) {
            m_channels.push_back(std::make_unique<TKelvo>());
            m_channels.back()->SetMachineName(QStringLiteral("%1-%2 @%3").arg(station).arg(i + 1).arg(i));
            m_channels.back()->SetScriptName(QStringLiteral("Production.VSF"));
        }
    }

    QString MainTable() const override { return mainTable; }
    int NumZeno() const override { return int(m_channels.size()); }
    // The at() calls throw on a channel out of range, so a wrong index ends the test instead of
    // reading foreign memory.
    TKelvo &Channel(int channel) override { return *m_channels.at(channel); }
    // Takes the part before the @ without blanks, at most 30 characters: "Alpha-1 @0" becomes
    // "Alpha-1". This is the name the tests expect in ZENO.
    QString GetSQLMachineName(int channel) const override
    {
        return gGetWord(m_channels.at(channel)->GetMachineName(), 1, QStringLiteral("@")).trimmed().left(30);
    }
    bool DoBroadcastIfPossible() const override { return broadcast; }
    bool ConsoleRun() const override { return consoleRun; }
    bool NoDialogs() const override { return noDialogs; }
    QString CurrentLine(int) const override { return currentLine; }
    quint8 ReadBufferByte(int, int index) const override { return readBuffer.at(index); }
    int ReadBufferSize() const override { return int(readBuffer.size()); }
    bool InOnErrorHandler(int) const override { return inOnErrorHandler; }
    // Keeps the channel numbers in call order, so the tests can see which channels were told of an
    // adopted record.
    void UpdateProjectDescriptions(int channel) override { descriptionsUpdated.append(channel); }
    void WriteLine(const QString &text, int) override { console.append(text); }
    void LogDebugInfo(const QString &text) override { debugLog.append(text); }

    // The settings are public and read anew on each call, so a test can change them between two
    // operations of the same record.
    QString mainTable = QStringLiteral("ProgStatus");
    bool broadcast = false;
    bool consoleRun = false;
    bool noDialogs = true;
    bool inOnErrorHandler = false;
    QString currentLine = QStringLiteral("SETDB @Status=RUNNING");
    std::array<quint8, 1024> readBuffer{};
    QList<int> descriptionsUpdated;
    QStringList console;
    QStringList debugLog;

private:
    std::vector<std::unique_ptr<TKelvo>> m_channels;
};

// One station: its own connection, engine and record operations.
struct Station {
    // A failed connection is only noted here: a constructor cannot use the ASSERT macros, so the
    // test goes on to its next check.
    Station(const QString &connectionString, const QString &name, int channels = 1) : host(name, channels)
    {
        EXPECT_TRUE(dm.CheckDBConnection(connectionString, true));
        record = std::make_unique<TCycleRecord>(&dm, host);
    }
    TKelvo &channel(int i = 0) { return host.Channel(i); }

    // The record holds a pointer to dm and works on host, so it is declared last and destroyed
    // first.
    Tdm dm;
    TestHost host;
    std::unique_ptr<TCycleRecord> record;
};

// Gives each test its database, stations as needed, and an observer that plays the other program
// sharing the tables.
class CycleRecordTest : public ::testing::TestWithParam<DatabaseEngine> {
protected:
    void SetUp() override
    {
        database = std::make_unique<ProductionTestDatabase>(GetParam());
        // Must come before the connection string is used, as without a database there is nothing
        // to connect to.
        SKIP_WITHOUT_DATABASE(*database);
        observer.SetConnectionString(database->connectionString());
    }

    // Each station opens a connection of its own, so two of them behave like two machines on one
    // database.
    std::unique_ptr<Station> station(const QString &name, int channels = 1)
    {
        return std::make_unique<Station>(database->connectionString(), name, channels);
    }

    // One value read through a connection of its own, as another program sees it.
    QVariant value(const QString &statement, const QVariantList &values = {})
    {
        QSqlQuery query = observer.Execute(statement, values);
        // No row gives an invalid QVariant, which also answers isNull() with true. A check for
        // null therefore does not prove that the row exists; a check for a value does.
        return query.next() ? query.value(0) : QVariant();
    }
    QString text(const QString &statement, const QVariantList &values = {})
    {
        return value(statement, values).toString();
    }
    // A row that another application inserted; its id.
    int insertRemoteRow(const QString &status, const QVariant &zeno = QVariant())
    {
        // RETURNING hands back the id from the insert itself, so no second query can pick up
        // another row. Without a zeno a typed null is bound, which leaves the row free for any
        // station to adopt.
        QSqlQuery query = observer.Execute(
            "INSERT INTO ProgStatus (ZENO, Status, Script_Name) VALUES (?, ?, ?) RETURNING Id",
            {zeno.isNull() ? QVariant(QMetaType(QMetaType::QString)) : zeno, status, QStringLiteral("Remote.script.VSF")});
        return query.next() ? query.value(0).toInt() : -1;
    }

    std::unique_ptr<ProductionTestDatabase> database;
    TADOConnection observer;
};

INSTANTIATE_TEST_SUITE_P(Engines, CycleRecordTest,
                         ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL), vextest::engineName);

} // namespace

TEST_P(CycleRecordTest, CreatedRecordsTakeTheirIdFromTheInsert)
{
    // The inserts alternate, Alpha, Beta, Alpha. Alpha's second id replaces its first in the
    // channel and must lie above Beta's, which was drawn in between on another connection.
    auto a = station("Alpha");
    auto b = station("Beta");
    // The index counts from 0 and the column from 1, so index 2 is stored as 3. Alpha's index of
    // -1 means no multiplexer channel and is stored as null.
    b->channel().MUXCount = 4;
    b->channel().CurrentMUXChannel = 2;
    b->host.consoleRun = true;
    a->channel().CurrentMUXChannel = -1;
    // Ten characters more than the column takes; the insert must cut the name to 50 instead of
    // failing.
    a->channel().SetScriptName(QString(60, u's'));
    QString message;
    ASSERT_TRUE(a->record->GetUniqueId(0, message)) << message.toStdString();
    ASSERT_TRUE(b->record->GetUniqueId(0, message)) << message.toStdString();
    ASSERT_TRUE(a->record->GetUniqueId(0, message)) << message.toStdString();

    const int aId = a->channel().ID();
    const int bId = b->channel().ID();
    EXPECT_GT(aId, bId);
    EXPECT_GT(bId, 0);
    EXPECT_EQ(text("SELECT ZENO FROM ProgStatus WHERE Id = ?", {aId}), "Alpha-1");
    EXPECT_EQ(text("SELECT ZENO FROM ProgStatus WHERE Id = ?", {bId}), "Beta-1");
    EXPECT_EQ(text("SELECT Status FROM ProgStatus WHERE Id = ?", {aId}), "WAITING");
    EXPECT_EQ(text("SELECT Script_Name FROM ProgStatus WHERE Id = ?", {aId}), QString(50, u's'));
    EXPECT_EQ(text("SELECT Script_Name FROM ProgStatus WHERE Id = ?", {bId}), "Production.VSF");
    EXPECT_FALSE(value("SELECT Update_date FROM ProgStatus WHERE Id = ?", {aId}).isNull());
    EXPECT_EQ(value("SELECT MUXChannel FROM ProgStatus WHERE Id = ?", {bId}).toInt(), 3);
    EXPECT_TRUE(value("SELECT MUXChannel FROM ProgStatus WHERE Id = ?", {aId}).isNull());
    // The id is written to the console only in a console run, which is set for Beta alone.
    EXPECT_EQ(b->host.console, QStringList{"Database Unique Id = " + QString::number(bId)});
    EXPECT_TRUE(a->host.console.isEmpty());

    // The fault text must name the table and close with the database version line.
    a->host.mainTable = "NoSuchTable";
    EXPECT_FALSE(a->record->GetUniqueId(0, message));
    EXPECT_TRUE(message.contains("NoSuchTable")) << message.toStdString();
    EXPECT_TRUE(message.endsWith("\nDatabase Version 14")) << message.toStdString();
}

TEST(CycleRecordWithoutDatabase, EveryOperationAnswersNoDatabase)
{
    TestHost host("Alpha", 1);
    // With an id set, the refusals below come from the absent data module and not from an absent
    // record.
    host.Channel(0).SetId(5);
    TCycleRecord record(nullptr, host);
    QString message = "untouched";
    bool stay = true;
    QString value;
    EXPECT_FALSE(record.GetUniqueId(0, message));
    // False means that there is nothing to wait for, so a script does not hang when it runs
    // without a database.
    EXPECT_FALSE(record.WaitNewRecord(0, "Status", "GO"));
    EXPECT_FALSE(record.DBData(false, 0, "Status", "", "PASS", stay, message));
    EXPECT_FALSE(record.TransferReadData(0, -1, "1", "ProgStatus.Flash_CRC", message));
    EXPECT_FALSE(record.CheckMainTable("Other", message));
    EXPECT_FALSE(record.Aborted(0));
    // The one call here that answers true without a database.
    EXPECT_TRUE(record.GetNextID(0));
    // The operations so far refuse without touching the message; GetWriteData below is the one
    // that sets it.
    EXPECT_EQ(message, "untouched");
    EXPECT_FALSE(record.GetWriteData(0, value, "ProgStatus.Barcode", message));
    EXPECT_EQ(message, "Database error retrieving data fromProgStatus.Barcode");
}

TEST_P(CycleRecordTest, WaitNewRecordAdoptsOnlyFreeOrOwnRowsForStatus)
{
    auto b = station("Beta");
    // True means keep waiting and call again. False ends the wait, by an adoption or by a fault,
    // and the override error tells which of the two it was.
    EXPECT_TRUE(b->record->WaitNewRecord(0, "Status", "TRIGGER"));
    EXPECT_EQ(b->channel().GetOverrideError(), oeDBWait);
    EXPECT_EQ(b->channel().ID(), -1);

    insertRemoteRow("TRIGGER", QStringLiteral("Gamma-1")); // another machine's
    EXPECT_TRUE(b->record->WaitNewRecord(0, "Status", "TRIGGER"));

    // The row of Gamma-1 is older and still matches, yet the free one must be taken.
    const int freeRow = insertRemoteRow("TRIGGER");
    // Adoption does four things at once: it gives the channel the row's id, clears the waiting
    // state, has the project descriptions updated and writes the station's name into ZENO.
    EXPECT_FALSE(b->record->WaitNewRecord(0, "Status", "TRIGGER"));
    EXPECT_EQ(b->channel().ID(), freeRow);
    EXPECT_EQ(b->channel().GetOverrideError(), oeNone);
    EXPECT_EQ(b->host.descriptionsUpdated, QList<int>{0});
    EXPECT_EQ(text("SELECT ZENO FROM ProgStatus WHERE Id = ?", {freeRow}), "Beta-1");

    // A field other than Status takes the row whoever holds it.
    const int held = insertRemoteRow("JOB7", QStringLiteral("Gamma-1"));
    observer.Execute("UPDATE ProgStatus SET Barcode = ? WHERE Id = ?", {"SN-7", held});
    // The field name is given in lower case and must still find the column. The new id replaces
    // that of the row adopted before.
    EXPECT_FALSE(b->record->WaitNewRecord(0, "barcode", "SN-7"));
    EXPECT_EQ(b->channel().ID(), held);
    EXPECT_EQ(text("SELECT ZENO FROM ProgStatus WHERE Id = ?", {held}), "Beta-1");

    // A field the table does not have is a database fault, shown on the panel.
    EXPECT_FALSE(b->record->WaitNewRecord(0, "NoSuchField", "x"));
    // The return value is the same as after an adoption; only the override error shows the fault.
    EXPECT_EQ(b->channel().GetOverrideError(), oeScriptError);
}

TEST_P(CycleRecordTest, BroadcastAdoptionGivesEveryOtherChannelACopy)
{
    auto s = station("Multi", 4);
    s->host.broadcast = true;
    // Channel 1 waits on behalf of all four, so each of them must show the waiting state.
    EXPECT_TRUE(s->record->WaitNewRecord(1, "Status", "GO"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s->channel(i).GetOverrideError(), oeDBWait) << i;

    const int adopted = insertRemoteRow("GO");
    EXPECT_FALSE(s->record->WaitNewRecord(1, "Status", "GO"));
    EXPECT_EQ(s->channel(1).ID(), adopted);
    // Starts with the adopted id. The set reaches four members only if the three copies got ids
    // different from it and from each other.
    QSet<int> ids{adopted};
    for (int i : {0, 2, 3}) {
        const int id = s->channel(i).ID();
        ids.insert(id);
        EXPECT_EQ(text("SELECT ZENO FROM ProgStatus WHERE Id = ?", {id}), s->host.GetSQLMachineName(i));
        EXPECT_EQ(text("SELECT Status FROM ProgStatus WHERE Id = ?", {id}), "GO");
        // The copies carry the script name cut at its first dot: "Remote.script.VSF" becomes
        // "Remote".
        EXPECT_EQ(text("SELECT Script_Name FROM ProgStatus WHERE Id = ?", {id}), "Remote");
        EXPECT_EQ(s->channel(i).GetOverrideError(), oeNone);
    }
    EXPECT_EQ(ids.size(), 4);
    // One adopted row and three copies; the wait before the row existed must not have left rows
    // behind.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ProgStatus").toInt(), 4);
    EXPECT_EQ(s->host.descriptionsUpdated.size(), 4);
}

// The copies name the awaited field and Script_Name in one insert: the field's
// value is the later assignment and wins.
TEST_P(CycleRecordTest, BroadcastAdoptionByScriptNameCopiesTheAwaitedValue)
{
    auto s = station("Multi", 2);
    s->host.broadcast = true;
    const int adopted = insertRemoteRow("GO");
    // The awaited field is Script_Name itself, so the shortened name and the awaited value compete
    // for one column of the copy.
    EXPECT_FALSE(s->record->WaitNewRecord(0, "Script_Name", "Remote.script.VSF"));
    ASSERT_EQ(s->channel(0).ID(), adopted);
    EXPECT_EQ(s->channel(1).GetOverrideError(), oeNone);
    const int copy = s->channel(1).ID();
    EXPECT_NE(copy, adopted);
    EXPECT_EQ(text("SELECT ZENO FROM ProgStatus WHERE Id = ?", {copy}), s->host.GetSQLMachineName(1));
    // The whole name, where the copies of a wait on Status hold only "Remote".
    EXPECT_EQ(text("SELECT Script_Name FROM ProgStatus WHERE Id = ?", {copy}), "Remote.script.VSF");
    // The status was not part of the wait, so it must come from the adopted row.
    EXPECT_EQ(text("SELECT Status FROM ProgStatus WHERE Id = ?", {copy}), "GO");
}

TEST_P(CycleRecordTest, TwoConnectionsAdoptingOneRecordExactlyOneWins)
{
    constexpr int kRows = 25;
    for (int i = 0; i < kRows; ++i)
        insertRemoteRow("TRIGGER");
    // Each thread appends only to its own list and the lists are read after the joins, so no lock
    // is needed.
    std::array<QList<int>, 2> taken;
    // Holds both threads until each has connected. Otherwise the first could empty the table
    // before the second starts, and nothing would compete.
    std::latch start(2);
    const QString connectionString = database->connectionString();
    const auto stationLoop = [&](int index) {
        // Opened inside the thread, as a Qt database connection may only be used in the thread
        // that created it.
        TADOConnection connection;
        connection.SetConnectionString(connectionString);
        TCycleRecordStore store(connection);
        const QString name = QStringLiteral("Station-%1").arg(index);
        start.arrive_and_wait();
        try {
            // Ends when no matching row is left to adopt. The status must be changed in the loop:
            // a station may also adopt rows it already holds, so a row left at TRIGGER would come
            // back without end.
            while (const std::optional<TAdoptedRecord> adopted = store.Adopt("ProgStatus", "Status", "TRIGGER", name, {})) {
                taken[index].append(adopted->id);
                // As the remote-application lines do at once.
                store.WriteField("ProgStatus", adopted->id, "Status", "READ");
            }
        } catch (const TDatabaseError &error) {
            // An exception that left the thread function would end the whole test program, so it
            // is turned into a test failure here.
            ADD_FAILURE() << "station " << index << ": " << error.message().toStdString();
        }
    };
    std::thread first(stationLoop, 0);
    std::thread second(stationLoop, 1);
    first.join();
    second.join();

    QSet<int> all;
    for (int index = 0; index < 2; ++index) {
        for (int id : std::as_const(taken[index])) {
            // A row in both lists means that both stations believed they had won it.
            EXPECT_FALSE(all.contains(id)) << "row " << id << " taken twice";
            all.insert(id);
            // The name in the row must be that of the station that counted it; a later overwrite
            // by the other one would show here.
            EXPECT_EQ(text("SELECT ZENO FROM ProgStatus WHERE Id = ?", {id}), QStringLiteral("Station-%1").arg(index));
        }
    }
    // How the 25 rows are shared out is left to chance; only the sum is fixed, and no row may be
    // lost.
    EXPECT_EQ(all.size(), kRows);
    EXPECT_EQ(value("SELECT COUNT(*) FROM ProgStatus WHERE Status = 'READ'").toInt(), kRows);
}

// Two stations drawing from one address pool at the same time: every row
// goes to one record, and a row lost to the other station is passed over.
TEST_P(CycleRecordTest, TwoConnectionsClaimingPoolRowsNeverShareOne)
{
    // The pool rows are inserted without an ID, which is what makes them free.
    constexpr int kPool = 40;
    for (int i = 0; i < kPool; ++i)
        observer.Execute("INSERT INTO MACADDRESS (MAC_Address) VALUES (?)", {QStringLiteral("00:1A:2B:00:01:%1").arg(i)});
    std::array<QList<int>, 2> claimed;
    std::latch start(2);
    const QString connectionString = database->connectionString();
    const auto stationLoop = [&](int index) {
        TADOConnection connection;
        connection.SetConnectionString(connectionString);
        TCycleRecordStore store(connection);
        start.arrive_and_wait();
        try {
            // Station 0 counts its records from 1000 and station 1 from 2000. With 40 rows the two
            // ranges cannot meet, so an ID in the table shows which station claimed the row. The
            // loop ends when no free row is left.
            for (int record = (index + 1) * 1000; store.ClaimFreeRow("MACADDRESS", "ID", record); ++record)
                claimed[index].append(record);
        } catch (const TDatabaseError &error) {
            ADD_FAILURE() << "station " << index << ": " << error.message().toStdString();
        }
    };
    std::thread first(stationLoop, 0);
    std::thread second(stationLoop, 1);
    first.join();
    second.join();

    // A station that gave up after losing a row to the other could leave rows over, and the sum
    // would fall below 40.
    EXPECT_EQ(claimed[0].size() + claimed[1].size(), kPool);
    for (const QList<int> &records : claimed) {
        // A claim overwritten by the other station would leave its record with no row, and one
        // that took two rows would count 2.
        for (int record : records)
            EXPECT_EQ(value("SELECT COUNT(*) FROM MACADDRESS WHERE ID = ?", {record}).toInt(), 1) << record;
    }
    // Each claim must also have set the date along with the ID.
    EXPECT_EQ(value("SELECT COUNT(*) FROM MACADDRESS WHERE ID IS NULL OR Update_date IS NULL").toInt(), 0);
}

TEST_P(CycleRecordTest, UpdateDBRefreshesStatusAndKeepsTheScriptName)
{
    auto a = station("Alpha");
    QString message;
    ASSERT_TRUE(a->record->GetUniqueId(0, message));
    const int id = a->channel().ID();
    TKelvo &kelvo = a->channel();
    // The error states are set to 0 so that the row has a known value to show in System_Error.
    kelvo.SetCommsErrorStatus(0);
    kelvo.SetSystemErrorStatus(0);
    kelvo.SetSystemStatus(7);
    kelvo.SetCurrentStatusCaption("Programming flash");
    kelvo.Batch_Id = "B-17";
    a->record->UpdateDB(0);
    EXPECT_EQ(value("SELECT System_Status FROM ProgStatus WHERE Id = ?", {id}).toInt(), 7);
    EXPECT_EQ(value("SELECT System_Error FROM ProgStatus WHERE Id = ?", {id}).toInt(), 0);
    EXPECT_EQ(text("SELECT System_Message FROM ProgStatus WHERE Id = ?", {id}), "Programming flash");
    EXPECT_EQ(text("SELECT Current_Line FROM ProgStatus WHERE Id = ?", {id}), "SETDB @Status=RUNNING");
    EXPECT_EQ(text("SELECT Batch_id FROM ProgStatus WHERE Id = ?", {id}), "B-17");
    // The name from the insert stays. Had UpdateDB filled it in, the extension would be gone, as
    // the end of this test shows.
    EXPECT_EQ(text("SELECT Script_Name FROM ProgStatus WHERE Id = ?", {id}), "Production.VSF");

    // The on-error handler leaves the programmer fields; an empty name is filled.
    observer.Execute("UPDATE ProgStatus SET Script_Name = NULL WHERE Id = ?", {id});
    // From here on the caption changes but System_Message must keep "Programming flash", so that
    // the disconnect does not hide what the programmer last did. Current_Line is still brought up
    // to date.
    a->host.inOnErrorHandler = true;
    a->host.currentLine = "GOWAITDISCONNECT";
    kelvo.SetCurrentStatusCaption("Disconnecting");
    a->record->UpdateDB(0);
    EXPECT_EQ(text("SELECT System_Message FROM ProgStatus WHERE Id = ?", {id}), "Programming flash");
    EXPECT_EQ(text("SELECT Current_Line FROM ProgStatus WHERE Id = ?", {id}), "GOWAITDISCONNECT");
    // An empty name is filled without its extension: "Production.VSF" gives "Production".
    EXPECT_EQ(text("SELECT Script_Name FROM ProgStatus WHERE Id = ?", {id}), "Production");
}

TEST_P(CycleRecordTest, SetDBWritesMainAndSideTableFields)
{
    auto a = station("Alpha");
    QString message;
    bool stay = false;
    // The first argument chooses between writing (false) and waiting (true). With the field
    // argument empty, the one before it names a field of the main table, so "Barcode1" and "" mean
    // ProgStatus.Barcode1. No record exists yet, hence the refusal.
    EXPECT_FALSE(a->record->DBData(false, 0, "Barcode1", "", "X", stay, message));
    EXPECT_EQ(message, "Error no record has been created to store data in field Barcode1");

    ASSERT_TRUE(a->record->GetUniqueId(0, message));
    const int id = a->channel().ID();
    EXPECT_TRUE(a->record->DBData(false, 0, "Barcode1", "", "SN-0001", stay, message)) << message.toStdString();
    EXPECT_EQ(text("SELECT Barcode1 FROM ProgStatus WHERE Id = ?", {id}), "SN-0001");

    // Too long for the column: cut, with a warning in the debug log.
    EXPECT_TRUE(a->record->DBData(false, 0, "ProgStatus", "Status", QString(60, u'x'), stay, message));
    EXPECT_EQ(text("SELECT Status FROM ProgStatus WHERE Id = ?", {id}), QString(50, u'x'));
    // Exactly one entry: the earlier value fitted its column and must not have caused a warning.
    ASSERT_EQ(a->host.debugLog.size(), 1);
    EXPECT_TRUE(a->host.debugLog.first().contains("cut from 60 to 50")) << a->host.debugLog.first().toStdString();

    // The same value again: only Update_date changes.
    observer.Execute("UPDATE ProgStatus SET Update_date = ? WHERE Id = ?",
                     {observer.DateTimeValue(QDateTime(QDate(2020, 1, 1), QTime(0, 0))), id});
    // The date was set back to 2020 from outside, so a renewed date can be told without waiting
    // for the clock to move on.
    EXPECT_TRUE(a->record->DBData(false, 0, "Barcode1", "", "SN-0001", stay, message));
    EXPECT_NE(text("SELECT Update_date FROM ProgStatus WHERE Id = ?", {id}).left(4), "2020");

    // A side table gets its row for the cycle.
    EXPECT_TRUE(a->record->DBData(false, 0, "ProgInfo", "Firmware", "V 3.12", stay, message)) << message.toStdString();
    // No ProgInfo row existed for this id; the write must have made one under the same id as the
    // main row.
    EXPECT_EQ(text("SELECT Firmware FROM ProgInfo WHERE Id = ?", {id}), "V 3.12");
    // Writing a field does not bring the programmer's status along, as UpdateDB does.
    EXPECT_TRUE(value("SELECT System_Status FROM ProgStatus WHERE Id = ?", {id}).isNull());

    struct Refusal {
        QString table;
        QString field;
        QString value;
    };
    // In turn: a value that does not fit the column's type, an unknown column, an unknown table,
    // and a field name with a quote and further statements in it, which must be refused as a name.
    const Refusal refusals[] = {
        {"ProgStatus", "System_Status", "letters"},
        {"ProgStatus", "NoSuchField", "1"},
        {"NoSuchTable", "Status", "1"},
        {"ProgStatus", "Status\" = 'x'; DROP TABLE Version; --", "1"},
    };
    for (const Refusal &r : refusals) {
        EXPECT_FALSE(a->record->DBData(false, 0, r.table, r.field, r.value, stay, message)) << r.field.toStdString();
        EXPECT_TRUE(message.startsWith("Failed updating DB record\n")) << message.toStdString();
    }
    // The Version table must still be there and answer 14, so no part of the last field name was
    // run as a statement.
    EXPECT_EQ(value("SELECT MAX(VersionID) FROM Version").toInt(), 14);
}

TEST_P(CycleRecordTest, WaitDBWaitsForTheOtherSide)
{
    auto a = station("Alpha");
    QString message;
    bool stay = false;
    ASSERT_TRUE(a->record->GetUniqueId(0, message));
    const int id = a->channel().ID();

    // The new row stands at WAITING, so DONE is still to come. The call answers true both while it
    // waits and when it is done; stay tells the two apart.
    EXPECT_TRUE(a->record->DBData(true, 0, "Status", "", "DONE", stay, message));
    EXPECT_TRUE(stay);
    EXPECT_EQ(message, "Waiting for DB response");
    EXPECT_EQ(a->channel().GetOverrideError(), oeDBWait);
    EXPECT_EQ(a->channel().GetCurrentStatusCaption(), "Waiting for DB response");

    observer.Execute("UPDATE ProgStatus SET Status = ? WHERE Id = ?", {"DONE", id});
    // The same call is repeated until stay turns false. Success also clears the waiting state set
    // by the first call.
    EXPECT_TRUE(a->record->DBData(true, 0, "Status", "", "DONE", stay, message));
    EXPECT_FALSE(stay);
    EXPECT_EQ(message, "Got response from DB.");
    EXPECT_EQ(a->channel().GetOverrideError(), oeNone);

    // An empty value waits for any text and hands it back.
    observer.Execute("UPDATE ProgStatus SET Barcode2 = ? WHERE Id = ?", {"   ", id});
    // Blanks alone do not count as text, so the wait goes on.
    EXPECT_TRUE(a->record->DBData(true, 0, "ProgStatus", "Barcode2", "", stay, message));
    EXPECT_TRUE(stay);
    observer.Execute("UPDATE ProgStatus SET Barcode2 = ? WHERE Id = ?", {" 4711 ", id});
    EXPECT_TRUE(a->record->DBData(true, 0, "ProgStatus", "Barcode2", "", stay, message));
    EXPECT_FALSE(stay);
    // The text is handed back in message without its blanks: " 4711 " gives "4711".
    EXPECT_EQ(message, "4711");

    observer.Execute("UPDATE ProgStatus SET Status = ?, Error_Message = ? WHERE Id = ?", {"abort", "Stopped by MES", id});
    // An abort by the other side ends the wait with false and passes on its Error_Message. Neither
    // the case of the field name nor that of the value "abort" matters.
    EXPECT_FALSE(a->record->DBData(true, 0, "status", "", "DONE", stay, message));
    EXPECT_EQ(message, "Stopped by MES");
    EXPECT_TRUE(a->record->Aborted(0));

    // The row still stands at abort, yet the unknown field is reported as a database fault and not
    // with the abort's text.
    EXPECT_FALSE(a->record->DBData(true, 0, "NoSuchField", "", "DONE", stay, message));
    EXPECT_TRUE(message.startsWith("Failed waiting for DB record\n")) << message.toStdString();
}

TEST_P(CycleRecordTest, GetWriteDataReadsTrimmedFieldsAndNamesEachFault)
{
    // Notifier and clock are replaced before the station exists, so the messages shown and the
    // time slept can be counted from zero.
    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope(notifier);
    platform::TestClock clock;
    platform::ScopedClock clockScope(clock);

    auto a = station("Alpha");
    QString value;
    QString message;
    // Without a record there is no row to read from, and this is said before any field is looked
    // up.
    EXPECT_FALSE(a->record->GetWriteData(0, value, "ProgStatus.Barcode", message));
    EXPECT_EQ(message, "Error no record has been created to store data in field ProgStatus.Barcode");
    ASSERT_TRUE(a->record->GetUniqueId(0, message));
    const int id = a->channel().ID();
    observer.Execute("UPDATE ProgStatus SET Barcode = ?, Barcode1 = ? WHERE Id = ?", {"  ABC-1 ", "   ", id});

    // Blanks around the dot and the case of both names are ignored, and the value comes back
    // trimmed.
    EXPECT_TRUE(a->record->GetWriteData(0, value, "progstatus . barcode", message));
    EXPECT_EQ(value, "ABC-1");
    // A field of blanks is reported like a null one, as a missing value.
    EXPECT_FALSE(a->record->GetWriteData(0, value, "ProgStatus.Barcode1", message));
    EXPECT_EQ(message, "Value retrieved from database field ProgStatus.Barcode1 is NULL (no value)!");
    // Here the row itself is missing, since nothing has written to ProgInfo for this id; the
    // message differs from that for an empty field.
    EXPECT_FALSE(a->record->GetWriteData(0, value, "ProgInfo.Firmware", message));
    EXPECT_EQ(message, "No data found at ProgInfo.Firmware");
    // The refusals so far are ordinary answers, not database faults: nothing is shown and the
    // channel does not pause.
    EXPECT_TRUE(notifier.messages().isEmpty());
    EXPECT_EQ(clock.totalSleptMs(), 0);

    // Database faults are shown unless dialogs are off, and pause the channel.
    EXPECT_FALSE(a->record->GetWriteData(0, value, "ProgStatus.Nothing", message));
    EXPECT_TRUE(message.startsWith("Unable to get required data from database field ProgStatus.Nothing\n\n"))
        << message.toStdString();
    // The host starts with dialogs off, so the fault reaches the caller through message alone.
    EXPECT_TRUE(notifier.messages().isEmpty());
    a->host.noDialogs = false;
    // A reference without a table counts as a fault too, and with dialogs on the text shown must
    // equal the one returned.
    EXPECT_FALSE(a->record->GetWriteData(0, value, "Barcode", message));
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages().first().type, mtError);
    EXPECT_EQ(notifier.messages().first().text, message);
    // The sum over both faults, as the clock stood at 0 before them.
    EXPECT_EQ(clock.totalSleptMs(), 2000);
}

TEST_P(CycleRecordTest, TransferReadDataWritesOnlyChanges)
{
    auto a = station("Alpha");
    QString message;
    ASSERT_TRUE(a->record->GetUniqueId(0, message));
    const int id = a->channel().ID();

    // Index -1 means that the text argument is the value; from 0 on, the index picks a byte of the
    // read buffer instead.
    EXPECT_TRUE(a->record->TransferReadData(0, -1, "0x1D0F", "ProgStatus.Flash_CRC", message));
    EXPECT_EQ(text("SELECT Flash_CRC FROM ProgStatus WHERE Id = ?", {id}), "0x1D0F");
    const QDateTime old(QDate(2020, 1, 1), QTime(0, 0));
    observer.Execute("UPDATE ProgStatus SET Update_date = ? WHERE Id = ?", {observer.DateTimeValue(old), id});
    EXPECT_TRUE(a->record->TransferReadData(0, -1, "0x1D0F", "ProgStatus.Flash_CRC", message));
    // The year set from outside is still there, so the equal value caused no write at all. DBData
    // differs: it renews the date even then.
    EXPECT_EQ(text("SELECT Update_date FROM ProgStatus WHERE Id = ?", {id}).left(4), "2020");

    a->host.readBuffer[3] = 0xAB;
    // Takes byte 3 of the buffer, 0xAB, and ignores the empty text; the column then holds the
    // number 171. The ProgInfo row is made on the way.
    EXPECT_TRUE(a->record->TransferReadData(0, 3, "", "ProgInfo.Serial", message)) << message.toStdString();
    EXPECT_EQ(value("SELECT Serial FROM ProgInfo WHERE Id = ?", {id}).toInt(), 0xAB);

    // The reference must name its table; a bare field name is not taken as one of the main table
    // here.
    EXPECT_FALSE(a->record->TransferReadData(0, -1, "x", "Flash_CRC", message));
    EXPECT_EQ(message, "Unable to transfer data to database.\n'Flash_CRC' is not a field reference of the form "
                       "table.field.\nDatabase Version 14");
    // The buffer holds 1024 bytes, so 1023 is the last index and 1024 must be refused.
    EXPECT_FALSE(a->record->TransferReadData(0, 1024, "", "ProgInfo.Serial", message));
    // The text goes to an integer column, so it is checked as a number and quoted in the message.
    EXPECT_FALSE(a->record->TransferReadData(0, -1, "twelve", "ProgInfo.Serial", message));
    EXPECT_TRUE(message.startsWith("Unable to transfer data to database.\n'twelve' is not a valid value"))
        << message.toStdString();
}

TEST_P(CycleRecordTest, FailureAndAutoProgrammingWritesFillTheirColumns)
{
    auto a = station("Alpha");
    QString message;
    ASSERT_TRUE(a->record->GetUniqueId(0, message));
    const int id = a->channel().ID();
    // Uses the station's own connection and sends its warnings to the host's log. The lambda
    // refers to a, which is declared earlier and so outlives the store.
    TCycleRecordStore store(a->dm.ado, [&a](const QString &warning) { a->host.LogDebugInfo(warning); });

    TCycleFailureFields failure;
    failure.errorMessage = QString(400, u'e'); // a memo column takes it whole
    failure.machineName = "Alpha-1";
    failure.status = "FAIL";
    failure.batchId = "B-2";
    // Longer than the 255 characters of Current_Line, so it is cut with a warning.
    failure.currentLine = QString(300, u'l');
    failure.systemStatus = 12;
    failure.systemError = 3044;
    failure.errorCommand = 3030;
    failure.systemMessage = "Verify failed";
    // Must not reach the row: the name given at creation is kept, as with UpdateDB.
    failure.scriptName = "Other";
    store.WriteFailure("ProgStatus", id, failure);
    EXPECT_EQ(text("SELECT Error_Message FROM ProgStatus WHERE Id = ?", {id}), QString(400, u'e'));
    EXPECT_EQ(text("SELECT Status FROM ProgStatus WHERE Id = ?", {id}), "FAIL");
    EXPECT_EQ(text("SELECT Current_Line FROM ProgStatus WHERE Id = ?", {id}), QString(255, u'l'));
    EXPECT_EQ(value("SELECT System_Error FROM ProgStatus WHERE Id = ?", {id}).toInt(), 3044);
    EXPECT_EQ(value("SELECT Error_Command FROM ProgStatus WHERE Id = ?", {id}).toInt(), 3030);
    EXPECT_EQ(text("SELECT System_Message FROM ProgStatus WHERE Id = ?", {id}), "Verify failed");
    EXPECT_EQ(text("SELECT Batch_id FROM ProgStatus WHERE Id = ?", {id}), "B-2");
    EXPECT_EQ(text("SELECT Script_Name FROM ProgStatus WHERE Id = ?", {id}), "Production.VSF");
    // One warning, for the cut line only; the 400 characters of the error message fitted.
    EXPECT_EQ(a->host.debugLog.size(), 1);

    // Replaces the earlier text as a whole and does not append to it.
    store.WriteErrorMessage("ProgStatus", id, "Failed at :- Verify");
    EXPECT_EQ(text("SELECT Error_Message FROM ProgStatus WHERE Id = ?", {id}), "Failed at :- Verify");

    observer.Execute("UPDATE ProgStatus SET AutoProgram1 = ? WHERE Id = ?", {"(null)", id});
    // The text "(null)" counts as an empty slot, so P1 goes into AutoProgram1. P2 and P3 take the
    // next two, and P4 finds all three filled and must not displace any of them.
    for (const char *project : {"P1", "P2", "P3", "P4"})
        a->record->UpdateAutoProgField(0, false, QLatin1String(project));
    // With true the name goes to RunTarget and leaves the AutoProgram slots alone.
    a->record->UpdateAutoProgField(0, true, "Runner");
    EXPECT_EQ(text("SELECT AutoProgram1 FROM ProgStatus WHERE Id = ?", {id}), "P1");
    EXPECT_EQ(text("SELECT AutoProgram2 FROM ProgStatus WHERE Id = ?", {id}), "P2");
    EXPECT_EQ(text("SELECT AutoProgram3 FROM ProgStatus WHERE Id = ?", {id}), "P3");
    EXPECT_EQ(text("SELECT RunTarget FROM ProgStatus WHERE Id = ?", {id}), "Runner");
}

TEST_P(CycleRecordTest, NextIdFollowsTheMainTableInForce)
{
    auto a = station("Alpha");
    QString message;
    ASSERT_TRUE(a->record->GetUniqueId(0, message));
    EXPECT_TRUE(a->record->GetNextID(0));
    // The channel's own row is the newest one in the table, so the next id is one above it.
    EXPECT_EQ(a->channel().NextID(), a->channel().ID() + 1);
    observer.Execute("INSERT INTO ProgInfo (Id) VALUES (?)", {500});
    // The table is asked for again on each call. ProgInfo now ends at 500, so the answer must be
    // 501, whatever the channel's own id is.
    a->host.mainTable = "ProgInfo";
    EXPECT_TRUE(a->record->GetNextID(0));
    EXPECT_EQ(a->channel().NextID(), 501);
}

TEST_P(CycleRecordTest, CheckMainTableNamesTheFirstFault)
{
    // The %1 stands for the type of Update_date, so that GoodMain and TextDate differ in nothing
    // else.
    const QString columns = "Id INTEGER, ZENO VARCHAR(30), Status VARCHAR(50), System_Status INTEGER, "
                            "System_Error INTEGER, Error_Message VARCHAR(255), System_Message TEXT, "
                            "Current_Line VARCHAR(255), Update_date %1";
    observer.Execute("CREATE TABLE GoodMain (" + columns.arg("TIMESTAMP") + ")");
    observer.Execute("CREATE TABLE TextDate (" + columns.arg("VARCHAR(30)") + ")");
    observer.Execute("CREATE TABLE NoStatus (Id INTEGER, ZENO VARCHAR(30))");
    observer.Execute("CREATE TABLE MemoZeno (Id INTEGER, ZENO TEXT)");
    auto a = station("Alpha");
    // No such table was created. As the name equals the main table in force, the check must accept
    // it without looking.
    a->host.mainTable = "Current";
    struct Case {
        QString table;
        bool ok;
        QString message;
    };
    // The first fault ends the check: NoStatus lacks System_Status and more besides, but only
    // Status is named. MemoZeno fails on its ZENO type before its absent Status is noticed. The
    // name "goodmain" must find GoodMain whatever its case.
    const Case cases[] = {
        {"ProgStatus", true, ""},
        {"goodmain", true, ""},
        {"Current", true, ""}, // not even opened
        {"TextDate", false, "Update_date field is not a DateTime"},
        {"NoStatus", false, "No 'Status' field found in table.."},
        {"MemoZeno", false, "ZENO field is not a String"},
        {"Version", false, "No 'Id' field found in table."},
    };
    for (const Case &c : cases) {
        // Declared anew for each case, so an accepted table must leave it empty and no text is
        // carried over.
        QString message;
        EXPECT_EQ(a->record->CheckMainTable(c.table, message), c.ok) << c.table.toStdString();
        EXPECT_EQ(message, c.message) << c.table.toStdString();
    }
    QString message;
    // A table that cannot be opened is reported with the database's own error text, not as a
    // missing field.
    EXPECT_FALSE(a->record->CheckMainTable("Missing", message));
    EXPECT_TRUE(message.startsWith("Main table 'Missing' error - ")) << message.toStdString();
    EXPECT_TRUE(message.endsWith("\nDatabase Version 14")) << message.toStdString();
}

// A station killed in the middle of its cycles leaves whole rows only: each
// write is one statement. The test runs itself again as the station.
TEST(CycleRecordKill, KilledStationLeavesNoHalfWrittenRecord)
{
    // Set only for the child process, so it decides which of the two roles this run plays.
    const QString childDatabase = qEnvironmentVariable("VEXTRON_KILL_TEST_DB");
    if (!childDatabase.isEmpty()) {
        TADOConnection connection;
        connection.SetConnectionString("Provider=SQLite;Data Source=" + childDatabase);
        TCycleRecordStore store(connection);
        // Has no end on purpose: the child writes until it is killed, so it never gets to the
        // parent's part below.
        for (int cycle = 1;; ++cycle) {
            const int id = store.Create("ProgStatus", "Killed-1", "Kill.VSF", std::nullopt);
            TCycleFailureFields failure;
            // For cycle 1 this is "E1 " 200 times, 600 characters. The same text goes into two
            // columns and the cycle number into System_Status, so a row holding parts of two
            // writes, or only part of one, can be recognised.
            failure.errorMessage = QStringLiteral("E%1 ").arg(cycle).repeated(200);
            failure.systemMessage = failure.errorMessage;
            failure.machineName = "Killed-1";
            failure.status = "FAIL";
            failure.systemStatus = cycle;
            store.WriteFailure("ProgStatus", id, failure);
        }
    }

    // The test needs SQLite, as the child is handed the database as a file.
    ProductionTestDatabase database(DatabaseEngine::SQLite);
    SKIP_WITHOUT_DATABASE(database);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VEXTRON_KILL_TEST_DB", database.file());
    // The killed station cannot clean up its private folders; they go here.
    QTemporaryDir childTemp;
    environment.insert("TMPDIR", childTemp.path());
    child.setProcessEnvironment(environment);
    // The filter keeps the child to this one test; without it, it would run the whole program.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CycleRecordKill.*"});
    ASSERT_TRUE(child.waitForStarted());

    TADOConnection observer;
    observer.SetConnectionString(database.connectionString());
    // At most 30 seconds, so that a child that fails to write does not hang the test.
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + 30000;
    int rows = 0;
    // Reads while the child writes, and stops once 200 rows show that it is well into its cycles.
    while (rows < 200 && QDateTime::currentMSecsSinceEpoch() < deadline) {
        QThread::msleep(20);
        QSqlQuery count = observer.Execute("SELECT COUNT(*) FROM ProgStatus");
        rows = count.next() ? count.value(0).toInt() : 0;
    }
    child.kill();
    // The file may only be checked once the child is really gone, as it could still be writing
    // before that.
    child.waitForFinished();
    ASSERT_GE(rows, 200) << child.readAllStandardError().toStdString();
    // The next statement opens the connection again, so the check starts from the file as the
    // killed child left it.
    observer.Close();

    QSqlQuery check = observer.Execute("PRAGMA integrity_check");
    ASSERT_TRUE(check.next());
    EXPECT_EQ(check.value(0).toString(), "ok");
    QSqlQuery all = observer.Execute("SELECT Status, System_Status, Error_Message, System_Message FROM ProgStatus");
    int failed = 0;
    while (all.next()) {
        // A row that was created but had no failure written yet is whole as well: it must still be
        // without any error text.
        if (all.value(0).toString() == "WAITING") {
            EXPECT_TRUE(all.value(2).isNull());
            continue;
        }
        ++failed;
        // Rebuilds the text from the cycle number in the row itself, so all the columns must come
        // from the same write.
        const QString expected = QStringLiteral("E%1 ").arg(all.value(1).toInt()).repeated(200);
        EXPECT_EQ(all.value(0).toString(), "FAIL");
        EXPECT_EQ(all.value(2).toString(), expected);
        EXPECT_EQ(all.value(3).toString(), expected);
    }
    // The child finishes each row before it creates the next, so of at least 200 rows only the
    // last may still be waiting.
    EXPECT_GE(failed, 199);
}
