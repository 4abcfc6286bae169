// The incremental-value repository in the registry key and in the table
// Repository of a production database of the test's own, the display of
// its values, and the default barcode scanners.
#include "Common/UtilsVCL.h"

#include "Common/database/AdoConnection.h"
#include "support/ProductionTestDatabase.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QSqlQuery>

namespace {

const QString kIncrementalKey = QStringLiteral("Software\\Vextron\\Incremental");

TIncrementalItem fullItem(const QString &description, const QString &current, const QString &increment,
                          const QString &maximum, const QString &format = QStringLiteral("%u"),
                          const QString &onSuccess = QStringLiteral("NO"))
{
    return {QStringLiteral("INC?"),
            {description, current, QString(), increment, QStringLiteral("0"), maximum, format, onSuccess,
             QStringLiteral("NO")}};
}

class IncrementalRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(registry.path()); }

    platform::TRegIniFile registry{kIncrementalKey};
};

TEST_F(IncrementalRegistryTest, SavedEntriesReadBackAsTheyWereShown)
{
    TIncrementalItems items{fullItem(QStringLiteral("Serial"), QStringLiteral("0x00FF"), QStringLiteral("1"),
                                     QStringLiteral("100000"), QStringLiteral("SN%06u"), QStringLiteral("YES")),
                            fullItem(QStringLiteral("At limit"), QStringLiteral("101"), QStringLiteral("1"),
                                     QStringLiteral("100"))};
    ASSERT_TRUE(SaveToRegistry(registry, items));
    EXPECT_EQ(items[1].Caption, QStringLiteral("INC2"));
    EXPECT_EQ(registry.ReadString(QStringLiteral("INC1"), QStringLiteral("Current Value"), QString()),
              QStringLiteral("0x00FF"));

    TIncrementalItems read;
    ReadFromRegistry(registry, read, false, true);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].Caption, QStringLiteral("INC1"));
    EXPECT_EQ(read[0].SubItems, (QStringList{QStringLiteral("Serial"), QStringLiteral("255"), QStringLiteral("SN000255"),
                                             QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("100000"),
                                             QStringLiteral("SN%06u"), QStringLiteral("YES"), QStringLiteral("NO")}));
    EXPECT_EQ(read[1].SubItems.last(), QStringLiteral("YES"));

    ReadFromRegistry(registry, read, true, false);
    EXPECT_EQ(read[0].SubItems, (QStringList{QStringLiteral("Serial"), QStringLiteral("0x00FF"),
                                             QStringLiteral("SN000255"), QStringLiteral("NO")}));
}

TEST_F(IncrementalRegistryTest, LimitFlagAndDefaults)
{
    struct Case {
        const char *current;
        const char *increment;
        const char *maximum;
        const char *limit;
    };
    const Case cases[] = {
        {"100", "1", "100", "NO"},
        {"101", "1", "100", "YES"},
        {"5000", "1", "0", "NO"},
        {"18446744073709551615", "1", "18446744073709551615", "YES"}, // the next value would wrap
        {"95", "-10", "100", "NO"},
        {"105", "-10", "100", "YES"}, // counting down from past the maximum
        {"50", "-100", "100", "NO"},  // below 0 is the minimum's refusal
    };
    for (const Case &c : cases) {
        TIncrementalItems items{fullItem(QString(), QLatin1String(c.current), QLatin1String(c.increment),
                                         QLatin1String(c.maximum))};
        ASSERT_TRUE(SaveToRegistry(registry, items));
        TIncrementalItems read;
        ReadFromRegistry(registry, read, false, false);
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read[0].SubItems.value(3), QLatin1String(c.limit)) << c.current << " " << c.maximum;
    }

    ASSERT_TRUE(registry.WriteInteger(QStringLiteral("Incrementals"), QStringLiteral("Count"), 1));
    ASSERT_TRUE(registry.EraseSection(QStringLiteral("INC1")));
    TIncrementalItems read;
    ReadFromRegistry(registry, read, false, true);
    ASSERT_EQ(read.size(), 1);
    // The defaults of a hand-out: no limits, "%d".
    EXPECT_EQ(read[0].SubItems, (QStringList{QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                                             QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("%d"),
                                             QStringLiteral("NO"), QStringLiteral("NO")}));
}

TEST_F(IncrementalRegistryTest, SavingNoEntriesKeepsTheKeysOtherSettings)
{
    TIncrementalItems items{fullItem(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("9")),
                            fullItem(QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("9"))};
    ASSERT_TRUE(SaveToRegistry(registry, items));
    ASSERT_TRUE(registry.WriteBool(QStringLiteral("Location"), QStringLiteral("Registry"), false));

    TIncrementalItems none;
    ASSERT_TRUE(SaveToRegistry(registry, none));

    QStringList sections;
    registry.ReadSections(sections);
    EXPECT_FALSE(sections.contains(QStringLiteral("INC1"), Qt::CaseInsensitive));
    EXPECT_FALSE(sections.contains(QStringLiteral("INC2"), Qt::CaseInsensitive));
    EXPECT_FALSE(registry.ReadBool(QStringLiteral("Location"), QStringLiteral("Registry"), true));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Incrementals"), QStringLiteral("Count"), -1), 0);
}

class IncrementalDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (database.skipReason().isEmpty())
            connection.SetConnectionString(database.connectionString());
    }

    int rowCount()
    {
        QSqlQuery query = connection.Execute(QStringLiteral("SELECT COUNT(*) FROM Repository"));
        return query.next() ? query.value(0).toInt() : -1;
    }

    platform::TestNotifier notifier;
    platform::ScopedNotifier notifierScope{notifier};
    vextest::ProductionTestDatabase database{vextest::DatabaseEngine::SQLite};
    TADOConnection connection;
};

TEST_F(IncrementalDatabaseTest, RowsReplaceTheTableAndReadBack)
{
    SKIP_WITHOUT_DATABASE(database);
    TIncrementalItems items{fullItem(QStringLiteral("Serial"), QStringLiteral("41"), QStringLiteral("2"),
                                     QStringLiteral("50"), QStringLiteral("%u"), QStringLiteral("YES")),
                            fullItem(QStringLiteral("MAC"), QStringLiteral("0x1000"), QStringLiteral("1"),
                                     QStringLiteral("0xFFFF"), QStringLiteral("%04X"))};
    ASSERT_TRUE(SaveToDatabase(connection, items));
    ASSERT_TRUE(SaveToDatabase(connection, items)); // again: the same two rows
    EXPECT_EQ(rowCount(), 2);

    TIncrementalItems read;
    ASSERT_TRUE(ReadFromDatabase(connection, read, false, true));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].Caption, QStringLiteral("INC1"));
    EXPECT_EQ(read[0].SubItems, (QStringList{QStringLiteral("Serial"), QStringLiteral("41"), QStringLiteral("41"),
                                             QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("50"),
                                             QStringLiteral("%u"), QStringLiteral("YES"), QStringLiteral("NO")}));
    EXPECT_EQ(read[1].SubItems.value(1), QStringLiteral("4096"));
    EXPECT_EQ(read[1].SubItems.value(2), QStringLiteral("1000"));
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(IncrementalDatabaseTest, FailedSaveLeavesTheTableAsItWas)
{
    SKIP_WITHOUT_DATABASE(database);
    TIncrementalItems items{fullItem(QStringLiteral("Kept"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("9"))};
    ASSERT_TRUE(SaveToDatabase(connection, items));
    connection.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Repository WHEN NEW.Description = 'boom' "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    TIncrementalItems failing{fullItem(QStringLiteral("new"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("9")),
                              fullItem(QStringLiteral("boom"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("9"))};
    EXPECT_FALSE(SaveToDatabase(connection, failing));
    TIncrementalItems read;
    ASSERT_TRUE(ReadFromDatabase(connection, read, false, true));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].SubItems.value(0), QStringLiteral("Kept"));
}

TEST_F(IncrementalDatabaseTest, MissingTableIsReported)
{
    SKIP_WITHOUT_DATABASE(database);
    connection.Execute(QStringLiteral("DROP TABLE Repository"));
    TIncrementalItems read{fullItem(QStringLiteral("stale"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("9"))};
    EXPECT_FALSE(ReadFromDatabase(connection, read, false, true));
    EXPECT_TRUE(read.isEmpty());
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, QStringLiteral("Error connecting to the new Repository database, please "
                                                          "upgrade your database to the latest version."));
    EXPECT_FALSE(SaveToDatabase(connection, read));
}

TEST(IncrementalValueTexts, PreviewFormatsOneValue)
{
    struct Case {
        const char *format;
        quint64 value;
        QString text;
    };
    const Case cases[] = {
        {"%u", 42, QStringLiteral("42")},
        {"SN%06u", 42, QStringLiteral("SN000042")},
        {"", 42, QStringLiteral("42")},
        {"%u", 0x100000005ULL, QStringLiteral("5")},            // the low 32 bits
        {"%Lu", 0x100000005ULL, QStringLiteral("4294967301")},  // all 64
        {"MAC-%04X", 0xAB, QStringLiteral("MAC-00AB")},
        {"%s", 7, QStringLiteral("7")},                         // not an integer conversion
        {"%u%u", 7, QStringLiteral("7")},                       // more conversions than values
        {"", ~0ULL, QStringLiteral("-1")},
        {"%0300u", 1, QString(255, u'0')},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Preview(QLatin1String(c.format), c.value), c.text) << c.format;
    EXPECT_EQ(Preview(QStringLiteral("FORMATDATETIMEyyyy"), 1), QString::number(QDate::currentDate().year()));
}

TEST(IncrementalValueTexts, HexadecimalSizesAndQuotes)
{
    const std::pair<quint64, const char *> hex[] = {
        {0, "0x00"},           {0xFE, "0xFE"},           {0xFF, "0x00FF"},
        {0xFFFE, "0xFFFE"},    {0xFFFF, "0x00FFFF"},     {0xFFFFFFFE, "0xFFFFFFFE"},
        {0xFFFFFFFF, "0x00000000FFFFFFFF"}, {~0ULL, "0xFFFFFFFFFFFFFFFF"},
    };
    for (const auto &[value, text] : hex)
        EXPECT_EQ(AutoSizeIntToHexString(value), QLatin1String(text)) << value;
    EXPECT_EQ(ConvertIntToString(false, ~0ULL), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(ConvertIntToString(true, 16), QStringLiteral("0x10"));

    const std::pair<const char *, const char *> quotes[] = {
        {"\"\"", "\"\""}, {"  'word'  ", "word"}, {"\"a\"", "a"}, {"'a\"", "'a\""}, {" plain ", "plain"},
        {"\"two words\"", "two words"},
    };
    for (const auto &[text, stripped] : quotes)
        EXPECT_EQ(StripQuotes(QLatin1String(text)), QLatin1String(stripped)) << text;
}

TEST(BarcodeScanners, DefaultsAreWrittenUntilFourAreDefined)
{
    platform::TRegIniFile barcode(QStringLiteral("Software\\Vextron\\Barcode"));
    QFile::remove(barcode.path());
    ASSERT_TRUE(barcode.WriteInteger(QStringLiteral("Barcode Scanners"), QStringLiteral("Supported"), 2));
    ASSERT_TRUE(barcode.WriteString(QStringLiteral("Scanner 1"), QStringLiteral("Name"), QStringLiteral("Mine")));
    ASSERT_TRUE(barcode.WriteString(QStringLiteral("Scanner 5"), QStringLiteral("Name"), QStringLiteral("Extra")));

    ASSERT_TRUE(SetDefaultScanners());

    EXPECT_EQ(barcode.ReadInteger(QStringLiteral("Barcode Scanners"), QStringLiteral("Supported"), 0), 4);
    const QString fixed = QStringLiteral("Scanner 0");
    EXPECT_EQ(barcode.ReadString(fixed, QStringLiteral("Name"), QString()), QStringLiteral("Welch Allyn Fixed Barcode"));
    EXPECT_EQ(barcode.ReadInteger(fixed, QStringLiteral("Baud"), 0), 4800);
    EXPECT_EQ(barcode.ReadString(fixed, QStringLiteral("Parity"), QString()), QStringLiteral("None"));
    EXPECT_EQ(barcode.ReadString(fixed, QStringLiteral("Command"), QString()), QStringLiteral("<1>"));
    EXPECT_EQ(barcode.ReadInteger(fixed, QStringLiteral("Ack Char"), 0), 13);
    EXPECT_TRUE(barcode.ReadBool(fixed, QStringLiteral("Send Command"), false));
    EXPECT_EQ(barcode.ReadString(fixed, QStringLiteral("Ignore If"), QString()), QStringLiteral("1 NR"));
    EXPECT_EQ(barcode.ReadString(QStringLiteral("Scanner 1"), QStringLiteral("Name"), QString()),
              QStringLiteral("Welch Allyn Hand Held 232"));
    EXPECT_FALSE(barcode.ReadBool(QStringLiteral("Scanner 1"), QStringLiteral("Send Command"), true));
    EXPECT_EQ(barcode.ReadString(QStringLiteral("Scanner 2"), QStringLiteral("ScannerID"), QString()), QStringLiteral("1"));
    EXPECT_FALSE(barcode.ValueExists(QStringLiteral("Scanner 2"), QStringLiteral("Baud")));
    EXPECT_FALSE(barcode.ValueExists(QStringLiteral("Scanner 3"), QStringLiteral("Ignore Bytes")));
    EXPECT_EQ(barcode.ReadString(QStringLiteral("Scanner 5"), QStringLiteral("Name"), QString()), QStringLiteral("Extra"));

    ASSERT_TRUE(barcode.WriteString(fixed, QStringLiteral("Name"), QStringLiteral("Changed")));
    ASSERT_TRUE(SetDefaultScanners());
    EXPECT_EQ(barcode.ReadString(fixed, QStringLiteral("Name"), QString()), QStringLiteral("Changed"));
}

} // namespace
