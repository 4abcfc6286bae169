// The upload page's rules: which transfer rates are offered and when, and
// the hint line for each choice of projects and programmers.
#include "uploader/UploaderOnSim.h"

namespace uploadertest {
namespace {

// Drives the upload page's state without a window or a simulated programmer: a test sets the
// fields the rules depend on, calls one update method and reads the outcome from the state again.
// SetUp creates the engine directly instead of reading settings, because the channels and the link
// rate used here are reached through it. The tables of cases reuse one state from row to row, so
// each row sets every input it relies on.
class VexuploadProgramPage : public UploaderOnSim {
protected:
    void SetUp() override
    {
        UploaderOnSim::SetUp();
        state.CreateEngine();
    }

    // n channels whose programmers report these firmware versions.
    void channels(const QStringList &versions)
    {
        for (int i = 0; i < versions.size(); ++i)
            state.Channel(i)->SetVersionNumber(QStringLiteral("Version ") + versions[i]);
        // The count hides channels left over from a longer list: after {"6.10k", "4.01k"}, a
        // single "6.10k" is judged without the old 4.01.
        state.Engine()->iNumZeno = int(versions.size());
    }
};

TEST_F(VexuploadProgramPage, TransferRatesFollowTheChannelsTheirFirmwareAndAFixedFastRate)
{
    const QStringList one = {"230400", "115200", "76800", "57600", "38400"};
    const QStringList several = one.mid(1);
    // 230400 is offered to a single channel, so with two a remembered 230400 falls back to 115200.
    // One firmware below 4.02, or one that is no number, hides the list. A fast rate other than
    // 38400 locks the list and is shown in it; 1000 is not an item, so the first one, 230400,
    // appears.
    const struct {
        QStringList versions;
        int fastRate;
        QString remembered;
        QStringList items;
        QString chosen;
        bool visible, enabled;
    } cases[] = {
        {{"6.10k"}, 38400, "57600", one, "57600", true, true},
        {{"6.10k", "4.02k"}, 38400, "230400", several, "115200", true, true},
        {{"6.10k", "4.01k"}, 38400, "76800", several, "76800", false, true},
        {{"Xk"}, 38400, "115200", one, "115200", false, true},
        {{"6.10k"}, 57600, "230400", one, "57600", true, false},
        {{"6.10k"}, 1000, "76800", one, "230400", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.versions.join(u' ').toStdString() + " fast " + std::to_string(c.fastRate));
        channels(c.versions);
        state.Engine()->FastBaudRate = c.fastRate;
        state.TransferBaudRateText = c.remembered;
        state.UpdateTransferBaudControls();
        EXPECT_EQ(state.TransferBaudItems, c.items);
        EXPECT_EQ(state.TransferBaudRateText, c.chosen);
        EXPECT_EQ(state.TransferBaudVisible, c.visible);
        EXPECT_EQ(state.TransferBaudEnabled, c.enabled);
    }
}

TEST_F(VexuploadProgramPage, HiddenRateListOrConsoleKeepsTheLinkRate)
{
    channels({"4.01k"});
    state.TransferBaudRateText = QStringLiteral("230400");
    state.UpdateTransferBaudControls();
    ASSERT_FALSE(state.TransferBaudVisible);
    // Success here means that nothing had to be switched: the remembered 230400 is ignored while
    // the list is hidden.
    EXPECT_TRUE(state.SwitchToTransferBaud());
    EXPECT_EQ(state.Engine()->Coms().Baud(), 38400);

    channels({"6.10k"});
    state.UpdateTransferBaudControls();
    // Firmware 6.10 makes the list visible again, which leaves console mode as the reason to stay
    // at 38400.
    state.FConsoleMode = true;
    EXPECT_TRUE(state.SwitchToTransferBaud());
    EXPECT_EQ(state.Engine()->Coms().Baud(), 38400);
}

TEST_F(VexuploadProgramPage, HintNamesTheChoiceAndClearsTheProgress)
{
    const QString path = writeCollection({acceptedProject("FIRST"), acceptedProject("SECOND")});
    state.Engine()->iNumZeno = 0; // no programmer to ask while loading
    ASSERT_TRUE(state.LoadCollection(path));
    const QString upgrade = QStringLiteral("Click 'Upgrade Firmware' to update the selected programmer(s) Firmware.");
    const QString before = QStringLiteral("as it was");
    // Firmware mode wins over the choice of programmers, and selection {1} counts from zero, hence
    // 'SECOND'. With no project selected the hint stays untouched, even in firmware mode.
    const struct {
        bool all;
        QList<int> selected;
        bool firmware, toAll;
        QString hint;
    } cases[] = {
        {true, {}, true, false, upgrade},
        {true, {}, false, true, "Click 'Upload and Verify' to upload selected project(s) to all attached programmer(s)."},
        {true, {}, false, false, "Click 'Upload and Verify' to upload selected project(s) to seleted programmer(s)."},
        {false, {1}, true, true, upgrade},
        {false, {1}, false, true, "Click 'Upload and Verify' to upload project 'SECOND' to all attached programmer(s)."},
        {false, {1}, false, false, "Click 'Upload and Verify' to upload project 'SECOND' to the selected programmer(s)."},
        {false, {}, false, false, before},
        {false, {}, true, true, before},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hint.toStdString());
        state.FAllProjectFiles = c.all;
        state.SelectedProjects = c.selected;
        state.FFirmwareMode = c.firmware;
        state.FUploadToAll = c.toAll;
        state.ProgramHint = before;
        // Filled in beforehand, so the checks below prove that the progress is cleared also in the
        // rows that leave the hint alone.
        state.Progress.action = QStringLiteral("Current Action:\tUploading");
        state.Progress.position = 5;
        state.UpdateProgramHint();
        EXPECT_EQ(state.ProgramHint, c.hint);
        EXPECT_EQ(state.BootEraseVisible, c.firmware);
        EXPECT_TRUE(state.Progress.action.isEmpty());
        EXPECT_EQ(state.Progress.position, 0);
    }
}

} // namespace
} // namespace uploadertest
