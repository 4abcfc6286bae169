// The uploader's state against simulated programmers: command line, settings
// and set-up files, collection loading and the checks against programmers,
// connection, the preview of a programmer's store and its backup.
#include "UploaderOnSim.h"

#include "Common/link/ZenoComs.h"
#include "platform/VXInifiles.h"
#include "support/DamagedCollection.h"
#include "support/ExternalTools.h"
#include "uploader/core/VexuploadCommandLine.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

using namespace uploadertest;

namespace {

// ---------------------------------------------------------------------------
// Command line

TEST(VexuploadCommandLine, KeysAreUpperCasedAndNeedTheirSlash)
{
    struct Case {
        QStringList arguments;
        std::optional<int> port;
    };
    // Keys match in any case but need the slash. The value must be a number, with blanks around it
    // allowed, so COM3 gives nothing. Of a repeated key the first counts: 4, not 5.
    const QList<Case> cases = {
        {{QStringLiteral("/comport=3")}, 3},
        {{QStringLiteral("-COMPORT=3")}, std::nullopt},
        {{QStringLiteral("/COMPORT=COM3")}, std::nullopt},
        {{QStringLiteral("/COMPORT= 7 ")}, 7},
        {{QStringLiteral("/COMPORT=4"), QStringLiteral("/COMPORT=5")}, 4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TVexuploadCommandLine(c.arguments).Number(QStringLiteral("/COMPORT")), c.port) << c.arguments.join(u' ').toStdString();
    // Has() looks at the key alone; the value x does not matter.
    EXPECT_TRUE(TVexuploadCommandLine({QStringLiteral("/SHOWMIN=x")}).Has(QStringLiteral("/SHOWMIN")));
    EXPECT_TRUE(TVexuploadCommandLine({QStringLiteral("-Download")}).DownloadMode());
    EXPECT_TRUE(TVexuploadCommandLine({QStringLiteral("/DOWNLOAD")}).DownloadMode());
    // The word must match as a whole, so a longer one that begins the same does not start download
    // mode.
    EXPECT_FALSE(TVexuploadCommandLine({QStringLiteral("-Downloads")}).DownloadMode());
    const TVexuploadCommandLine files({QStringLiteral("a.znc"), QStringLiteral("b.ZNC"), QStringLiteral("set.kmp")});
    EXPECT_EQ(files.CollectionFile(), QStringLiteral("b.ZNC"));
    EXPECT_EQ(files.SetupFile(), QStringLiteral("set.kmp"));
}

TEST(VexuploadCommandLine, AddressSelectionAndMultiplexerValues)
{
    EXPECT_EQ(TVexuploadCommandLine::NodeAddressOf(QStringLiteral("A")), 10);
    // One character stands for one address: digits for 0 to 9, then capital letters from A = 10,
    // which puts V at 10 + 21 = 31.
    EXPECT_EQ(TVexuploadCommandLine::NodeAddressOf(QStringLiteral("V")), 31);
    EXPECT_EQ(TVexuploadCommandLine::NodeAddressOf(QStringLiteral("7")), 7);
    // A character outside that range gives 0, which is also a valid node address, so the caller
    // cannot tell the two apart.
    EXPECT_EQ(TVexuploadCommandLine::NodeAddressOf(QStringLiteral("x")), 0);
    EXPECT_EQ(TVexuploadCommandLine::SelectedIndexes(QStringLiteral("0,2,")), (QList<int>{0, 2}));
    // Indexes are not checked against the number of projects here: 9 is passed on as it is.
    EXPECT_EQ(TVexuploadCommandLine::SelectedIndexes(QStringLiteral("0,9,")), (QList<int>{0, 9}));
    // Reading stops at the first entry that is no number, so the 2 after x is lost.
    EXPECT_EQ(TVexuploadCommandLine::SelectedIndexes(QStringLiteral("1,x,2")), (QList<int>{1}));
    // The first character is skipped and the other eight are bits, lowest first: 10110000 sets
    // bits 0, 2 and 3, which is 1 + 4 + 8 = 13.
    EXPECT_EQ(TVexuploadCommandLine::MuxOptionsOf(QStringLiteral("410110000")), std::optional<quint8>(13));
    EXPECT_EQ(TVexuploadCommandLine::MuxOptionsOf(QStringLiteral("811111111")), std::optional<quint8>(0xFF));
    // The skipped character may be anything, even a letter. 11000001 sets bits 0, 1 and 7: 1 + 2 +
    // 128 = 0x83.
    EXPECT_EQ(TVexuploadCommandLine::MuxOptionsOf(QStringLiteral("x11000001")), std::optional<quint8>(0x83));
    EXPECT_EQ(TVexuploadCommandLine::MuxOptionsOf(QStringLiteral("911111111")), std::optional<quint8>(0xFF));
    // The length must be exactly nine; eight or ten characters give no value rather than a padded
    // or shortened one.
    EXPECT_EQ(TVexuploadCommandLine::MuxOptionsOf(QStringLiteral("41011000")), std::nullopt);
    EXPECT_EQ(TVexuploadCommandLine::MuxOptionsOf(QStringLiteral("4101100000")), std::nullopt);
}

// ---------------------------------------------------------------------------
// Settings and set-up files

using VexuploadSettings = UploaderOnSim;

TEST_F(VexuploadSettings, PortTimeoutAndAttemptsFromRegistryAndCommandLine)
{
    state.PortList = {QStringLiteral("COM3"), QStringLiteral("COM31")};
    // A usable switch overrides the stored setting, so port 3 replaces COM31 and 2 attempts
    // replace 1. An unusable one falls back: the timeout to the stored 150, the baud rate to
    // 38400.
    state.ReadSettings({QStringLiteral("/comport=3"), QStringLiteral("/TIMEOUT=x"), QStringLiteral("/RETRY=2"),
                        QStringLiteral("/BAUD=fast")});
    TZenoComs &link = state.Engine()->Coms();
    EXPECT_EQ(link.ComNumber(), 3);
    EXPECT_EQ(link.Timeout(), 150);
    EXPECT_EQ(link.Attempts(), 2);
    EXPECT_EQ(link.Baud(), 38400);
    EXPECT_EQ(state.Engine()->iNumZeno, 0);
    EXPECT_EQ(state.TransferBaudRateText, QStringLiteral("115200"));
}

TEST_F(VexuploadSettings, MissingPortIsReplacedForTheSessionAndTheSettingKeptUntilAPortIsPicked)
{
    // Opens the settings anew for each reading, so it reports what was really stored and not what
    // the state remembers.
    const auto stored = [] {
        return platform::TRegIniFile(TVexupload::kSettingsKey).ReadString(QStringLiteral("General"), QStringLiteral("COM Port"), {});
    };
    platform::TRegIniFile(TVexupload::kSettingsKey).WriteString(QStringLiteral("General"), QStringLiteral("COM Port"), QStringLiteral("COM9"));
    state.PortList = {QStringLiteral("COM4"), QStringLiteral("COM31")};
    // With a dash this is no port switch, so 31 is not used although the list has it. The stored
    // COM9 is not in the list, and the first port there, COM4, takes its place.
    state.ReadSettings({QStringLiteral("-COMPORT=31")});
    EXPECT_EQ(state.Engine()->Coms().ComNumber(), 4);
    EXPECT_EQ(stored(), QStringLiteral("COM9"));
    // A port picked by the user is stored, unlike the replacement made while reading settings.
    state.PortChanged(QStringLiteral("COM31"));
    EXPECT_EQ(stored(), QStringLiteral("COM31"));
}

TEST_F(VexuploadSettings, SetupFileByHandNamesDefaultChannelsAndKeepsAMissingPort)
{
    startLine({});
    const QString kmp = folder.filePath(QStringLiteral("line.KMP"));
    // COM77 does not exist, so the port from the settings stays, and the fast rate is read from
    // the section of the port in use, COM31. There are no module sections, which leaves names and
    // addresses to the defaults.
    vextest::writeFile(kmp, "[General]\r\nNo of KELVO=2\r\nCOM Port=COM77\r\n[COM31]\r\nVDS FastBaud=1\r\nTempBaudRate=115200\r\n");
    readSettings({kmp});
    TZenoScript &engine = *state.Engine();
    EXPECT_EQ(engine.iNumZeno, 2);
    EXPECT_EQ(engine.Coms().ComNumber(), kCom);
    EXPECT_EQ(engine.FastBaudRate, 115200);
    EXPECT_EQ(state.Channel(0)->GetMachineName(), QStringLiteral("ZENO1"));
    EXPECT_EQ(state.Channel(1)->GetMachineName(), QStringLiteral("ZENO2"));
    EXPECT_EQ(state.Channel(0)->AddressNode(), 0);
    EXPECT_EQ(state.Channel(1)->AddressNode(), 1);
}

TEST_F(VexuploadSettings, SetupFileFromConfigparserAndTheValuesCloseSavesReadBack)
{
    if (!vextest::hasTool(QStringLiteral("python3")))
        GTEST_SKIP() << "python3 is not installed";
    startLine({});
    const QString kmp = folder.filePath(QStringLiteral("py.kmp"));
    QProcess python;
    // The configparser module writes "key = value" with blanks around the sign, unlike the file
    // written by hand above, so both forms must be readable. Setting optionxform to str keeps the
    // case of the keys, which would otherwise be lowered.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser,sys\n"
                                 "c=configparser.ConfigParser()\nc.optionxform=str\n"
                                 "c['General']={'No of KELVO':'1','COM Port':'COM31'}\n"
                                 "c['KELVO Module 0']={'Name':'Line A','Address':'5'}\n"
                                 "c.write(open(sys.argv[1],'w'))\n"),
                  kmp});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    readSettings({kmp});
    EXPECT_EQ(state.Engine()->iNumZeno, 1);
    EXPECT_EQ(state.Channel(0)->GetMachineName(), QStringLiteral("Line A"));
    EXPECT_EQ(state.Channel(0)->AddressNode(), 5);

    // "fast" is no number, so 38400 is stored as the transfer rate.
    state.SaveClosingValues(QStringLiteral("/data/sets/line.ZNC"), QStringLiteral("fast"));
    state.WriteColumnWidths(QStringLiteral("lvProjects"), {40, 150});
    // Read by another program's parser, so an error shared by the uploader's own reader and writer
    // cannot hide. Interpolation is off because a percent sign in a value would otherwise be taken
    // as a reference.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser,sys\nc=configparser.ConfigParser(interpolation=None)\nc.optionxform=str\n"
                                 "c.read(sys.argv[1])\n"
                                 "print(c['Startup']['Collection'])\nprint(c['General']['Transfer Baud Rate'])\n"
                                 "print(c['lvProjects']['ColWidth1'])\n"),
                  state.Settings().path()});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).split(u'\n').mid(0, 3),
              (QStringList{QStringLiteral("/data/sets/line.ZNC"), QStringLiteral("38400"), QStringLiteral("150")}))
        << python.readAllStandardError().toStdString();
}

TEST_F(VexuploadSettings, AddressSwitchConnectsItsProgrammerOnly)
{
    startLine({10});
    // A is node 10, where the simulated programmer sits. It answers, so the channel counts as
    // attached without attachChannels().
    readSettings({QStringLiteral("/ADDRESS0=A")});
    EXPECT_EQ(state.Channel(0)->AddressNode(), 10);
    EXPECT_EQ(state.Engine()->iNumZeno, 1);
    EXPECT_EQ(state.ProgrammerGridRows().first().value(1), QStringLiteral("Tindle Series I/II"));

    // Releases the line before a second uploader state uses the same port.
    state.Engine()->Coms().SetOpen(false);
    TVexupload silent;
    silent.PortList = state.PortList;
    // No programmer sits at node 4, so the channel is not counted, although the switch names it.
    silent.ReadSettings({QStringLiteral("/ADDRESS0=4")});
    EXPECT_EQ(silent.Engine()->iNumZeno, 0);
}

TEST_F(VexuploadSettings, MultiplexerSwitchesWriteTheOptionsByteOnlyWithChannelZerosSwitch)
{
    startLine({0, 1}, "610N");
    readSettings({QStringLiteral("/SHOWMIN"), QStringLiteral("/MUXPROGRAMMER0=410110000"),
                  QStringLiteral("/MUXPROGRAMMER1=81111111")});
    attachChannels(2);
    // Both option bytes start from a known 0, so any other value read later was written by the
    // switches.
    ASSERT_TRUE(state.WriteMuxOptions(0, 0) && state.WriteMuxOptions(1, 0));
    // Channel 0 gets 13 from its nine characters. Channel 1's value has eight, and that is no
    // failure of the call.
    ASSERT_TRUE(state.WriteCommandLineMuxOptions());
    quint8 options = 0;
    ASSERT_TRUE(state.ReadMuxOptions(0, options));
    EXPECT_EQ(options, 13);
    ASSERT_TRUE(state.ReadMuxOptions(1, options));
    EXPECT_EQ(options, 0) << "a value of 8 characters is ignored";

    state.Engine()->Coms().SetOpen(false);
    TVexupload without;
    without.PortList = state.PortList;
    // This value is well formed and would give 0xFF, so the 0 read back below comes from the
    // absence of channel 0's switch alone.
    without.ReadSettings({QStringLiteral("/MUXPROGRAMMER1=811111111")});
    without.Channel(1)->SetAddressNode(1);
    without.Channel(1)->SetEnabled(true);
    without.Engine()->iNumZeno = 2;
    // True also when there was nothing to write; it tells of no failure, not that a byte was sent.
    ASSERT_TRUE(without.WriteCommandLineMuxOptions());
    ASSERT_TRUE(without.ReadMuxOptions(1, options));
    EXPECT_EQ(options, 0) << "nothing was written without channel 0's switch";
}

TEST_F(VexuploadSettings, ConsoleModeSendsMessagesToTheConsoleOutput)
{
    startLine({});
    readSettings();
    QStringList console;
    // Must be set before the message is reported, as it receives the text that a message box would
    // otherwise show.
    state.Engine()->OnConsoleWrite = [&console](const QString &text, int, bool, bool) { console << text; };
    state.FConsoleMode = true;
    state.ReportMessage(QStringLiteral("Failed to Reset programmer!"), mtError, {mbOK});
    EXPECT_EQ(console, QStringList{QStringLiteral("Failed to Reset programmer!")});
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(VexuploadSettings, BrandingFileWithATitleOnlyKeepsTheWelcomeTexts)
{
    vextest::writeFile(folder.filePath(QStringLiteral("Custom.ini")), "[Startup]\r\nTitle=Line 4 Uploader\r\n");
    // The last two arguments are the texts to keep when the file has none of its own. The title
    // needs no such argument: without a file it is the program's built-in one.
    const TVexupload::Branding branding = TVexupload::ReadBranding(folder.path(), QStringLiteral("W"), QStringLiteral("D"));
    EXPECT_EQ(branding.title, QStringLiteral("Line 4 Uploader"));
    EXPECT_EQ(branding.welcome, QStringLiteral("W"));
    EXPECT_EQ(branding.welcomeDetail, QStringLiteral("D"));
    EXPECT_EQ(TVexupload::ReadBranding(folder.filePath(QStringLiteral("none")), {}, {}).title, QStringLiteral("Vextron Vexupload"));
}

// ---------------------------------------------------------------------------
// Collections and the checks against programmers

using VexuploadCollection = UploaderOnSim;

TEST(VexuploadBuildVersion, OnlyTwoPointOneAndLaterAreSupported)
{
    // A major version without a minor one is refused, as are an empty text and one that is no
    // number, so a project whose build version cannot be read counts as too old.
    for (const char *refused : {"2.0.5", "1.9", "2", "", "x"})
        EXPECT_FALSE(TVexupload::IsBuildVersionSupported(QString::fromLatin1(refused))) << refused;
    for (const char *accepted : {"2.1", "3.0", "2.10.1"})
        EXPECT_TRUE(TVexupload::IsBuildVersionSupported(QString::fromLatin1(accepted))) << accepted;
}

TEST_F(VexuploadCollection, RoomFullLoadsAndOnePageOverIsRefusedThroughTheConsole)
{
    startLine({});
    readSettings();
    const QString path = writeCollection({acceptedProject("A"), acceptedProject("B", 5)});
    state.FProgType = ptTindle;
    ASSERT_TRUE(state.LoadCollection(path));
    ASSERT_EQ(state.ProjectRows.size(), 2);
    // Sizes are kept in flash pages of 256 bytes, while the programmer's flash size is in bytes.
    const int used = state.Collection().GetTotalProjectPageSize() * 256;

    // Exactly full is still accepted: used 100.0%, free 0.0%. The limit is passed when the
    // collection is larger, not when it is equal.
    state.FProgFlashSize = used;
    EXPECT_TRUE(state.LoadCollection(path));
    EXPECT_TRUE(state.StatisticsText.startsWith(QStringLiteral("Total FLASH usage - Used: "))) << state.StatisticsText.toStdString();
    EXPECT_TRUE(state.StatisticsText.contains(QStringLiteral("(100.0%)")));
    // The free amount carries its unit once ("Free: 16.0 MB (...)", never "MB bytes").
    EXPECT_TRUE(QRegularExpression(QStringLiteral(", Free: [0-9.]+ [KM]?B \\(0\\.0%\\)$")).match(state.StatisticsText).hasMatch())
        << state.StatisticsText.toStdString();
    EXPECT_EQ(state.ProjectCountText, QStringLiteral("Collection contains 2 projects"));
    EXPECT_TRUE(notifier.messages().isEmpty());

    // One page less than needed is the smallest shortage possible, as projects take whole pages.
    state.FProgFlashSize = used - 256;
    QStringList console;
    state.Engine()->OnConsoleWrite = [&console](const QString &text, int, bool, bool) { console << text; };
    state.FConsoleMode = true;
    EXPECT_FALSE(state.LoadCollection(path));
    ASSERT_EQ(console.size(), 1);
    EXPECT_TRUE(console.first().startsWith(QStringLiteral("There is insufficent room")));
    EXPECT_TRUE(notifier.messages().isEmpty()) << "no dialog in console mode";
}

TEST_F(VexuploadCollection, ProjectRowsShowVersionChainsAndTheStartupProject)
{
    startLine({});
    readSettings();
    const QString path = writeCollection({acceptedProject("FIRST"), acceptedProject("SECOND"), acceptedProject("THIRD")},
                                         QStringLiteral("chain.ZNC"), false);
    TZNCReader chained;
    ASSERT_TRUE(chained.LoadFromFile(path, false));
    // Projects count from 0 here but from 1 in SetStartupProject, where 3 is the last of three.
    // The chaining is done by hand because writeCollection would chain the second project to the
    // third too.
    chained.ChainProject(0, true);
    chained.SetStartupProject(3);
    ASSERT_TRUE(chained.SaveToFile(path));
    ASSERT_TRUE(state.LoadCollection(path));
    ASSERT_EQ(state.ProjectRows.size(), 3);
    EXPECT_EQ(state.ProjectRows[0].name, QStringLiteral("FIRST"));
    EXPECT_EQ(state.ProjectRows[0].version, QStringLiteral("1.2.0.7"));
    EXPECT_TRUE(state.ProjectRows[0].chained);
    // Red marks both members of a chain, while the chain itself is set on the project that leads
    // to the next.
    EXPECT_TRUE(state.ProjectRows[0].red);
    EXPECT_TRUE(state.ProjectRows[1].red) << "the second of a chained pair";
    EXPECT_FALSE(state.ProjectRows[2].red);
    EXPECT_TRUE(state.ProjectRows[2].startup);
}

TEST_F(VexuploadCollection, OldBuildsAndEmptyCollectionsAreRefused)
{
    startLine({});
    readSettings();
    vextest::ProjectSpec old = acceptedProject("OLD");
    // Added after the patch with "3.0" at the same offset, so it replaces that one.
    old.headerPatches << vextest::BytePatch{239, QByteArray("2.0.5\0", 6)};
    // One old project is enough to refuse the whole collection, even when the first one is recent.
    EXPECT_FALSE(state.LoadCollection(writeCollection({acceptedProject("NEW"), old})));
    EXPECT_TRUE(messageTexts().last().startsWith(QStringLiteral("Invalid Project Collection, this project was built with an old version")));
    EXPECT_FALSE(state.LoadCollection(writeCollection({}, QStringLiteral("empty.ZNC"))));
    EXPECT_TRUE(messageTexts().last().startsWith(QStringLiteral("Invalid Project Collection, there are no projects found")));
    EXPECT_FALSE(state.LoadCollection(folder.filePath(QStringLiteral("missing.ZNC"))));
    // A file that does not load says why and is refused, as the console's
    // upload and the Project Manager refuse it.
    const QString damaged = folder.filePath(QStringLiteral("damaged.ZNC"));
    vextest::writeDamagedCollection(writeCollection({acceptedProject("NEW")}), damaged);
    EXPECT_FALSE(state.LoadCollection(damaged));
    EXPECT_EQ(messageTexts().last(), QStringLiteral("Invalid Vextron Project, block 3 (flash page 0) fails its checksum!"));
    // A refused file leaves no rows behind, so nothing of it can be selected for upload.
    EXPECT_TRUE(state.ProjectRows.isEmpty());
}

// One collection against one programmer. The verdict and the message are separate, since a
// collection can be accepted and still bring up a message, as with two unchained projects on model
// 2.
struct CompatibilityCase {
    const char *what;
    // The letter after the digits tells the model: 610k fits ptTindle projects and 610E fits
    // ptOstrel5 ones, while the digits give the firmware, here 6.10.
    QByteArray version; // VERSION reply of the programmer
    qint32 projectModel;
    int projects;
    bool chained;
    // Size of each project in pages of 256 bytes, not of the whole collection.
    int flashPages;
    bool accepted;
    const char *message; // start of the message shown, or "" for none
};

// Joins the simulated line to a table of cases, so each row gets a fresh simulator, state and
// settings.
class VexuploadCompatibility : public UploaderOnSim, public ::testing::WithParamInterface<CompatibilityCase> {};

TEST_P(VexuploadCompatibility, CollectionAgainstProgrammer)
{
    const CompatibilityCase &c = GetParam();
    startLine({0}, c.version);
    readSettings();
    attachChannels(1);
    QList<vextest::ProjectSpec> specs;
    for (int i = 0; i < c.projects; ++i) {
        vextest::ProjectSpec spec = acceptedProject(QByteArray("P") + QByteArray::number(i), c.flashPages);
        spec.programmer = c.projectModel;
        specs << spec;
    }
    const QString path = writeCollection(specs, QStringLiteral("c.ZNC"), c.chained);
    // The result is left unchecked, because the verdict under test comes from the call below.
    // Messages raised while loading are dropped next, so those counted are from the check alone.
    state.LoadCollection(path);
    notifier.clear();
    EXPECT_EQ(state.CheckCollectionCompatibility(0), c.accepted);
    const QStringList texts = messageTexts();
    if (QByteArray(c.message).isEmpty()) {
        EXPECT_TRUE(texts.isEmpty()) << texts.join(u'|').toStdString();
    } else {
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts.first().startsWith(QString::fromUtf8(c.message))) << texts.first().toStdString();
    }
}

// 4096 pages of 256 bytes make 1 MB, so this is 36864 pages or 9437184 bytes, just past the 8 MB
// limit that older firmware has.
constexpr int k9MBPages = 9 * 4096;

// The 9 MB rows stand on either side of the firmware boundary: 6.09 refuses what 6.10 takes. Three
// projects on model 2 bring up the message even when chained.
INSTANTIATE_TEST_SUITE_P(
    Table, VexuploadCompatibility,
    ::testing::Values(
        CompatibilityCase{"same model", "610k", ptTindle, 1, false, 2, true, ""},
        CompatibilityCase{"wrong model", "610B", ptTindle, 1, false, 2, false, "Operation:\t\tOpen Project Collection\nResult:\t\t\tFAIL"},
        CompatibilityCase{"model 2, two chained", "610E", ptOstrel5, 2, true, 2, true, ""},
        CompatibilityCase{"model 2, two unchained", "610E", ptOstrel5, 2, false, 2, true, "Operation:\tProject Upload to programmer"},
        CompatibilityCase{"model 2, three", "610E", ptOstrel5, 3, true, 2, true, "Operation:\tProject Upload to programmer"},
        CompatibilityCase{"9 MB on 6.09", "609k", ptTindle, 1, false, k9MBPages, false, "Error - The selected project size is greater than 8.0 MB"},
        CompatibilityCase{"9 MB on 6.10", "610k", ptTindle, 1, false, k9MBPages, true, ""}),
    [](const ::testing::TestParamInfo<CompatibilityCase> &info) {
        // GoogleTest allows letters, digits and underscores in these names, so "9 MB on 6.09"
        // becomes "9_MB_on_6_09". Two rows must not end up with the same name.
        std::string name = info.param.what;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        // The loop above casts to unsigned char because std::isalnum is undefined for negative
        // values.
        return name;
    });

TEST_F(VexuploadCollection, ModelTwoWithUnchainedProjectsAllowsOnlyASelection)
{
    startLine({0}, "610E");
    readSettings();
    attachChannels(1);
    vextest::ProjectSpec a = acceptedProject("A"), b = acceptedProject("B");
    a.programmer = b.programmer = ptOstrel5;
    state.LoadCollection(writeCollection({a, b}));
    // The collection as such is accepted. The restriction is reported through FAllProjectsAllowed,
    // so a caller has to look at both.
    EXPECT_TRUE(state.CheckCollectionCompatibility(0));
    EXPECT_FALSE(state.FAllProjectsAllowed);
}

TEST_F(VexuploadCollection, ProgrammerWithoutVersionCountsAsOlderThanSixTenForLargeCollections)
{
    startLine({0});
    // Leaves the version request, command 29, without a reply, while the programmer still answers
    // the others.
    sim.setHandler(0, 29, [](const vextest::SimRequest &) { return std::optional<QByteArray>(); });
    readSettings();
    attachChannels(1);
    // Takes the model check out of the way, so the size check decides the result.
    state.FDontCheckProgType = true;
    state.LoadCollection(writeCollection({acceptedProject("BIG", k9MBPages)}));
    notifier.clear();
    EXPECT_FALSE(state.CheckCollectionCompatibility(0));
    // Stops the test here if there is no message, since last() on an empty list is not allowed.
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_TRUE(messageTexts().last().startsWith(QStringLiteral("Error - The selected project size is greater than 8.0 MB")));
}

TEST_F(VexuploadCollection, HardwareSpiWarningsDependOnFirmwareAndDeviceAndYesSilencesTheRest)
{
    startLine({0}, "305k");
    readSettings();
    attachChannels(1);
    // Builds a project with the hardware SPI setting in its configuration and the device number in
    // its header, copied in the byte order of the machine that runs the test.
    const auto fastSpi = [](const QByteArray &id, quint32 device) {
        vextest::ProjectSpec spec = acceptedProject(id);
        spec.configPatches << vextest::BytePatch{128, QByteArray("\x02\x00", 2)};
        spec.headerPatches << vextest::BytePatch{127, QByteArray(reinterpret_cast<const char *>(&device), 4)};
        return spec;
    };
    state.LoadCollection(writeCollection({fastSpi("OTHER", 200)}));
    notifier.clear();
    EXPECT_TRUE(state.CheckCollectionCompatibility(0));
    EXPECT_TRUE(notifier.messages().isEmpty()) << "3.05 is not below 3.04";

    // Both projects use a device that needs firmware 3.07, and the programmer has 3.05, so each
    // would bring up a warning by itself.
    state.LoadCollection(writeCollection({fastSpi("S8253", 510), fastSpi("S8253B", 510)}));
    notifier.clear();
    notifier.queueAnswer(mrYes);
    EXPECT_TRUE(state.CheckCollectionCompatibility(0));
    ASSERT_EQ(notifier.messages().size(), 1) << "Yes ignores the second project's warning";
    EXPECT_TRUE(messageTexts().first().contains(QStringLiteral("device AT89S8253 is only supported in firmware 3.07")));
    EXPECT_EQ(notifier.messages().first().buttons, (TMsgDlgButtons{mbYes, mbNo}));
    notifier.clear();
    EXPECT_TRUE(state.CheckCollectionCompatibility(0));
    EXPECT_TRUE(notifier.messages().isEmpty()) << "warnings stay silenced until Browse";
}

TEST_F(VexuploadCollection, BootLoaderProjectNeedsItsFlashEndFromPage256)
{
    startLine({0});
    readSettings();
    attachChannels(1);
    // Sets the model directly, without asking the programmer for it.
    state.SetProgrammerType(ptTindle);
    const auto bootLoader = [](quint16 flashEnd) {
        vextest::ProjectSpec spec = acceptedProject("BOOT");
        // These four bytes in the fuse data mark the project as a boot loader, and loading it
        // switches the page to firmware mode.
        spec.fusePatches << vextest::BytePatch{249, QByteArray("VtX!")};
        // The flash end is stored high byte first: 0x00FF becomes 00 FF and is refused, 0x0100
        // becomes 01 00 and is the lowest value accepted.
        const char bigEndian[] = {char(flashEnd >> 8), char(flashEnd & 0xFF)};
        spec.configPatches << vextest::BytePatch{116, QByteArray(bigEndian, 2)};
        return spec;
    };
    ASSERT_TRUE(state.LoadCollection(writeCollection({bootLoader(0x00FF)})));
    EXPECT_TRUE(state.FFirmwareMode);
    EXPECT_FALSE(state.CheckCollectionCompatibility(0));
    EXPECT_TRUE(messageTexts().last().startsWith(QStringLiteral("Error - The selected Boot Loader Project is invalid")));
    ASSERT_TRUE(state.LoadCollection(writeCollection({bootLoader(0x0100)})));
    EXPECT_TRUE(state.CheckCollectionCompatibility(0)) << messageTexts().join(u'|').toStdString();
    // Firmware mode follows each load, so an ordinary project ends the mode that the boot loader
    // switched on.
    ASSERT_TRUE(state.LoadCollection(writeCollection({acceptedProject("PLAIN")})));
    EXPECT_FALSE(state.FFirmwareMode);
}

// ---------------------------------------------------------------------------
// Programmers

using VexuploadProgrammers = UploaderOnSim;

TEST_F(VexuploadProgrammers, ConnectListsEachProgrammerOrReportsTheSettingsOfOneThatFails)
{
    startLine({0, 1, 2});
    readSettings();
    attachChannels(3);
    // The caption counts the attached channels, and is right before any row has been read.
    state.ReadProgrammerDetails();
    EXPECT_EQ(state.ProgrammerGroupCaption, QStringLiteral("3 attached programmers' details"));
    ASSERT_TRUE(state.ConnectProgrammers(true));
    ASSERT_EQ(state.ProgrammerRows.size(), 3);
    EXPECT_EQ(state.ProgrammerRows[2].address, QStringLiteral("2"));
    EXPECT_EQ(state.ProgrammerRows[2].type, QStringLiteral("Tindle Series I/II"));
    EXPECT_EQ(state.ProgrammerRows[2].firmware, QStringLiteral("6.10"));

    // Node 1 stops answering from now on, while nodes 0 and 2 stay alive.
    sim.setSilentAfter(1, 0);
    // With false a failing programmer still gets its row and nothing is reported. With true the
    // listing stops at the first failure, so the row of node 0 alone remains, and one message
    // gives the settings used.
    EXPECT_TRUE(state.ConnectProgrammers(false));
    EXPECT_EQ(state.ProgrammerRows.size(), 3);
    EXPECT_TRUE(notifier.messages().isEmpty());
    EXPECT_FALSE(state.ConnectProgrammers(true));
    EXPECT_EQ(state.ProgrammerRows.size(), 1);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(messageTexts().first().startsWith(
        QStringLiteral("Vexupload failed to communicate to the specified programmer passed from Vexdesk, using:\n\nCom Port:\tCOM31\n")));
    EXPECT_TRUE(messageTexts().first().contains(QStringLiteral("Node Address:\t1\nTimeout:\t150ms.\n\nCommunication Error (")));
}

TEST_F(VexuploadProgrammers, StatusCheckTextsAndTheGridRows)
{
    startLine({0});
    readSettings();
    // With no programmer the grid still has one row of four empty cells, not an empty list.
    EXPECT_EQ(state.ProgrammerGridRows(), (QList<QStringList>{{QString(), QString(), QString(), QString()}}));
    state.ReadProgrammerDetails();
    EXPECT_EQ(state.ProgrammerGroupCaption, QStringLiteral("No programmers yet detected!"));
    attachChannels(1);
    QString status;
    EXPECT_TRUE(state.CheckProgrammerStatus(0, status));
    EXPECT_EQ(status, TZenoComs::GetSystemMessage(1));
    // Programmer error 7 makes the check fail although the link works, and the text gives both
    // number and meaning.
    sim.setStatus(0, 0, 7, 1, 0);
    EXPECT_FALSE(state.CheckProgrammerStatus(0, status));
    EXPECT_EQ(status, QStringLiteral("System Error (7): ") + TZenoComs::GetSystemError(7));

    // Clears the error again, so the serial number below is read from a healthy programmer.
    sim.setStatus(0, 0, 0, 1, 0);
    vextest::SimInfoBlock block;
    block.serial = 0;
    sim.setInfoBlock(0, block);
    state.Engine()->GetSerialNumber(0);
    state.ReadProgrammerDetails();
    state.ConnectProgrammers(false);
    EXPECT_EQ(state.ProgrammerGridRows().first().value(3), QString()) << "serial 0 shows empty in the grid";
    EXPECT_EQ(state.ProgrammerRows.first().serial, QStringLiteral("0"));
}

TEST_F(VexuploadProgrammers, MultiplexerRowsShowEachChannelsBit)
{
    startLine({0}, "610N");
    readSettings();
    attachChannels(1);
    ASSERT_TRUE(state.WriteMuxOptions(0, 0x05));
    const QList<TUploadMuxRow> rows = state.MuxRows();
    ASSERT_EQ(rows.size(), 1);
    // Bit 0 comes first: 0x05 is 1 + 4, so channels 0 and 2 show X and the other six show o.
    EXPECT_EQ(rows.first().channels, (QStringList{"X", "o", "X", "o", "o", "o", "o", "o"}));
    sim.setSilentAfter(0, 0);
    // A programmer that cannot be read keeps its row, with no channels in it, so rows still match
    // programmers.
    EXPECT_TRUE(state.MuxRows().first().channels.isEmpty());
}

// ---------------------------------------------------------------------------
// Stored collection: preview and backup

// A host that answers the save dialog and may press ESC after some pages.
class BackupHost : public TVexuploadHost {
public:
    // The host calls back into the state, which must therefore live as long as the host. In
    // VexuploadStore it is a member of the base class and so is built first.
    explicit BackupHost(TVexupload &state) : m_state(state) {}
    void SetBusyCursor(bool) override {}
    void SetBackupRunning(bool running) override { runs << running; }
    void ShowBackupProgress(int position, int total) override
    {
        lastTotal = total;
        // The cancel is requested from inside the progress report, so it arrives while the store
        // is being read. A negative page number turns this off.
        if (escapeAtPage >= 0 && position >= escapeAtPage)
            m_state.RequestCancel();
    }
    bool ChooseBackupFile(QString &fileName) override
    {
        ++dialogs;
        fileName = chosen;
        // An empty name stands for a dialog closed without a choice.
        return !chosen.isEmpty();
    }

    QString chosen;
    int escapeAtPage = -1;
    int dialogs = 0;
    int lastTotal = 0;
    // Each change of the running state in order, so a backup that never reported its end would
    // show.
    QList<bool> runs;

private:
    TVexupload &m_state;
};

// Puts a collection of two projects into the programmer's flash and keeps the file it came from,
// so what is read back can be compared with a known original.
class VexuploadStore : public UploaderOnSim {
protected:
    void SetUp() override
    {
        UploaderOnSim::SetUp();
        startLine({0});
        readSettings();
        attachChannels(1);
        state.Channel(0)->SetMachineName(QStringLiteral("Bench"));
        vextest::ProjectSpec second = acceptedProject("SECOND", 6);
        // Eight zero bytes in place of the build date give the second project none, which the
        // preview shows as "Not known".
        second.headerPatches << vextest::BytePatch{131, QByteArray(8, '\0')};
        original = writeCollection({acceptedProject("FIRST", 4), second}, QStringLiteral("original.ZNC"));
        sim.setFlashImage(0, storeImageOf(original));
        state.SetHost(&host);
    }

    BackupHost host{state};
    QString original;
};

TEST_F(VexuploadStore, PreviewListsTheStoredProjects)
{
    QList<TUploadPreviewRow> rows;
    // A value that no reading gives, so the 2 checked below must have been written by the call.
    int count = -5;
    ASSERT_EQ(state.ReadProgrammerCollection(0, rows, count), 1);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].number, QStringLiteral("0"));
    EXPECT_EQ(rows[0].name, QStringLiteral("FIRST"));
    EXPECT_EQ(rows[1].version, QStringLiteral("1.2.0.7"));
    EXPECT_EQ(rows[1].buildDate, QStringLiteral("Not known"));

    sim.setSilentAfter(0, 0);
    // 1 stands for success and 0 for a failed link. The rows of the earlier reading are removed,
    // so old data is not shown for a silent programmer.
    EXPECT_EQ(state.ReadProgrammerCollection(0, rows, count), 0);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(messageTexts().last().endsWith(QStringLiteral("!\nFailed to Communicate to attached programmer Bench.")));
}

TEST_F(VexuploadStore, BackupEqualsTheCollectionFromItsAllocationTableOn)
{
    if (!vextest::hasTool(QStringLiteral("cmp")))
        GTEST_SKIP() << "cmp is not installed";
    host.chosen = folder.filePath(QStringLiteral("backup.ZNC"));
    state.BackupToDisk(0);
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(messageTexts().first(),
              QStringLiteral("Operation:\tProgrammer Download\nResult:\t\tPASS\nFile Name:\tbackup.ZNC\nPath:\t\t") + folder.path());
    EXPECT_GT(host.lastTotal, 0);
    EXPECT_EQ(host.runs, (QList<bool>{true, false}));
    QProcess cmp;
    // Skips the first 16384 bytes of both files, and compares the rest up to the end. A difference
    // in length also gives a non-zero exit code.
    cmp.start(QStringLiteral("cmp"), {QStringLiteral("-i"), QStringLiteral("16384"), original, host.chosen});
    ASSERT_TRUE(cmp.waitForFinished(30000));
    EXPECT_EQ(cmp.exitCode(), 0) << cmp.readAllStandardOutput().toStdString();
}

TEST_F(VexuploadStore, EscapeOrALinkDyingMidReadLeavesTheOldBackupAsItWas)
{
    host.chosen = folder.filePath(QStringLiteral("kept.ZNC"));
    vextest::writeFile(host.chosen, "yesterday's backup");
    // Cancels once three pages are reported, when part of the store has already been read. The old
    // file must survive, so it may be replaced only after a complete read.
    host.escapeAtPage = 3;
    state.BackupToDisk(0);
    EXPECT_EQ(messageTexts().last(), QStringLiteral("Operation:\tProgrammer Download\nResult:\t\tABORTED"));
    EXPECT_EQ(vextest::readAll(host.chosen), QByteArray("yesterday's backup"));

    host.escapeAtPage = -1;
    // The programmer falls silent after some answers, so the read begins well and then breaks off.
    // DownloadCollection reports this as 3.
    sim.setSilentAfter(0, 8);
    EXPECT_EQ(state.DownloadCollection(0, host.chosen), 3);
    EXPECT_EQ(vextest::readAll(host.chosen), QByteArray("yesterday's backup"));
}

TEST_F(VexuploadStore, CancelledSaveDialogReadsNothing)
{
    // SetUp may already have exchanged frames with the programmer, so counting starts afresh here.
    sim.clearCounters();
    host.chosen.clear();
    state.BackupToDisk(0);
    EXPECT_EQ(host.dialogs, 1);
    EXPECT_EQ(sim.framesReceived(0), 0);
    EXPECT_TRUE(notifier.messages().isEmpty());

    // This time a file is chosen but the programmer is silent from the start: the failure is
    // reported, and no empty file is left under the chosen name.
    sim.setSilentAfter(0, 0);
    host.chosen = folder.filePath(QStringLiteral("none.ZNC"));
    state.BackupToDisk(0);
    EXPECT_EQ(messageTexts().last(), QStringLiteral("Operation:\tProgrammer Download\nResult:\t\tFAIL\nError downloading from programmer"));
    EXPECT_FALSE(QFile::exists(host.chosen));
}

} // namespace
