// A write list and a read list turned into script lines and run by the
// engine against the simulated programmer, on both databases: the target
// holds the written values (a file row verified), the record the stored and read ones, a false
// condition skips its row, the deferred check passes and the repository
// slot moves on once.
#include "DataMapFixture.h"

#include "Common/database/IncrementalRepository.h"
#include "Common/engine/ZenoScriptTestSupport.h"

#include "dbexplorer/EngineTool.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

using datamaptest::FrameOnIni;
using datamaptest::row;
using vextest::DatabaseEngine;
using vextest::SimMemory;

namespace {

class DataMapScriptRun : public enginetest::EngineRecordOnEngine {
protected:
    void SetUp() override
    {
        EngineRecordOnEngine::SetUp();
        if (IsSkipped())
            return;
        kelvo.MicroType = 5;
        sim.setTargetMemory(0, SimMemory::Flash, 0x10000, 256);
        kelvo.DeviceFlashAlign = 256;
        platform::TRegIniFile registry(kIncrementalRegistryKey);
        QFile::remove(registry.path());
        ASSERT_TRUE(registry.WriteString(QStringLiteral("INC2"), QStringLiteral("Current Value"), QStringLiteral("0x1000")));
        ASSERT_TRUE(registry.WriteString(QStringLiteral("INC2"), QStringLiteral("Description"), QStringLiteral("Serial")));
        engine.IncrementalFromRegistry = true;
        dm.ado.Execute(QStringLiteral("UPDATE ProgStatus SET Barcode = 'B' WHERE Id = ?"), {id});
    }
    QString slot()
    {
        return platform::TRegIniFile(kIncrementalRegistryKey)
            .ReadString(QStringLiteral("INC2"), QStringLiteral("Current Value"), QString());
    }
    bool shownOnPanel(const QString &caption)
    {
        for (int i = 0; i < kelvo.InfoRowCount(); ++i)
            if (kelvo.InfoRow(i).caption.trimmed() == caption)
                return true;
        return false;
    }
};

TEST_P(DataMapScriptRun, TheListsLinesProgramAndRecordTheTarget)
{
    FrameOnIni write(false, QStringLiteral("Flash Write"));
    write.frame.Rows = {
        row({"Magic", "0x000100", "DWORD", "4", "Fixed", "0x12345678", "", "", "Magic failed"}),
        row({"Serial", "0x000104", "DWORD", "4", "Incremental", "INC2", "ProgStatus.Barcode1", "", "Serial failed"}),
        row({"Date", "0x000110", "STRING", "8", "DateTime", "yyyymmdd"}),
        row({"Image", "0x000200", "BLOCK", "16", "FILE", "image.bin", "", "Verify", "Image failed"})};
    // The file is an image of the flash: the row takes its bytes at its own address.
    const QByteArray image = QByteArray(0x200, char(0xFF)) + QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
    vextest::writeFile(scriptFolder() + QStringLiteral("/image.bin"), image);

    FrameOnIni read(true, QStringLiteral("Flash Read"));
    read.frame.VerifyAtEnd = true;
    read.frame.Rows = {
        row({"Lot", "0x000120", "BYTE", "1", "Database", "ProgStatus.Batch_ID"}),
        row({"Temp", "0x000121", "BYTE", "1", "Database", "ProgStatus.Barcode2", "(*0.5#ProgStatus.Barcode3)<60", "",
             "Too hot", "YES"})};
    const QString conditions = QStringLiteral("Flash Read Conditions");
    read.ini->WriteString(conditions, "Item0.Enabled", "1");
    read.ini->WriteString(conditions, "Item0.Count", "1");
    read.ini->WriteString(conditions, "Item0.Param 0.0", "Only batch A");
    read.ini->WriteString(conditions, "Item0.Param 0.1", "ProgStatus.Barcode=A");
    sim.setTargetBytes(0, SimMemory::Flash, 0x120, QByteArray::fromHex("0764"));

    // The simulated target is in programming mode already; entering it is
    // the host's lines, tested with the engine.
    struct NoModeLines : TProgrammingModeLines {
        void AddPutInNIMBMode(QStringList &, const QString &) override {}
    } noMode;
    write.frame.ModeLines = &noMode;
    read.frame.ModeLines = &noMode;
    QStringList lines{QStringLiteral(";VSFHeader")};
    QString collecting;
    write.frame.AddScriptCommands(QStringLiteral("Flash Write"), QStringLiteral("NIMBFlashWrite"), lines,
                                  QStringLiteral("WRITE_FLASH"), collecting);
    read.frame.AddScriptCommands(QStringLiteral("Flash Read"), QStringLiteral("NIMBFlashRead"), lines,
                                 QStringLiteral("READ_FLASH"), collecting);
    ASSERT_TRUE(lines.contains(QStringLiteral("CommandCondition ProgStatus.Barcode=A"))) << lines.join(u'\n').toStdString();
    ASSERT_TRUE(lines.contains(QStringLiteral("VDSFlashVerify 0x000200 16 FILE 0x000200 #image.bin|Image")));
    ASSERT_TRUE(lines.contains(QStringLiteral("VerifyReadDBValues Temp@Too hot@ProgStatus.Barcode3 <60|")));
    load(lines);
    runToEnd(200);

    ASSERT_TRUE(finished()) << engine.CurrentLine(0).toStdString() << ": " << kelvo.GetCurrentErrorMessage().toStdString();
    EXPECT_FALSE(kelvo.FailDisconnected) << kelvo.GetCurrentErrorMessage().toStdString();

    EXPECT_EQ(sim.targetBytes(0, SimMemory::Flash, 0x100, 8).toHex(), QByteArray("1234567800001000"));
    EXPECT_EQ(sim.targetBytes(0, SimMemory::Flash, 0x110, 8), QDate::currentDate().toString("yyyyMMdd").toLatin1());
    EXPECT_EQ(sim.targetBytes(0, SimMemory::Flash, 0x200, 16), image.mid(0x200));
    EXPECT_EQ(slot(), QStringLiteral("4097")) << "the serial's slot moves on once";
    EXPECT_EQ(collecting, QStringLiteral("#INC2,"));
    EXPECT_EQ(field(QStringLiteral("ProgStatus"), QStringLiteral("Barcode1")), QStringLiteral("4096"));
    EXPECT_EQ(field(QStringLiteral("ProgStatus"), QStringLiteral("Barcode2")), QStringLiteral("100"));
    EXPECT_EQ(field(QStringLiteral("ProgStatus"), QStringLiteral("Barcode3")), QStringLiteral("50"));
    EXPECT_EQ(vextest::engineCsv(database, QStringLiteral("SELECT COUNT(*) FROM ProgStatus WHERE Batch_ID IS NULL AND Id = %1")
                                               .arg(id)),
              QStringList{"1"})
        << "its condition was false";
    EXPECT_EQ(field(QStringLiteral("ProgStatus"), QStringLiteral("Status")), QStringLiteral("READ_FLASH_END"));
    EXPECT_TRUE(shownOnPanel(QStringLiteral("Temp")));
}

// "Verify Written Data" stored on every kind of write row: each line the
// list generates runs on the programmer; only a file row has a reference
// the engine can verify against, and its verify line is there.
TEST_P(DataMapScriptRun, EveryWriteRowKindWithVerifyRuns)
{
    dm.ado.Execute(QStringLiteral("UPDATE ProgStatus SET Barcode1 = '0x0A0B0C0D', Barcode2 = 'LOT7' WHERE Id = ?"), {id});
    vextest::writeFile(scriptFolder() + QStringLiteral("/image.bin"),
                       QByteArray(0x200, char(0xFF)) + QByteArray::fromHex("00112233445566778899AABBCCDDEEFF"));
    FrameOnIni write(false, QStringLiteral("Flash Write"));
    write.frame.Rows = {
        row({"Fixed", "0x000100", "DWORD", "4", "Fixed", "0x12345678", "", "Verify"}),
        row({"Serial", "0x000104", "DWORD", "4", "Incremental", "INC2", "", "Verify"}),
        row({"FromDb", "0x000108", "DWORD", "4", "Database", "ProgStatus.Barcode1", "", "Verify"}),
        row({"Text", "0x000110", "STRING", "4", "Database", "ProgStatus.Barcode2", "", "Verify"}),
        row({"Date", "0x000120", "STRING", "8", "DateTime", "yyyymmdd", "", "Verify"}),
        row({"Image", "0x000200", "BLOCK", "16", "FILE", "image.bin", "", "Verify"})};
    struct NoModeLines : TProgrammingModeLines {
        void AddPutInNIMBMode(QStringList &, const QString &) override {}
    } noMode;
    write.frame.ModeLines = &noMode;
    QStringList lines{QStringLiteral(";VSFHeader")};
    QString collecting;
    write.frame.AddScriptCommands(QStringLiteral("Flash Write"), QStringLiteral("NIMBFlashWrite"), lines,
                                  QStringLiteral("WRITE_FLASH"), collecting);
    EXPECT_EQ(lines.filter(QStringLiteral("VDSFlashVerify")),
              QStringList{QStringLiteral("VDSFlashVerify 0x000200 16 FILE 0x000200 #image.bin|Image")});
    load(lines);
    runToEnd(200);
    ASSERT_TRUE(finished()) << engine.CurrentLine(0).toStdString() << ": " << kelvo.GetCurrentErrorMessage().toStdString();
    EXPECT_FALSE(kelvo.FailDisconnected) << kelvo.GetCurrentErrorMessage().toStdString();
    EXPECT_EQ(sim.targetBytes(0, SimMemory::Flash, 0x100, 4).toHex(), QByteArray("12345678"));
    EXPECT_EQ(sim.targetBytes(0, SimMemory::Flash, 0x110, 4), QByteArray("LOT7"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DataMapScriptRun, ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
                         vextest::engineName);

} // namespace
