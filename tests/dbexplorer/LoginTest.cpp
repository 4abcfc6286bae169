// The connection dialog's state: strings parsed into the six boxes and
// built back, items without a box kept, passwords never written, .udl files.
#include "Common/database/AdoConEd.h"
#include "Common/database/ConnectionItems.h"
#include "dbexplorer/core/Login.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vexdbview;

namespace {

// Both texts are compared character for character, so built fixes the order of the items, the
// quoting and the closing semicolon as well as the values.
struct RoundTrip {
    const char *given;
    const char *built;
};

class LoginRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// The given text passes through the parser and is then assembled again from the parsed state.
// Whatever the parser drops or moves therefore shows up as a difference in the built string.
TEST_P(LoginRoundTrip, BuildsTheStringFromTheBoxes)
{
    TLogin login;
    login.ParseConnectionString(QString::fromUtf8(GetParam().given));
    EXPECT_EQ(login.GetConnectionString().toStdString(), GetParam().built);
}

// An ending ".1" is dropped from MSDASQL.1, yet ".4.0" stays in Microsoft.Jet.OLEDB.4.0, so a
// version ending must not be cut off blindly. DSN, UID and PWD have no box and pass through
// unchanged. A last item without a semicolon gets one. With Integrated Security=SSPI the user name
// is left out of the built string.
INSTANTIATE_TEST_SUITE_P(
    Strings, LoginRoundTrip,
    ::testing::Values(
        RoundTrip{"Provider=SQLite;Data Source=/db/x.db;", "Provider=SQLite;Data Source=/db/x.db;"},
        // Items without a box stay, after the six, so the string reaches the same server.
        RoundTrip{"Provider=PostgreSQL;Data Source=127.0.0.1;Port=5433;Initial Catalog=prod;User ID=op;Password=pw;",
                  "Provider=PostgreSQL;Data Source=127.0.0.1;Initial Catalog=prod;User ID=op;Password=pw;Port=5433;"},
        RoundTrip{"Provider=MSDASQL.1;DSN=prod;UID=op;PWD=pw;", "Provider=MSDASQL;DSN=prod;UID=op;PWD=pw;"},
        RoundTrip{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\DB\\x.mdb;Persist Security Info=False",
                  "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\DB\\x.mdb;Persist Security Info=False;"},
        // A quoted password holding ";" stays one item.
        RoundTrip{"Provider=PostgreSQL;Password=\"a;b\";Port=5433;", "Provider=PostgreSQL;Password=\"a;b\";Port=5433;"},
        RoundTrip{"Provider=SQLite;Integrated Security=SSPI;User ID=op;", "Provider=SQLite;Integrated Security=SSPI;"},
        // Lower-case sspi is not integrated security.
        RoundTrip{"Provider=SQLite;Integrated Security=sspi;User ID=op;", "Provider=SQLite;User ID=op;"},
        // No provider of the list: nothing can be built.
        RoundTrip{"Provider=Nonesuch;Data Source=x;", ""},
        // A blank before FILE NAME= makes it no file reference.
        RoundTrip{" FILE NAME=/nowhere.udl", ""}));

// One TLogin is parsed twice on purpose: the second call has to clear what the first one filled
// in, or values of the old connection would leak into the new one.
TEST(Login, ParsesAsTheDialogShowsIt)
{
    TLogin login;
    // The empty Data Source item must give an empty box and must not swallow the item after it.
    // Initial Catalog follows it directly and still has to read as "cat".
    login.ParseConnectionString(QStringLiteral("Provider=SQLite.1;Data Source=;Initial Catalog=cat;User ID=op;Password=pw;"));
    EXPECT_EQ(login.Boxes.provider, QStringLiteral("SQLite"));
    // The selected entry is the whole "name=description" line, while the provider box holds just
    // the part before the equals sign.
    EXPECT_EQ(login.SelectedProviderText(), QStringLiteral("SQLite=SQLite database file"));
    EXPECT_TRUE(login.Boxes.source.isEmpty());
    EXPECT_EQ(login.Catalog, QStringLiteral("cat"));
    EXPECT_EQ(login.Boxes.userName, QStringLiteral("op"));
    EXPECT_EQ(login.Password, QStringLiteral("pw"));
    EXPECT_FALSE(login.IntegratedSecurity);

    // A reference to a file that does not exist raises nothing. It leaves the resolved string and
    // the provider empty, and without a provider the built string is empty too.
    login.ParseConnectionString(QStringLiteral("FILE NAME=/no/such/file.udl"));
    EXPECT_TRUE(login.ResolvedString.isEmpty());
    EXPECT_TRUE(login.Boxes.provider.isEmpty());
    EXPECT_TRUE(login.GetConnectionString().isEmpty());
}

// Password, PWD and Jet OLEDB:Database Password all count as passwords. In PWD='x;y''z' the
// doubled quote stands for one quote inside the value, so the item ends at the last quote;
// stopping earlier would leave a piece of the password behind. In the last case "b.db" follows a
// semicolon but has no equals sign, and it has to survive as part of the path.
TEST(ConnectionItems, RemovesEveryPasswordWhole)
{
    const struct {
        const char *given;
        const char *kept;
    } cases[] = {
        {"Provider=SQLite;Password=\"a;b\";User ID=op;", "Provider=SQLite;User ID=op;"},
        {"Provider=MSDASQL;DSN=prod;PWD='x;y''z';UID=op", "Provider=MSDASQL;DSN=prod;UID=op;"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=q;Password=p;Data Source=a",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a;"},
        {"Provider=SQLite;Data Source=/a;b.db", "Provider=SQLite;Data Source=/a;b.db;"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RemovePasswordItems(QString::fromUtf8(c.given)).toStdString(), c.kept) << c.given;
}

// Texts that hold every delimiter, quote and keyword of a connection string.
const char *const kItemTexts[] = {
    "a;b=c \"d\" 'e' Port=1;Password=x",
    "\"Port=1;Data Source=nowhere\"",
    " 'User ID=vextron;Initial Catalog=postgres' ",
    "Provider=SQLite;x\"\"y''z",
    "abc Port=1",
    "=;=",
};

// Six texts in four boxes give 24 combinations. Each one changes a single box and leaves the
// others at plain values, so a text that breaks out of its own item is noticed in its neighbours.
TEST(Login, EveryBoxReadsBackAsTypedWhateverItHolds)
{
    for (const char *typed : kItemTexts) {
        // The pointer to member lets one loop body write to whichever box is being tried.
        for (QString TLoginBoxes::*box :
             {&TLoginBoxes::source, &TLoginBoxes::catalog, &TLoginBoxes::userName, &TLoginBoxes::password}) {
            TLogin login;
            login.ParseConnectionString(QStringLiteral(
                "Provider=PostgreSQL;Data Source=db;Initial Catalog=prod;User ID=op;Password=pw;Port=5433;"));
            login.Boxes.*box = QString::fromUtf8(typed);
            // A copy taken before the string is built, so the checks below compare with what was
            // typed even if building were to change the login.
            const TLoginBoxes boxes = login.Boxes;
            const QString built = login.GetConnectionString();
            SCOPED_TRACE(built.toStdString());
            // As the PostgreSQL login reads it.
            EXPECT_EQ(ReadProperty(built, QStringLiteral("DATA SOURCE=")), boxes.source);
            EXPECT_EQ(ReadProperty(built, QStringLiteral("INITIAL CATALOG=")), boxes.catalog);
            EXPECT_EQ(ReadProperty(built, QStringLiteral("USER ID=")), boxes.userName);
            EXPECT_EQ(ReadProperty(built, QStringLiteral("PASSWORD=")), boxes.password);
            // Port has no box, and several of the texts contain "Port=1". If such a text were
            // written without proper quoting, this lookup could find 1 instead of 5433.
            EXPECT_EQ(ReadProperty(built, QStringLiteral("PORT=")), QStringLiteral("5433"));
            EXPECT_EQ(ReadProperty(built, QStringLiteral("PROVIDER=")), QStringLiteral("PostgreSQL"));

            // Parsing the built string and building again must change nothing. Otherwise quotes
            // could pile up or vanish each time a connection is opened and saved.
            TLogin again;
            again.ParseConnectionString(built);
            EXPECT_EQ(again.GetConnectionString(), built);

            // Written back without the password, everything else as typed.
            const QString stored = RemovePasswordItems(built);
            TLogin loaded;
            loaded.ParseConnectionString(stored);
            EXPECT_EQ(loaded.Boxes.source, boxes.source);
            EXPECT_EQ(loaded.Boxes.catalog, boxes.catalog);
            EXPECT_EQ(loaded.Boxes.userName, boxes.userName);
            EXPECT_TRUE(loaded.Boxes.password.isEmpty());
            EXPECT_EQ(ReadProperty(stored, QStringLiteral("PORT=")), QStringLiteral("5433"));
            // Masking differs from removing: the password item stays in its place with **** as its
            // value, and the other items keep theirs.
            const QString masked = MaskPasswordItems(built);
            EXPECT_EQ(ReadProperty(masked, QStringLiteral("PASSWORD=")), QStringLiteral("****"));
            EXPECT_EQ(ReadProperty(masked, QStringLiteral("USER ID=")), boxes.userName);
        }
    }
}

// The password given here holds a semicolon inside quotes, so leaving it out also shows that the
// whole quoted item goes and not just the part up to "se".
TEST(Login, DataLinkFilesHoldNoPasswordAndReadBack)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("prod.udl"));
    // The file exists beforehand, so the save has to replace its contents; text left over from
    // before would break the comparison below.
    vextest::writeFile(path, "old contents");
    TLogin login;
    login.ParseConnectionString(QStringLiteral(
        "Provider=PostgreSQL;Data Source=db.local;Port=5433;Initial Catalog=prod;User ID=op;Password=\"se;cret\";"));
    QString error;
    ASSERT_TRUE(login.SaveToUDL(path, error)) << error.toStdString();

    const QByteArray bytes = vextest::readAll(path);
    // FF FE is the byte order mark of little-endian UTF-16, the encoding in which the file is
    // written.
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    // No file with the added .tmp ending may remain beside the target after a successful save.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));
    // Port moves behind the items that have boxes, the password is gone, and Persist Security
    // Info=True is added although the given string has no such item.
    const QString expected = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                                            "Provider=PostgreSQL;Data Source=db.local;Initial Catalog=prod;User ID=op;"
                                            "Port=5433;Persist Security Info=True;\r\n");
    // The text is decoded by an outside tool, so an encoding mistake shared by the program's own
    // writer and reader cannot hide. If the tool gives no result, this one comparison is passed
    // over and the test goes on.
    if (const auto text = vextest::runTool(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-16LE"),
                                                                     QStringLiteral("-t"), QStringLiteral("UTF-8"), path})) {
        // With UTF-16LE named outright, iconv passes the byte order mark through as the character
        // U+FEFF, which has to go before the texts can match.
        EXPECT_EQ(QString::fromUtf8(*text).remove(QChar(0xFEFF)).toStdString(), expected.toStdString());
    }
    EXPECT_FALSE(bytes.contains("se"));

    TLogin loaded;
    ASSERT_TRUE(loaded.LoadFromUDL(path, error));
    EXPECT_EQ(loaded.Boxes.provider, QStringLiteral("PostgreSQL"));
    EXPECT_EQ(loaded.Boxes.source, QStringLiteral("db.local"));
    EXPECT_TRUE(loaded.Boxes.password.isEmpty());
    EXPECT_TRUE(loaded.OtherItems.contains(QStringLiteral("Port=5433;")));

    // The other way into the same file: a FILE NAME= string makes the parser read the link and
    // fill the boxes from it.
    TLogin referenced;
    referenced.ParseConnectionString(QStringLiteral("FILE NAME=") + path);
    EXPECT_EQ(referenced.Boxes.catalog, QStringLiteral("prod"));

    // The folder "missing" is never created, so the save must return false and fill in the error
    // text instead of raising.
    EXPECT_FALSE(loaded.SaveToUDL(folder.filePath(QStringLiteral("missing/x.udl")), error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot be written")));
}

TEST(Login, ReadsADataLinkFileThatIconvMade)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("link.txt"));
    // The UTF-8 mark at the start becomes FF FE in the converted file; iconv adds no mark of its
    // own for UTF-16LE. The string also ends in a line break without a semicolon, so the reader
    // must keep the break out of the user name.
    vextest::writeFile(source, "\xEF\xBB\xBF[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                               "Provider=SQLite;Data Source=/data/prod.db;User ID=op\r\n");
    const auto bytes = vextest::runTool(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                                                   QStringLiteral("-t"), QStringLiteral("UTF-16LE"), source});
    if (!bytes)
        GTEST_SKIP() << "iconv is not installed";
    ASSERT_TRUE(bytes->startsWith("\xFF\xFE"));
    const QString path = folder.filePath(QStringLiteral("link.udl"));
    vextest::writeFile(path, *bytes);
    TLogin login;
    QString error;
    ASSERT_TRUE(login.LoadFromUDL(path, error));
    EXPECT_EQ(login.Boxes.provider, QStringLiteral("SQLite"));
    EXPECT_EQ(login.Boxes.source, QStringLiteral("/data/prod.db"));
    EXPECT_EQ(login.Boxes.userName, QStringLiteral("op"));
}

} // namespace
