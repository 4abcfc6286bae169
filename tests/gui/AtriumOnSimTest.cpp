// The development suite window against a simulated programmer on a
// pseudo-terminal, offscreen, through its own buttons: a file written to the
// target, read back, saved and verified; a changed target byte failing the
// verify and marked in the view; an erase followed by its blank check; and
// the result box with its diagnostic pages.
#include "mainprogram/devsuite/Atrium.h"

#include "Common/devices/DeviceList.h"
#include "Common/devsuite/Atrium.h"
#include "Common/engine/ProgrammerOnSim.h"
#include "Common/forms/BinaryPreview.h"
#include "Common/forms/QorMessageDlg.h"
#include "components/widgets/HexEdit.h"
#include "mainprogram/devsuite/AtriumBufferPage.h"
#include "mainprogram/devsuite/AtriumOperationView.h"
#include "mainprogram/devsuite/BlockFill.h"
#include "sim/SimProgrammer.h"
#include "support/StandInMainWindowHost.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QLabel>
#include <QMdiArea>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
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
        host.LoadShippedLibrary();
        host.state.ScriptEngine = std::make_unique<TZenoScript>();
        TZenoScript &engine = *host.state.ScriptEngine;
        engine.Coms().SetComNumber(kCom);
        engine.Coms().SetTimeout(200);
        engine.FastBaudRate = 38400;
        kelvo.SetAddressNode(0);
        kelvo.MUXCount = 0;
        engine.SetChannelPanels(0, &kelvo);
        host.state.timerMain.setInterval(1);
        area.resize(1024, 740);
        vextest::showActive(&area);
    }

    void TearDown() override
    {
        area.closeAllSubWindows();
        QApplication::processEvents();
    }

    // The suite window on a base project for device, powered by the
    // programmer, its main tick waking it.
    TfAtrium &open(const QByteArray &device, quint64 signature)
    {
        sim.setTargetPart(0, signature);
        vextest::writeFile(dir.filePath("Board.ZENO"),
                           "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=Tindle Series III/IV"
                           "\r\n[Target]\r\nDevice Name=" + device
                               + "\r\n[Config Structure]\r\nSPI Version=1\r\nPowered by ZENO=1\r\n");
        vextest::writeFile(dir.filePath("Board.VDS"), "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
        suite = new TfAtrium(&area, host, dir.filePath("Board.VDS"));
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

    QTemporaryDir dir;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
    vextest::SimProgrammer sim;
    TKelvo kelvo;
    vextest::StandInMainWindowHost host;
    QMdiArea area;
    TfAtrium *suite = nullptr;
    ModalAnswers answers;
};

QByteArray image()
{
    return vextest::readAll(vextest::fixturePath("hexfile/image.bin"));
}

// objcopy's binary of a HEX file.
QByteArray hexToBinary(const QString &hex, const QString &binary)
{
    QProcess objcopy;
    objcopy.start(QStringLiteral("objcopy"), {"-I", "ihex", "-O", "binary", hex, binary});
    if (!objcopy.waitForFinished(30000) || objcopy.exitCode() != 0)
        return {};
    return vextest::readAll(binary);
}

TEST_F(AtriumOnSim, AFileWrittenReadBackSavedAndVerifiedMatchesItsSource)
{
    if (QStandardPaths::findExecutable(QStringLiteral("objcopy")).isEmpty())
        GTEST_SKIP() << "objcopy is not installed";
    // Each part with the image at 0x100 of its flash, the ranges the image's.
    const struct {
        const char *device;
        quint64 signature;
        int flashSize, pageSize;
        const char *fixture;
    } cases[] = {
        {"ATmega328P", 0x1E950F, 32 * 1024, 128, "hexfile/objcopy-plain.hex"},
        {"ATmega328P", 0x1E950F, 32 * 1024, 128, "hexfile/srec_cat-s1.srec"},
        {"W25Q128JV", 0xEF4018, 16 * 1024 * 1024, 256, "hexfile/objcopy-plain.hex"},
        {"ZM5101", 0x7F7F7F7F1F04, 128 * 1024, 256, "hexfile/srec_cat-s1.srec"},
    };
    answers.range = [](TfBlockFill &dialog) {
        if (dialog.chAutoRange->isEnabled() && dialog.chAutoRange->isChecked())
            dialog.chAutoRange->click();
        if (!dialog.heFrom->isEnabled())
            return;
        vextest::typeInto(dialog.heFrom, QStringLiteral("256"));
        vextest::tabOut(dialog.heFrom);
        vextest::typeInto(dialog.heNo, QStringLiteral("1536"));
        vextest::tabOut(dialog.heNo);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.fixture);
        sim.setTargetMemory(0, vextest::SimMemory::Flash, c.flashSize, c.pageSize);
        TfAtrium &window = open(c.device, c.signature);
        TAtrium &state = window.State();
        TfAtriumBufferPage &flash = page(TAtriumArea::Flash);

        host.openAnswer = vextest::fixturePath(QLatin1String(c.fixture));
        QTest::mouseClick(flash.btnLoad, Qt::LeftButton);
        ASSERT_EQ(state.Buffer(TAtriumArea::Flash).Data.mid(0x100, 1536), image());

        const ModalAnswers::Box written = click(flash.btnWrite);
        EXPECT_FALSE(written.error) << written.text.toStdString();
        EXPECT_TRUE(written.text.startsWith("Operation:  FLASH Write")) << written.text.toStdString();
        EXPECT_TRUE(written.text.contains("\nRange:  From 0x0100 to 0x06FF\nResult:  PASS\n"))
            << written.text.toStdString();
        EXPECT_EQ(targetFlash(0x100, 1536), image());

        // The view is emptied, then read back from the target.
        state.BlockFill(TAtriumArea::Flash, 0, 0xFF, c.flashSize);
        const ModalAnswers::Box read = click(flash.btnRead);
        EXPECT_TRUE(read.text.startsWith("Operation:  FLASH Read\nRange:  From 0x0100 to 0x06FF\nResult:  PASS\n"))
            << read.text.toStdString();
        EXPECT_EQ(state.Buffer(TAtriumArea::Flash).Data.mid(0x100, 1536), image());

        // Saved as HEX, the buffer is the source again for objcopy.
        host.saveAnswer = dir.filePath("saved.hex");
        QTest::mouseClick(flash.btnSave, Qt::LeftButton);
        // objcopy's binary starts at the first address the file holds.
        EXPECT_EQ(hexToBinary(host.saveAnswer, dir.filePath("saved.bin")), image());

        const ModalAnswers::Box verified = click(flash.btnVerify);
        EXPECT_FALSE(verified.error) << verified.text.toStdString();
        EXPECT_TRUE(verified.text.startsWith("Operation:  FLASH Verify\n")) << verified.text.toStdString();

        // One changed target byte fails the verify; answered Yes, the
        // differences are read back and marked in the view, and no box follows.
        sim.setTargetBytes(0, vextest::SimMemory::Flash, 0x180, QByteArray(1, char(~image()[0x80])));
        notifier.clear();
        notifier.queueAnswer(mrYes);
        EXPECT_EQ(click(flash.btnVerify).text, QString());
        ASSERT_FALSE(notifier.messages().isEmpty());
        EXPECT_TRUE(notifier.messages()[0].text.startsWith("Operation:  FLASH Verify\nResult:\tFAIL\n"))
            << notifier.messages()[0].text.toStdString();
        EXPECT_TRUE(notifier.messages()[0].text.contains("Verify Error at byte:\t0x0180\n"));
        // (A radio chip's buffer also marks the CRC-32 it keeps in its last four bytes.)
        QSet<qint64> marked;
        for (qint64 offset : state.Buffer(TAtriumArea::Flash).Changed)
            if (offset >= 0x100 && offset < 0x700)
                marked << offset;
        EXPECT_EQ(marked, QSet<qint64>{0x180});
        vextest::saveSnapshot(&window, QStringLiteral("AtriumOnSim-verify-failed"));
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

// python3's zlib CRC-32 of a file, as hex digits.
QString pythonCrc32(const QString &file)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {"-c", "import sys, zlib; print('%X' % zlib.crc32(open(sys.argv[1], 'rb').read()))", file});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {};
    return QString::fromLatin1(python.readAllStandardOutput()).trimmed();
}

TEST_F(AtriumOnSim, TheTargetsCrcIsZlibsAndAnEraseIsFollowedByItsBlankCheck)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 is not installed";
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
    const QString expected = pythonCrc32(memory);
    ASSERT_FALSE(expected.isEmpty());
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

} // namespace
