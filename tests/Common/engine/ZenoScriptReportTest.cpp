// What a cycle leaves for the operator, through the engine against the
// simulated programmer: the cycle report (its name and folder, the report
// options at the end of a cycle, on the lid-switch wait and on the failure
// path, a report that cannot be written), the label print, and the checks
// scripts run on the record: stored values, uniqueness, manual test results
// and the calibration summary.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "Common/database/TestResultsTable.h"
#include "platform/Clock.h"
#include "platform/Notifier.h"
#include "platform/ProgramFolders.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>


namespace {

// Each test starts with a cycle record, a script called Board and no report folder, then calls the
// engine directly or through script lines and looks at the files and messages that result. Report
// names are made from script, date and record id, so the tests work out the expected path
// themselves. Labels go to a port name that the settings map to a plain file. Several tests put a
// file where the report folder belongs to make writing fail. The later tests call the checks on
// stored values, duplicates, manual tests and calibration, which read or write rows tied to the
// record id.
class ReportTest : public enginetest::EngineRecordOnSim {
protected:
    void SetUp() override
    {
        EngineRecordOnSim::SetUp();
        if (!useDatabase())
            GTEST_SKIP() << database.file.skipReason().toStdString();
        // Both calls are needed: a test may leave a folder at this path or, after blocking it, a
        // plain file, and each call removes just one of the two.
        QDir(reportFolder()).removeRecursively();
        QFile::remove(reportFolder());
        kelvo.SetScriptName(QStringLiteral("Board.vsf"));
        database.set(id, QStringLiteral("Script_Name"), QStringLiteral("Board"));
        sim.setStatus(0, 0, 0, 1, 0);
        ASSERT_TRUE(engine.GetSystemStatus(0, 1, false, false));
    }
    // The settings outlive a single test, so a port mapping left behind would reach the next one.
    void TearDown() override
    {
        tools().EraseSection(QStringLiteral("Printers"));
        tools().EraseSection(QStringLiteral("Global Options"));
    }

    static platform::TRegIniFile tools() { return platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools")); }
    static QString reportFolder() { return scriptFolder() + QStringLiteral("/reports"); }
    // The path the engine is expected to choose: record 7 on 5 March 2024 gives
    // "Board_030524_7.TXT".
    QString reportFile(int record) const
    {
        return reportFolder() + QStringLiteral("/Board_") + QDate::currentDate().toString(QStringLiteral("MMddyy")) + u'_'
               + QString::number(record) + QStringLiteral(".TXT");
    }
    // Columns and values are pasted in as SQL text, so strings must bring their own quotes; the
    // record id is bound.
    void sigma(const QString &columns, const QString &values)
    {
        database.dm.ado.Execute(QStringLiteral("INSERT INTO Sigma (id, %1) VALUES (?, %2)").arg(columns, values), {id});
    }
    // A label template in the script folder; the port mapped to a file.
    QString labelPort(const QByteArray &templateText)
    {
        vextest::writeFile(scriptFolder() + QStringLiteral("/label.zpl"), templateText);
        const QString port = vextest::sandboxRoot() + QStringLiteral("/printer.prn");
        // Removes an earlier print, so that an old label cannot pass for a new one.
        QFile::remove(port);
        EXPECT_TRUE(tools().WriteString(QStringLiteral("Printers"), QStringLiteral("LPT1"), port));
        return port;
    }

    platform::TestNotifier notifier;
    // Must be declared after the notifier it refers to: members are built in this order and
    // destroyed in reverse, so the scope ends while the notifier still exists.
    platform::ScopedNotifier notifierScope{notifier};
};

} // namespace

TEST_F(ReportTest, ReportTakesItsNameFromTheScriptDateAndRecord)
{
    QString fileName;
    ASSERT_TRUE(engine.GenerateReport(0, id, fileName, message)) << message.toStdString();
    EXPECT_EQ(fileName, reportFile(id));
    EXPECT_EQ(engine.ReportLocation, reportFolder());
    EXPECT_TRUE(message.isEmpty());
    const QByteArray report = vextest::readAll(fileName);
    EXPECT_TRUE(report.startsWith("Vexdesk: Programming Script - Single Iteration Diagnostic Report.\r\nVextron\r\n"));
    EXPECT_TRUE(report.contains(QStringLiteral("Database Record ID:\t\t****%1****\r\n").arg(id).toLatin1()));
    EXPECT_TRUE(report.contains("Zeno Name/Channel:\t\tStation 1\r\n"));

    // -1 asks for this machine's latest record; a machine without one gets record 0.
    const int latest = database.create();
    database.set(latest, QStringLiteral("Script_Name"), QStringLiteral("Board"));
    ASSERT_TRUE(engine.GenerateReport(0, -1, fileName, message));
    EXPECT_EQ(fileName, reportFile(latest));
    kelvo.SetMachineName(QStringLiteral("Nobody@line"));
    ASSERT_TRUE(engine.GenerateReport(0, -1, fileName, message));
    EXPECT_EQ(fileName, reportFile(0));
}

TEST_F(ReportTest, AReportThatCannotBeWrittenFailsAndKeepsWhatWasThere)
{
    QString fileName;
    ASSERT_TRUE(engine.GenerateReport(0, id, fileName, message));
    const QByteArray first = vextest::readAll(fileName);
    // A changed status makes the next report differ from the first, so finding the old bytes
    // afterwards proves that the file was not rewritten.
    database.set(id, QStringLiteral("Status"), QStringLiteral("CHANGED"));
    {
        // Half the size of the first report lets the write begin and then fail partway. The limit
        // ends with the block, before the test writes again.
        const vextest::FileSizeLimit limit(rlim_t(first.size() / 2));
        EXPECT_FALSE(engine.LogInfoToText(0, id, fileName, message));
    }
    EXPECT_EQ(message, QStringLiteral("Failed to create report file in location ") + fileName);
    EXPECT_EQ(vextest::readAll(fileName), first);

    // A folder standing at the report's name stays as it was.
    QFile::remove(fileName);
    // The folder inside makes the obstacle a directory that is not empty, and it must still be
    // there after the attempt.
    QDir().mkpath(fileName + QStringLiteral("/inside"));
    EXPECT_FALSE(engine.GenerateReport(0, id, fileName, message));
    EXPECT_EQ(message, QStringLiteral("Failed to create report file in location ") + fileName);
    EXPECT_TRUE(QFileInfo(fileName + QStringLiteral("/inside")).isDir());

    // No report folder to be had.
    QDir(reportFolder()).removeRecursively();
    vextest::writeFile(reportFolder(), "a file, not a folder");
    // The engine remembers the folder it found before. Cleared, it has to look again and finds
    // none, which is why the path in the message starts at "/Board_".
    engine.ReportLocation.clear();
    EXPECT_FALSE(engine.GenerateReport(0, id, fileName, message));
    EXPECT_EQ(message, QStringLiteral("Failed to create report file in location /Board_")
                           + QDate::currentDate().toString(QStringLiteral("MMddyy")) + u'_' + QString::number(id)
                           + QStringLiteral(".TXT"));
}

TEST_F(ReportTest, TheCycleEndWritesTheReportUnderEitherOption)
{
    // With both options off the call succeeds and writes nothing.
    EXPECT_TRUE(engine.GenerateReportAtEnd(0, message));
    EXPECT_FALSE(QFile::exists(reportFile(id))) << "both options are off";

    engine.GenerateReportOnFail = true;
    EXPECT_TRUE(run(QStringLiteral("GOWAITDISCONNECT")));
    EXPECT_TRUE(QFile::exists(reportFile(id)));
    EXPECT_EQ(requestsOf(GO_WAIT_DISCONNECT), 1);

    // A report that fails ends the line before the programmer is told.
    QDir(reportFolder()).removeRecursively();
    vextest::writeFile(reportFolder(), "blocked");
    engine.ReportLocation.clear();
    EXPECT_FALSE(run(QStringLiteral("GOWAITDISCONNECT")));
    EXPECT_TRUE(message.startsWith(QLatin1String("Failed to create report file in location ")));
    // The count is still 1 from the earlier line, so the report is tried first and its failure
    // keeps the request from being sent.
    EXPECT_EQ(requestsOf(GO_WAIT_DISCONNECT), 1);
    EXPECT_FALSE(engine.GenerateReportAtEnd(0, message));

    // A failed cycle has written its report already.
    kelvo.FailDisconnected = true;
    EXPECT_TRUE(engine.GenerateReportAtEnd(0, message));
}

TEST_F(ReportTest, AHandConnectedPassAndTheLidWaitWriteTheReportOnPass)
{
    engine.GenerateReportOnPass = true;
    kelvo.SetManualConnect(true);
    EXPECT_TRUE(run(QStringLiteral("FORCEGOWAITDISCONNECT")));
    EXPECT_EQ(kelvo.GetOverrideError(), oeWaitDisconnect);
    // The result of the removal doubles as the check that the report was written, and it clears
    // the way for the lid wait to write its own.
    EXPECT_TRUE(QFile::remove(reportFile(id)));
    kelvo.SetManualConnect(false);

    kelvo.ConnectionType = int(TConnectionType::JIGSWITCH);
    // With no debounce time the switch counts at once, and a single run of the line is enough.
    platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools"))
        .WriteInteger(QStringLiteral("Global Connection"), QStringLiteral("Jig Debounce"), 0);
    sim.setJigSwitch(0, true);
    load({QStringLiteral(";VSFHeader"), QStringLiteral("WAIT STATE=WAITDISCONNECTION")});
    engine.SetChannelLineIndex(0, 1);
    EXPECT_TRUE(run(QStringLiteral("WAIT STATE=WAITDISCONNECTION")));
    EXPECT_TRUE(stay);
    EXPECT_TRUE(QFile::exists(reportFile(id)));

    QDir(reportFolder()).removeRecursively();
    vextest::writeFile(reportFolder(), "blocked");
    engine.ReportLocation.clear();
    // With the folder blocked the same wait fails outright instead of asking to stay.
    EXPECT_FALSE(run(QStringLiteral("WAIT STATE=WAITDISCONNECTION")));
    EXPECT_TRUE(message.startsWith(QLatin1String("Failed to create report file in location ")));
}

TEST_F(ReportTest, AFailingCycleWritesItsReportAndPrintsItsLabel)
{
    const QString port = labelPort("^XA\r\n^FD%SERIAL%\r\n^XZ\r\n");
    // Space, comma and quotes in the value show that it reaches the label unchanged.
    database.set(id, QStringLiteral("Barcode"), QStringLiteral("SN 7, \"B\""));
    engine.GenerateReportOnFail = true;
    // The parts between the "#" signs are the template and the source of the serial; the blanks
    // around them do not count.
    kelvo.OnErrorPrintOptions = QStringLiteral("ONERRORPRINTOPTIONS # label.zpl # @ProgStatus.Barcode");
    kelvo.SetCurrentErrorMessage(QStringLiteral("Flash verify failed"));
    // This one call both writes the report, with the error taken from the panel, and prints the
    // label.
    EXPECT_TRUE(engine.FailDisconnect(0, false));

    const QByteArray report = vextest::readAll(reportFile(id));
    EXPECT_TRUE(report.contains("Script Status:\t\t\tFAIL\r\n"));
    EXPECT_TRUE(report.contains("Error Message:\t\t\tFlash verify failed"));
    EXPECT_EQ(vextest::readAll(port), "^XA\r\n^FDSN 7, \"B\"\r\n^XZ\r\n");
}

TEST_F(ReportTest, LabelsFillTheirPlaceholdersLineByLine)
{
    // The template mixes line ends and has none after its last line, yet each printed line ends in
    // CR LF. Placeholders heed case, so "%serial%" stays as it is.
    const QString port = labelPort("SN=%SERIAL%\nB=%SERIAL2%\r\nlower %serial%\n\"quoted %SERIAL%\"");
    database.set(id, QStringLiteral("Barcode"), QStringLiteral("BC-1"));
    database.set(id, QStringLiteral("Barcode1"), QStringLiteral("BC 2"));
    const struct {
        const char *serial;
        const char *label;
    } cases[] = {
        {"ABC123", "SN=ABC123\r\nB=%SERIAL2%\r\nlower %serial%\r\n\"quoted ABC123\"\r\n"},
        {"A B,\"C\"", "SN=A B,\"C\"\r\nB=%SERIAL2%\r\nlower %serial%\r\n\"quoted A B,\"C\"\"\r\n"},
        {"@ProgStatus.Barcode@ProgStatus.Barcode1", "SN=BC-1\r\nB=BC 2\r\nlower %serial%\r\n\"quoted BC-1\"\r\n"},
        {"@@Barcode1", "SN=%SERIAL%\r\nB=BC 2\r\nlower %serial%\r\n\"quoted %SERIAL%\"\r\n"},
        {"@", "SN=%SERIAL%\r\nB=%SERIAL2%\r\nlower %serial%\r\n\"quoted %SERIAL%\"\r\n"},
        {"", "SN=%SERIAL%\r\nB=%SERIAL2%\r\nlower %serial%\r\n\"quoted %SERIAL%\"\r\n"},
    };
    // Plain text fills %SERIAL% alone. Text starting with "@" is a list of fields: the first fills
    // %SERIAL%, the second %SERIAL2%. An empty entry leaves its placeholder standing, so
    // "@@Barcode1" fills just the second, from ProgStatus although no table is named.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.serial);
        message = QStringLiteral("untouched");
        // The template was saved as "label.zpl", so it must be found whatever the case of the
        // name.
        ASSERT_TRUE(engine.ZebraPrint(0, engine.GetParallelPrinterPort(), QStringLiteral("LABEL.ZPL"),
                                      QString::fromUtf8(c.serial), message));
        EXPECT_EQ(message, QStringLiteral("untouched"));
        EXPECT_EQ(vextest::readAll(port), QByteArray(c.label));
        // A copy of the finished label stays in the user data folder and must equal what went to
        // the port.
        EXPECT_EQ(vextest::readAll(platform::userDataFolder() + QStringLiteral("/zebra.txt")), QByteArray(c.label));
        EXPECT_NE(QDir(QDir::currentPath()).canonicalPath(), QDir(engine.ScriptPath).canonicalPath())
            << "the template is found without moving the process";
    }

    EXPECT_FALSE(engine.ZebraPrint(0, QStringLiteral("LPT1"), QStringLiteral("none.zpl"), {}, message));
    EXPECT_EQ(message, QStringLiteral("Failed to find printing template file ") + scriptFolder()
                           + QStringLiteral("/none.zpl"));
    EXPECT_FALSE(engine.ZebraPrint(0, QStringLiteral("LPT1"), {}, {}, message));
    EXPECT_EQ(message, QStringLiteral("Failed to find printing template file "));
    // A NULL field stops the print with an error, unlike an empty entry in the list, which leaves
    // its placeholder in place.
    EXPECT_FALSE(engine.ZebraPrint(0, QStringLiteral("LPT1"), QStringLiteral("label.zpl"),
                                   QStringLiteral("@ProgStatus.Barcode2"), message));
    EXPECT_EQ(message, QStringLiteral("Value retrieved from database field ProgStatus.Barcode2 is NULL (no value)!"));
    // LPT7 is not mapped to a file, so the copy to the port fails.
    EXPECT_FALSE(engine.ZebraPrint(0, QStringLiteral("LPT7"), QStringLiteral("label.zpl"), {}, message));
    EXPECT_EQ(message, QStringLiteral("Error printing label, failed to copy file to LPT7"));

    // An explicit setting replaces LPT1, the port the earlier prints went to by default.
    tools().WriteString(QStringLiteral("Global Options"), QStringLiteral("Parallel Port"), QStringLiteral("LPT2"));
    EXPECT_EQ(engine.GetParallelPrinterPort(), QStringLiteral("LPT2"));
}

TEST_F(ReportTest, StoredValuesAreCheckedOnTheChannelsRecord)
{
    database.set(id, QStringLiteral("Barcode"), QStringLiteral("OK-1"));
    // Starts as true, so the call has to clear the flag itself.
    bool databaseError = true;
    EXPECT_TRUE(engine.VerifyReadData(0, QStringLiteral("ProgStatus.Barcode=OK-1"), QStringLiteral("Code"),
                                      databaseError, message));
    EXPECT_FALSE(databaseError);
    EXPECT_FALSE(engine.VerifyReadData(0, QStringLiteral("ProgStatus.Barcode=OK-2"), QStringLiteral("Code"),
                                       databaseError, message));
    EXPECT_EQ(message, QStringLiteral("Verify Error - read Code = OK-1 expected = OK-2"));

    kelvo.SetId(-1);
    EXPECT_FALSE(engine.VerifyReadData(0, QStringLiteral("ProgStatus.Barcode=OK-1"), QStringLiteral("Code"),
                                       databaseError, message));
    // A missing record fails the check but is not reported as a database error.
    EXPECT_FALSE(databaseError);
    EXPECT_EQ(message, QStringLiteral("No record found."));
}

TEST_F(ReportTest, ADuplicateOfAnotherCycleFailsTheCheckWithWhereItWasUsed)
{
    // Both records hold SN-9. The message must name the other one as the earlier use, not the
    // channel's own record.
    const int earlier = database.create();
    database.set(earlier, QStringLiteral("Barcode"), QStringLiteral("SN-9"));
    database.set(earlier, QStringLiteral("Update_date"), QStringLiteral("2024-03-15 10:20:30.000"));
    database.set(id, QStringLiteral("Barcode"), QStringLiteral("SN-9"));
    // With no serial given, the value is taken from the named field of the channel's record.
    EXPECT_FALSE(engine.CheckSerialNumber(0, {}, QStringLiteral("ProgStatus.Barcode"), message));
    EXPECT_EQ(message, QStringLiteral("Duplicate Serial Number detected in field 'BARCODE'\n\nCurrent value for this DUT "
                                      "(ID: %1):\tSN-9\nLast Used:  2024-03-15 10:20:30.000, Database ID: %2")
                           .arg(id)
                           .arg(earlier));
    EXPECT_EQ(kelvo.GetCurrentStatusCaption(),
              QStringLiteral("Checking Database for unique value for ProgStatus.Barcode"));
    // A serial that is given takes precedence over the stored one: SN-10 occurs nowhere and
    // passes, although the record still holds SN-9.
    EXPECT_TRUE(engine.CheckSerialNumber(0, QStringLiteral("SN-10"), QStringLiteral("ProgStatus.Barcode"), message));
    EXPECT_FALSE(engine.CheckSerialNumber(0, {}, QStringLiteral("ProgStatus.Barcode1"), message));
    EXPECT_EQ(message, QStringLiteral("Value retrieved from database field ProgStatus.Barcode1 is NULL (no value)!"));

    kelvo.SetId(-1);
    EXPECT_FALSE(engine.CheckSerialNumber(0, QStringLiteral("SN-9"), QStringLiteral("ProgStatus.Barcode"), message));
    EXPECT_FALSE(message.isEmpty());
}

// A second answer for "Look" replaces the first in the same row and keeps test number 1, so the
// FAIL no longer counts. "Radio" gets number 2, and its ABORT falls under none of the three
// totals.
TEST_F(ReportTest, ManualTestsKeepTheirLastAnswerAndCountInTheSummary)
{
    ASSERT_TRUE(engine.TransferTestResults(0, QStringLiteral("Look"), QStringLiteral("FAIL"), QStringLiteral("scratch"),
                                           QStringLiteral("Case"), QStringLiteral("bad")));
    ASSERT_TRUE(engine.TransferTestResults(0, QStringLiteral("Look"), QStringLiteral("PASS"), QStringLiteral("ok now"),
                                           QStringLiteral("Case"), QStringLiteral("good")));
    ASSERT_TRUE(engine.StartTestResults(0, QStringLiteral("Radio"), 1, QStringLiteral("ABORT")));
    const QList<TTestResultRow> rows = TTestResultsTable(database.dm.ado).Rows(id);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].testNumber, QStringLiteral("1"));
    EXPECT_EQ(rows[0].result, QStringLiteral("PASS"));
    EXPECT_EQ(rows[0].comments, QStringLiteral("ok now"));
    EXPECT_EQ(rows[0].valueEntered, QStringLiteral("good"));
    EXPECT_EQ(rows[1].testNumber, QStringLiteral("2"));
    EXPECT_EQ(engine.GetTestResultsSummary(id), QStringLiteral("Test Summary:  Passed:1, Failed:0, Skipped:0\n"));

    // Results are tied to a record, so without one the transfer must fail.
    kelvo.SetId(-1);
    EXPECT_FALSE(engine.TransferTestResults(0, QStringLiteral("Look"), QStringLiteral("PASS"), {}, {}, {}));
}

TEST_F(ReportTest, CalibrationSummaryShowsWhatTheSigmaRowHolds)
{
    EXPECT_EQ(engine.GetSigmaDiagnosticString(id), QString()) << "no Sigma row";
    // Values are shown in hexadecimal with at least two digits: 5 becomes 0x05, 26 becomes 0x1A,
    // and 300 takes three digits as 0x12C.
    sigma(QStringLiteral("TX_CALIBRATION2_STATUS, NVR2_TXCAL1, NVR2_TXCAL2, XTAL_CALIBRATION2_STATUS, NVR2_CCAL"),
          QStringLiteral("'PASS', 5, 300, 'FAIL', 26"));
    EXPECT_EQ(engine.GetSigmaDiagnosticString(id),
              QStringLiteral("Final TXCAL calibration result: PASS, values -TXCAL1: 0x05, TXCAL2: 0x12C\n"
                             "Final CCAL calibration result: FAIL, values - CCAL: 0x1A"));
    database.dm.ado.Execute(QStringLiteral("DELETE FROM Sigma"));
    // With no TXCAL result in the row its line is left out, but the line break between the two
    // parts stays, so the text starts with it.
    sigma(QStringLiteral("XTAL_CALIBRATION2_STATUS, NVR2_CCAL"), QStringLiteral("'PASS', 7"));
    EXPECT_EQ(engine.GetSigmaDiagnosticString(id), QStringLiteral("\nFinal CCAL calibration result: PASS, values - CCAL: 0x07"));
}
