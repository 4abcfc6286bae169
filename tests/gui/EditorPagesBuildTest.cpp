// A project set on the editor's interface, power, wait and oscillator pages
// offscreen compiles to an image whose SPI, power, JTAG, baud-rate, wait,
// retry and calibration bytes are the ones the editor builds from those
// pages, and Vexconsole programs a target with that image on the simulated
// programmer.
#include "mainprogram/projecteditor/ZenoFrameForm.h"

#include "Common/devices/DeviceList.h"
#include "Common/files/Hexfile.h"
#include "Common/ZenoInfo.h"
#include "Common/files/PRJReader.h"
#include "Common/files/ZNCReader.h"
#include "Common/project/ProjectCompiler.h"
#include "Common/project/ZenoFrame.h"
#include "Common/project/ZenoFrameFixture.h"
#include "components/widgets/CBPageControlEx.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "sim/SimDemo.h"
#include "sim/SimProgrammer.h"
#include "support/JtagTwin.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QtEndian>

#include <cstring>

namespace {

// A test opens a project, sets its pages through show, type and tick, and calls compile, which
// saves, compiles and compares the stored image with the editor's own build. Two of the tests then
// hand the image to Vexconsole in a process of its own, which reaches the simulated programmer
// through the settings that useProgrammer writes into config.
class EditorPagesBuildTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        libraryDir = new QTemporaryDir;
        // The library holds just these devices and the JTAG twin. All the files have to be in the
        // folder before LoadDevices reads it.
        for (const QString &file : {editortest::shippedDevice("ATmega328P"), vextest::fixturePath("devices/XmegaTest.xml"),
                                    vextest::fixturePath("devices/OscCalTest.xml")})
            QFile::copy(file, libraryDir->filePath(QFileInfo(file).fileName()));
        vextest::writeJtagTwin(libraryDir->path());
        library = new TDeviceList(nullptr, libraryDir->path(), true);
        library->LoadDevices(false);
    }
    static void TearDownTestSuite()
    {
        // The list goes before the folder, because deleting the QTemporaryDir removes the files on
        // the disk.
        delete library;
        delete libraryDir;
    }

    // The editor in tabs on a project of the device and type (keypad
    // projects with their retries), extra sections added.
    void open(const char *device, const char *type = "Keypad Control", const QByteArray &extra = {})
    {
        source = folder.filePath("Pages.ZENO");
        // The extra text follows Retries=1, so it has to begin with a section header or its keys
        // would count as [Options].
        vextest::writeFile(source, QByteArray("[Project Header]\r\nUnique Id=PAGES\r\nFile Name=Pages\r\n"
                                              "Project Type=Standalone - ")
                                       + type
                                       + "\r\nEmbedBuildDate=0\r\nCreation Date=46000.5\r\n[History]\r\n"
                                         "Vextools Version=2.0.0.0\r\n[Target]\r\nDevice Name="
                                       + device + "\r\n[Config Structure]\r\nSPI Version=1\r\n[Options]\r\nRetries=1\r\n" + extra);
        host.reset(); // the old view goes before the state it shows
        state = std::make_unique<TZenoFrame>();
        // Set before Init, which finds the project's device in this list.
        state->FDeviceList = library;
        state->OnSelectVoltage = [](const TDevice &) { return 0; };
        state->Init(source, false);
        host = std::make_unique<QWidget>();
        host->resize(900, 640);
        // The host owns the view and deletes it with itself; the pointer is only borrowed. A test
        // may call open several times, and each call replaces both.
        view = new TfZenoFrame(*state, host.get());
        (new QVBoxLayout(host.get()))->addWidget(view);
        // The window has to be active before the tests send keys, since focus inside an inactive
        // window does not take effect.
        vextest::showActive(host.get());
        view->FormShow();
        ASSERT_TRUE(state->FWorkFile);
        ASSERT_EQ(state->FDevice->DeviceName, QLatin1String(device));
    }

    // A page the project itself shows, so that the compile of the saved
    // source takes it too.
    void show(TEditorControl page)
    {
        // The page must belong to the project by the state's own reckoning. Its tab is then
        // brought to the front, because the input that follows needs visible widgets.
        ASSERT_TRUE(state->S(page).Shown) << page.Name;
        view->pcWiz->setCurrentWidget(view->Page(page));
    }

    template <class W>
    W *find(const char *name) const
    {
        W *widget = view->findChild<W *>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    // Selecting everything first lets the typed text replace the old value instead of being added
    // to it, and leaving the box commits it.
    void type(const char *spin, const char *text)
    {
        auto *box = find<QDoubleSpinBox>(spin);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(text));
        vextest::tabOut(box);
    }

    // A click turns the box over and does not set it, so a caller who needs it ticked has to know
    // or check its state first.
    void tick(const char *name)
    {
        auto *box = find<QAbstractButton>(name);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    // Saves, compiles as the console does, and reads the image back, which
    // holds the bytes the editor builds.
    bool compile(TPRJReader &reader)
    {
        // The compiler reads the project from the disk, not from the editor, so whatever has not
        // been saved would be missing from the image.
        EXPECT_TRUE(state->Save());
        QByteArray report;
        QBuffer out(&report);
        out.open(QIODevice::WriteOnly);
        const bool compiled = CompileProjectQuietly(source, *library, nullptr, &out);
        EXPECT_TRUE(compiled) << report.toStdString();
        // The image is read only after a successful compile; otherwise a file left by an earlier
        // compile could be taken for the new one.
        const bool read = compiled && reader.LoadFromFile(folder.filePath("Pages.PRJ"), true, false);
        EXPECT_TRUE(read);
        if (read)
            expectAsTheEditorBuilds(reader);
        // True means that the image could be read. A byte that differs is reported as a failure by
        // the comparison but does not change this result.
        return read;
    }

    // The stored image's bytes against the editor's own build of its pages
    // (host order there, 16-bit fields high byte first in the file).
    void expectAsTheEditorBuilds(const TPRJReader &reader)
    {
        QString errors;
        QString warnings;
        // The configuration is built first and the blocks are finished after it; only then are the
        // state's images complete enough to compare.
        ASSERT_TRUE(state->BuildConfigImage(errors, warnings)) << errors.toStdString();
        state->FinishImageBlocks();
        const NEW_CONFIG_IMAGE &built = state->FConfigImage;
        const NEW_CONFIG_IMAGE &stored = *reader.GetConfigImage();
        using C = NEW_CONFIG_IMAGE;
        // Single bytes have no byte order and are compared directly. The name beside each field
        // tells which one differed.
        const std::pair<const char *, quint8 C::*> bytes[] = {
            {"PsuVoltage", &C::PsuVoltage},     {"PsuError", &C::PsuError},         {"DeviceBefore", &C::DeviceBefore},
            {"DeviceAfter", &C::DeviceAfter},   {"BitsBefore", &C::BitsBefore},     {"BitsAfter", &C::BitsAfter},
            {"MedDataDelay", &C::MedDataDelay}, {"MedSpiDelay", &C::MedSpiDelay},   {"DataDelay", &C::DataDelay},
            {"SpiDelay", &C::SpiDelay},
        };
        for (const auto &[name, field] : bytes)
            EXPECT_EQ(stored.*field, built.*field) << name;
        // These fields need the conversion: a stored 00 FA is 250 in the file's order, and the
        // editor's build holds 250 as a plain number. A 16-bit field put into the table of bytes
        // would not compile, as the member type differs.
        const std::pair<const char *, quint16 C::*> words[] = {
            {"CurrentLimit", &C::CurrentLimit},     {"PowerDownTime", &C::PowerDownTime},
            {"PsuStableTime", &C::PsuStableTime},   {"PsuChargeTime", &C::PsuChargeTime},
            {"PsuOutrushTime", &C::PsuOutrushTime}, {"PsuOutOkDelay", &C::PsuOutOkDelay},
            {"TargetSenseOn", &C::TargetSenseOn},   {"TargetSenseOff", &C::TargetSenseOff},
            {"TargetSenseDelay", &C::TargetSenseDelay}, {"ExtraUint2", &C::ExtraUint2},
        };
        for (const auto &[name, field] : words)
            EXPECT_EQ(qFromBigEndian(stored.*field), built.*field) << name;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(qFromBigEndian(stored.ProgramFlags[i]), built.ProgramFlags[i]) << "ProgramFlags " << i;
        const NEW_FUSE_IMAGE &fuses = *reader.GetFuseImage();
        // Compared as raw bytes without conversion, since these arrays have the same layout on
        // both sides.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(fuses.WaitTargetRun), 6),
                  QByteArray(reinterpret_cast<const char *>(state->FFuseImage.WaitTargetRun), 6));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(fuses.Retries), 3),
                  QByteArray(reinterpret_cast<const char *>(state->FFuseImage.Retries), 3));
    }

    // Vexconsole's settings (made for the tests in config) send it to the
    // simulated programmer on COM1.
    bool useProgrammer(const vextest::SimProgrammer &sim)
    {
        // The variable is changed only while the settings are written, so they land in the test's
        // own folder. The test process gets its former value back, and the console is given the
        // folder separately in runConsole.
        const QByteArray saved = qgetenv("VEXTRON_CONFIG_DIR");
        qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(config.path()));
        platform::TRegIniFile tools(QStringLiteral("Software\\Vextron\\Tools"));
        // COM1 is mapped to the simulator's port, so the console opens that in place of real
        // hardware. The second setting is written only if the first succeeded.
        const bool written = tools.WriteString("Ports", "COM1", sim.portPath())
                             && tools.WriteString("General", "Timeout", "300");
        qputenv("VEXTRON_CONFIG_DIR", saved);
        return written;
    }

    // Vexconsole on the compiled project with the arguments, without a
    // database; its output lines.
    QStringList runConsole(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only the child process sees this folder; the rest of the environment is passed on
        // unchanged.
        environment.insert("VEXTRON_CONFIG_DIR", config.path());
        QProcess console;
        console.setProcessEnvironment(environment);
        console.setWorkingDirectory(folder.path());
        // Both output streams come as one text, so the lines searched by the tests and shown on
        // failure include the error output.
        console.setProcessChannelMode(QProcess::MergedChannels);
        // The project comes first, then the caller's arguments, and /NODB last on every run.
        console.start(QStringLiteral(VEXCONSOLE_PATH),
                      QStringList{folder.filePath("Pages.PRJ")} + arguments + QStringList{"/NODB"});
        EXPECT_TRUE(console.waitForFinished(60000));
        // Split into lines because the callers look for a whole line, not for a part of one.
        const QStringList lines = QString::fromUtf8(console.readAll()).split(u'\n');
        EXPECT_EQ(console.exitCode(), 0) << lines.join(u'\n').toStdString();
        return lines;
    }

    static QTemporaryDir *libraryDir;
    static TDeviceList *library;
    QTemporaryDir folder;
    QTemporaryDir config;
    QString source;
    platform::TestNotifier messages;
    // Comes after messages, which it refers to, and so is destroyed before it.
    platform::ScopedNotifier scoped{messages};
    // Declared before host, because members are destroyed in reverse order: the host and its view
    // go first, while the state they show still exists.
    std::unique_ptr<TZenoFrame> state;
    std::unique_ptr<QWidget> host;
    // Owned by host; valid only until the next open or the end of the test.
    TfZenoFrame *view = nullptr;
};

QTemporaryDir *EditorPagesBuildTest::libraryDir = nullptr;
TDeviceList *EditorPagesBuildTest::library = nullptr;

TEST_F(EditorPagesBuildTest, SPIPowerAndRetriesReachTheImageAndVexconsoleProgramsWithIt)
{
    open("ATmega328P");
    show(ectl::tsSPISettings);
    QTest::mouseClick(find<QRadioButton>("radSoftwareSPI"), Qt::LeftButton);
    type("spSlowSpiDelay", "3.4");
    type("spSlowDataDelay", "1.7");
    type("spMediumSpiDelay", "1.02");
    type("spMediumDataDelay", "1.02");
    show(ectl::tsZenoPSU);
    type("spPsuVoltage", "3.3");
    type("spPsuError", "250");
    show(ectl::tsRetries);
    type("spFullRetries", "2");
    type("spEepromRetries", "1");

    // The values typed above are checked twice: compile compares them with the editor's build, and
    // the numbers below pin them, so an error shared by both sides would still show.
    TPRJReader reader;
    ASSERT_TRUE(compile(reader));
    const NEW_CONFIG_IMAGE &image = *reader.GetConfigImage();
    EXPECT_EQ(image.PsuVoltage, 84) << "3.3 V";
    // One count stands for 10 mV here: 250 / 10 = 25.
    EXPECT_EQ(image.PsuError, 25) << "250 mV";
    EXPECT_GT(image.SpiDelay, image.DataDelay) << "the slow clock delay is the longer";
    // The full retries are stored first and the EEPROM retries third, so mixing up the places
    // would swap 2 and 1.
    EXPECT_EQ(reader.GetFuseImage()->Retries[0], 2);
    EXPECT_EQ(reader.GetFuseImage()->Retries[2], 1);

    // Vexconsole compiles the same source to the same bytes (with its own
    // build number, which it asks of a base project) and programs a target
    // with it: the programmer is given that configuration.
    vextest::SimProgrammer sim;
    sim.addNode(0);
    // The simulated target has the memories of an ATmega328P: 32 KB of flash in pages of 128 bytes
    // and 1024 bytes of EEPROM in pages of 4.
    sim.setTargetMemory(0, vextest::SimMemory::Flash, 0x8000, 128);
    sim.setTargetMemory(0, vextest::SimMemory::Second, 1024, 4);
    vextest::SimDiagnostics diagnostics;
    diagnostics.bytes = {{48, 4}, {49, 0}, {50, 64}};
    sim.setDiagnostics(0, diagnostics);
    sim.start();
    // 512 bytes fill four flash pages, so the write has to cross page borders.
    const QByteArray program = vextest::randomBytes(0x200, 7);
    const QString hex = folder.filePath("app.hex");
    ASSERT_TRUE(SaveHexFile(hex, reinterpret_cast<const quint8 *>(program.constData()), qint32(program.size()), 0));
    ASSERT_TRUE(useProgrammer(sim));
    // This run replaces Pages.PRJ with the console's own compile, which is then read afresh and
    // held against the editor's pages once more.
    runConsole({"/COMPILE"});
    TPRJReader compiled;
    ASSERT_TRUE(compiled.LoadFromFile(folder.filePath("Pages.PRJ"), true, false));
    expectAsTheEditorBuilds(compiled);
    // Copied from the console's compile, not from the earlier reader, because this is the file the
    // next run sends.
    const QByteArray console(reinterpret_cast<const char *>(compiled.GetConfigImage()), sizeof image);
    const QStringList lines = runConsole({"/FLASHWRITE=" + hex});
    EXPECT_TRUE(lines.contains("Vexconsole>CH0\t\tPASS\tNone")) << lines.join(u'\n').toStdString();
    // Read from the simulated target itself, so the console's PASS is not the only evidence.
    EXPECT_EQ(sim.targetBytes(0, vextest::SimMemory::Flash, 0, int(program.size())), program);
    const QByteArray sent = sim.loadedConfig(0);
    // Needed before the comparison: with nothing sent, mid would return an empty array too, and
    // the two would be equal.
    EXPECT_FALSE(sent.isEmpty());
    // What the programmer receives starts 32 bytes into the stored configuration, and only as many
    // bytes as were sent are compared.
    EXPECT_EQ(sent, console.mid(32, sent.size())) << "the configuration the programmer was given";
}

// The calibration write chosen on the oscillator page reaches the compiled
// project, and the programmer's run of the stored project writes the part's
// calibration byte there: flash or EEPROM, at the address typed.
TEST_F(EditorPagesBuildTest, TheCalibrationByteChosenOnTheOscillatorPageIsWrittenByTheProgrammersRun)
{
    // Given to the simulated part as its calibration value. It differs from the 0xFF of erased
    // memory, so finding it at the address shows that it was written.
    constexpr quint8 kPartsByte = 0x5A;
    // Bit 12 of the second flag word, 0x1000: set when the byte goes to EEPROM and clear when it
    // goes to flash.
    constexpr quint16 kStoreInEeprom = 1 << 12;
    const struct {
        const char *memory;
        const char *address;
        // The address expected in the image and on the target. 7F01 typed for flash becomes
        // 0x7F00, the even start of its word; 3FF for EEPROM stays as it is, the last of 1024
        // bytes.
        quint32 written;
        vextest::SimMemory part;
    } cases[] = {
        {"radOscCalFlash", "7F01", 0x7F00, vextest::SimMemory::Flash}, // a flash address is a word's
        {"radOscCalEeprom", "3FF", 0x3FF, vextest::SimMemory::Second},
    };
    const QByteArray program = vextest::randomBytes(0x200, 11);
    // Written before the projects are opened, since each of them refers to it by its relative
    // path.
    ASSERT_TRUE(SaveHexFile(folder.filePath("app.hex"), reinterpret_cast<const quint8 *>(program.constData()),
                            qint32(program.size()), 0));
    vextest::SimProgrammer sim;
    sim.addNode(0);
    sim.setTargetMemory(0, vextest::SimMemory::Flash, 0x8000, 128);
    sim.setTargetMemory(0, vextest::SimMemory::Second, 1024, 4);
    sim.start();
    ASSERT_TRUE(useProgrammer(sim));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.memory);
        open("OscCalTest", "Keypad Control", "[Flash]\r\nRadio=1\r\nRelative Path=app.hex\r\n");
        show(ectl::tsTargetOscillator);
        QTest::mouseClick(find<QRadioButton>("radInternalOscillator"), Qt::LeftButton);
        auto *frequencies = find<QComboBox>("cbOscillatorFrequencies");
        ASSERT_EQ(frequencies->count(), 2) << "the device's two calibrated frequencies";
        frequencies->setFocus();
        // One step down takes the first frequency to the second. The bytes expected in the image
        // further down belong to that second one.
        QTest::keyClick(frequencies, Qt::Key_Down);
        ASSERT_EQ(frequencies->currentIndex(), 1);
        auto *write = find<QCheckBox>("chWriteCalibrationByte");
        ASSERT_TRUE(write->isEnabled()) << "the device has a calibration byte";
        // The click toggles, so a box that is already ticked must be left alone.
        if (!write->isChecked())
            tick("chWriteCalibrationByte");
        QTest::mouseClick(find<QRadioButton>(c.memory), Qt::LeftButton);
        auto *address = find<QLineEdit>("edOscCalAddress0");
        ASSERT_TRUE(address->isEnabled());
        address->setFocus();
        address->selectAll();
        QTest::keyClicks(address, QLatin1String(c.address));
        // Return commits the address, as leaving the field would.
        QTest::keyClick(address, Qt::Key_Return);
        vextest::saveSnapshot(host.get(), QStringLiteral("EditorPagesBuild_Calibration_%1").arg(c.memory));

        state->OnBuildReport = [](const QString &) {};
        messages.clear();
        // The second case would otherwise find the file of the first and could pass without a
        // build. With the file removed, a successful load proves that this build wrote it.
        QFile::remove(folder.filePath("Pages.PRJ"));
        // Builds with the editor's own action here, while the other tests compile the saved source
        // through compile.
        view->actBuild->trigger();
        TPRJReader reader;
        ASSERT_TRUE(reader.LoadFromFile(folder.filePath("Pages.PRJ"), true, false))
            << (messages.messages().isEmpty() ? std::string() : messages.messages().last().text.toStdString());
        const NEW_FUSE_IMAGE &fuses = *reader.GetFuseImage();
        // Eight bytes as hex: four for the frequency, then the address padded to eight digits.
        // Flash gives 3800010000007f00 and EEPROM 38000100000003ff.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(fuses.OscCal), 8).toHex(),
                  "38000100" + QByteArray::number(c.written, 16).rightJustified(8, '0'))
            << "the second frequency's read bytes, then the address high byte first";
        // The flags are stored high byte first, so they are converted before the bit is tested;
        // unconverted, the mask would hit a bit of the other byte.
        EXPECT_EQ(bool(qFromBigEndian(reader.GetConfigImage()->ProgramFlags[1]) & kStoreInEeprom),
                  c.part == vextest::SimMemory::Second);

        // The project stored in the programmer as an upload leaves it, and run.
        TZNCReader collection;
        auto *stored = new TPRJReader(&collection);
        ASSERT_TRUE(stored->LoadFromFile(folder.filePath("Pages.PRJ"), true, false));
        ASSERT_GE(collection.AddProjectToList(stored, -1, folder.filePath("Pages.PRJ")), 0);
        // The programmer gets the whole upload buffer of the collection, and the start address for
        // the run comes from the same collection, so the two belong together.
        sim.setFlashImage(0, collection.CreateUploadBuffer());
        sim.setAutoProgRun(0, collection.GetProjectStartAddress(0) + 1, vextest::simRunOfLength(4));
        // Erased in each round, so that the program left by the first case cannot satisfy the
        // checks of the second.
        sim.editTarget(0, [](vextest::SimTarget &target) {
            target.erase();
            target.setOscCal(kPartsByte);
        });
        // The project is chosen by its unique id, PAGES, among those stored in the programmer.
        const QStringList lines = runConsole({"/AUTOPROGRAM=PAGES"});
        EXPECT_TRUE(lines.contains("Vexconsole>CH0\t\tPASS\tNone")) << lines.join(u'\n').toStdString();
        // Read from the memory the case names, so a byte written to the right address of the wrong
        // memory fails.
        EXPECT_EQ(sim.targetBytes(0, c.part, int(c.written), 1), QByteArray(1, char(kPartsByte)));
        // The program ends at 0x1FF, well below 0x7F00, so it must be intact beside a calibration
        // byte in flash.
        EXPECT_EQ(sim.targetBytes(0, vextest::SimMemory::Flash, 0, int(program.size())), program);
    }
}

TEST_F(EditorPagesBuildTest, WaitForStateJTAGChainAndBaudRateReachTheImage)
{
    // Opened as a Target Run project, because the keypad projects do not show the wait page and
    // show would fail.
    open("ATmega328P", "Target Run");
    show(ectl::tsWaitFor);
    QTest::mouseClick(find<QRadioButton>("radLogic1"), Qt::LeftButton);
    type("spDebounce", "50");
    type("spTimeout", "120");
    TPRJReader wait;
    ASSERT_TRUE(compile(wait));
    // Two single bytes and two 16-bit values, high byte first: 0x0032 is 50 and 0x0078 is 120.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(wait.GetFuseImage()->WaitTargetRun), 6),
              QByteArray::fromHex("010100320078"))
        << "input 1 at logic 1, 50 ms debounce, 120 ms time-out";

    // The id is given in decimal, 0x4980403F in hex. JtagTest comes from the twin written into the
    // library folder at the start of the suite.
    open("JtagTest", "Keypad Control", "[JTAG]\r\nID=1233141823\r\nReadJTAGID=1\r\n");
    show(ectl::tsJTAGSettings);
    tick("chJTAGChain");
    type("spDevicesBefore", "2");
    type("spInstructionsBefore", "8");
    type("spDevicesAfter", "1");
    type("spInstructionsAfter", "4");
    TPRJReader jtag;
    ASSERT_TRUE(compile(jtag));
    const NEW_CONFIG_IMAGE &chain = *jtag.GetConfigImage();
    // Four neighbouring fields read in one go from DeviceBefore. The order is devices before,
    // devices after, bits before, bits after: 2, 1, 8, 4. The check therefore also holds the
    // layout of the structure in place.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&chain.DeviceBefore), 4), QByteArray::fromHex("02010804"))
        << "devices and bits before and after";

    open("XmegaTest");
    show(ectl::tsTargetSettings);
    auto *baud = find<QComboBox>("cbBaudRate");
    ASSERT_GT(baud->count(), 1);
    baud->setFocus();
    // Starts from the first rate whatever the project had, then a key press takes the second, as a
    // user's choice would. The check above makes sure that there is a second.
    baud->setCurrentIndex(0);
    QTest::keyClick(baud, Qt::Key_Down);
    const QString chosen = baud->currentText();
    TPRJReader radio;
    ASSERT_TRUE(compile(radio));
    // For this device the image carries the baud-rate value in SpiDelay. The expected value is
    // computed from the rate's own text, so the test does not depend on which rates the list
    // offers.
    EXPECT_EQ(radio.GetConfigImage()->SpiDelay, GetBaudRateValue(chosen.toInt(), 20)) << chosen.toStdString();
}

} // namespace
