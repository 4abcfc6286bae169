// Vexconsole /UPLOAD as a child process against the simulated programmer.
#include "console/ConsoleProgramFixture.h"
#include "uploader/UploaderOnSim.h"
#include "support/DamagedCollection.h"

namespace consoletest {
namespace {

class ConsoleUpload : public ConsoleProgram {
protected:
    void SetUp() override
    {
        ConsoleProgram::SetUp();
        sim.setVersion(0, "610k");
        startSim();
        TZNCReader collection;
        enginetest::fillCollection(collection, {uploadertest::acceptedProject("FIRST", 3), uploadertest::acceptedProject("SECOND", 2)});
        collection.SetStartupProject(2);
        path = QDir(workDir.path()).filePath(QStringLiteral("line1.ZNC"));
        ASSERT_TRUE(collection.SaveToFile(path));
        TZNCReader loaded;
        ASSERT_TRUE(loaded.LoadFromFile(path, false));
        image = loaded.CreateUploadBuffer();
    }

    QString path;
    QByteArray image;
};

TEST_F(ConsoleUpload, CollectionAloneIsUploadedVerifiedAndEndsTheRunWithZero)
{
    const RunResult result = run({QStringLiteral("/UPLOAD=") + path});
    EXPECT_EQ(result.exitCode, 0) << result.lines.join(u'\n').toStdString() << result.errors.toStdString();
    EXPECT_TRUE(result.has(QStringLiteral("Vexconsole>Vexconsole - Now Uploading...")));
    EXPECT_TRUE(result.has(QStringLiteral("Vexconsole>Vexconsole - Now Verifying...")));
    EXPECT_TRUE(result.has(QStringLiteral("Result:\t\t\tPASS"))) << result.lines.join(u'\n').toStdString();
    EXPECT_EQ(sim.storeImage(0), image);
    EXPECT_EQ(sim.eeprom(0, 10, 2), QByteArray("\x01\x00", 2));
}

TEST_F(ConsoleUpload, SetupFileWithoutAChannelCountMeansOneChannel)
{
    const QString kmp = QDir(workDir.path()).filePath(QStringLiteral("line.KMP"));
    vextest::writeFile(kmp, "[KELVO Module 0]\nName=Bench\nAddress=0\n");
    const RunResult result = run({QStringLiteral("/UPLOAD=%1,SECOND,%2").arg(path, kmp)});
    EXPECT_EQ(result.exitCode, 0) << result.lines.join(u'\n').toStdString();
    EXPECT_TRUE(result.has(QStringLiteral("Project Name:\tSECOND")));
}

// Channel addresses on the switch read as every command-line number does; a
// channel without one is named.
TEST_F(ConsoleUpload, ChannelAddressesOnTheSwitchAreNumbersOrNamedAsMissing)
{
    const RunResult hex = run({QStringLiteral("/UPLOAD=%1,ALL,1,0x0").arg(path)});
    EXPECT_EQ(hex.exitCode, 0) << hex.lines.join(u'\n').toStdString();

    const RunResult missing = run({QStringLiteral("/UPLOAD=%1,ALL,2,0").arg(path)});
    EXPECT_EQ(missing.exitCode, 1) << missing.lines.join(u'\n').toStdString();
    EXPECT_TRUE(missing.has(QStringLiteral("Vexconsole>No valid address for channel 2 in /UPLOAD (field 5: '')")))
        << missing.lines.join(u'\n').toStdString();
}

TEST_F(ConsoleUpload, ReportNamesTheSerialOfEveryChannelFromNodes)
{
    sim.addNode(1);
    sim.setVersion(1, "610k");
    vextest::SimInfoBlock second;
    second.serial = 67890;
    sim.setInfoBlock(1, second);
    const RunResult result = run({QStringLiteral("/UPLOAD=") + path, QStringLiteral("/NODES=2,0,1")});
    const QString all = result.lines.join(u'\n');
    EXPECT_EQ(result.exitCode, 0) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("\n0\t\t6.10\t\t12345\n"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("\n1\t\t6.10\t\t67890\n"))) << all.toStdString();
}

TEST_F(ConsoleUpload, FailuresKeepExitCodeOne)
{
    struct Case {
        QString value, line;
    } cases[] = {
        {QString(), QStringLiteral("Vexconsole>No project collection specified to upload")},
        {QStringLiteral("nothere.ZNC"), QStringLiteral("Vexconsole>Failed to find specified project collection 'nothere.ZNC'")},
        {path + QStringLiteral(",all"), QStringLiteral("Vexconsole>ERROR - Failed to find project 'all' in collection")},
        {path + QStringLiteral(",,0"), QStringLiteral("Vexconsole>ERROR - No programmer channel to upload to")},
    };
    for (const Case &c : cases) {
        const RunResult result = run({QStringLiteral("/UPLOAD=") + c.value});
        EXPECT_EQ(result.exitCode, 1) << c.value.toStdString();
        EXPECT_TRUE(result.has(c.line)) << result.lines.join(u'\n').toStdString();
    }
    EXPECT_TRUE(sim.storeImage(0).isEmpty());
}

// A collection that does not load ends the upload with its reason before
// anything is sent: one byte of a flash page changed, over a store that
// holds the good collection.
TEST_F(ConsoleUpload, DamagedCollectionIsRefusedAndTheStoreKeepsWhatItHeld)
{
    ASSERT_EQ(run({QStringLiteral("/UPLOAD=") + path}).exitCode, 0);
    const QString damaged = QDir(workDir.path()).filePath(QStringLiteral("bad.ZNC"));
    vextest::writeDamagedCollection(path, damaged);
    const int pagesWritten = sim.framesReceived(0, 5);

    const RunResult result = run({QStringLiteral("/UPLOAD=") + damaged});
    const QString shown = result.lines.join(u'\n');
    EXPECT_EQ(result.exitCode, 1) << shown.toStdString();
    // The reader's own error, on the error output as every error is.
    EXPECT_TRUE(result.errors.contains(
        QStringLiteral("Error: Invalid Vextron Project, block 3 (flash page 0) fails its checksum!")))
        << result.errors.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Now Uploading"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("PASS"))) << shown.toStdString();
    EXPECT_EQ(sim.framesReceived(0, 5), pagesWritten);
    EXPECT_EQ(sim.storeImage(0), image);
}

TEST_F(ConsoleUpload, RunAfterASuccessfulUploadThatFailsLeavesOne)
{
    const RunResult result = run({QStringLiteral("/UPLOAD=") + path, QStringLiteral("/VERBOSE"),
                                  QStringLiteral("/SCRIPT=") + workDir.filePath(QStringLiteral("none.vsf"))});
    EXPECT_EQ(sim.storeImage(0), image);
    EXPECT_EQ(result.exitCode, 1) << result.lines.join(u'\n').toStdString();
    EXPECT_TRUE(result.lines.join(u'\n').contains(QStringLiteral("Failed to find script file")));
}

} // namespace
} // namespace consoletest
