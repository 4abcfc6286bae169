// A project set on the editor's memory, erase and lock pages, compiled as
// the console compiles it, read back with the project reader and programmed
// by Vexconsole on the simulated programmer: the flash it reads back is the
// image objcopy extracts from the same file, and the lock password never
// shows in the build log or on the console.
#include "ConsoleProgramFixture.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceList.h"
#include "Common/files/PRJReader.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/ProjectCompiler.h"
#include "Common/project/ZenoFrame.h"
#include "platform/Notifier.h"
#include "platform/VXInifiles.h"
#include "support/ExternalTools.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace consoletest {
namespace {

using vextest::SimMemory;

constexpr int kFlashSize = 0x8000;
constexpr int kFlashPage = 128;
constexpr int kEepromPage = 4;
// The top bit is clear, so the value survives the cast to qint64 that the password field needs.
constexpr quint64 kPassword = 0x5EC2E7C0FFEE1234ULL;

// Takes the place of the file dialog: whatever is asked, it answers with File, so the test sets
// File before it presses Browse. Asked for a file to save, it gives an empty name.
struct TFileAnswer : TFuseFileChooser
{
    QString File;
    QString ChooseFileToOpen(const QString &, const QString &, const QString &, const QString &) override
    {
        return File;
    }
    QString ChooseFileToSave(const QString &, const QString &, const QString &) override { return {}; }
};

class ConsoleEditorProject : public ConsoleProgram {
protected:
    void SetUp() override
    {
        ConsoleProgram::SetUp();
        ASSERT_TRUE(settings().WriteString("General", "Timeout", "300"));
        sim.setTargetMemory(0, SimMemory::Flash, kFlashSize, kFlashPage);
        sim.setTargetMemory(0, SimMemory::Second, 1024, kEepromPage);
        vextest::SimDiagnostics diagnostics;
        // The flash page is given in words here, 128 / 2 = 64, and the EEPROM page in bytes.
        diagnostics.bytes = {{48, quint8(kEepromPage)}, {49, 0}, {50, quint8(kFlashPage / 2)}};
        sim.setDiagnostics(0, diagnostics);
        library = std::make_unique<TDeviceList>(nullptr, vextest::fixturePath(QStringLiteral("../../data/Lib")), true);
        library->LoadDevices(false);
    }

    QString file(const QString &name) const { return workDir.filePath(name); }

    std::unique_ptr<TDeviceList> library;
    platform::TestNotifier messages;
    // Holds a reference to messages and so must come after it: members are destroyed in reverse
    // order, and the notifier outlives its use.
    platform::ScopedNotifier scoped{messages};
};

TEST_F(ConsoleEditorProject, APageSetProjectCompilesReadsBackAndProgramsWithoutShowingItsPassword)
{
    // Both are needed: srec_cat makes the data file and objcopy gives the independent image to
    // compare with.
    if (!vextest::hasTool("srec_cat") || !vextest::hasTool("objcopy"))
        GTEST_SKIP() << "srec_cat or objcopy is not installed";
    // 0x600 bytes from 0x180: pages 3 to 14 of 128 bytes.
    ASSERT_TRUE(vextest::runTool("srec_cat", {"-generate", "0x180", "0x780", "-repeat-data", "0x12", "0x34", "0x56",
                                              "-o", file("app.hex"), "-intel"}));
    const QString source = file("Board.ZENO");
    vextest::writeFile(source, "[Project Header]\r\nUnique Id=BOARD\r\nProject Type=Standalone - Keypad Control\r\n"
                               "Target Prog=Tindle Series III/IV\r\n[History]\r\nVextools Version=2.0.0.0\r\n"
                               "[Target]\r\nDevice Name=ATmega328P\r\n[Config Structure]\r\nSPI Version=1\r\n");
    TZenoFrame editor;
    TFileAnswer browse;
    // The device list and the file chooser are handed over before Init loads the project.
    editor.FDeviceList = library.get();
    editor.FOpenDialog = &browse;
    editor.Init(source, false);
    editor.FormShow();
    // Shows that the device name in the project was found in the library; the pages below work on
    // that device.
    ASSERT_EQ(editor.FDevice->DeviceName, "ATmega328P");

    // Flash page: Browse, Auto Range without the blank pages.
    browse.File = file("app.hex");
    editor.sbtnSelectFileClick(ectl::sbtnSelectFlash);
    for (const TEditorControl discard : {ectl::chFlashDiscardLeadingFF, ectl::chFlashDiscardTrailingFF}) {
        // Setting the state does not run the page's handler, so each control is set first and its
        // handler called by hand, here and on the pages below.
        editor.S(discard).Checked = true;
        editor.chFlashClick(discard);
    }
    ASSERT_EQ(editor.S(ectl::heFlashFrom).Number, 0x180);
    // The last address is inclusive, whereas the 0x780 given to srec_cat is the first address
    // after the data.
    ASSERT_EQ(editor.S(ectl::heFlashTo).Number, 0x77F);
    // Erase page: the device erased before it is programmed.
    editor.S(ectl::chEraseDevice).Checked = true;
    editor.chGeneralClick(ectl::chEraseDevice);
    // Lock page: a password for a locked part.
    editor.S(ectl::cbLockDevice).Select(1);
    editor.cbLockDeviceChange(ectl::cbLockDevice);
    editor.S(ectl::heLockPassword).SetNumber(qint64(kPassword));
    editor.cbLockDeviceChange(ectl::heLockPassword);
    // The compiler reads the project from disk, so the pages have to be saved first.
    ASSERT_TRUE(editor.Save());

    // Collects the compiler's output, to explain a failure and to be searched for the password
    // further down.
    QByteArray report;
    QBuffer out(&report);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(CompileProjectQuietly(source, *library, nullptr, &out)) << report.toStdString();
    TPRJReader reader;
    ASSERT_TRUE(reader.LoadFromFile(file("Board.PRJ"), true, false));
    const NEW_CONFIG_IMAGE &config = *reader.GetConfigImage();
    // The configuration stores its words high byte first. Page 3 is stored as 00 03, which a
    // little-endian host reads as 0x0300; swapping the bytes gives 3 again.
    const auto big16 = [](quint16 stored) { return quint16((stored >> 8) | (stored << 8)); };
    EXPECT_EQ(big16(config.FlashProgStart), 0x180 / kFlashPage);
    // 0x780 / 128 = 15, while the last page with data is 14.
    EXPECT_EQ(big16(config.FlashProgEnd), 0x780 / kFlashPage) << "one past the last page";
    EXPECT_TRUE(big16(config.ProgramFlags[0]) & 0x0008) << "the chip erase before programming";
    // The password stays with the project.
    EXPECT_EQ(TVXIniFile(source).ReadString("Lock Device", "Password", ""), "0xA60624AD237A5F3D");

    // The password in upper-case hex, lower-case hex and decimal. The hex forms leave out "0x", so
    // they match with or without a prefix.
    const QStringList secret = {QStringLiteral("5E79F2A7CA88D407"), QStringLiteral("5ebf4daeb0e8a98d"),
                                QString::number(kPassword)};
    const auto shows = [&secret](const QString &text) {
        return std::any_of(secret.begin(), secret.end(), [&text](const QString &s) { return text.contains(s); });
    };
    // The log is RTF, where formatting codes could split the digits, so it is searched as plain
    // text. Without unrtf this part is passed over.
    const std::optional<QByteArray> log = vextest::runTool("unrtf", {"--text", file("Board.RTF")});
    if (log) {
        // An empty or unreadable log would hold no password either, so a known word has to be
        // found first.
        EXPECT_TRUE(log->contains("ATmega328P")) << "the build log was read";
        EXPECT_FALSE(shows(QString::fromLatin1(*log)));
    }
    EXPECT_FALSE(shows(QString::fromUtf8(report)));
    for (const auto &message : messages.messages())
        EXPECT_FALSE(shows(message.text)) << message.text.toStdString();

    // The console compiles it again, stamped with its own version, and programs it.
    startSim();
    // A run of its own: the project is compiled before the next run programs from it.
    const RunResult compiled = run({file("Board.PRJ"), "/COMPILE", "/NODB"});
    EXPECT_EQ(compiled.exitCode, 0) << compiled.lines.join('\n').toStdString();
    const RunResult result = run({file("Board.PRJ"), "/FLASHWRITE=" + file("app.hex"),
                                  "/FLASHREAD=" + file("back.bin"), "/NODB"});
    // Both runs and both output streams are joined, so the password is looked for in everything
    // the console printed.
    const QString console = compiled.lines.join('\n') + compiled.errors + result.lines.join('\n') + result.errors;
    EXPECT_EQ(result.exitCode, 0) << console.toStdString();
    EXPECT_TRUE(result.has("Vexconsole>CH0\t\tPASS\tNone")) << console.toStdString();
    EXPECT_FALSE(shows(console));
    ASSERT_TRUE(vextest::runTool("objcopy", {"-I", "ihex", "-O", "binary", "--gap-fill=0xff", file("app.hex"),
                                             file("objcopy.bin")}));
    // objcopy's binary starts at the file's lowest address, so 0x180 blank bytes go in front and
    // the image is 0x780 long.
    const QByteArray image = QByteArray(0x180, char(0xFF)) + vextest::readAll(file("objcopy.bin"));
    const QByteArray back = vextest::readAll(file("back.bin"));
    // Only the first 0x780 bytes are compared, as far as the image reaches.
    EXPECT_TRUE(back.left(image.size()) == image) << "the flash read back differs from objcopy's image";
    // Looks at the simulated flash itself, so the result does not rest on the console's own
    // read-back.
    EXPECT_EQ(sim.targetBytes(0, SimMemory::Flash, 0x180, 0x600), image.mid(0x180));
}

} // namespace
} // namespace consoletest
