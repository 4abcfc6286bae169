// The incremental repository's hand-out on each store: limits, moving on at
// once or at success, date stamps, missing slots, and two programs drawing
// from one slot at the same time.
#include "Common/database/IncrementalRepository.h"

#include "Common/database/AdoConnection.h"
#include "Common/database/IncrementalItems.h"
#include "platform/RegIniFile.h"
#include "support/ProductionTestDatabase.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>

#include <memory>

namespace {

// Each parameterised test runs against one store kind, chosen in SetUp: a registry store over an
// emptied file, or a database store over a fresh connection. A test writes a slot with put,
// bypassing the store, then asks for values through draw, which hands the store to
// DrawIncrementalValue, and finally reads the raw stored text with current. What a draw leaves
// behind is therefore checked apart from what it returns. SetUp must have filled the store before
// a draw. The two-program test instead passes the store's address to child processes, and the
// number parsing test at the end needs no store.
enum class StoreKind { Registry, SQLite, PostgreSQL };

// The returned text becomes the last part of the test's name. GoogleTest accepts only unique,
// non-empty names of letters, digits and underscores there, so a new store kind needs its own
// case.
std::string storeName(const ::testing::TestParamInfo<StoreKind> &info)
{
    switch (info.param) {
    case StoreKind::Registry: return "Registry";
    case StoreKind::SQLite: return "SQLite";
    case StoreKind::PostgreSQL: return "PostgreSQL";
    }
    return {};
}

// The numbers are kept as text so that a case can store forms such as 0x00FF, or values above the
// signed 64-bit range, exactly as written. The defaults let a test name only the leading fields:
// {"1000"} is a slot at 1000 with step 1 and no limits.
struct Slot {
    QString current;
    QString increment = QStringLiteral("1");
    QString minimum = QStringLiteral("0");
    // A maximum of 0 switches both limits off: the table below hands out 5000 with Min 9999 and
    // Max 0.
    QString maximum = QStringLiteral("0");
    QString format = QStringLiteral("%d");
    bool onSuccess = false;
};

class RepositoryStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    // The registry run returns before a database is made, so a null database pointer marks that
    // run for connectionArgument. On the database path the connection string has to be set before
    // a test draws through the store.
    void SetUp() override
    {
        if (GetParam() == StoreKind::Registry) {
            // Slots live in this file between runs; removing it keeps one test's slots from
            // showing up in the next.
            QFile::remove(registry.path());
            store = std::make_unique<TRegistryIncrementalStore>(registry);
            return;
        }
        database = std::make_unique<vextest::ProductionTestDatabase>(
            GetParam() == StoreKind::SQLite ? vextest::DatabaseEngine::SQLite : vextest::DatabaseEngine::PostgreSQL);
        SKIP_WITHOUT_DATABASE(*database);
        connection.SetConnectionString(database->connectionString());
        store = std::make_unique<TDatabaseIncrementalStore>(connection);
    }

    // First argument for the drawing programs, telling them which store to open: the database's
    // connection string, or the word "registry" when SetUp made no database.
    QString connectionArgument() const
    {
        return database ? database->connectionString() : QStringLiteral("registry");
    }

    // Replaces the whole slot, so one number can serve many cases in turn. It returns void because
    // the ASSERT macros can be used only in functions that do.
    void put(int number, const Slot &slot)
    {
        if (GetParam() == StoreKind::Registry) {
            const QString section = RepositorySlotName(number);
            ASSERT_TRUE(registry.WriteString(section, QStringLiteral("Description"), QStringLiteral("Serial")));
            ASSERT_TRUE(registry.WriteString(section, QStringLiteral("Current Value"), slot.current));
            ASSERT_TRUE(registry.WriteString(section, QStringLiteral("Increment"), slot.increment));
            ASSERT_TRUE(registry.WriteString(section, QStringLiteral("Min"), slot.minimum));
            ASSERT_TRUE(registry.WriteString(section, QStringLiteral("Max"), slot.maximum));
            ASSERT_TRUE(registry.WriteString(section, QStringLiteral("Format"), slot.format));
            ASSERT_TRUE(registry.WriteBool(section, QStringLiteral("Increment On Success"), slot.onSuccess));
            return;
        }
        // Clears an earlier case's row first, since the table test writes slot 1 again for each
        // case. With no such row this deletes nothing.
        connection.Execute(QStringLiteral("DELETE FROM Repository WHERE IncNumber = ?"), {number});
        // The increment is bound as a signed number, while the registry keeps its text. "-1" is
        // read as 18446744073709551615, and the cast to qint64 turns that back into -1; the
        // unsigned value would not fit a signed 64-bit column.
        connection.Execute(QStringLiteral("INSERT INTO Repository (IncNumber, Description, CurrentValue, Increment, "
                                          "Min, Max, Format, IncrementOnSuccess) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                           {number, QStringLiteral("Serial"), slot.current, qint64(RepositoryNumber(slot.increment, 1)),
                            slot.minimum, slot.maximum, slot.format, slot.onSuccess});
    }

    // Reads the stored text without going through the store under test. A missing slot gives an
    // empty string in either kind of store.
    QString current(int number)
    {
        if (GetParam() == StoreKind::Registry)
            return registry.ReadString(RepositorySlotName(number), QStringLiteral("Current Value"), QString());
        QSqlQuery query =
            connection.Execute(QStringLiteral("SELECT CurrentValue FROM Repository WHERE IncNumber = ?"), {number});
        return query.next() ? query.value(0).toString() : QString();
    }

    // The defaults make an ordinary draw that may move the slot on. With advance false it is a
    // check, and with atSuccess true it is the call made once a cycle has passed. No given value
    // is passed here; the test of two cycles calls DrawIncrementalValue itself for that.
    TIncrementalDraw draw(const QString &slot, bool advance = true, bool atSuccess = false)
    {
        return DrawIncrementalValue(*store, slot, QStringLiteral("'Serial Number'"), advance, atSuccess);
    }

    platform::TRegIniFile registry{kIncrementalRegistryKey};
    std::unique_ptr<vextest::ProductionTestDatabase> database;
    TADOConnection connection;
    // Declared last and so destroyed first, before the connection or registry it was built on.
    std::unique_ptr<TIncrementalStore> store;
};

// For each case the slot is written, listed, drawn from once and read back. A refusal must leave
// the stored value as it was, so that the same slot refuses again until someone changes it.
TEST_P(RepositoryStoreTest, LimitsDecideWhetherTheValueGoesOut)
{
    struct Case {
        const char *name;
        Slot slot;
        bool handedOut;
        // Filled on a refusal too, with the current value that was not handed out.
        const char *value;
        // The text in the slot after the draw. A moved value is written in decimal even if it was
        // hexadecimal before: 0x00FF with step 1 becomes 256.
        const char *stored;
        const char *message;
    };
    // 2^64 - 1, the largest value a quint64 holds. Counting up from it is refused because the next
    // value would wrap to 0, but counting down hands it out and stores 18446744073709551614.
    const char *const top = "18446744073709551615";
    // The slot fields are current value, increment, minimum, maximum and format. Counting up with
    // Max 10 and step 1, 10 goes out and leaves 11, one past the limit; with step 2 the same 10 is
    // refused. Counting down, the next value may not fall below the minimum: with Min 5, 6 goes
    // out and leaves 5, and 5 is then refused. Without limits the ends of the 64-bit range take
    // their place.
    const Case cases[] = {
        {"the maximum itself goes out", {"10", "1", "0", "10"}, true, "10", "11",
         "Got data from repository with a value of 10"},
        {"past the maximum", {"11", "1", "0", "10"}, false, "11", "11",
         "'The 'Maximum Value' of Serial (INC1) has been reached '11'. This batch is now complete!"},
        {"an increment of 2 that would pass it", {"10", "2", "0", "10"}, false, "10", "10",
         "'The 'Maximum Value' of Serial (INC1) has been reached '10'. This batch is now complete!"},
        {"no limits with Max 0", {"5000", "1", "9999", "0"}, true, "5000", "5001",
         "Got data from repository with a value of 5000"},
        {"below the minimum", {"50", "1", "100", "1000"}, false, "50", "50",
         "'The 'Minimum Value' of Serial (INC1) has been reached '50'. This batch is now complete!"},
        {"one below the minimum, counting up", {"99", "1", "100", "1000"}, false, "99", "99",
         "'The 'Minimum Value' of Serial (INC1) has been reached '99'. This batch is now complete!"},
        {"counting down", {"6", "-1", "5", "100"}, true, "6", "5", "Got data from repository with a value of 6"},
        {"counting down never hands out the minimum", {"5", "-1", "5", "100"}, false, "5", "5",
         "'The 'Minimum Value' of Serial (INC1) has been reached '5'. This batch is now complete!"},
        {"counting down from past the maximum", {"11", "-1", "0", "10"}, false, "11", "11",
         "'The 'Maximum Value' of Serial (INC1) has been reached '11'. This batch is now complete!"},
        {"hexadecimal text and a format", {"0x00FF", "1", "0", "0", "SN%06d"}, true, "SN000255", "256",
         "Got data from repository with a value of SN000255"},
        // The edges of the 32- and 64-bit ranges.
        {"across 2^32 with no limits", {"4294967295", "1", "0", "0", "%Lu"}, true, "4294967295", "4294967296",
         "Got data from repository with a value of 4294967295"},
        {"a maximum of 2^32 - 1 goes out", {"4294967295", "1", "0", "4294967295", "%Lu"}, true, "4294967295",
         "4294967296", "Got data from repository with a value of 4294967295"},
        {"past a maximum of 2^32 - 1", {"4294967296", "1", "0", "4294967295", "%Lu"}, false, "4294967296",
         "4294967296",
         "'The 'Maximum Value' of Serial (INC1) has been reached '4294967296'. This batch is now complete!"},
        {"the maximum just below the top goes out", {"18446744073709551614", "1", "0", "18446744073709551614", "%Lu"},
         true, "18446744073709551614", top, "Got data from repository with a value of 18446744073709551614"},
        {"past a maximum just below the top", {top, "1", "0", "18446744073709551614", "%Lu"}, false, top, top,
         "'The 'Maximum Value' of Serial (INC1) has been reached '18446744073709551615'. This batch is now complete!"},
        {"the top never wraps to 0 without limits", {top, "1", "0", "0", "%Lu"}, false, top, top,
         "'The 'Maximum Value' of Serial (INC1) has been reached '18446744073709551615'. This batch is now complete!"},
        {"nor with the top as the maximum", {top, "1", "0", top, "%Lu"}, false, top, top,
         "'The 'Maximum Value' of Serial (INC1) has been reached '18446744073709551615'. This batch is now complete!"},
        {"an increment of 2 that would wrap", {"18446744073709551614", "2", "0", "0", "%Lu"}, false,
         "18446744073709551614", "18446744073709551614",
         "'The 'Maximum Value' of Serial (INC1) has been reached '18446744073709551614'. This batch is now complete!"},
        {"counting down to 0 without limits", {"1", "-1", "0", "0"}, true, "1", "0",
         "Got data from repository with a value of 1"},
        {"counting down never wraps below 0", {"0", "-1", "0", "0"}, false, "0", "0",
         "'The 'Minimum Value' of Serial (INC1) has been reached '0'. This batch is now complete!"},
        {"nor with limits", {"0", "-1", "0", "100"}, false, "0", "0",
         "'The 'Minimum Value' of Serial (INC1) has been reached '0'. This batch is now complete!"},
        {"a count-down of 5 that would wrap", {"3", "-5", "0", "0"}, false, "3", "3",
         "'The 'Minimum Value' of Serial (INC1) has been reached '3'. This batch is now complete!"},
        {"counting down from the top", {top, "-1", "0", "0", "%Lu"}, true, top, "18446744073709551614",
         "Got data from repository with a value of 18446744073709551615"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        put(1, c.slot);
        // The list marks the slot spent exactly when the hand-out refuses it at the maximum.
        RepositoryEntry entry;
        // Read before the draw, because a hand-out changes the answer: the first case starts at
        // 10, which is not spent, and ends at 11, which is.
        ASSERT_EQ(store->Read(QStringLiteral("INC1"), entry), TIncrementalStore::Found::Yes);
        const bool listedSpent = RepositoryListItem(entry, false, true).SubItems.value(icLimit) == "YES";
        const TIncrementalDraw result = draw(QStringLiteral("INC1"));
        // A refusal at the minimum must not show as spent in the list, so this compares with the
        // maximum's message and not with every refusal.
        EXPECT_EQ(listedSpent, result.message.startsWith("'The 'Maximum Value'"));
        EXPECT_EQ(result.ok(), c.handedOut);
        EXPECT_EQ(result.value, QLatin1String(c.value));
        EXPECT_EQ(result.message, QLatin1String(c.message));
        EXPECT_EQ(result.description, QStringLiteral("Serial"));
        EXPECT_EQ(current(1), QLatin1String(c.stored));
    }
}

// A slot moves only when its own flag and the kind of call agree. Slot 2 is flagged: the ordinary
// draw hands out 7 and leaves it, and the success call stores 7 + 3 = 10. Slot 3 is not flagged,
// so the success call succeeds but moves nothing.
TEST_P(RepositoryStoreTest, IncrementOnSuccessMovesOnOnlyFromTheSuccessCall)
{
    put(2, {"7", "3", "0", "0", "%d", true});
    EXPECT_TRUE(draw(QStringLiteral("INC2")).ok());
    EXPECT_EQ(current(2), QStringLiteral("7"));
    EXPECT_TRUE(draw(QStringLiteral("INC2"), true, true).ok());
    EXPECT_EQ(current(2), QStringLiteral("10"));

    put(3, {"7", "3", "0", "0", "%d", false});
    EXPECT_TRUE(draw(QStringLiteral("INC3"), true, true).ok());
    EXPECT_EQ(current(3), QStringLiteral("7"));
    // A check never moves a slot on.
    EXPECT_TRUE(draw(QStringLiteral("INC3"), false).ok());
    EXPECT_EQ(current(3), QStringLiteral("7"));
}

// Two cycles handed one value: the first success moves the slot on, the
// second finds its value gone and moves nothing. The value is compared as a
// number, so the window's hexadecimal form of it still counts as held.
TEST_P(RepositoryStoreTest, TheSuccessMovesOnOnlyFromTheValueTheCycleWasGiven)
{
    put(4, {"0x7", "3", "0", "0", "%d", true});
    // The slot moves at success only, so neither draw changes it and both cycles hold 7.
    const TIncrementalDraw first = draw(QStringLiteral("INC4"));
    const TIncrementalDraw second = draw(QStringLiteral("INC4"));
    ASSERT_TRUE(first.heldForSuccess && second.heldForSuccess);
    EXPECT_EQ(first.number, 7u);
    EXPECT_EQ(second.number, 7u);
    // The success call as a cycle makes it, with the number it was handed as the last argument, to
    // be compared with what the slot holds now.
    const auto succeed = [&](quint64 given) {
        return DrawIncrementalValue(*store, QStringLiteral("INC4"), QStringLiteral("'Serial Number'"), true, true,
                                    given);
    };
    EXPECT_TRUE(succeed(first.number).ok());
    EXPECT_EQ(current(4), QStringLiteral("10"));
    // The slot is at 10 by now and this cycle holds 7. Without the comparison the call would store
    // 13 and pass a second board with the value 7.
    const TIncrementalDraw taken = succeed(second.number);
    EXPECT_EQ(taken.outcome, TIncrementalDraw::Outcome::Taken);
    EXPECT_EQ(taken.message, QStringLiteral("Incremental Repository INC4 value 7 was taken by another station before "
                                            "this cycle passed; this board fails so that no two boards carry that "
                                            "value."));
    EXPECT_EQ(current(4), QStringLiteral("10"));
}

TEST_P(RepositoryStoreTest, DateStampIsStoredEvenByACheck)
{
    // The current value is not a number, which a date stamp slot tolerates: it is overwritten with
    // today's date, not counted on from.
    put(4, {"old", "1", "0", "0", "FORMATDATETIMEyyyymmdd"});
    const TIncrementalDraw result = draw(QStringLiteral("INC4"), false);
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.dateStamp);
    EXPECT_TRUE(result.message.isEmpty());
    // Qt reads lower-case mm as minutes, so the expected text needs MM for the month where the
    // slot's format has mm.
    EXPECT_EQ(result.value, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    EXPECT_EQ(current(4), result.value);
}

// INC9 is a well-formed name with no slot behind it, and INCX has no number at all. Both must end
// as NotFound, with a message naming the store searched and the parameter as passed in, quotes
// included.
TEST_P(RepositoryStoreTest, MissingSlotsAreNamed)
{
    const QString where = GetParam() == StoreKind::Registry ? QStringLiteral("registry") : QStringLiteral("database");
    for (const QString &slot : {QStringLiteral("INC9"), QStringLiteral("INCX")}) {
        const TIncrementalDraw result = draw(slot);
        EXPECT_EQ(result.outcome, TIncrementalDraw::Outcome::NotFound);
        EXPECT_EQ(result.message, QStringLiteral("Incremental Repository ") + slot + QStringLiteral(" not found in ")
                                      + where + QStringLiteral(" for 'Serial Number' parameter."));
    }
}

// Separate processes share no memory, so only the store itself can keep their draws apart. Both
// are started before either is waited for, to make the draws overlap.
TEST_P(RepositoryStoreTest, TwoProgramsDrawingAtOnceNeverGetTheSameValue)
{
    // Step 1 and no limits, so none of the 1000 draws is refused for a limit.
    put(5, {"1000"});
    constexpr int kEach = 500;
    QProcess first;
    QProcess second;
    const QStringList arguments{connectionArgument(), QStringLiteral("INC5"), QString::number(kEach)};
    first.start(QStringLiteral(REPOSITORY_DRAW_PATH), arguments);
    second.start(QStringLiteral(REPOSITORY_DRAW_PATH), arguments);
    ASSERT_TRUE(first.waitForFinished(240000));
    ASSERT_TRUE(second.waitForFinished(240000));
    ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    ASSERT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    // A set drops duplicates, so a value handed out twice shows as a size below 1000 although both
    // programs printed 500 lines.
    QSet<qint64> values;
    for (QProcess *process : {&first, &second}) {
        const QList<QByteArray> lines = process->readAllStandardOutput().split('\n');
        int count = 0;
        for (const QByteArray &line : lines) {
            // The output ends in a newline, and splitting there leaves an empty last piece that is
            // no value.
            if (line.isEmpty())
                continue;
            values.insert(line.toLongLong());
            ++count;
        }
        EXPECT_EQ(count, kEach);
    }
    ASSERT_EQ(values.size(), 2 * kEach);
    // The values must also be consecutive, 1000 to 1999: a gap would mean that a number was used
    // up without reaching either program.
    for (qint64 value = 1000; value < 1000 + 2 * kEach; ++value)
        EXPECT_TRUE(values.contains(value)) << value;
    EXPECT_EQ(current(5), QString::number(1000 + 2 * kEach));
}

INSTANTIATE_TEST_SUITE_P(Stores, RepositoryStoreTest,
                         ::testing::Values(StoreKind::Registry, StoreKind::SQLite, StoreKind::PostgreSQL), storeName);

// The second argument is the fallback for text that is no number: "12A" gives 7 and not the
// leading 12.
TEST(RepositoryNumbers, StoredFormsReadBack)
{
    EXPECT_EQ(RepositoryNumber(QStringLiteral("0x10"), 1), 16u);
    EXPECT_EQ(RepositoryNumber(QStringLiteral(" 42 "), 1), 42u);
    // A negative increment becomes its unsigned 64-bit complement. Adding it wraps round to the
    // right result: 6 + 18446744073709551615 is 5 in 64 bits.
    EXPECT_EQ(RepositoryNumber(QStringLiteral("-1"), 1), ~quint64(0));
    EXPECT_EQ(RepositoryNumber(QStringLiteral("18446744073709551615"), 1), ~quint64(0));
    EXPECT_EQ(RepositoryNumber(QStringLiteral("12A"), 7), 7u);
    EXPECT_EQ(RepositoryIncrementText(~quint64(0)), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(RepositorySlotNumber(QStringLiteral("INC12")), 12);
    EXPECT_EQ(RepositorySlotNumber(QStringLiteral("INCX")), -1);
}

} // namespace
