// Collections uploaded into simulated programmers' stores and verified page
// by page: the store then equals the collection's upload image.
#include "uploader/UploaderOnSim.h"

#include "platform/ComPort.h"

namespace uploadertest {
namespace {

// Command numbers the simulator files page writes under. A page size has its own command, so a
// count taken on one of them says nothing about the other.
constexpr quint8 kPageWrite = 5;
constexpr quint8 kPageWrite264 = 79;

// Fixture for whole transfers: a collection goes through a file into the uploader, the uploader
// runs against the simulated stores, and the tests then compare the stores, the frame counts and
// the console text gathered in output.
class VexuploadTransfer : public UploaderOnSim {
protected:
    // Nodes are numbered from 0 up to programmers - 1, so a test passing 2 works with nodes 0 and
    // 1. The helper returns void because ASSERT_TRUE needs that; a failed assertion leaves begin
    // only, not the calling test.
    void begin(int programmers, const QList<vextest::ProjectSpec> &specs, int startup = 0)
    {
        QList<int> nodes;
        for (int i = 0; i < programmers; ++i)
            nodes << i;
        startLine(nodes);
        readSettings();
        attachChannels(programmers);
        state.FConsoleMode = true; // messages are collected, not shown
        state.Engine()->OnConsoleWrite = [this](const QString &text, int, bool, bool) { output << text; };
        TZNCReader collection;
        enginetest::fillCollection(collection, specs);
        collection.SetStartupProject(startup);
        // The collection is saved and loaded again, so the uploader works from a real file and
        // storeImageOf(path) can build the expected image from the same bytes.
        path = folder.filePath(QStringLiteral("line.ZNC"));
        ASSERT_TRUE(collection.SaveToFile(path));
        ASSERT_TRUE(state.LoadCollection(path));
        state.ReadProgrammerDetails();
    }

    QString lastOutput() const { return output.isEmpty() ? QString() : output.last(); }

    QString path;
    QStringList output;
};

TEST_F(VexuploadTransfer, UploadLeavesTheUploadImageInTheStoreAndVerifyOnlyPasses)
{
    begin(1, {acceptedProject("FIRST", 4), acceptedProject("SECOND", 3)}, 3);
    ASSERT_EQ(state.UploadAndVerify(), TVexupload::trDone) << output.join(u'\n').toStdString();
    EXPECT_EQ(sim.storeImage(0), storeImageOf(path));
    EXPECT_TRUE(state.FUploadDone);
    EXPECT_TRUE(output.join(u'\n').contains(QStringLiteral("Result:\t\t\tPASS")));
    // The start-up project 3 is stored 0-based at EEPROM address 10.
    EXPECT_EQ(sim.eeprom(0, 10, 2), QByteArray("\x02\x00", 2));
    // Each page went once, bar the erased allocation table written first.
    EXPECT_EQ(sim.framesReceived(0, kPageWrite), state.GetTotalPageCount() + 1);

    output.clear();
    EXPECT_EQ(state.VerifyOnly(), TVexupload::trDone);
    EXPECT_TRUE(lastOutput().startsWith(QStringLiteral("Operation:\t\tProject Verify\nResult:\t\t\tPASS\nCollection:\t\tline.ZNC")));

    // A byte changed in the store: the verify names the page and both bytes.
    QByteArray image = sim.storeImage(0);
    // Index 266. The first page takes a mode byte and 259 more, so 260 is the mode byte of page 1,
    // 261 its byte 0 and 266 its byte 5, the page and byte the message names. XOR with a non-zero
    // value changes the byte whatever it held.
    image[1 + 259 + 1 + 5] = char(image[1 + 259 + 1 + 5] ^ 0x5A);
    sim.setFlashImage(0, image);
    output.clear();
    EXPECT_EQ(state.VerifyOnly(), TVexupload::trFailed);
    // The text stops at 0x because the two values that follow depend on the collection's contents.
    const QString expected = QStringLiteral("\nFailure Page:\t1\nFailure Byte:\t5\nExpected 0x");
    EXPECT_TRUE(output.join(u'\n').contains(expected)) << output.join(u'\n').toStdString();
    // The flag was true after the upload above, so this shows that a failed verify takes it back.
    EXPECT_FALSE(state.FUploadDone);
}

TEST_F(VexuploadTransfer, OneSelectedProjectOnlyIsUploaded)
{
    begin(1, {acceptedProject("FIRST", 4), acceptedProject("SECOND", 3)});
    state.FAllProjectFiles = false;
    // Indexes count from 0, so 1 picks SECOND.
    state.SelectedProjects = {1};
    ASSERT_EQ(state.UploadAndVerify(), TVexupload::trDone);
    TZNCReader stored;
    // The store is read back as a collection of its own, since storeImageOf(path) would describe
    // the file with both projects.
    ASSERT_EQ(stored.ReadFromProgrammer('0', state.Engine()->Coms(), true, false), 1);
    ASSERT_EQ(stored.GetNumProjects(), 1);
    EXPECT_TRUE(lastOutput().contains(QStringLiteral("Project Name:\tSECOND")));
}

TEST_F(VexuploadTransfer, PagesOf264BytesGoWithTheirOwnCommands)
{
    vextest::ProjectSpec large = acceptedProject("LARGE", 3);
    large.largeFlashPages = true;
    // The two bytes are 0x0108 with the low byte first, which is 264, the page size this project
    // asks for.
    large.headerPatches << vextest::BytePatch{233, QByteArray("\x08\x01", 2)};
    begin(1, {large});
    sim.setPageMode(0, true, false);
    ASSERT_EQ(state.UploadAndVerify(), TVexupload::trDone) << output.join(u'\n').toStdString();
    EXPECT_TRUE(sim.pageMode264(0));
    EXPECT_EQ(sim.framesReceived(0, kPageWrite264), 3);
    EXPECT_EQ(sim.storeImage(0), storeImageOf(path));
    EXPECT_FALSE(state.FPage256Mode);
}

TEST_F(VexuploadTransfer, BroadcastUploadReachesEveryProgrammerAndEachIsVerified)
{
    begin(2, {acceptedProject("FIRST", 4)});
    state.FUploadToAll = true;
    ASSERT_EQ(state.UploadAndVerify(), TVexupload::trDone) << output.join(u'\n').toStdString();
    EXPECT_EQ(sim.storeImage(0), storeImageOf(path));
    EXPECT_EQ(sim.storeImage(1), storeImageOf(path));
    // The pages themselves came by broadcast, so they don't count as frames addressed to node 1.
    EXPECT_EQ(sim.framesReceived(1, kPageWrite), 1); // the allocation table, addressed to it at the end
    EXPECT_GT(sim.broadcastsReceived(), state.GetTotalPageCount());
}

// Two retry loops are nested: with 3 attempts, a page is sent 3 times in each of 3 rounds, so 9
// times in all.
TEST_F(VexuploadTransfer, APageNeverAnsweredIsTriedAttemptsSquaredTimes)
{
    begin(1, {acceptedProject("FIRST", 4)});
    state.Engine()->Coms().SetAttempts(3);
    state.Engine()->Coms().SetTimeout(60);
    // Silent from the third page write on (status polls answered before).
    int writes = 0;
    // The handler answers with ACK (0x06) every time; the silence comes from setSilentAfter,
    // called during the third write. The counter is captured by reference and has to outlive the
    // upload.
    sim.setHandler(0, kPageWrite, [&](const vextest::SimRequest &) -> std::optional<QByteArray> {
        if (++writes >= 3)
            sim.setSilentAfter(0, 0);
        return QByteArray(1, char(0x06));
    });
    EXPECT_EQ(state.UploadAndVerify(), TVexupload::trFailed);
    const QString all = output.join(u'\n');
    // Two answered writes plus nine sendings of the third page make 11. Frames are counted on
    // arrival, so the unanswered ones are included, while the message below reports 3 tries only.
    EXPECT_EQ(sim.framesReceived(0, kPageWrite), 2 + 9) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("ERROR - Writing to Programmer Flash.\n\n"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("\nTried to upload 3 times."))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Operation:\tProject Upload and Verify\nResult:\t\tFAIL\nProject Name:\tline.ZNC")));
}

TEST_F(VexuploadTransfer, EscapeMidUploadLeavesAnEmptyStore)
{
    begin(1, {acceptedProject("FIRST", 4)});
    // Without older data here, an empty store at the end would not show that the upload had
    // cleared it.
    sim.setFlashImage(0, storeImageOf(path)); // an older collection
    state.ProgramArguments = {QStringLiteral("/VERBOSE2")};
    int polls = 0;
    // The first two polls let the upload go on and the third one stops it, so the abort falls
    // after work has begun.
    state.ConsoleEscapePressed = [&] { return ++polls == 3; };
    EXPECT_EQ(state.UploadAndVerify(), TVexupload::trCancelled);
    EXPECT_TRUE(output.contains(QStringLiteral("Upload Aborted!")));
    TZNCReader stored;
    EXPECT_EQ(stored.ReadFromProgrammer('0', state.Engine()->Coms(), true, true), 1);
    EXPECT_EQ(stored.GetNumProjects(), 0);
}

TEST_F(VexuploadTransfer, ConsoleProgressAtATerminalIsDrawnAgainInPlace)
{
    begin(1, {acceptedProject("FIRST", 4)});
    state.ProgramArguments = {QStringLiteral("/VERBOSE2")};
    state.ConsoleEscapePressed = [] { return false; };
    state.ConsoleCursorUp = [this](int lines) { output << QStringLiteral("<up %1>").arg(lines); };
    ASSERT_EQ(state.UploadAndVerify(), TVexupload::trDone) << output.join(u'\n').toStdString();
    // Each pass prints its five lines once, then returns over them for every page.
    const auto blockStart = [this](qsizetype i) { return output.value(i).startsWith(QStringLiteral("Current Action:\t")); };
    qsizetype blocks = 0;
    qsizetype returns = 0;
    for (qsizetype i = 0; i < output.size(); ++i) {
        blocks += blockStart(i) ? 1 : 0;
        if (output[i] == QStringLiteral("<up 5>")) {
            ++returns;
            // Each line is one console write. A block at entries 10 to 14 is followed by its
            // return at 15, and the next block has to begin at 16.
            EXPECT_TRUE(blockStart(i - 5) && blockStart(i + 1)) << i << "\n" << output.join(u'\n').toStdString();
        } else {
            EXPECT_FALSE(output[i].startsWith(QStringLiteral("<up"))) << output[i].toStdString();
        }
    }
    // With more than four blocks there must be returns as well, so the checks in the loop can't
    // pass by never running.
    EXPECT_GT(blocks, 4);
    // The first block of a pass has no return before it. Two passes of 3 blocks would give 6
    // blocks and 4 returns.
    EXPECT_EQ(returns, blocks - 2); // the upload pass and the verify pass
}

TEST_F(VexuploadTransfer, MalformedUploadImageStopsWithItsMessage)
{
    begin(1, {acceptedProject("FIRST", 4)});
    // The buffer is filled beforehand so that it can be damaged; the upload then uses the filled
    // buffer as it is.
    state.PrepareUploadBuffer();
    state.FUploadBuffer[1 + 259] = char(7); // the header page's mode byte
    EXPECT_EQ(state.UploadAndVerify(), TVexupload::trFailed);
    EXPECT_TRUE(output.contains(QStringLiteral("Stream Error in ZNCReader create upload buffer")));
    EXPECT_EQ(sim.framesReceived(0, kPageWrite), 1); // the erased allocation table only

    // Byte 0 is the mode byte of the allocation table, which comes before the header page. The
    // byte damaged earlier is still wrong, but this one is met first, hence the PAT message.
    state.FUploadBuffer[0] = char(2);
    output.clear();
    EXPECT_EQ(state.VerifyOnly(), TVexupload::trFailed);
    EXPECT_TRUE(output.contains(QStringLiteral("Stream Error in ZNCReader PAT create upload buffer")));
}

} // namespace
} // namespace uploadertest
