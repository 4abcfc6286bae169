// The diagnostics a programmer gives after a step, decoded into its channel
// and a readable text; the A/D measurements; and the ProgInfo row written
// from them, against a simulated programmer on a pseudo-terminal and a
// production database of the test's own.
#include "Common/engine/ZenoScript.h"

#include "Common/engine/ZenoScriptTestSupport.h"
#include "Common/engine/ProgrammerOnSim.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlQuery>

using programmertest::ProgrammerOnSim;

namespace {

// Feeds scripted reply bytes to the engine's diagnostics calls on channel 0 and compares the
// resulting fields, texts and database columns. The channel's micro type, subset, error status and
// alignments are set before the read, because the same bytes decode differently under each.
// Channel state carries over between the reads of one test, and several checks rest on a value
// left by the read before. The database part adds a times reply and a record, so one log call
// takes both replies into one row.
constexpr quint8 kReadDiagnostics = 48;
constexpr quint8 kTimeElapsed = 26;
constexpr quint8 kReadA2D = 52;

// A diagnostics reply of length bytes, zero but for the given ones.
QByteArray reply(int length, std::initializer_list<std::pair<int, int>> bytes = {})
{
    QByteArray data(length, '\0');
    // The cast keeps the low eight bits, so a caller may pass a whole 16-bit number as its low
    // byte: 0x0100 is stored as 0x00. Positions must be below length.
    for (const auto &[at, value] : bytes)
        data[at] = char(value);
    return data;
}

// Sets up error, message and reply ahead of each read, since the read decodes by the error and
// rewrites the message. The programmer type decides the voltage scale: raw 500 is 5.0 here.
class DiagnosticsTest : public ProgrammerOnSim {
protected:
    void SetUp() override
    {
        ProgrammerOnSim::SetUp();
        kelvo[0].ProgrammerType = ptOstrel5; // outside the Zeno3 family
    }

    // Runs GetDiagnosticsInfo with the programmer error, the channel's error
    // message (the error's own text unless given) and the reply.
    bool diagnose(int error, const QByteArray &data, const QString &errorMessage = {})
    {
        sim.setReply(0, kReadDiagnostics, data);
        kelvo[0].SetSystemErrorStatus(error);
        if (!errorMessage.isEmpty())
            kelvo[0].SetCurrentErrorMessage(errorMessage);
        return engine.GetDiagnosticsInfo(0);
    }
};

TEST_F(DiagnosticsTest, DecodesTheReplyIntoTheChannel)
{
    kelvo[0].MicroType = 5;
    // Wider values come high byte first. Bytes 11 and 12 are 0x03E8 = 1000, which times 0.533
    // gives the current 533; bytes 13 and 14 are 0x01F4 = 500, hundredths of a volt on this
    // programmer. Bytes 39 to 42 join to the clock value 0x007A1200.
    const QByteArray data = reply(51, {{8, 1}, {9, 2}, {10, 3}, {11, 0x03}, {12, 0xE8}, {13, 0x01}, {14, 0xF4},
                                       {16, 0x1E}, {17, 0x95}, {18, 0x0F}, {24, 0x00}, {25, 0xA1}, {28, 0xA4},
                                       {29, 0xFF}, {34, 0x01}, {35, 0x7F}, {39, 0x00}, {40, 0x7A}, {41, 0x12},
                                       {42, 0x00}, {47, 27}, {48, 8}, {49, 0x00}, {50, 0x80}});
    ASSERT_TRUE(diagnose(0, data));

    const TKelvo &k = kelvo[0];
    EXPECT_TRUE(k.DiagnosticBytes.startsWith(QLatin1String("51 diagnostic bytes returned\n[0x00][0x00]")));
    // The heading takes 29 characters with its line break and each byte six, as in [0x00]: 29 +
    // 306 = 335.
    EXPECT_EQ(k.DiagnosticBytes.size(), 29 + 51 * 6);
    EXPECT_EQ(std::make_tuple(k.FlashRetry, k.EepromRetry, k.ProgRetry), std::make_tuple(1, 2, 3));
    EXPECT_EQ(k.MicroType, 27);
    EXPECT_EQ(k.DeviceEepromAlign, 16); // serial EEPROMs count words
    // Bytes 49 and 50 give 0x0080 = 128, doubled to 256 just as the 8 in byte 48 became 16.
    EXPECT_EQ(k.DeviceFlashAlign, 256);
    EXPECT_EQ(k.Signature, 0x1E950F00000000);
    EXPECT_FLOAT_EQ(k.TargetVoltage, 5.0f);
    EXPECT_FLOAT_EQ(k.TargetCurrent, 533.0f);
    // Each page-lock group is a leading byte and four values: 24 with 25 to 28, 29 with 30 to 33,
    // 34 with 35 to 38. A leading 0xFF makes the group Not Valid, while 0x00 and 0x01 let the
    // values through.
    EXPECT_EQ(k.PageLockBytesPreErase, QStringLiteral("[0xA1][0x00][0x00][0xA4]"));
    EXPECT_EQ(k.PageLockBytesPostErase, QStringLiteral("Not Valid"));
    EXPECT_EQ(k.PageLockBytesPostLock, QStringLiteral("[0x7F][0x00][0x00][0x00]"));
    EXPECT_EQ(k.TargetClockBytes, 0x007A1200u);
    EXPECT_TRUE(k.DiagnosticInfo.isEmpty());
    const auto buffer = engine.ChannelReadBuffer(0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(buffer.data()), 51), data);
}

TEST_F(DiagnosticsTest, ShortOrMissingRepliesLeaveTheResetValues)
{
    // Leftovers of an earlier step: a failed read clears the measurements and the dump but leaves
    // DiagnosticInfo standing.
    kelvo[0].DiagnosticInfo = QStringLiteral("earlier");
    kelvo[0].TargetVoltage = 3.0f;
    kelvo[0].DiagnosticBytes = QStringLiteral("old");
    EXPECT_FALSE(diagnose(0, reply(1)));
    EXPECT_EQ(kelvo[0].TargetVoltage, -1.0f);
    EXPECT_TRUE(kelvo[0].DiagnosticBytes.isEmpty());
    EXPECT_EQ(kelvo[0].DiagnosticInfo, QStringLiteral("earlier"));

    sim.setSilentAfter(0, 0);
    EXPECT_FALSE(engine.GetDiagnosticsInfo(0));
    sim.setSilentAfter(0, -1);

    // Eleven bytes carry no supply, signature or page-lock values; a zero
    // micro type and flash page size keep the channel's.
    kelvo[0].MicroType = 9;
    kelvo[0].DeviceFlashAlign = 128;
    // The last byte is index 10, the program retry count, so the current at 11 and 12 is absent
    // and stays at -1.
    ASSERT_TRUE(diagnose(0, reply(11, {{10, 4}})));
    EXPECT_EQ(kelvo[0].ProgRetry, 4);
    EXPECT_EQ(kelvo[0].TargetCurrent, -1.0f);
    EXPECT_TRUE(kelvo[0].PageLockBytesPreErase.isEmpty());
    ASSERT_TRUE(diagnose(0, reply(51)));
    EXPECT_EQ(kelvo[0].MicroType, 9);
    EXPECT_EQ(kelvo[0].DeviceFlashAlign, 128);
}

TEST_F(DiagnosticsTest, ErrorLinesDescribeTheFailingLocation)
{
    struct Case {
        int error;
        int flashAlign;
        int eepromAlign;
        quint8 microType;
        // Sent as 16-bit numbers in bytes 0 to 5. Which one locates the fault depends on memory
        // and alignment: byte-wise flash uses a, word-wise flash and byte-wise EEPROM use b, and
        // paged memory takes the page from a and the byte from c.
        int a, b, c;
        const char *text;
    };
    // The address in brackets is page times page size plus byte: 3 x 264 + 5 = 797 = 0x031D, and
    // for EEPROM 2 x 32 + 3 = 67 = 0x0043. A word number is doubled, 256 to 0x0200. A flash
    // alignment of 4 gives no location line, and an EEPROM alignment of 0 is treated like 1.
    // Errors 0 and 52 have no text.
    const Case cases[] = {
        {46, 264, 1, 0, 3, 0, 5, "FLASH blank check fail (Error 46) at Page 3, byte 5 (0x031D).\nTarget Value read was 0xAB."},
        {46, 1, 1, 0, 7, 9, 0, "FLASH blank check fail (Error 46) at byte 7 (0x0007).\nTarget Value read was 0xAB."},
        {46, 4, 1, 0, 7, 9, 0, "Target Value read was 0xAB."},
        {47, 2, 1, 0, 1, 0x0100, 0,
         "FLASH Program fail (Error 47) at Word 256 (0x0200).\nTarget Value read was 0xAB, Project write data was 0xCD."},
        {56, 128, 1, 0, 2, 0, 1,
         "FLASH verify error (Error 56) at Page 2, byte 1 (0x0101).\nTarget Value read was 0xAB, Expected 0xCD."},
        {48, 1, 1, 0, 3, 5, 0, "Eeprom blank check fail (Error 48) at byte 5 (0x0005).\nTarget Value read was 0xAB."},
        {49, 1, 32, 0, 2, 5, 3,
         "Eeprom program fail (Error 49) at Page 2, byte 3 (0x0043).\nTarget Value read was 0xAB, Project write data was 0xCD."},
        {57, 1, 1, 25, 0, 6, 0, "NVR verify error (Error 57) at byte 6 (0x0006).\nTarget Value read was 0xAB, Expected 0xCD."},
        {49, 1, 0, 26, 0, 6, 0,
         "Erase Sector program fail (Error 49) at byte 6 (0x0006).\nTarget Value read was 0xAB, Project write data was 0xCD."},
        {0, 1, 1, 0, 1, 1, 1, ""},
        {52, 1, 1, 0, 1, 1, 1, ""},
    };
    for (const Case &c : cases) {
        kelvo[0].DeviceFlashAlign = c.flashAlign;
        kelvo[0].DeviceEepromAlign = c.eepromAlign;
        kelvo[0].MicroType = c.microType;
        ASSERT_TRUE(diagnose(c.error,
                             reply(11, {{0, c.a >> 8}, {1, c.a}, {2, c.b >> 8}, {3, c.b}, {4, c.c >> 8}, {5, c.c},
                                        {6, 0xAB}, {7, 0xCD}}),
                             QStringLiteral("Step failed%DIAGNOSTICS% (%DIAGNOSTICS%)")));
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(kelvo[0].DiagnosticInfo, text) << c.error << " " << c.text;
        // Both placeholders are replaced, each with a line break before the text; where the text
        // is empty, the line breaks still remain.
        EXPECT_EQ(kelvo[0].GetCurrentErrorMessage(),
                  QStringLiteral("Step failed\n%1 (\n%1)").arg(text)) << c.error;
    }
}

// A diagnostics read that fails leaves no placeholder for the user to see.
TEST_F(DiagnosticsTest, AFailedReadDropsThePlaceholders)
{
    EXPECT_FALSE(diagnose(52, QByteArray(),
                          QStringLiteral("Failed to write data to target FLASH memory.%DIAGNOSTICS%, %SIG_READ%")));
    // The comma and blank between the placeholders go with them, so the sentence ends at its full
    // stop.
    EXPECT_EQ(kelvo[0].GetCurrentErrorMessage(), QStringLiteral("Failed to write data to target FLASH memory."));
}

TEST_F(DiagnosticsTest, SignatureAreaFollowsTheDeviceFamily)
{
    // Distinct values show where each number begins. Micro type 18 has the signature in bytes 15
    // to 18 and the JTAG id in 19 to 22; type 9 has a three-byte signature from 15 and the id in
    // 18 to 21; type 5 takes seven bytes from 16.
    const QByteArray area = reply(24, {{15, 0x11}, {16, 0x22}, {17, 0x33}, {18, 0x44}, {19, 0x55}, {20, 0x66},
                                       {21, 0x77}, {22, 0x88}});
    struct Case {
        quint8 microType;
        int subSet;
        bool readSignature;
        bool readJtag;
        qint64 signature;
        quint32 jtag;
    };
    const Case cases[] = {
        {18, 4, true, true, 0x11223344, 0x55667788},  // STM32
        {18, 8, true, false, 0x11223344, 0},          // Energy Micro
        {9, 0, true, true, 0x112233, 0x44556677},     // other JTAG devices
        {9, 0, false, false, 0, 0},
        {5, -1, false, false, 0x22334455667788, 0},   // outside the JTAG family: always
    };
    for (const Case &c : cases) {
        kelvo[0].MicroType = c.microType;
        kelvo[0].SubSetAlgorithm = c.subSet;
        kelvo[0].ReadSignature = c.readSignature;
        kelvo[0].ReadJTAGID = c.readJtag;
        // Cleared for each row, otherwise a row that expects 0 could find the number decoded for
        // the row before.
        kelvo[0].Signature = 0;
        kelvo[0].JTAGReadID = 0;
        ASSERT_TRUE(diagnose(0, area));
        EXPECT_EQ(kelvo[0].Signature, c.signature) << int(c.microType);
        EXPECT_EQ(kelvo[0].JTAGReadID, c.jtag) << int(c.microType);
    }

    // An id that reads all ones is no id.
    kelvo[0].MicroType = 9;
    kelvo[0].SubSetAlgorithm = 0;
    kelvo[0].ReadJTAGID = true;
    kelvo[0].JTAGReadID = 0;
    ASSERT_TRUE(diagnose(0, reply(24, {{18, 0xFF}, {19, 0xFF}, {20, 0xFF}, {21, 0xFF}})));
    EXPECT_EQ(kelvo[0].JTAGReadID, 0u);
}

TEST_F(DiagnosticsTest, DebugBytesReplaceTheSignatureAfterAnArmFailure)
{
    // With this family and error 40, byte 15 is a count and the debug bytes follow from 16: a
    // count of 2 lists 0x01 and 0xA2.
    kelvo[0].MicroType = 18;
    kelvo[0].SubSetAlgorithm = 5;
    kelvo[0].ReadSignature = true;
    ASSERT_TRUE(diagnose(40, reply(24, {{15, 2}, {16, 0x01}, {17, 0xA2}})));
    EXPECT_EQ(kelvo[0].Sam7DebugBytes, QStringLiteral("Debug Bytes=0x01, 0xA2"));

    // The text Error 3044 in the channel's message selects the debug bytes even with error status
    // 0; a count of 0 leaves the bare heading.
    ASSERT_TRUE(diagnose(0, reply(24), QStringLiteral("Error 3044 at signature")));
    EXPECT_EQ(kelvo[0].Sam7DebugBytes, QStringLiteral("Debug Bytes="));

    // A count beyond the reply buffer lists what the buffer holds.
    ASSERT_TRUE(diagnose(40, reply(20, {{15, 255}})));
    // 239 commas separate 240 values, index 16 to 255: the list stops at the end of 256 bytes, not
    // at the 20-byte reply or the count of 255.
    EXPECT_EQ(kelvo[0].Sam7DebugBytes.count(u','), 239);
}

TEST_F(DiagnosticsTest, SignatureErrorsFillTheMessage)
{
    kelvo[0].MicroType = 5;
    // Ten bytes: the signature read is bytes 2 to 7.
    ASSERT_TRUE(diagnose(41, reply(10, {{2, 0x1E}, {3, 0x95}, {4, 0x0F}, {7, 0x01}}),
                         QStringLiteral("Signature %SIG_READ%!")));
    EXPECT_EQ(kelvo[0].Signature, 0x1E950F000001);
    EXPECT_EQ(kelvo[0].DiagnosticInfo, QStringLiteral("Invalid Signature Read 0x1E950F000001"));
    EXPECT_EQ(kelvo[0].GetCurrentErrorMessage(), QStringLiteral("Signature read 0x1E950F000001!"));

    // Failing to enter programming mode names the signature the channel had.
    ASSERT_TRUE(diagnose(40, reply(11), QStringLiteral("No mode, %SIG_READ%")));
    // An eleven-byte reply brings no signature under this error, so the number is the one left by
    // the error 41 read above.
    EXPECT_EQ(kelvo[0].GetCurrentErrorMessage(), QStringLiteral("No mode, read 0x1E950F000001"));
    kelvo[0].Signature = 0;
    ASSERT_TRUE(diagnose(40, reply(11), QStringLiteral("No mode, %SIG_READ%")));
    EXPECT_EQ(kelvo[0].GetCurrentErrorMessage(), QStringLiteral("No mode, read nothing"));
    EXPECT_EQ(kelvo[0].DiagnosticInfo, QStringLiteral("Failed to enter programming mode."));
}

TEST_F(DiagnosticsTest, ArmFailureLinesOfCorvaneDevices)
{
    kelvo[0].MicroType = 18;
    kelvo[0].SubSetAlgorithm = 3;
    kelvo[0].DeviceFlashAlign = 4;
    const QByteArray failure = reply(43, {{39, 0x01}, {40, 0x02}, {41, 1}, {42, 7}, {6, 0x10}});
    ASSERT_TRUE(diagnose(46, failure));
    EXPECT_EQ(kelvo[0].DiagnosticInfo, QStringLiteral("Function: 7\nItem: 1 (Password failed)\nLine: 258\n"
                                                      "Target Value read was 0x10."));
    EXPECT_EQ(kelvo[0].TargetClockBytes, 0u);

    ASSERT_TRUE(diagnose(40, failure));
    EXPECT_EQ(kelvo[0].DiagnosticInfo, QStringLiteral("Failed to enter programming mode."));
    QByteArray unknown = failure;
    unknown[42] = char(0xFF);
    ASSERT_TRUE(diagnose(46, unknown));
    EXPECT_EQ(kelvo[0].DiagnosticInfo, QStringLiteral("Target Value read was 0x10."));
}

TEST_F(DiagnosticsTest, MeasuredValuesNeedAutoInit)
{
    const QByteArray data = reply(24, {{13, 0x01}, {14, 0xF4}, {17, 0x42}});
    kelvo[0].MicroType = 5;
    kelvo[0].ProgrammerType = ptTindle;
    ASSERT_TRUE(diagnose(0, data));
    EXPECT_NEAR(kelvo[0].TargetVoltage, 4.883f, 1e-5);

    // Firmware 4.98 may not auto-init; the error-41 signature is taken all the same.
    kelvo[0].SetVersionNumber(QStringLiteral("Version 4.98k"));
    // A marker the read must not touch. With this firmware neither voltage nor signature is taken,
    // except that error 41 still brings the signature.
    kelvo[0].Signature = 7;
    ASSERT_TRUE(diagnose(0, data));
    EXPECT_EQ(kelvo[0].TargetVoltage, -1.0f);
    EXPECT_EQ(kelvo[0].Signature, 7);
    ASSERT_TRUE(diagnose(41, data));
    EXPECT_EQ(kelvo[0].Signature, 0x420000000000);
}

TEST_F(DiagnosticsTest, MeasuresThroughTheAdConverter)
{
    // The first request byte selects the input: 0 answers 1000, 2 and 3 answer 500. Returning no
    // value leaves the request unanswered, which is how input 4 fails below.
    sim.setHandler(0, kReadA2D, [](const vextest::SimRequest &request) -> std::optional<QByteArray> {
        switch (request.data.isEmpty() ? -1 : quint8(request.data[0])) {
        case 0: return programmertest::bytes({0x03, 0xE8});
        case 2: case 3: return programmertest::bytes({0x01, 0xF4});
        default: return std::nullopt;
        }
    });
    EXPECT_DOUBLE_EQ(engine.MeasureVoltage(0, ptTindle, 2, false), 500 * 0.001 * 9.766);
    // Input 3 is scaled by a further 3 on ptTindle, 4.883 to 14.649, but not on ptOstrel5.
    EXPECT_DOUBLE_EQ(engine.MeasureVoltage(0, ptTindle, 3, false), 500 * 0.001 * 9.766 * 3);
    EXPECT_DOUBLE_EQ(engine.MeasureVoltage(0, ptOstrel5, 3, false), 5.0);
    EXPECT_DOUBLE_EQ(engine.MeasureCurrent(0, false), 1000 * 0.533);
    EXPECT_TRUE(notifier.messages().isEmpty());

    // A failed measurement returns -1.0 either way; the last argument decides only whether the
    // user is told, so the second call adds no message.
    EXPECT_EQ(engine.MeasureVoltage(0, ptTindle, 4, true), -1.0);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].text, QStringLiteral("Failed to read A/D value for target power supply"));
    EXPECT_EQ(engine.MeasureVoltage(0, ptTindle, 4, false), -1.0);
    EXPECT_EQ(notifier.messages().size(), 1);
}

TEST(DiagnosticsHelpers, CurrentModelsAndDiagnosticBytes)
{
    for (int model = 0; model <= 17; ++model) {
        const bool measures = model == 4 || model == 7 || model == 9 || model == 10 || model == 11;
        EXPECT_EQ(TZenoScript::CanReadCurrent(TProgTypes(model)), measures) << model;
    }

    // Filled with 9 to show what is written: the heading and the trailing line break are skipped,
    // and the fourth element keeps its 9.
    std::array<quint8, 4> buffer{9, 9, 9, 9};
    TZenoScript::DiagnosticsBytesToBuffer(QStringLiteral("3 diagnostic bytes returned\n[0x01][0xAB][0xFF]\r\n"),
                                          buffer);
    EXPECT_EQ(buffer, (std::array<quint8, 4>{0x01, 0xAB, 0xFF, 9}));
    TZenoScript::DiagnosticsBytesToBuffer(QStringLiteral("[0xZZ][0x10]"), buffer);
    // Unreadable digits still take their place as 0x00, so the next value lands at index 1; 0xFF
    // is left from the call before.
    EXPECT_EQ(buffer, (std::array<quint8, 4>{0x00, 0x10, 0xFF, 9}));
    TZenoScript::DiagnosticsBytesToBuffer(QStringLiteral("[0x01"), buffer);
    EXPECT_EQ(buffer[0], 0x00);
    // Never past the buffer's end.
    std::array<quint8, 1> one{};
    TZenoScript::DiagnosticsBytesToBuffer(QStringLiteral("[0x05][0x06][0x07]"), one);
    EXPECT_EQ(one[0], 0x05);
}

// ---------------------------------------------------------------------------
// The ProgInfo row

class ProgInfoTest : public DiagnosticsTest {
protected:
    // Returns early without a database, and each test then skips itself before it uses the record.
    // Otherwise the new record's id goes to the channel and names the ProgInfo row.
    void SetUp() override
    {
        DiagnosticsTest::SetUp();
        if (!database.file.skipReason().isEmpty())
            return;
        engine.SetDataModule(&database.dm);
        id = database.create();
        kelvo[0].SetId(id);
        kelvo[0].SetVersionNumber(QStringLiteral("Version 5.16n"));
        kelvo[0].SerialNo = 4711;
        kelvo[0].MicroType = 5;
    }

    // Bytes 2 and 3 are the total time, 0x0100 plus totalLow, so 0x02 gives 258. That one varying
    // byte tells which call filled which set.
    void timesReply(quint8 totalLow)
    {
        sim.setReply(0, kTimeElapsed, reply(14, {{2, 0x01}, {3, totalLow}, {7, 0x20}, {8, 9}, {12, 0x30}, {13, 4}}));
    }

    // A missing row gives a text of its own, so that it cannot be mistaken for a null column. The
    // name is quoted into the statement because a column name cannot be bound like the id.
    QVariant column(const QString &name)
    {
        QSqlQuery query = database.dm.ado.Execute(
            QStringLiteral("SELECT %1 FROM ProgInfo WHERE Id = ?").arg(database.dm.ado.Quoted(name)), {id});
        return query.next() ? query.value(0) : QVariant(QStringLiteral("<no row>"));
    }

    bool log()
    {
        message.clear();
        return engine.LogDiagnosticInfo(0, message);
    }

    enginetest::RecordDatabase database;
    int id = -1;
    QString message;
};

TEST_F(ProgInfoTest, FirstCallFillsTheFirstSetLaterCallsTheSecond)
{
    SKIP_WITHOUT_DATABASE(database.file);
    kelvo[0].StartTime = QDateTime::currentDateTime().addSecs(-(3600 + 2 * 60 + 3));
    sim.setReply(0, kReadDiagnostics, reply(15, {{8, 1}, {9, 2}, {10, 3}, {11, 0x00}, {12, 24}}));
    timesReply(0x00);
    ASSERT_TRUE(log()) << message.toStdString();

    EXPECT_EQ(column(QStringLiteral("Firmware")).toString(), QStringLiteral("Version 5.16n"));
    // The elapsed time as hours, minutes and seconds (a second may pass).
    const QDateTime scriptTime = column(QStringLiteral("Script_Time")).toDateTime();
    // 30 December 1899 is day zero of OLE dates, so the column holds a duration written as a time
    // of day.
    EXPECT_EQ(scriptTime.date(), QDate(1899, 12, 30));
    EXPECT_NEAR(QTime(0, 0).secsTo(scriptTime.time()), 3723, 1);
    EXPECT_EQ(column(QStringLiteral("Serial")).toInt(), 4711);
    EXPECT_EQ(column(QStringLiteral("Error_Prog_retry")).toInt(), 3);
    EXPECT_EQ(column(QStringLiteral("Auto_Flash_Retry_1")).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("Supply_Current_1")).toInt(), 12); // 24 x 0.533
    // The same current goes to two columns: 24 x 0.533 = 12.792 is cut to the integer 12 and
    // written as 12.79 padded to eight characters.
    EXPECT_EQ(column(QStringLiteral("Target_Current")).toString(), QStringLiteral("   12.79"));
    EXPECT_EQ(column(QStringLiteral("Total_Time_1")).toInt(), 256);
    EXPECT_EQ(column(QStringLiteral("Flash_Time_1")).toInt(), 0x20);
    EXPECT_EQ(column(QStringLiteral("W_Flash_Time_1")).toInt(), 9);
    EXPECT_EQ(column(QStringLiteral("Eeprom_Time_1")).toInt(), 0x30);
    EXPECT_EQ(column(QStringLiteral("W_Eeprom_Time_1")).toInt(), 4);
    EXPECT_EQ(column(QStringLiteral("NIMB_Eeprom_Retry")).toInt(), 2);
    EXPECT_TRUE(column(QStringLiteral("Total_Time_2")).isNull());
    EXPECT_TRUE(column(QStringLiteral("Target_Voltage")).isNull()); // 0.0 V is no measurement

    timesReply(0x02);
    ASSERT_TRUE(log()) << message.toStdString();
    EXPECT_EQ(column(QStringLiteral("Total_Time_1")).toInt(), 256);
    EXPECT_EQ(column(QStringLiteral("Total_Time_2")).toInt(), 258);
    // A third call overwrites the second set, so the row keeps the first and the latest times.
    timesReply(0x03);
    ASSERT_TRUE(log());
    EXPECT_EQ(column(QStringLiteral("Total_Time_2")).toInt(), 259);
}

TEST_F(ProgInfoTest, UnansweredTimesKeepBothSets)
{
    SKIP_WITHOUT_DATABASE(database.file);
    // The last byte, the program retry count 5, reaches the row although the call fails, so a
    // false result does not mean an untouched row.
    sim.setReply(0, kReadDiagnostics, reply(11, {{10, 5}}));
    sim.setHandler(0, kTimeElapsed, [](const vextest::SimRequest &) { return std::optional<QByteArray>(); });
    EXPECT_FALSE(log());
    EXPECT_EQ(message, QStringLiteral("TIME_ELAPSED command failed"));
    EXPECT_EQ(column(QStringLiteral("Error_Prog_retry")).toInt(), 5);
    EXPECT_TRUE(column(QStringLiteral("Auto_Prog_Retry_1")).isNull());
    EXPECT_TRUE(column(QStringLiteral("NIMB_Flash_Retry")).isNull());
    // Without a measured current no supply current is written.
    EXPECT_TRUE(column(QStringLiteral("Target_Current")).isNull());
}

TEST_F(ProgInfoTest, SignatureAndDumpAreCutToTheirColumns)
{
    SKIP_WITHOUT_DATABASE(database.file);
    timesReply(0x00);
    sim.setReply(0, kReadDiagnostics, reply(100));
    kelvo[0].SetSystemErrorStatus(40);
    kelvo[0].MicroType = 18;
    kelvo[0].SubSetAlgorithm = 5;
    // 100 bytes of dump are 600 characters; the debug bytes stand for the signature.
    sim.setReply(0, kReadDiagnostics, reply(100, {{15, 2}, {16, 1}, {17, 2}}));
    ASSERT_TRUE(log()) << message.toStdString();
    EXPECT_EQ(column(QStringLiteral("Signature")).toString(), QStringLiteral("0x01, 0x02"));
    const QString dump = column(QStringLiteral("Read_Diagnostics")).toString();
    EXPECT_EQ(dump.size(), 255);
    EXPECT_TRUE(dump.startsWith(QLatin1String("[0x00]")));
    EXPECT_EQ(column(QStringLiteral("Diagnostic_info")).toString(), QStringLiteral("Failed to enter programming mode."));

    kelvo[0].SetSystemErrorStatus(0);
    kelvo[0].MicroType = 5;
    // Survives the next read because micro type 5 takes no JTAG id from the reply.
    kelvo[0].JTAGReadID = 0x12345678;
    sim.setReply(0, kReadDiagnostics, reply(24, {{16, 0x1E}, {17, 0x95}, {18, 0x0F}, {22, 0x77}}));
    ASSERT_TRUE(log());
    // "0x1E950F00000077" and ",12345678": 23 characters, cut to 20.
    EXPECT_EQ(column(QStringLiteral("Signature")).toString(), QStringLiteral("0x1E950F00000077,123"));
}

TEST_F(ProgInfoTest, NothingIsWrittenWithoutDiagnosticsOrRecord)
{
    SKIP_WITHOUT_DATABASE(database.file);
    sim.setReply(0, kReadDiagnostics, reply(1));
    EXPECT_FALSE(log());
    EXPECT_EQ(message, QStringLiteral("READ_DIAGNOSTICS command failed."));
    EXPECT_EQ(column(QStringLiteral("Id")).toString(), QStringLiteral("<no row>"));

    sim.setReply(0, kReadDiagnostics, reply(11));
    // An id of -1 means no record, which counts as success with nothing to do. The column check
    // still asks for the fixture's own id.
    kelvo[0].SetId(-1);
    EXPECT_TRUE(log());
    EXPECT_EQ(column(QStringLiteral("Id")).toString(), QStringLiteral("<no row>"));
    EXPECT_TRUE(requestsOf(0, kTimeElapsed).isEmpty());
}

} // namespace
