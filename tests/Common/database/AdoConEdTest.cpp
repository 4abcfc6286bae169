/*
 * Pins down the connection-string helpers: how a key's value is cut out of the text, how a string
 * is broken up into a TDBInfo, and how a provider name leads to a driver and a database file. Two
 * ways of reading are set against each other: ExtractProperty finds the key wherever it stands in
 * the text, while ReadProperty goes item by item and honours quotes and braces. The keys are
 * passed in upper case with their "=", whatever the case in the string. No server is needed, and
 * the tests that touch the disk work in a QTemporaryDir, which is removed when it goes out of
 * scope.
 */
#include "Common/database/AdoConEd.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stand in QString's own
// namespace, the global one. It makes a failed comparison show the strings as quoted text.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

TEST(AdoConEdProperties, ExtractPropertyTakesTheFirstOccurrenceUpToTheSemicolon)
{
    struct Case {
        QString text;
        QString key;
        QString value;
    };
    const QString longValue(300, u'x');
    // An empty result has two meanings the caller cannot tell apart: the value is empty, as in the
    // first row, or the key is missing, as in the "PROVIDER=" row.
    const Case cases[] = {
        {"Provider=SQLOLEDB.1;Password=;User ID=sa", "PASSWORD=", ""},
        {"Provider=SQLOLEDB.1;Password=;User ID=sa", "USER ID=", "sa"},
        {"provider=PostgreSQL;data source=Host;", "DATA SOURCE=", "Host"},
        {"Data Source=x", "PROVIDER=", ""},
        // Found inside the Jet provider's longer key.
        {"Jet OLEDB:Database Password=Secret;Mode=Share", "PASSWORD=", "Secret"},
        // No ";" within 255 characters: the value runs to the end.
        {"Data Source=" + longValue + ";Port=1", "DATA SOURCE=", longValue + ";Port=1"},
        // A letter that upper-cases to two keeps the positions after it.
        {QString::fromUtf8("Password=Stra\u00DFe;User ID=bob"), "USER ID=", "bob"},
    };
    // The rows share one EXPECT line, so the text and key are added to the message to tell which
    // row failed.
    for (const Case &c : cases)
        EXPECT_EQ(ExtractProperty(c.text, c.key), c.value) << c.text.toStdString() << " " << c.key.toStdString();
}

TEST(AdoConEdProperties, ReadPropertyTakesAQuotedValueWhole)
{
    struct Case {
        QString text;
        QString key;
        QString value;
    };
    // An item's name ends at its first "=", so "Initial Catalog=Password=x" is one item whose
    // value is "Password=x". Inside quotes a doubled quote stands for one: 'x;y''z' gives x;y'z,
    // and the ";" in it ends nothing.
    const Case cases[] = {
        {"Provider=PostgreSQL;Password=\"a;b\";User ID=op", "PASSWORD=", "a;b"},
        {"Provider=PostgreSQL;Password=\"a;b\";User ID=op", "USER ID=", "op"},
        {"Password='x;y''z';UID=op", "PASSWORD=", "x;y'z"},
        {"Password=\"say \"\"hi\"\"\"", "PASSWORD=", "say \"hi\""},
        {"Password= \"a;b\" ;Port=1", "PASSWORD=", "a;b"},
        {"Data Source='/db/a;b.db'", "DATA SOURCE=", "/db/a;b.db"},
        // A quote inside a value, or one never closed, is text.
        {"Password=a\"b;Port=1", "PASSWORD=", "a\"b"},
        {"Password=\"open;Port=1", "PASSWORD=", "\"open"},
        {"Password=;Port=1", "PASSWORD=", ""},
        // Text inside a value is never read as an item.
        {"Initial Catalog=Password=x;Password=pw", "PASSWORD=", "pw"},
        {"Password=abc Port=1;Port=5", "PORT=", "5"},
        {"User ID=\"Port=1;Data Source=x\";Data Source=db", "DATA SOURCE=", "db"},
        // ODBC braces: ";" and quotes inside are text, "}}" is one "}"; a brace never closed is text.
        {"DSN=prod;PWD={p;w\"d};UID=op", "PWD=", "p;w\"d"},
        {"DSN=prod;PWD={p;w\"d};UID=op", "UID=", "op"},
        {"PWD={a}}b;c}}};Port=1", "PWD=", "a}b;c}"},
        {"PWD= {x;y} ;Port=1", "PWD=", "x;y"},
        {"PWD={open;Port=1", "PWD=", "{open"},
        {"PWD=a{b;Port=1", "PORT=", "1"},
        // Only the key's own name answers it, and for Password the Jet provider's database password.
        {"Jet OLEDB:Database Password=q;Password=p", "PASSWORD=", "q"},
        {"DBPassword=q;Password=p", "PASSWORD=", "p"},
        {"Remote Provider=MSDASQL;Provider=PostgreSQL", "PROVIDER=", "PostgreSQL"},
        {"Proxy Port=8080;Port=5433", "PORT=", "5433"},
        {"Old Password=q;Password=p", "PASSWORD=", "p"},
        {" Data Source = spaced ;", "DATA SOURCE=", "spaced"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadProperty(c.text, c.key), c.value) << c.text.toStdString() << " " << c.key.toStdString();

    TDBInfo info;
    // GetDatabaseInfo has to read quoted values whole as well: a cut at the first ";" would leave
    // just a quote and "p" of this password.
    GetDatabaseInfo("Provider=PostgreSQL;User ID=op;Password=\"p;w\";Initial Catalog='prod;2'", info);
    EXPECT_EQ(info.Password, "p;w");
    EXPECT_EQ(info.Catalogue, "prod;2");
}

TEST(AdoConEdProperties, IgnoreVersionDropsOnePointAndCharacter)
{
    // One call takes off one point and the character after it, so "4.0" needs two: the first
    // leaves "Microsoft.Jet.OLEDB.4", the second "Microsoft.Jet.OLEDB". A name without a point, or
    // one as short as "A.1", comes back unchanged.
    EXPECT_EQ(IgnoreVersion("SQLOLEDB.1"), "SQLOLEDB");
    EXPECT_EQ(IgnoreVersion(IgnoreVersion("Microsoft.Jet.OLEDB.4.0")), "Microsoft.Jet.OLEDB");
    EXPECT_EQ(IgnoreVersion("A.1"), "A.1");
    EXPECT_EQ(IgnoreVersion("MSDASQL"), "MSDASQL");
}

TEST(AdoConEdInfo, GetDatabaseInfoFillsEveryPart)
{
    TDBInfo info;
    GetDatabaseInfo("Provider=Microsoft.Jet.OLEDB.4.0;Password=;User ID=Admin;Initial Catalog=prod;"
                    "Data Source=C:\\DB\\ac_vexdesk.mdb;Integrated Security=SSPI",
                    info);
    EXPECT_EQ(info.ProviderName, "Microsoft.Jet.OLEDB.4.0");
    EXPECT_TRUE(info.ProviderDescription.startsWith("Microsoft Jet 4.0 OLE DB Provider"));
    EXPECT_EQ(info.Password, "");
    EXPECT_EQ(info.UserName, "Admin");
    EXPECT_EQ(info.Catalogue, "prod");
    EXPECT_EQ(info.DataSource, "C:\\DB\\ac_vexdesk.mdb");
    EXPECT_TRUE(info.SSPI);

    // Keys in any case; only "SSPI" in upper case counts.
    GetDatabaseInfo("INTEGRATED SECURITY=sspi;provider=Unknown.7", info);
    // info still held the values of the first call, so the empty DataSource below also shows that
    // a key missing from the string clears the old value.
    EXPECT_FALSE(info.SSPI);
    EXPECT_EQ(info.ProviderName, "Unknown.7");
    EXPECT_EQ(info.ProviderDescription, "");
    EXPECT_EQ(info.DataSource, "");
}

TEST(AdoConEdInfo, ProviderDescriptionIsFoundWithoutTheVersion)
{
    TDBInfo info;
    GetDatabaseInfo("Provider=MSDASQL.1;Data Source=Production", info);
    // The name keeps its version as written; the version is left out just for finding the
    // description.
    EXPECT_EQ(info.ProviderName, "MSDASQL.1");
    EXPECT_TRUE(info.ProviderDescription.contains("ODBC"));
}

TEST(AdoConEdInfo, DataLinkFileIsReadOnlyForTheExactPrefix)
{
    QTemporaryDir folder;
    const QString link = folder.filePath("Production.udl");
    // Data-link files are UTF-16 with a byte-order mark.
    const QString text = "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                         "Provider=PostgreSQL;Data Source=dbhost;User ID=station\r\n";
    // The literal ends at its terminating zero, which leaves exactly the two bytes of the mark.
    // They announce little-endian text, which is what utf16() yields on a little-endian machine.
    QByteArray bytes("\xFF\xFE");
    // The size in bytes is twice size(), because QString counts 16-bit units.
    bytes += QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    vextest::writeFile(link, bytes);

    TDBInfo info;
    GetDatabaseInfo("FILE NAME=" + link, info);
    EXPECT_EQ(info.ProviderName, "PostgreSQL");
    EXPECT_EQ(info.DataSource, "dbhost");
    EXPECT_EQ(info.UserName, "station");

    // Any other spelling is an ordinary string.
    GetDatabaseInfo("File Name=" + link, info);
    EXPECT_EQ(info.ProviderName, "");

    QString expanded;
    QString error;
    // A link file that cannot be read is reported through the result and the error text, which
    // names the file.
    EXPECT_FALSE(ExpandDataLink("FILE NAME=" + folder.filePath("missing.udl"), expanded, error));
    EXPECT_TRUE(error.contains("missing.udl")) << error.toStdString();
}

TEST(AdoConEdProviders, ProvidersChooseTheirDriverWhateverTheVersion)
{
    struct Case {
        QString name;
        QString driver; // empty: unknown
    };
    const Case cases[] = {
        {"Microsoft.Jet.OLEDB.4.0", "QSQLITE"}, {"microsoft.jet.oledb.3.51", "QSQLITE"},
        {"Microsoft.ACE.OLEDB.16.0", "QSQLITE"}, {"SQLite", "QSQLITE"},
        {"PostgreSQL", "QPSQL"},                 {"MSDASQL.1", "QPSQL"},
        {"SQLOLEDB.1", ""},                      {"", ""},
    };
    for (const Case &c : cases) {
        const TDBProvider *provider = FindProvider(c.name);
        // FindProvider gives null for an unknown name. That becomes a null QString, which Qt
        // compares equal to the empty one in the table.
        EXPECT_EQ(provider ? provider->driver : QString(), c.driver) << c.name.toStdString();
    }

    QStringList names;
    GetCustomProviderNames(names);
    // Entries have the form name=description, and contains() matches a whole entry, not a part of
    // one.
    EXPECT_TRUE(names.contains("SQLite=SQLite database file")) << names.join("|").toStdString();
}

TEST(AdoConEdProviders, AccessNamesStandForTheSQLiteFileBesideThem)
{
    QTemporaryDir folder;
    vextest::writeFile(folder.filePath("Ac_VexDesk.db"), "x");
    // The Access extension gives way to ".db" and the folder is searched without regard to case,
    // so the result carries the spelling found on disk. A name with another extension passes
    // through unchanged, even when no such file exists, as with other.sqlite.
    EXPECT_EQ(SQLiteDatabaseFile(folder.filePath("ac_vexdesk.mdb")), folder.filePath("Ac_VexDesk.db"));
    EXPECT_EQ(SQLiteDatabaseFile(folder.filePath("AC_VEXDESK.ACCDB")), folder.filePath("Ac_VexDesk.db"));
    EXPECT_EQ(SQLiteDatabaseFile(folder.filePath("other.sqlite")), folder.filePath("other.sqlite"));
}
