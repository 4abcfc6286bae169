// The development suite window against a simulated programmer on a
// pseudo-terminal, offscreen, through its own buttons: a file written to the
// flash or EEPROM of each family, read back, saved and verified; a changed
// target byte failing the verify and marked in the view; the target's CRC;
// an erase followed by its blank check; Check ID on a JTAG part; Escape
// during a run; and the result box with its diagnostic pages.
#include "mainprogram/devsuite/Atrium.h"

#include "Common/devices/DeviceList.h"
#include "Common/devsuite/Atrium.h"
#include "Common/engine/ProgrammerOnSim.h"
#include "Common/forms/BinaryPreview.h"
#include "Common/forms/QorMessageDlg.h"
#include "components/widgets/HexEdit.h"
#include "mainprogram/devsuite/AtriumBufferPage.h"
#include "mainprogram/devsuite/AtriumFusePage.h"
#include "mainprogram/fuses/FuseFrame.h"
#include "mainprogram/devsuite/AtriumOperationView.h"
#include "mainprogram/devsuite/BlockFill.h"
#include "sim/SimProgrammer.h"
#include "support/ExternalTools.h"
#include "support/JtagTwin.h"
#include "support/StandInMainWindowHost.h"
#include "support/TestSupport.h"

#include "AtriumWindowFixture.h"
#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace {

constexpr int kCom = 32;

// Answers every modal dialog of an operation as a user would: the file
// preview and the range dialog with OK (after range, when set), and the
// result box after recording it (and after box, when set).
class ModalAnswers {
public:
    ModalAnswers()
    {
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this] { answer(); });
        poll.start();
    }

    struct Box {
        QString text;
        bool error = false;
    };
    QList<Box> boxes;
    std::function<void(TfBlockFill &)> range;
    std::function<void(TMessageForm &)> box;

private:
    void answer()
    {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->property("answered").toBool())
            return;
        dialog->setProperty("answered", true);
        if (auto *preview = qobject_cast<TfBinaryPreview *>(dialog)) {
            preview->btnOK->click();
        } else if (auto *fill = qobject_cast<TfBlockFill *>(dialog)) {
            if (range)
                range(*fill);
            fill->btnOK->click();
        } else if (auto *form = qobject_cast<TMessageForm *>(dialog)) {
            boxes << Box{form->Message()->text(), form->windowTitle() == QLatin1String("Error")};
            if (box)
                box(*form);
            form->Button(mbOK)->click();
        }
    }

    QTimer poll;
};

class AtriumOnSim : public ::testing::Test {
protected:
    AtriumOnSim() : host(dir.filePath("data")) {}

    void SetUp() override
    {
        TZenoScript::ClearCache();
        sim.addNode(0);
        sim.start();
        sim.setBaudRate(0, 38400);
        programmertest::mapComPort(kCom, sim.portPath());
        // The shipped library with the test library's ATxmega and Sigma parts
        // and the JTAG twin.
        const QString shipped = QDir::cleanPath(vextest::fixturePath("../../data/Lib"));
        for (const QString &name : QDir(shipped).entryList({"*.xml"}))
            QFile::copy(shipped + u'/' + name, library.filePath(name));
        for (const char *name : {"XmegaTest.xml", "SigmaTest.xml"})
            QFile::copy(vextest::fixturePath(QStringLiteral("devices/") + QLatin1String(name)), library.filePath(name));
        vextest::writeJtagTwin(library.path());
        host.state.DeviceLibrary = std::make_unique<TDeviceList>(nullptr, library.path(), true);
        host.state.DeviceLibrary->LoadDevices(false);
        startEngineOnPort(host, kCom, kelvo);
        area.resize(1024, 740);
        vextest::showActive(&area);
    }

    void TearDown() override
    {
        area.closeAllSubWindows();
        QApplication::processEvents();
    }

    // The suite window on a base project for device (its project sections
    // followed by extra), powered by the programmer, its main tick waking it.
    TfAtrium &open(const QByteArray &device, quint64 signature, quint32 jtagId = 0, const QByteArray &extra = {})
    {
        sim.setTargetPart(0, signature, jtagId);
        // Each window in a folder of its own: a project compiled for the last
        // one within the same second would count as up to date.
        const QDir folder(dir.filePath(QString::number(++windows)));
        QDir().mkpath(folder.path());
        vextest::writeFile(folder.filePath("Board.ZENO"),
                           "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=Tindle Series III/IV"
                           "\r\n[Target]\r\nDevice Name=" + device
                               + "\r\n[Config Structure]\r\nSPI Version=1\r\nPowered by ZENO=1\r\n" + extra);
        vextest::writeFile(folder.filePath("Board.VDS"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
        suite = new TfAtrium(&area, host, folder.filePath("Board.VDS"));
        suite->show();
        QObject::connect(&host.state, &TVextron::engineTicked, suite, [this] { suite->EngineTicked(); });
        return *suite;
    }

    TfAtriumBufferPage &page(TAtriumArea area)
    {
        TfAtriumBufferPage &shown = *suite->BufferPages[size_t(area)];
        suite->pcWiz->setCurrentWidget(&shown);
        return shown;
    }

    // The result box the click showed (an empty text when it showed none).
    ModalAnswers::Box click(QPushButton *button)
    {
        const qsizetype before = answers.boxes.size();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(suite->State().OperationRunning);
        return answers.boxes.size() == before ? ModalAnswers::Box{} : answers.boxes.last();
    }

    QByteArray targetFlash(int address, int count) const
    {
        return sim.target(0).bytes(vextest::SimMemory::Flash, address, count);
    }

    QTemporaryDir dir, library;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
    vextest::SimProgrammer sim;
    TKelvo kelvo;
    vextest::StandInMainWindowHost host;
    QMdiArea area;
    TfAtrium *suite = nullptr;
    int windows = 0;
    ModalAnswers answers;
};

QByteArray image()
{
    return vextest::readAll(vextest::fixturePath("hexfile/image.bin"));
}

// objcopy's binary of a HEX file.
QByteArray hexToBinary(const QString &hex, const QString &binary)
{
    if (!vextest::runTool(QStringLiteral("objcopy"), {"-I", "ihex", "-O", "binary", hex, binary}))
        return {};
    return vextest::readAll(binary);
}

// A project's JTAG section: the id expected, read on entry.
QByteArray jtagSection(quint32 expected)
{
    return "[JTAG]\r\nID=" + QByteArray::number(expected) + "\r\nReadJTAGID=1\r\n";
}

TEST_F(AtriumOnSim, AFileWrittenReadBackSavedAndVerifiedMatchesItsSource)
{
    if (!vextest::hasTool(QStringLiteral("objcopy")) || !vextest::hasTool(QStringLiteral("srec_cat")))
        GTEST_SKIP() << "objcopy or srec_cat is not installed";
    // An EEPROM's files: the image's first 512 bytes at 0x40.
    const QString part = dir.filePath("part.bin");
    vextest::writeFile(part, image().left(512));
    const QString eepromHex = dir.filePath("eeprom.hex"), eepromSrec = dir.filePath("eeprom.srec");
    ASSERT_TRUE(vextest::runTool("objcopy", {"-I", "binary", "-O", "ihex", "--change-addresses", "0x40", part, eepromHex}));
    ASSERT_TRUE(vextest::runTool("srec_cat", {part, "-binary", "-offset", "0x40", "-o", eepromSrec, "-motorola"}));
    const QString plainHex = vextest::fixturePath("hexfile/objcopy-plain.hex");
    const QString plainSrec = vextest::fixturePath("hexfile/srec_cat-s1.srec");

    // Each part with the file's bytes at start of its area; the engine
    // addresses the area in pages of addressUnit bytes.
    constexpr auto Flash = TAtriumArea::Flash;
    constexpr auto Eeprom = TAtriumArea::Eeprom;
    const struct {
        const char *device;
        quint64 signature;
        TAtriumArea area;
        int size, addressUnit;
        QString file;
        int start, count;
        const char *range;
        quint32 jtagId = 0; // and the project reads it
    } cases[] = {
        {"ATmega328P", 0x1E950F, Flash, 32 * 1024, 128, plainHex, 0x100, 1536, "From 0x0100 to 0x06FF"},
        {"ATmega328P", 0x1E950F, Flash, 32 * 1024, 128, plainSrec, 0x100, 1536, "From 0x0100 to 0x06FF"},
        {"ATmega328P", 0x1E950F, Eeprom, 1024, 1, eepromHex, 0x40, 512, "From 0x0040 to 0x023F"},
        {"ATmega328P", 0x1E950F, Eeprom, 1024, 1, eepromSrec, 0x40, 512, "From 0x0040 to 0x023F"},
        {"W25Q128JV", 0xEF4018, Flash, 16 * 1024 * 1024, 256, plainHex, 0x100, 1536, "From 0x0100 to 0x06FF"},
        {"ZM5101", 0x7F7F7F7F1F04, Flash, 128 * 1024, 1, plainSrec, 0x100, 1536, "From 0x0100 to 0x06FF"},
        {"XmegaTest", 0x1E9441, Flash, 4096, 128, plainHex, 0x100, 1536, "From 0x0100 to 0x06FF"},
        {"SigmaTest", 0x7F7F7F7F1F04, Flash, 4096, 1, plainSrec, 0x100, 1536, "From 0x0100 to 0x06FF"},
        {"JtagTest", 0x1E9801, Flash, 256 * 1024, 256, plainHex, 0x100, 1536, "From 0x0100 to 0x06FF", 0x2980103F},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.file.toStdString());
        const vextest::SimMemory memory = c.area == Flash ? vextest::SimMemory::Flash : vextest::SimMemory::Second;
        const QString name = c.area == Flash ? QStringLiteral("FLASH") : QStringLiteral("EEPROM");
        // The engine's verify question names the second area its own way.
        const QString verifyName = c.area == Flash ? name : QStringLiteral("Eeprom");
        const QByteArray source = image().left(c.count);
        const QString range = QStringLiteral("Range:  ") + QLatin1String(c.range) + u'\n';
        answers.range = [&c](TfBlockFill &dialog) {
            if (dialog.chAutoRange->isEnabled() && dialog.chAutoRange->isChecked())
                dialog.chAutoRange->click();
            if (!dialog.heFrom->isEnabled())
                return;
            vextest::typeInto(dialog.heFrom, QString::number(c.start));
            vextest::tabOut(dialog.heFrom);
            vextest::typeInto(dialog.heNo, QString::number(c.count));
            vextest::tabOut(dialog.heNo);
        };
        sim.setTargetMemory(0, memory, c.size, c.addressUnit);
        TfAtrium &window = open(c.device, c.signature, c.jtagId, c.jtagId ? jtagSection(c.jtagId) : QByteArray());
        TAtrium &state = window.State();
        TfAtriumBufferPage &view = page(c.area);

        host.openAnswer = c.file;
        QTest::mouseClick(view.btnLoad, Qt::LeftButton);
        ASSERT_EQ(state.Buffer(c.area).Data.mid(c.start, c.count), source);

        const ModalAnswers::Box written = click(view.btnWrite);
        EXPECT_FALSE(written.error) << written.text.toStdString();
        EXPECT_TRUE(written.text.startsWith("Operation:  " + name + " Write")) << written.text.toStdString();
        EXPECT_TRUE(written.text.contains("\n" + range + "Result:  PASS\n")) << written.text.toStdString();
        EXPECT_EQ(sim.target(0).bytes(memory, c.start, c.count), source);

        // The view is emptied, then read back from the target.
        state.BlockFill(c.area, 0, 0xFF, c.size);
        const ModalAnswers::Box read = click(view.btnRead);
        EXPECT_TRUE(read.text.startsWith("Operation:  " + name + " Read\n" + range + "Result:  PASS\n"))
            << read.text.toStdString();
        EXPECT_EQ(state.Buffer(c.area).Data.mid(c.start, c.count), source);

        // Saved as HEX, the buffer is the source again for objcopy.
        host.saveAnswer = dir.filePath("saved.hex");
        QTest::mouseClick(view.btnSave, Qt::LeftButton);
        // objcopy's binary starts at the first address the file holds.
        EXPECT_EQ(hexToBinary(host.saveAnswer, dir.filePath("saved.bin")), source);

        const ModalAnswers::Box verified = click(view.btnVerify);
        EXPECT_FALSE(verified.error) << verified.text.toStdString();
        EXPECT_TRUE(verified.text.startsWith("Operation:  " + name + " Verify\n")) << verified.text.toStdString();

        // One changed target byte fails the verify; answered Yes, the
        // differences are read back and marked in the view, and no box follows.
        const int changed = c.start + 0x80;
        sim.setTargetBytes(0, memory, changed, QByteArray(1, char(~source[0x80])));
        notifier.clear();
        notifier.queueAnswer(mrYes);
        EXPECT_EQ(click(view.btnVerify).text, QString());
        ASSERT_FALSE(notifier.messages().isEmpty());
        EXPECT_TRUE(notifier.messages()[0].text.startsWith("Operation:  " + verifyName + " Verify\nResult:\tFAIL\n"))
            << notifier.messages()[0].text.toStdString();
        EXPECT_TRUE(notifier.messages()[0].text.contains(QStringLiteral("Verify Error at byte:\t0x%1\n")
                                                             .arg(QString::number(changed, 16).toUpper().rightJustified(4, u'0'))))
            << notifier.messages()[0].text.toStdString();
        // (A radio chip's buffer also marks the CRC-32 it keeps in its last four bytes.)
        QSet<qint64> marked;
        for (qint64 offset : state.Buffer(c.area).Changed)
            if (offset >= c.start && offset < c.start + c.count)
                marked << offset;
        EXPECT_EQ(marked, QSet<qint64>{changed});
        vextest::saveSnapshot(&window, QStringLiteral("AtriumOnSim-verify-failed"));
        area.closeAllSubWindows();
    }
}

TEST_F(AtriumOnSim, CheckIdOnAJtagPartComparesItsJtagIdAndTakesRevisionZeroForAny)
{
    // Revision 2, part 0x9801, maker 0x01F; the part's signature 0x1E9801.
    constexpr quint32 kRead = 0x2980103F;
    constexpr quint64 kPart = 0x1E9801;
    const QString jtagCheck = "Operation:\tJTAG ID Check\nResult:\t\t";
    const struct {
        quint32 read, expected;
        quint64 signature; // the part's, when the project checks it too
        QString head, shown;
    } cases[] = {
        {kRead, kRead, 0, jtagCheck + "PASS\n",
         "\nJTAG ID:  \t0x2980103F\nRevision: \t2\nPart Number:\t0x9801\nManufacturer:\t0x001F\n"},
        {kRead, 0x0980103F, 0, jtagCheck + "PASS\n", "\nJTAG ID:  \t0x2980103F\nRevision: \t2\n"},
        {0x0980103F, 0x0980103F, 0, jtagCheck + "PASS\n", "\nJTAG ID:  \t0x0980103F\nRevision: \t0\n"},
        {kRead, 0x3980103F, 0, jtagCheck + "FAIL\n", "\nRevision\t\t2\t\t3\n"},
        {kRead, 0x2980203F, 0, jtagCheck + "FAIL\n", "\nPart Number\t0x9801\t\t0x9802\n"},
        {kRead, kRead, kPart, "Operation:\tSignature and JTAG ID Check\nResult:\t\tPASS\n", "\n\nSignature Read:\t0x1E9801\n\nJTAG ID:  \t0x2980103F\n"},
        // (The run itself fails on the wrong signature.)
        {kRead, kRead, 0x1E9702, "Operation:\tSignature Check\nResult:\t\tFAIL\n",
         "\n\nSignature Read:\t\t0x1E9702\nExpected Signature:\t0x1E9801\nExpected Device:   \tJtagTest\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::number(c.expected, 16).toStdString() + " " + QString::number(c.signature, 16).toStdString());
        sim.setTargetMemory(0, vextest::SimMemory::Flash, 256 * 1024, 256);
        const QByteArray signatureSection =
            c.signature ? QByteArray("[Signature1]\r\nEnabled=1\r\nValue=0x1E9801\r\n") : QByteArray();
        TfAtrium &window = open(vextest::kJtagTwinName, c.signature ? c.signature : kPart, c.read,
                                jtagSection(c.expected) + signatureSection);
        const ModalAnswers::Box box = click(window.btnCheckSig);
        EXPECT_EQ(box.error, !c.head.endsWith(QLatin1String("PASS\n"))) << box.text.toStdString();
        EXPECT_TRUE(box.text.startsWith(c.head)) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(c.shown)) << box.text.toStdString();
        area.closeAllSubWindows();
    }
}

TEST_F(AtriumOnSim, TheResultBoxOpensTheRunsPagesBehindItsDiagnosticButton)
{
    const struct {
        const char *name;
        bool refuseRead;
        bool autoInit; // the diagnostic page is there with the programmer's own start
    } cases[] = {{"AtriumResult-pass", false, false}, {"AtriumResult-fail", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sim.setTargetMemory(0, vextest::SimMemory::Flash, 32 * 1024, 128);
        if (c.refuseRead)
            sim.setReply(0, NIMB_FLASH_READ, QByteArray(1, char(0x15)));
        TfAtrium &window = open("ATmega328P", 0x1E950F);
        host.state.ScriptEngine->UseAutoInit = c.autoInit;
        TfAtriumBufferPage &flash = page(TAtriumArea::Flash);
        QString target, diagnostic;
        bool diagnosticTab = false;
        answers.box = [&](TMessageForm &form) {
            auto *panel = form.findChild<TfAtriumDiagnosticPanel *>(QStringLiteral("panExtra"));
            ASSERT_NE(panel, nullptr);
            EXPECT_FALSE(panel->pcInfo->isVisible());
            const int closed = form.height();
            QTest::mouseClick(panel->btnDiagnostic, Qt::LeftButton);
            EXPECT_TRUE(panel->pcInfo->isVisible());
            EXPECT_GE(form.height(), closed + TfAtriumDiagnosticPanel::kOpenGrowth);
            target = panel->reTarget->toPlainText();
            diagnostic = panel->reDiagnostic->toPlainText();
            diagnosticTab = panel->pcInfo->isTabVisible(panel->pcInfo->indexOf(panel->reDiagnostic));
            if (diagnosticTab)
                QTest::mouseClick(panel->pcInfo->tabBar(), Qt::LeftButton, {},
                                  panel->pcInfo->tabBar()->tabRect(panel->pcInfo->indexOf(panel->reDiagnostic)).center());
            vextest::saveSnapshot(&form, QLatin1String(c.name));
        };
        const ModalAnswers::Box box = click(flash.btnRead);
        answers.box = nullptr;
        EXPECT_EQ(box.error, c.refuseRead) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(c.refuseRead ? "\nResult:  FAIL\n" : "\nResult:  PASS\n")) << box.text.toStdString();
        EXPECT_TRUE(target.startsWith("Target Device settings:\nDevice:\t\tATmega328P\nAlgorithm:\tSPI\n"))
            << target.toStdString();
        EXPECT_TRUE(target.contains("\nFirmware Version:\t")) << target.toStdString();
        EXPECT_EQ(diagnosticTab, c.autoInit);
        if (c.autoInit) {
            EXPECT_TRUE(diagnostic.contains("\nFlash Retry= ")) << diagnostic.toStdString();
            EXPECT_TRUE(diagnostic.contains("\nSignature= 0x1E950F\n")) << diagnostic.toStdString();
        }
        // The panel goes back to the window, closed, for the next box.
        auto *panel = window.findChild<TfAtriumDiagnosticPanel *>(QStringLiteral("panExtra"));
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->isVisible());
        area.closeAllSubWindows();
    }
}

// crcmod's CRC-32 (the zlib one) of a file, as hex digits.
QString crcmodCrc32(const QString &file)
{
    const std::optional<QByteArray> crc = vextest::python(
        QStringLiteral("import sys, crcmod.predefined\n"
                       "print('%X' % crcmod.predefined.mkCrcFun('crc-32')(open(sys.argv[1], 'rb').read()))"),
        {file});
    return crc ? QString::fromLatin1(*crc) : QString();
}

TEST_F(AtriumOnSim, TheTargetsCrcIsCrcmodsAndAnEraseIsFollowedByItsBlankCheck)
{
    sim.setTargetMemory(0, vextest::SimMemory::Flash, 32 * 1024, 128);
    TfAtrium &window = open("ATmega328P", 0x1E950F);
    TfAtriumBufferPage &flash = page(TAtriumArea::Flash);
    host.openAnswer = vextest::fixturePath("hexfile/objcopy-plain.hex");
    QTest::mouseClick(flash.btnLoad, Qt::LeftButton);
    ASSERT_FALSE(click(flash.btnWrite).error);

    const ModalAnswers::Box crc = click(flash.btnReadCRC);
    EXPECT_TRUE(crc.text.startsWith("Operation:\tCalculate CRC of Device Flash Area\nResult:\t\tPASS\n"))
        << crc.text.toStdString();
    const QString memory = dir.filePath("target-flash.bin");
    vextest::writeFile(memory, targetFlash(0, 32 * 1024));
    const QString expected = crcmodCrc32(memory);
    if (expected.isEmpty())
        GTEST_SKIP() << "python3 with crcmod is not installed";
    EXPECT_TRUE(crc.text.endsWith("\n\nCalculated CRC:\t0x" + expected + ".")) << crc.text.toStdString();

    // "Are you sure ...?" and the blank check after the erase, both answered Yes.
    notifier.clear();
    notifier.queueAnswer(mrYes);
    notifier.queueAnswer(mrYes);
    const ModalAnswers::Box blank = click(flash.btnTargetErase);
    EXPECT_EQ(notifier.pendingAnswers(), 0);
    // An AVR's erase clears the whole device, so the whole device is checked.
    EXPECT_FALSE(blank.error);
    EXPECT_EQ(blank.text, QStringLiteral("Operation:   Blank Check Device\nResult:  PASS\nDevice is erased!"));
    EXPECT_EQ(targetFlash(0, 32 * 1024), QByteArray(32 * 1024, char(0xFF)));
    EXPECT_FALSE(window.State().Busy);
}

// The project editor's power page, borrowed by the suite: its measure,
// power-up and reset buttons reach the suite's operations on the programmer.
TEST_F(AtriumOnSim, ThePowerPageButtonsMeasurePowerUpAndResetTheProgrammer)
{
    // The project's supply is the simulated target's 3.3 V, so the power-up passes.
    TfAtrium &window = open("ATmega328P", 0x1E950F, 0, "External Target Vcc Switch=1\r\nPsuVoltage=3.3\r\n");
    struct Monitor {
        bool PowerUp, External;
        bool operator==(const Monitor &) const = default;
    };
    QList<Monitor> monitors;
    window.State().Dialogs.MonitorSupply = [&monitors](int, bool powerUp, bool external) {
        monitors << Monitor{powerUp, external};
    };
    QWidget *power = window.pcWiz->findChild<QWidget *>(QStringLiteral("tsZenoPSU"));
    ASSERT_NE(power, nullptr);
    ASSERT_GE(window.pcWiz->indexOf(power), 0) << "the page is the window's own";
    window.pcWiz->setCurrentWidget(power);
    const auto button = [power](const char *name) {
        auto *found = power->findChild<QPushButton *>(QLatin1String(name));
        EXPECT_TRUE(found && found->isVisible() && found->isEnabled()) << name;
        return found;
    };
    vextest::saveSnapshot(&window, QStringLiteral("AtriumPowerPage"));

    const struct {
        const char *Button;
        Monitor Opened;
    } opens[] = {{"btnGetVoltage", {false, false}},
                 {"btnGetVoltageExternal", {false, true}},
                 {"btnPowerUp", {true, false}},
                 {"btnPowerUpExternal", {true, true}}};
    for (const auto &c : opens) {
        monitors.clear();
        QPushButton *pressed = button(c.Button);
        ASSERT_NE(pressed, nullptr);
        const ModalAnswers::Box box = click(pressed);
        EXPECT_TRUE(box.text.isEmpty()) << c.Button << ": " << box.text.toStdString();
        EXPECT_EQ(monitors, QList<Monitor>{c.Opened}) << c.Button;
    }
    for (const char *name : {"btnReset", "btnResetExternal"}) {
        notifier.clear();
        QPushButton *pressed = button(name);
        ASSERT_NE(pressed, nullptr);
        QTest::mouseClick(pressed, Qt::LeftButton);
        ASSERT_EQ(notifier.messages().size(), 1) << name;
        EXPECT_TRUE(notifier.messages()[0].text.startsWith("Operation:\tRESET Programmer\nResult:\t\tPASS"))
            << name << ": " << notifier.messages()[0].text.toStdString();
    }
    EXPECT_FALSE(window.State().Busy);
}

// The fuses read back are described beside the editor, as its values are.
TEST_F(AtriumOnSim, ReadingTheTargetFusesShowsTheirDescription)
{
    TfAtrium &window = open("ATmega328P", 0x1E950F);
    auto *fuses = window.tsFuseBytes->findChild<TfAtriumFusePage *>();
    ASSERT_TRUE(fuses);
    window.pcWiz->setCurrentWidget(window.tsFuseBytes);
    TfFuseFrame &editor = *fuses->Editor();
    QTest::mouseClick(editor.chProgram, Qt::LeftButton, {}, QPoint(8, editor.chProgram->height() / 2));
    ASSERT_TRUE(fuses->btnRead->isEnabled());
    const ModalAnswers::Box read = click(fuses->btnRead);
    EXPECT_FALSE(read.error) << read.text.toStdString();
    EXPECT_TRUE(read.text.contains("0xFF, 0xFF, 0xFF")) << read.text.toStdString();
    EXPECT_TRUE(editor.labTargetFuses->isVisible());
    EXPECT_EQ(editor.labTargetFuses->text(), editor.Fuses().GetVDSFuseDescription("0xFF, 0xFF, 0xFF "));
    EXPECT_TRUE(editor.labTargetFuses->text().contains("0xFF")) << editor.labTargetFuses->text().toStdString();
    vextest::saveSnapshot(&window, QStringLiteral("AtriumOnSim-fuses-read"));

    // After a write the line describes the values read back, and no more.
    const ModalAnswers::Box written = click(fuses->btnWrite);
    EXPECT_FALSE(written.error) << written.text.toStdString();
    static const QRegularExpression readBack(QStringLiteral("Fuses Values Read Back: +(0x.*)$"),
                                             QRegularExpression::MultilineOption);
    const QRegularExpressionMatch values = readBack.match(written.text);
    ASSERT_TRUE(values.hasMatch()) << written.text.toStdString();
    EXPECT_EQ(editor.labTargetFuses->text().toStdString(),
              editor.Fuses().GetVDSFuseDescription(values.captured(1)).toStdString());
    EXPECT_FALSE(editor.labTargetFuses->text().contains("Read")) << editor.labTargetFuses->text().toStdString();
    EXPECT_FALSE(editor.labTargetFuses->text().contains(": ")) << "spaced as the local line is";
    vextest::saveSnapshot(&window, QStringLiteral("AtriumOnSim-fuses-written"));

    // The base project changed on disk is rebuilt by the next operation: the
    // target's values read before no longer stand.
    QFile source(dir.filePath(QString::number(windows) + QStringLiteral("/Board.ZENO")));
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    source.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    source.close();
    click(page(TAtriumArea::Flash).btnBlankCheck);
    window.pcWiz->setCurrentWidget(window.tsFuseBytes);
    EXPECT_EQ(editor.labTargetFuses->text().toStdString(), "");
}

TEST_F(AtriumOnSim, AFlashReadShowsTheBytesDoneOnItsProgressBar)
{
    sim.setTargetMemory(0, vextest::SimMemory::Flash, 32 * 1024, 128);
    TfAtrium &window = open("ATmega328P", 0x1E950F);
    TfAtriumBufferPage &flash = page(TAtriumArea::Flash);
    QStringList shown;
    QObject::connect(window.progress, &QProgressBar::valueChanged, &window, [&window, &shown] {
        if (window.progress->isVisible() && window.progress->value() > 0)
            shown << window.progress->text();
    });
    const ModalAnswers::Box read = click(flash.btnRead);
    EXPECT_TRUE(read.text.contains("\nResult:  PASS\n")) << read.text.toStdString();
    ASSERT_FALSE(shown.isEmpty()) << "the bar showed while the pages came in";
    const QRegularExpression bytes(QStringLiteral("^(\\d+) of 32768 bytes \\(\\d+%\\)$"));
    qint64 last = -1;
    for (const QString &text : shown) {
        const QRegularExpressionMatch match = bytes.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        EXPECT_GE(match.captured(1).toLongLong(), last) << "the count only grows";
        last = match.captured(1).toLongLong();
    }
    EXPECT_GT(shown.size(), 1) << shown.join(" | ").toStdString();
}

TEST_F(AtriumOnSim, EscapeDuringARunAbortsItWithoutAResult)
{
    sim.setTargetMemory(0, vextest::SimMemory::Flash, 32 * 1024, 128);
    TfAtrium &window = open("ATmega328P", 0x1E950F);
    TfAtriumBufferPage &flash = page(TAtriumArea::Flash);
    // The user presses Escape right after OK of the range dialog, without a
    // click: the key goes to whichever control has the focus.
    bool pressed = false;
    QObject::connect(&host.state, &TVextron::engineTicked, &window,
                     [&window, &pressed] {
                         QWidget *focus = QApplication::focusWidget();
                         pressed = focus && window.isAncestorOf(focus);
                         if (focus)
                             QTest::keyClick(focus, Qt::Key_Escape);
                     },
                     Qt::SingleShotConnection);
    notifier.clear();
    EXPECT_EQ(click(flash.btnRead).text, QString());
    EXPECT_TRUE(pressed);
    ASSERT_FALSE(notifier.messages().isEmpty());
    EXPECT_EQ(notifier.messages().last().text, QStringLiteral("Aborted!"));
    EXPECT_FALSE(host.state.timerMain.isActive()) << "the clean-up stops the main timer";
    EXPECT_FALSE(window.progress->isVisible());
}

TEST_F(AtriumOnSim, ACommunicationErrorNamesTheRequestLeftWithoutAReply)
{
    // After a first blank check, silent after eight replies: inside the
    // second one's status polls.
    open("ATmega328P", 0x1E950F);
    ASSERT_TRUE(click(page(TAtriumArea::Flash).btnBlankCheck).text.contains("Result:  PASS"));
    sim.setSilentAfter(0, 8);
    notifier.clear();
    click(page(TAtriumArea::Flash).btnBlankCheck);
    ASSERT_FALSE(notifier.messages().isEmpty());
    const QString text = notifier.messages()[0].text;
    const QStringList lines = text.split(u'\n');
    ASSERT_GE(lines.size(), 2) << text.toStdString();
    EXPECT_EQ(lines[0], "Communication Error!");
    EXPECT_EQ(lines[1].toStdString(), "No reply from the programmer to SYSTEM_STATUS within 1000 ms") << text.toStdString();
}

} // namespace
