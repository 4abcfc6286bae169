// Typed values read from the simulated target: assembled in their byte
// order, stored as text in a field of the cycle record, checked by every
// operator as read or scaled, with the verdict field, on SQLite and
// PostgreSQL alike; and the bytes a short range takes from earlier reads.
#include "Common/engine/ZenoScriptTestSupport.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

using enginetest::EngineCommandsOnSim;
using vextest::DatabaseEngine;
using vextest::SimMemory;

namespace {

// Each row of the table is played through one NIMBFlashRead line: its bytes go into simulated
// flash, the line reads them back as the named type, and the result of the run, the message and
// two fields of the cycle record are compared with the row. All rows share one record, so its
// fields are emptied before the next read. A second fixture, which has no database, reads ranges
// shorter than their type and shows that the channel's read buffer keeps its bytes from one line
// to the next.
struct ValueCase {
    const char *bytes; // hexadecimal, at the start of the range
    const char *destination;
    const char *check;
    const char *stored;  // value text in the record field
    const char *verdict; // empty: none written
    const char *message;
};

// Lines carry the description "cal" and the note "Check".
const ValueCase kValueCases[] = {
    {"5A", "BYTE", "=0x5A", "90", "PASS", "Read back data successfully"},
    {"12", "BYTE", "=0x5A", "18", "FAIL", "Check\nVerify Error - read BYTE 'cal' = 0x12 expected = 0x5A"},
    {"3412", "WORD", "=4660", "4660", "PASS", "Read back data successfully"},
    {"3412", "WORD", "=0", "4660", "FAIL", "Verify Error - read WORD 'cal' = 0x1234 expected = 0x0000"},
    {"0000", "WORD", "<>0", "0", "FAIL", "Check\nVerify Error - read WORD 'cal' = 0x0000 expected <> 0x0000"},
    {"04", "BYTE", "!<5", "4", "PASS", "Read back data successfully"},
    {"12345678", "DWORD", ">0", "305419896", "PASS", "Read back data successfully"},
    {"FFFFFFFF", "DWORD", ">0", "-1", "PASS", "Read back data successfully"},
    {"00000000", "DWORD", ">5", "0", "FAIL",
     "Check\nVerify Error - read DWORD  'cal' = 0x00000000 expected > 0x00000005"},
    {"12345678", "DWORD_LITTLE_ENDIAN", "=0x78563412", "2018915346", "PASS", "Read back data successfully"},
    {"563412", "3BYTES", "=1193046", "1193046", "PASS", "Read back data successfully"},
    {"563412", "3BYTES", "!<5", "1193046", "FAIL", "Verify Error - read DWORD 'cal' = 0x00123456 expected !< 0x00000005"},
    {"FFFFFFFFFFFFFFFE", "DWORD64", "!<3", "-2", "PASS", "Read back data successfully"},
    {"0000000100000000", "DWORD64", "<0x100000000", "4294967296", "FAIL",
     "Check\nVerify Error - read DWORD64 'cal' = 0x0000000100000000 expected < 0x0000000100000000"},
    {"20", "BYTE", "><0x10?0x20", "32", "PASS", "Read back data successfully"},
    {"21", "BYTE", "><0x10?0x20", "33", "FAIL",
     "Check\nVerify Error - read BYTE 'cal' = 0x21 expected Range 1 (>= 0x10 and <= 0x20)\n"},
    {"35", "BYTE", "><0x10?0x20?0x30?0x40", "53", "PASS", "Read back data successfully"},
    {"25", "BYTE", "><0x10?0x20?0x30?0x40", "37", "FAIL",
     "Check\nVerify Error - read BYTE 'cal' = 0x25 expected Range 1 (>= 0x10 and <= 0x20)\nand expected Range 2 "
     "(>= 0x30 and <= 0x40)"},
    {"25", "BYTE", "><0x10?0x20?0x30?X", "37", "FAIL",
     "Check\nVerify Error - read BYTE 'cal' = 0x25 expected Range 1 (>= 0x10 and <= 0x20)\n"},
    {"64", "BYTE", "(*0.5#ProgStatus.Barcode3)=50", "100", "PASS", "Read back data successfully"},
    {"5A", "BYTE", "(*0.5#ProgStatus.Barcode3)=50", "90", "FAIL",
     "Check\nVerify Error - scaled read BYTE 'cal' = 45 expected = 50"},
    {"5A", "BYTE", "(*0.5)!<40", "90", "FAIL", "Check\nVerify Error - scaled read BYTE 'cal' = 45 expected +- 40"},
    {"5A", "BYTE", "(*half)=1", "90", "", "Invalid Scale value passed in"},
    {"5A00", "WORD", "(*half#ProgStatus.Barcode3)=1", "90", "FAIL",
     "Check\nVerify Error - scaled read BYTE 'cal' = 0 expected = 1"},
    {"5A", "BYTE", "NOVERIFY", "90", "PASS", "Read back data successfully"},
    {"5A", "BYTE", "=", "90", "PASS", "Read back data successfully"},
    // No "at least": the expected text "=0" is no number, which counts as -1.
    {"5A", "BYTE", ">=0", "90", "FAIL", "Check\nVerify Error - read BYTE 'cal' = 0x5A expected > 0xFF"},
};

class ReadValuesTest : public enginetest::EngineRecordOnEngine {
protected:
    // The column name is pasted into the statement because SQL cannot bind a name, while the
    // record id is bound. A NULL field comes back as an empty string, and a missing record as "<no
    // row>", so the two cannot be confused.
    QString field(const QString &name)
    {
        QSqlQuery query = dm.ado.Execute(
            QStringLiteral("SELECT %1 FROM ProgStatus WHERE Id = ?").arg(name), {id});
        return query.next() ? query.value(0).toString() : QStringLiteral("<no row>");
    }
    // The row with the scale "half" and no field for the result writes no verdict. Without this
    // reset it would find the FAIL of the row before it in Barcode2.
    void clearFields()
    {
        dm.ado.Execute(QStringLiteral("UPDATE ProgStatus SET Barcode1 = NULL, Barcode2 = NULL, Barcode3 = NULL "
                                      "WHERE Id = ?"),
                       {id});
    }
};

TEST_P(ReadValuesTest, ValuesAreStoredCheckedAndJudged)
{
    // The byte order depends on the type: 34 12 as WORD is 0x1234 = 4660 and 56 34 12 as 3BYTES is
    // 0x123456, low byte first, while 12 34 56 78 as DWORD is 0x12345678, high byte first. The
    // stored text is signed although ">0" compares unsigned, so FFFFFFFF is stored as -1 and still
    // passes. The operator "!<" bounds the distance from zero: 4 passes against 5, and -2 against
    // 3.
    for (const ValueCase &c : kValueCases) {
        clearFields();
        // The length of the hexadecimal text also sets the length of the range, so "5A00" makes
        // the line read two bytes.
        const QByteArray bytes = QByteArray::fromHex(c.bytes);
        sim.setTargetBytes(0, SimMemory::Flash, 0x10, bytes);
        // The first row gives "NIMBFlashRead 0x10 1 BYTE =0x5A&ProgStatus.Barcode2
        // @ProgStatus.Barcode1 |cal||Check|". The field after "&" takes the verdict and the one
        // after "@" takes the value. The address must match the one the bytes were put at.
        const QString line = QStringLiteral("NIMBFlashRead 0x10 %1 %2 %3&ProgStatus.Barcode2 @ProgStatus.Barcode1 "
                                            "|cal||Check|")
                                 .arg(bytes.size())
                                 .arg(QLatin1String(c.destination), QLatin1String(c.check));
        const bool passed = run(line);
        // The expectations do not stop the loop, so the label has to say which row failed.
        const std::string label = std::string(c.destination) + " " + c.check + " of " + c.bytes;
        // A row with an empty verdict must fail as well: a line that breaks off at a bad scale
        // returns false without judging the value.
        EXPECT_EQ(passed, QLatin1String(c.verdict) == QLatin1String("PASS")) << label;
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << label;
        // The raw value is stored, not the scaled one: 0x64 is kept as 100 although the check
        // compares 100 * 0.5 = 50. It is stored even when the scale is refused.
        EXPECT_EQ(field(QStringLiteral("Barcode1")), QLatin1String(c.stored)) << label;
        EXPECT_EQ(field(QStringLiteral("Barcode2")), QLatin1String(c.verdict)) << label;
    }
}

// A scale without a comparison still runs successfully: 3 * 0.25 = 0.75 goes to the field named
// after "#", and the unscaled 3 to the field after "@".
TEST_P(ReadValuesTest, ScaledValueIsStoredInItsOwnField)
{
    sim.setTargetBytes(0, SimMemory::Flash, 0x10, QByteArray::fromHex("03"));
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 0x10 1 BYTE (*0.25#ProgStatus.Barcode3) @ProgStatus.Barcode1")))
        << message.toStdString();
    EXPECT_EQ(field(QStringLiteral("Barcode1")), QStringLiteral("3"));
    EXPECT_EQ(field(QStringLiteral("Barcode3")), QStringLiteral("0.75"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReadValuesTest,
                         ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL), vextest::engineName);

class ReadBufferHandOver : public EngineCommandsOnSim {
protected:
    // Called after the preparing reads, so that the list holds just the lines of the reads under
    // test.
    void collectConsole()
    {
        engine.ConsoleRun = true;
        engine.OnConsoleWrite = [this](const QString &line, int, bool, bool) { console << line; };
    }

    QStringList console;
};

// The first read leaves AA BB CC DD in the buffer. The second fetches one byte and overwrites the
// AA with 11, so a WORD made from the first two bytes, low byte first, is 0xBB11.
TEST_F(ReadBufferHandOver, ShortRangesTakeTheRestFromEarlierReads)
{
    sim.setTargetBytes(0, SimMemory::Flash, 0, QByteArray::fromHex("AABBCCDD11"));
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 0 4 BUFFER")));
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 4 1 WORD")));
    EXPECT_EQ(engine.ChannelReadBuffer(0)[1], 0xBB);

    collectConsole();
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 4 1 WORD =0xBB11")));
    // Byte 0 of the buffer still holds the 11 of the line before, and that is what gets compared.
    ASSERT_TRUE(run(QStringLiteral("NIMBFlashRead 0 0 BYTE =0x11"))); // a length of 0 reads nothing
    EXPECT_EQ(console, QStringList({QStringLiteral("NIMB_FLASH_READ"), QStringLiteral("Read back 0xBB11"),
                                    QStringLiteral("NIMB_FLASH_READ"), QStringLiteral("Read back 0x11")}));
}

} // namespace
