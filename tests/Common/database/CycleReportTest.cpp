// The cycle text report on both databases, against golden files byte for
// byte (schema versions 12, 13 and 14): a record with its diagnostics, its
// Z-Wave NVR areas, the programmer's projects and its test results; the
// files decode with iconv as Windows-1252. The database lines hold paths and
// ports of the test's own database and are checked on their own.
#include "Common/database/CycleReport.h"

#include "Common/database/DBTable.h"
#include "Common/database/DataModule.h"
#include "Common/database/TestResultsTable.h"
#include "Common/files/AnsiTextFile.h"
#include "support/ExternalTools.h"
#include "support/ProductionTestDatabase.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

using vextest::DatabaseEngine;
using vextest::ProductionTestDatabase;

namespace {

class CycleReportTest : public ::testing::TestWithParam<DatabaseEngine> {
protected:
    // A skip raised here ends the test before its body runs, so the tests of this fixture do not
    // ask again whether the database is there.
    void SetUp() override
    {
        SKIP_WITHOUT_DATABASE(database);
        dm.ado.SetConnectionString(database.connectionString());
        // The golden comparison is byte for byte, so the channel and header handed to the report
        // must hold the same values on every run.
        channel.baseProject = QStringLiteral("Board Base");
        channel.machineName = QStringLiteral("Station 1");
        channel.sqlMachineName = QStringLiteral("Station 1");
        channel.programmerDescription = QStringLiteral("Zeno 3");
        channel.serialNo = 1234;
        channel.firmwareVersion = QStringLiteral("V4.02");
        header.applicationTitle = QStringLiteral("Vextools");
        header.applicationVersion = QStringLiteral("Version 4.0 (Build 3913)");
        // A fixed creation time, not the clock, keeps the text equal from run to run.
        header.created = QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5));
    }

    // Text without an offset is read as local time. Text that does not parse gives an invalid
    // QDateTime and no failure here, so a mistyped time shows up later, in the report.
    QVariant at(const char *isoTime) { return QDateTime::fromString(QLatin1String(isoTime), Qt::ISODate); }

    // One cycle with everything the report lists.
    int fullRecord()
    {
        TADOConnection &ado = dm.ado;
        // RETURNING hands the new key back as a result row of the insert itself, which works the
        // same way on both engines. '(null)' in AutoProgram2 is a six-character text, not an SQL
        // NULL, and Barcode holds a comma and quotes. The two bound values are Error_Message,
        // whose é and ° lie outside ASCII, and Update_date.
        QSqlQuery insert = ado.Execute(
            QStringLiteral("INSERT INTO ProgStatus (ZENO, Status, System_Status, System_Error, Error_Message, "
                           "System_Message, Current_Line, Update_date, Script_Name, Batch_id, Barcode, Barcode1, "
                           "AutoProgram1, AutoProgram2, Flash_CRC, EEPROM_CRC) "
                           "VALUES ('Station 1', 'PASS', 1, 0, ?, 'Programmed', 'GOWAITDISCONNECT', ?, 'Board', "
                           "'B-7', 'SN 1, \"A\"', 'MAC-1', 'FLASH_A', '(null)', '0x1234', '0xBEEF') RETURNING Id"),
            {QStringLiteral("Temp\u00e9rature 25\u00b0C"), at("2024-03-15T10:20:30")});
        insert.next();
        const int id = insert.value(0).toInt();
        // Releases the statement once its single row is read, so that no open result stays on the
        // connection during the inserts that follow.
        insert.finish();
        // The row takes the id of the ProgStatus record, which ties the two together. Script_Time
        // is a duration kept as a date: 1899-12-30 is day zero of Delphi's TDateTime, leaving
        // 00:01:05, that is 65 seconds.
        ado.Execute(QStringLiteral("INSERT INTO ProgInfo (Id, Script_Time, Diagnostic_info, V_Target_Sense_On, "
                                   "V_Target_Sense_Off, Target_Voltage, Target_Current, Signature, Read_Diagnostics, "
                                   "Auto_Prog_Retry_1, Auto_Flash_Retry_1, Auto_Eeprom_Retry_1, Supply_Current_1, "
                                   "Total_Time_1, Flash_Time_1, W_Flash_Time_1, Eeprom_Time_1, W_Eeprom_Time_1, "
                                   "Pre_Current_1) VALUES (?, ?, 'All rails OK', '    3.30', '    0.10', '    3.31', "
                                   "'   12.50', '0x1E9502,4BA00477', 'AA 55', 0, 1, 0, 15, 900, 700, 710, 200, 210, '2.5')"),
                    {id, at("1899-12-30T00:01:05")});
        // The two NVR areas share many values but differ in NVMS, CCAL (5 and 7), TXCAL2 (25 and
        // 26) and HVER, so a report that mixed them up would not match. Only the second has a
        // UUID, which shifts its value list by one. One summary has a line break inside and the
        // other ends with one; XTAL_CALIBRATION2 is the one calibration with FAIL.
        ado.Execute(
            QStringLiteral(
                "INSERT INTO Sigma (id, NVR1_Summary, NVR1_REV, NVR1_PINS, NVR1_NVMT, NVR1_NVMS, NVR1_NVMP, NVR1_NVMCS, "
                "NVR1_VID, NVR1_PID, NVR1_SAWC, NVR1_SAWB, NVR1_CCAL, NVR1_TXCAL1, NVR1_TXCAL2, NVR1_HVER, NVR1_CRC16, "
                "NVR1_CRC16_STATUS, NVR2_Summary, NVR2_REV, NVR2_PINS, NVR2_NVMT, NVR2_NVMS, NVR2_NVMP, NVR2_NVMCS, "
                "NVR2_VID, NVR2_PID, NVR2_SAWC, NVR2_SAWB, NVR2_CCAL, NVR2_TXCAL1, NVR2_TXCAL2, NVR2_UUID, NVR2_HVER, "
                "NVR2_CRC16, NVR2_CRC16_STATUS, TX_CALIBRATION1, TX_CALIBRATION1_STATUS, XTAL_CALIBRATION1, "
                "XTAL_CALIBRATION1_STATUS, TX_CALIBRATION2, TX_CALIBRATION2_STATUS, XTAL_CALIBRATION2, "
                "XTAL_CALIBRATION2_STATUS, CALCULATED_TXCAL1, CALCULATED_CCAL, FLASH1_CRC32, FLASH2_CRC32) VALUES "
                "(?, ?, '1', '0', '3', '0x3412', '13330', '2', '0x0000', '0x0100', '0', '1', 5, 24, 25, '1', '0x2211', "
                "'OK', ?, '1', '0', '', '0x7856', '13330', '2', '0x0000', '0x0100', '0', '1', 7, 24, 26, 'ABCDEF', "
                "'2', '0x2211', 'OK', '16', 'PASS', '32', 'PASS', '17', 'PASS', '33', 'FAIL', '18', '6', '0x1A2B', "
                "'0xDEADBEEF')"),
            {id, QStringLiteral("Line one\r\nLine two"), QStringLiteral("After\r\n")});
        for (const char *project : {"FLASH_A", "EEPROM_B"})
            ado.Execute(QStringLiteral("INSERT INTO projects (ZENO, Project_Name) VALUES ('Station 1', ?)"),
                        {QLatin1String(project)});
        // A project of another machine: with it in the table, the golden files settle whether the
        // list is chosen by ZENO.
        ado.Execute(QStringLiteral("INSERT INTO projects (ZENO, Project_Name) VALUES ('Station 2', 'OTHER')"));
        TTestResultsTable results(ado);
        results.Start(id, QStringLiteral("Flash"), 0, QString());
        // In the report this becomes "2, FAIL, RSSI, -90, no signal" with tabs between: the fourth
        // argument is printed last.
        results.Record(id, QStringLiteral("Radio"), QStringLiteral("FAIL"), QStringLiteral("no signal"),
                       QStringLiteral("RSSI"), QStringLiteral("-90"));
        // The lower-case status is listed as row 3 but is not counted: the summary expected for
        // these three results is Passed:1, Failed:1, Skipped:0.
        results.Record(id, QStringLiteral("Visual"), QStringLiteral("pass"), QString(), QString(), QString());
        // Finishing the first test later keeps its place in the list.
        results.Start(id, QStringLiteral("Flash"), -1, QStringLiteral("PASS"));
        return id;
    }

    // Lowers the schema version by deleting the rows above it; the other tables and their columns
    // stay as they are. Deleted rows do not come back, so a test has to go downwards, 14, 13, 12.
    // Tdm keeps a version it has read, so each call goes with SetDatabaseVersion(-1).
    void setVersion(int version)
    {
        dm.ado.Execute(QStringLiteral("DELETE FROM Version WHERE VersionID > ?"), {version});
    }

    // The report as written to a file, less its database lines.
    QByteArray written(int id, const QString &mainTable = QStringLiteral("ProgStatus"))
    {
        // The same file name is used each time, so a later call replaces the earlier report, and a
        // test can open the latest one under this name.
        const QString path = folder.filePath(QStringLiteral("report.TXT"));
        QString error;
        EXPECT_TRUE(AnsiTextFile::Write(path, TCycleReport(dm, mainTable).Text(id, channel, header), error));
        bytes = vextest::readAll(path);
        // The pattern takes the line end along with the line, so no blank line is left where a
        // database line was cut.
        static const QRegularExpression databaseLine(QStringLiteral("Database (Type|Path|Alias):[^\r]*\r\n"));
        // Latin-1 maps each byte to the code point of the same number and back, so the expression
        // can run over Windows-1252 bytes without changing those it does not remove.
        return QString::fromLatin1(bytes).remove(databaseLine).toLatin1();
    }

    // Both engines are compared with the same file, so their reports must agree with each other
    // too.
    void expectGolden(const QByteArray &actual, const QString &name)
    {
        const QByteArray golden = vextest::readAll(vextest::fixturePath(QStringLiteral("reports/") + name));
        if (actual != golden) {
            // The differing report is kept under the golden file's name, ready to be compared with
            // it. The failure is not fatal, so the remaining schema versions are still checked.
            const QString keep = vextest::sandboxRoot() + QStringLiteral("/") + name;
            vextest::writeFile(keep, actual);
            ADD_FAILURE() << name.toStdString() << " differs; the report is in " << keep.toStdString();
        }
    }

    // Declared before dm, and so destroyed after it: the connection is gone before the database it
    // points to.
    ProductionTestDatabase database{GetParam()};
    Tdm dm;
    TReportChannel channel;
    TReportHeader header;
    QTemporaryDir folder;
    // The last report in full, with the database lines that written() cuts from its result.
    QByteArray bytes;
};

INSTANTIATE_TEST_SUITE_P(Engines, CycleReportTest,
                         ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL), vextest::engineName);

} // namespace

TEST_P(CycleReportTest, SchemaVersionsGiveTheirBlocks)
{
    const int id = fullRecord();
    ASSERT_EQ(id, 1) << "a new database numbers its first record 1";
    expectGolden(written(id), QStringLiteral("schema14.TXT"));
    // Every line ends CR LF, a summary's own CR LF included, and iconv reads it.
    EXPECT_FALSE(bytes.contains("\r\r")) ;
    // Each CR LF holds one LF, so equal counts mean that no LF stands alone.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    const std::optional<QByteArray> decoded =
        vextest::runTool(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("WINDOWS-1252"), QStringLiteral("-t"),
                                                   QStringLiteral("UTF-8"), folder.filePath(QStringLiteral("report.TXT"))});
    // Without iconv this check is passed over and the schema versions below are still compared.
    if (vextest::hasTool(QStringLiteral("iconv"))) {
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(QString::fromUtf8(*decoded).contains(QStringLiteral("Error Message:\t\t\tTemp\u00e9rature 25\u00b0C\r\n")));
    }

    // Makes dm read the Version table again; otherwise it would go on answering 14 from the first
    // report and the deleted rows would have no effect.
    dm.SetDatabaseVersion(-1);
    setVersion(13);
    expectGolden(written(id), QStringLiteral("schema13.TXT"));
    dm.SetDatabaseVersion(-1);
    setVersion(12);
    expectGolden(written(id), QStringLiteral("schema12.TXT"));
}

TEST_P(CycleReportTest, DatabaseLinesNameTheFileOrTheServerButNoPassword)
{
    // No record has been inserted, so this also shows that the database lines do not depend on
    // one.
    written(1);
    const QString text = QString::fromLatin1(bytes);
    if (GetParam() == DatabaseEngine::SQLite) {
        EXPECT_TRUE(text.contains(QStringLiteral("Database Type:\t\t\tSQLite\r\nDatabase Path:\t\t\t")
                                  + database.file() + QStringLiteral("\r\n")))
            << text.toStdString();
        return;
    }
    const QString password = ExtractProperty(database.connectionString(), QStringLiteral("PASSWORD="));
    // Every text contains the empty string, so without a password here the last check would fail
    // for the wrong reason.
    ASSERT_FALSE(password.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("Database Alias:\t\tProvider=PostgreSQL;"))) << text.toStdString();
    EXPECT_FALSE(text.contains(password));
}

TEST_P(CycleReportTest, AMissingRecordOrColumnEndsTheRecordPartButNotTheTestResults)
{
    // The database is still new at this point: there is no record 999 and no project, hence an
    // Update Date without a value and "None" under the 64 dashes.
    const QString none = QString::fromLatin1(written(999));
    EXPECT_TRUE(none.contains(QStringLiteral("Update Date:\t\t\t\r\n")));
    EXPECT_TRUE(none.contains(QStringLiteral("Auto Program 1:\r\n") + QString(64, u'-') + QStringLiteral("\r\nNone\r\n")));

    const int id = fullRecord();
    // A main table of another name that has Batch_id but no Barcode column, so reading the record
    // breaks off part of the way through.
    dm.ado.Execute(QStringLiteral("CREATE TABLE Line2 (Id INTEGER PRIMARY KEY, ZENO VARCHAR(30), Status VARCHAR(50), "
                                  "Script_Name VARCHAR(50), Batch_id VARCHAR(50), Update_date VARCHAR(30))"));
    // Reusing the id of the full record lets the report find the test results stored under it,
    // although the main table is a different one.
    dm.ado.Execute(QStringLiteral("INSERT INTO Line2 (Id, Status, Batch_id) VALUES (?, 'FAIL', 'B-9')"), {id});
    const QString cut = QString::fromLatin1(written(id, QStringLiteral("Line2")));
    EXPECT_TRUE(cut.contains(QStringLiteral("Batch Id:\t\t\tB-9\r\n")));
    EXPECT_FALSE(cut.contains(QStringLiteral("Barcode Value")));
    // ProgInfo does have a row for this id, so the times are absent because the record part ended
    // early, not for want of data.
    EXPECT_FALSE(cut.contains(QStringLiteral("Programming Times")));
    EXPECT_TRUE(cut.endsWith(QStringLiteral("Summary:  Passed:1, Failed:1, Skipped:0\r\n1\tPASS\t\t\t\r\n"
                                            "2\tFAIL\tRSSI\t-90\tno signal\r\n3\tpass\t\t\t\r\n")))
        << cut.toStdString();
}
