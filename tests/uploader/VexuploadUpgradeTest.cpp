// A firmware upgrade through the uploader on a simulated programmer: the
// update goes in at 256-byte pages, the programmer re-flashes itself from its
// store, and the check afterwards wants every store empty again.
#include "uploader/UploaderOnSim.h"

#include "Common/UtilsVCL.h"

namespace uploadertest {
namespace {

using ReflashEnd = vextest::SimProgrammer::ReflashEnd;

// Fixture for upgrades of a single programmer at node 0. It loads an update collection, selects
// the programmer and leaves the end of the re-flash to each test, which sets it through setReflash
// before starting the upload.
class VexuploadUpgrade : public UploaderOnSim {
protected:
    void begin(const QByteArray &version = "610k")
    {
        startLine({0}, version);
        readSettings();
        attachChannels(1);
        state.FConsoleMode = true; // messages are collected, not shown
        state.Engine()->OnConsoleWrite = [this](const QString &text, int, bool, bool) { output << text; };
        vextest::ProjectSpec update = acceptedProject("UPDATE", 4);
        // The header carries the new version as single digits, 6, 3 and 4, which the tests later
        // see as 634k and 6.34. The length is given because the last byte is zero.
        update.headerPatches << vextest::BytePatch{40, QByteArray("\x06\x03\x04\x00", 4)};
        update.fusePatches << vextest::BytePatch{249, QByteArray("VtX!")};
        path = writeCollection({update}, QStringLiteral("fw.ZNC"));
        ASSERT_TRUE(state.LoadCollection(path));
        // Checked here because the tests expect the firmware reports, which an ordinary collection
        // would not produce.
        ASSERT_TRUE(state.FFirmwareMode);
        state.ReadProgrammerDetails();
        // The serial number is fetched before the upgrade starts; the pass and failure reports
        // both print it.
        ASSERT_TRUE(state.Engine()->GetSerialNumber(0));
        state.SelectedMachines = {0};
        // The programmer is silent for a while as it re-flashes, in real time.
        sim.setRebootSilence(0, 100);
    }

    QString all() const { return output.join(u'\n'); }

    SkippingClock clock;
    // Declared after clock because it refers to it: members are built in order and destroyed in
    // reverse, so the clock outlives its use.
    platform::ScopedClock useClock{clock};
    QString path;
    QStringList output;
};

TEST_F(VexuploadUpgrade, PassReportsTheOldAndNewVersionsAndLeavesAnEmptyStore)
{
    begin();
    sim.setPageMode(0, true, true); // in 264-byte mode: switched back first
    sim.setReflash(0, 400);
    ASSERT_EQ(state.UploadAndVerify(), TVexupload::trDone) << all().toStdString();
    EXPECT_FALSE(sim.pageMode264(0));
    EXPECT_TRUE(state.FPage256Mode);
    EXPECT_EQ(sim.version(0), QByteArray("634k"));
    EXPECT_TRUE(sim.storeImage(0).isEmpty());
    // Versions are shown without the letter and with a point after the first digit, so 610k reads
    // 6.10. The comparison uses std::string so that a mismatch prints readably.
    EXPECT_EQ(state.FFirmwareReport.toStdString(), QStringLiteral("\n\nThe firmware of the attached programmer(s) has been upgraded:\n"
                                                    "Address\t\tFrom Version\tTo Version\tSerial No\n"
                                                    "0\t\t6.10\t\t6.34\t\t12345\n").toStdString());
    EXPECT_TRUE(all().contains(QStringLiteral("Operation:\t\tProgrammer Firmware Update\nResult:\t\t\tPASS\nCollection:\t\tfw.ZNC")))
        << all().toStdString();
    // Writing the update into the store is only half the job, so the upload must not announce a
    // PASS of its own.
    EXPECT_FALSE(all().contains(QStringLiteral("Project Upload and Verify\nResult:\t\t\tPASS")));
    EXPECT_TRUE(state.FUploadDone);
    EXPECT_EQ(state.ProgramHint, QStringLiteral("Click 'Upgrade Firmware' to update the selected programmer(s) Firmware."));
}

// The new version is running in all three cases, as the 6.34 in the report shows. The version
// alone therefore doesn't make a PASS; the state of the store decides.
TEST_F(VexuploadUpgrade, AStoreThatStillHoldsDataIsAFailureNamingTheProgrammer)
{
    const struct {
        ReflashEnd end;
        QString reason;
    } cases[] = {
        {ReflashEnd::ProjectStays, QStringLiteral("The Firmware Update Project is still resident in the Programmer Memory.")},
        {ReflashEnd::Inconsistent, QStringLiteral("Invalid Project data is still resident in the Programmer Memory.")},
        // A store that cannot be read tells nothing of the update: no PASS.
        {ReflashEnd::Unreadable, QStringLiteral("The Programmer Memory could not be read after the upgrade.")},
    };
    begin();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        sim.setReflash(0, 200, c.end);
        // Each case starts afresh: the previous one left the programmer at the new version,
        // possibly with data in its store. Clearing the upload buffer as well makes the uploader
        // build it again.
        sim.setVersion(0, "610k");
        sim.setFlashImage(0, QByteArray());
        output.clear();
        state.FUploadBuffer.clear();
        EXPECT_EQ(state.UploadAndVerify(), TVexupload::trFailed);
        const QString expected = QStringLiteral("Operation:\t\tProgrammer Firmware Update\nResult:\t\t\tFAIL\n\nProgrammer:\t\t")
                                 + gPad(state.Engine()->GetProgDescription(state.FProgType), 15)
                                 + QStringLiteral("\nAddress:\t\t\t0\nSerial No:\t\t12345\nFirmware Version:\t\t6.34\n\n"
                                                  "The attempt to upgrade the firmware of this programmer has failed.\n")
                                 + c.reason + QStringLiteral("\nPlease contact Vextron for further instructions.");
        EXPECT_TRUE(output.contains(expected)) << all().toStdString();
        EXPECT_FALSE(all().contains(QStringLiteral("PASS")));
        EXPECT_TRUE(state.FFirmwareReport.isEmpty());
        EXPECT_FALSE(state.FUploadDone);
    }
}

// 290k stands for 2.90, just under the 3.0 limit. The programmer is still listed, but its row is
// marked and the warning text is set.
TEST_F(VexuploadUpgrade, FirmwareBelowThreeCannotBootLoad)
{
    begin("290k");
    ASSERT_TRUE(state.ConnectProgrammers(false));
    // An assertion rather than an expectation, because the next line reads row 0 and needs it to
    // exist.
    ASSERT_EQ(state.ProgrammerRows.size(), 1);
    EXPECT_TRUE(state.ProgrammerRows[0].cannotBootLoad);
    EXPECT_EQ(state.BootWarning, QStringLiteral("Warning: The minimum version of firmware to support boot loading is 3.0"));
}

} // namespace
} // namespace uploadertest
