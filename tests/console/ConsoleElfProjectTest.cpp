// End to end: a project made in the editor from an executable that avr-gcc
// built (Browse binds the device by the file's signature and takes the split
// files), compiled by Vexconsole, then programmed by it
// into the simulated programmer's target; the flash read back equals
// avr-objcopy's image.
#include "ConsoleProgramFixture.h"

#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "Common/devices/DeviceXmlDocument.h"
#include "Common/devices/DeviceXmlReader.h"
#include "Common/devices/SelectDevice.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"
#include "platform/Notifier.h"
#include "support/ElfSamples.h"
#include "support/ExternalTools.h"

#include <QDir>
#include <QFile>

namespace consoletest {
namespace {

using vextest::SimMemory;

constexpr int kFlashSize = 0x8000;
constexpr int kFlashPage = 128;
constexpr int kEepromSize = 1024;
constexpr int kEepromPage = 4;

QString libraryFolder()
{
    return QDir::cleanPath(vextest::fixturePath(QStringLiteral("../../data/Lib")));
}

// The user's pick in the device library dialog.
class PickDevice final : public TDeviceChooser
{
public:
    bool ChooseDevice(TDeviceList &, const QString &, bool, int, qint64, TDevice &device) override
    {
        TDeviceXmlDocument document;
        return LoadDeviceFile(document, libraryFolder() + QStringLiteral("/ATmega328P.xml"), false, false, device)
            == DeviceLoadOutcome::Read;
    }
};

// The open dialog, answering with the executable.
class PickFile final : public TFuseFileChooser
{
public:
    explicit PickFile(QString file) : m_file(std::move(file)) {}
    QString ChooseFileToOpen(const QString &, const QString &, const QString &, const QString &) override
    {
        return m_file;
    }
    QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return {}; }

private:
    QString m_file;
};

TEST_F(ConsoleProgram, AProjectMadeFromAnElfFileIsProgrammedIntoTheTarget)
{
    if (!vextest::hasTool(QStringLiteral("avr-gcc")) || !vextest::hasTool(QStringLiteral("avr-objcopy")))
        GTEST_SKIP() << "the AVR toolchain is not installed (make deps)";
    const QString elf =
        vextest::makeAvrExecutable(workDir.path(), QStringLiteral("firmware.elf"), vextest::avrSampleSource());
    ASSERT_FALSE(elf.isEmpty());

    // The project as the user makes it in the editor.
    TDeviceList library(nullptr, libraryFolder(), true);
    library.LoadDevices(true);
    const QString source = workDir.filePath(QStringLiteral("Firmware.ZENO"));
    vextest::writeFile(source, "[Project Header]\r\nUnique Id=FIRMWARE\r\nTarget Prog=Zeno3 MK2\r\n"
                               "Project Type=Standalone - Keypad Control\r\n"
                               "[History]\r\nVextools Version=2.0.0.0\r\n");
    {
        platform::TestNotifier answers;
        platform::ScopedNotifier scoped(answers);
        PickDevice devices;
        PickFile files(elf);
        TZenoFrame editor;
        editor.FDeviceList = &library;
        editor.FDeviceChooser = &devices;
        editor.FOpenDialog = &files;
        editor.Init(source, false);
        editor.FormShow();
        editor.btnBrowseClick();
        ASSERT_EQ(editor.FDevice->DeviceName, "ATmega328P");
        ASSERT_TRUE(editor.FFlashFileValid);
        // The programmer powers the target on the socket.
        editor.S(ectl::cbTargetPoweredByZeno).Select(1);
        editor.SPISettingChange(ectl::cbTargetPoweredByZeno);
        ASSERT_TRUE(editor.Save());
    }
    // Vexconsole compiles the source beside the image it is given.
    const QString image = workDir.filePath(QStringLiteral("Firmware.PRJ"));
    // The compile's work files go to the private temp folder, which does not
    // stay behind empty once the console has ended.
    const QString temp = workDir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    const QByteArray ownTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp));
    const RunResult compiled = run({image, QStringLiteral("/COMPILE"), QStringLiteral("/NODB")});
    qputenv("TMPDIR", ownTemp);
    EXPECT_EQ(QDir(temp).entryList({QStringLiteral("Vextron-*")}, QDir::AllEntries), QStringList());
    ASSERT_EQ(compiled.exitCode, 0) << compiled.lines.join('\n').toStdString();
    ASSERT_TRUE(compiled.has(QStringLiteral("Vexconsole>Result:\t\tPASS")));
    ASSERT_TRUE(QFile::exists(image));

    sim.setVersion(0, vextest::SimProgrammer::versionOfModel(ptZeno3MK2)); // the project's programmer
    sim.setTargetMemory(0, SimMemory::Flash, kFlashSize, kFlashPage);
    sim.setTargetMemory(0, SimMemory::Second, kEepromSize, kEepromPage);
    vextest::SimDiagnostics diagnostics;
    diagnostics.bytes = {{48, quint8(kEepromPage)}, {49, 0}, {50, quint8(kFlashPage / 2)}};
    sim.setDiagnostics(0, diagnostics);
    startSim();
    const QString flashFile = workDir.filePath(QStringLiteral("firmware_Flash.hex"));
    const QString back = workDir.filePath(QStringLiteral("back.bin"));
    const RunResult result = run({image, QStringLiteral("/NODB"), QStringLiteral("/FLASHWRITE=") + flashFile,
                                  QStringLiteral("/FLASHVERIFY=") + flashFile, QStringLiteral("/FLASHREAD=") + back});
    EXPECT_EQ(result.exitCode, 0) << result.lines.join('\n').toStdString();

    const QString objcopied = workDir.filePath(QStringLiteral("objcopy.bin"));
    ASSERT_TRUE(vextest::runTool(QStringLiteral("avr-objcopy"), {QStringLiteral("-j"), QStringLiteral(".text"),
                                                                 QStringLiteral("-j"), QStringLiteral(".data"),
                                                                 QStringLiteral("-O"), QStringLiteral("binary"), elf,
                                                                 objcopied}));
    const QByteArray code = vextest::readAll(objcopied);
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(sim.targetBytes(0, SimMemory::Flash, 0, int(code.size())), code);
    EXPECT_EQ(vextest::readAll(back), code + QByteArray(kFlashSize - int(code.size()), char(0xFF)));
}

} // namespace
} // namespace consoletest
