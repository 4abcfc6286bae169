// The development suite's own costs beside the parts it is built on.
//
// Transfers: the suite's Flash Write, Read and Verify of 64 KiB, each from
// the click to its result box, on a simulated programmer over the paced
// pseudo-terminal (10 bit times a byte at the link's rate), with Vextools'
// main tick running the engine at its own interval; beside the engine
// running the lines Vexconsole makes for /FLASHWRITE, /FLASHREAD and
// /FLASHVERIFY on the same line in the same run. Each figure is the payload's
// byte rate over the line's (baud / 10); ratio is the suite's over the
// engine's. Aim: the suite within 3% of the engine.
//
// Flash page: a W25Q128JV's 16 MiB image opened on the suite's Flash page
// (File Open, the preview taken, the buffer, the grid, the checksum and the
// base project's flash details) from a binary file and from its 46 MB Intel
// HEX file, beside reading the binary file and `loadHexFile` of the HEX file
// in the same run; the same file in the hex file viewer; then the grid
// paged from its first screen and to its last. Aims: binary within 3x the
// read, HEX within 1.5x `loadHexFile`, the last screens as cheap as the
// first.
//
// Figures (transfers: debug build, load average 8 to 10):
//   transfers at 38400 / 76800 baud: the suite 89.8 / 88.8% write, 89.5 /
//   88.6% read, 89.3 / 88.5% verify; the engine 91.5 / 90.8%, 90.7 / 90.2%,
//   90.7 / 90.1%: ratio 0.98 to 0.99
//   Flash page (release build, load average 4 to 5, median of ten runs):
//   binary 49.6 ms beside the read's 15.1 ms (ratio 3.5; 77.4 ms and 5.4
//   before the preview showed and summed its bytes in place and the flash
//   page took the read in one copy with its sum); HEX 122 ms beside
//   `loadHexFile`'s 90.6 ms (1.33; 1.69 before); the rest is the project
//   files' synced saves and the windows, not the image's bytes. Viewer
//   and screens as in docs/dev/benchmarks.md.
#include "Common/devices/DeviceList.h"
#include "Common/devsuite/Atrium.h"
#include "Common/engine/ZenoScript.h"
#include "Common/files/Hexfile.h"
#include "Common/forms/BinaryPreview.h"
#include "SimLine.h"
#include "components/channel/KelvoFrame.h"
#include "components/widgets/HexEditor.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/devsuite/Atrium.h"
#include "mainprogram/devsuite/AtriumBufferPage.h"
#include "mainprogram/devsuite/MDIHexView.h"
#include "platform/Notifier.h"
#include "support/StandInMainWindowHost.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The program's application object, offscreen, with settings of its own,
// made before anything that needs it.
QApplication &application()
{
    static int argc = 1;
    static char name[] = "DevSuite_bench";
    static char *argv[] = {name, nullptr};
    static QTemporaryDir settings;
    static QApplication *app = [] {
        // Settings stay out of the user's home.
        qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(settings.path()));
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// ---------------------------------------------------------------------------
// Transfers

constexpr int kCom = 7;
constexpr int kBytes = 64 * 1024;
constexpr int kPage = 256;
constexpr quint64 kATmega2560 = 0x1E9801;

SimLine &line()
{
    application();
    static SimLine line(kCom);
    line.sim.setPaced(true);
    return line;
}

QByteArray image()
{
    QByteArray bytes(kBytes, '\0');
    QRandomGenerator generator(65536);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Vextools' state behind the suite's window: its engine on the simulator's
// line and its main tick, which wakes the suite's wait after each run of the
// engine, as the main window does.
struct SuiteOnLine {
    explicit SuiteOnLine(int baud) : host(dir.filePath(QStringLiteral("data")))
    {
        host.LoadShippedLibrary();
        TVextron &state = host.state;
        state.CreateEngine();
        TZenoScript &engine = *state.ScriptEngine;
        engine.Coms().SetComNumber(kCom);
        engine.Coms().SetBaud(baud);
        engine.Coms().SetTimeout(1000);
        engine.FastBaudRate = baud;
        kelvo.SetAddressNode(0);
        kelvo.MUXCount = 0;
        engine.SetChannelPanels(0, &kelvo);
        engine.ScriptPath = dir.path();

        const QString vds = dir.filePath(QStringLiteral("Board.VDS"));
        writeFile(dir.filePath(QStringLiteral("Board.ZENO")),
                  "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\nTarget Prog=Tindle Series III/IV\r\n"
                  "[Target]\r\nDevice Name=ATmega2560\r\n[Config Structure]\r\nSPI Version=1\r\n");
        writeFile(vds, "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
        suite = std::make_unique<TAtrium>(host, vds);
        QObject::connect(&state, &TVextron::engineTicked, suite.get(), &TAtrium::EngineTicked);
        suite->FormShow();
        suite->ShowResultBox = [this](const TAtriumResultBox &box) { boxes << box; };
        suite->Dialogs.RangeDialog = [](const TBlockFillRequest &, TBlockFillResult &result) {
            result = TBlockFillResult();
            result.Start = 0;
            result.Count = kBytes;
            return true;
        };
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    // One operation from its click to its result; the result box's text, or
    // an empty text when none came.
    QString run(const QString &button)
    {
        boxes.clear();
        suite->btnProcess(button);
        return boxes.size() == 1 && !boxes[0].Error ? boxes[0].Text : QString();
    }

    // One line of the engine's own on the same link.
    bool engineLine(const QString &text)
    {
        TZenoScript &engine = *host.state.ScriptEngine;
        QString message;
        bool stay = false;
        return engine.ProcessLine(0, text, message, stay) && !stay;
    }

    QTemporaryDir dir;
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
    vextest::StandInMainWindowHost host;
    TKelvo kelvo;
    std::unique_ptr<TAtrium> suite;
    QList<TAtriumResultBox> boxes;
};

void FlashWriteReadVerify64KiB(benchmark::State &state)
{
    SimLine &l = line();
    const int baud = int(state.range(0));
    l.sim.setTargetPart(0, kATmega2560);
    l.sim.setTargetMemory(0, vextest::SimMemory::Flash, 256 * 1024, kPage);
    const QByteArray data = image();
    TZenoScript::ClearCache();
    SuiteOnLine on(baud);
    TAtrium &suite = *on.suite;
    const QString imageFile = on.dir.filePath(QStringLiteral("image.bin"));
    const QString readFile = on.dir.filePath(QStringLiteral("read.bin"));
    SuiteOnLine::writeFile(imageFile, data);

    struct Phase {
        const char *name;
        QString button;
        QString engineLine;
        std::function<void()> before;
        std::function<bool()> check;
    };
    const auto blankTarget = [&] {
        l.sim.setTargetBytes(0, vextest::SimMemory::Flash, 0, QByteArray(kBytes, char(0xFF)));
    };
    const auto targetHolds = [&] { return l.sim.targetBytes(0, vextest::SimMemory::Flash, 0, kBytes) == data; };
    QByteArray &view = suite.Buffer(TAtriumArea::Flash).Data;
    const Phase phases[] = {
        {"write", QStringLiteral("btnFlashWrite"),
         QStringLiteral("NIMBFlashWrite 0 %1 FILE 0 #%2").arg(kBytes).arg(imageFile),
         [&] {
             view.replace(0, kBytes, data);
             blankTarget();
         },
         targetHolds},
        {"read", QStringLiteral("btnFlashRead"),
         QStringLiteral("NIMBFlashRead 0 %1 FILE 0 #%2").arg(kBytes).arg(readFile),
         [&] {
             view.fill(char(0xFF));
             QFile::remove(readFile);
         },
         [&] {
             QFile file(readFile);
             return view.left(kBytes) == data || (file.open(QIODevice::ReadOnly) && file.readAll() == data);
         }},
        {"verify", QStringLiteral("btnFlashVerify"),
         QStringLiteral("VDSFlashVerify 0 %1 FILE #%2 #0").arg(kBytes).arg(imageFile),
         [&] { view.replace(0, kBytes, data); }, targetHolds},
    };

    for (auto _ : state) {
        for (const Phase &phase : phases) {
            phase.before();
            auto start = Clock::now();
            const QString result = on.run(phase.button);
            const double suiteSeconds = secondsSince(start);
            if (!result.contains(QLatin1String("PASS")) || !phase.check()) {
                const QString why = result.isEmpty() && !on.boxes.isEmpty() ? on.boxes[0].Text
                                    : on.notifier.messages().isEmpty()      ? result
                                                                            : on.notifier.messages().last().text;
                state.SkipWithError((QStringLiteral("the suite's %1 failed: ").arg(QLatin1String(phase.name)) + why)
                                        .toStdString()
                                        .c_str());
                return;
            }
            phase.before();
            start = Clock::now();
            const bool passed = on.engineLine(phase.engineLine);
            const double engineSeconds = secondsSince(start);
            if (!passed || !phase.check()) {
                state.SkipWithError((QStringLiteral("the engine's %1 failed: ").arg(QLatin1String(phase.name))
                                     + on.kelvo.GetCurrentErrorMessage())
                                        .toStdString()
                                        .c_str());
                return;
            }
            const double lineByteRate = baud / 10.0;
            const double suiteShare = kBytes / suiteSeconds / lineByteRate;
            const double engineShare = kBytes / engineSeconds / lineByteRate;
            const std::string name(phase.name);
            state.counters["suite_" + name] = suiteShare;
            state.counters["engine_" + name] = engineShare;
            state.counters["ratio_" + name] = suiteShare / engineShare;
        }
    }
    state.SetLabel("shares of the line's byte rate; ratio = suite / engine");
}
BENCHMARK(FlashWriteReadVerify64KiB)
    ->Arg(38400)
    ->Arg(76800)
    ->ArgName("baud")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// ---------------------------------------------------------------------------
// Flash page

constexpr qint32 kFlashSize = 16 * 1024 * 1024;
constexpr int kScreens = 500;

// A W25Q128JV development project shown in the suite's window, and its
// flash image as a binary and as an Intel HEX file.
QTemporaryDir &serialFlashFolder()
{
    static QTemporaryDir folder;
    return folder;
}

struct SerialFlashSuite {
    SerialFlashSuite() : host(dir.filePath(QStringLiteral("data")))
    {
        std::vector<quint8> image(static_cast<size_t>(kFlashSize));
        quint32 seed = 11;
        for (quint8 &byte : image) {
            seed = seed * 1103515245u + 12345u;
            byte = quint8(seed >> 16);
        }
        binaryFile = dir.filePath(QStringLiteral("flash.bin"));
        SuiteOnLine::writeFile(binaryFile, QByteArray(reinterpret_cast<const char *>(image.data()), kFlashSize));
        hexFile = dir.filePath(QStringLiteral("flash.hex"));
        SaveHexFile(hexFile, image.data(), kFlashSize, 0);

        host.LoadShippedLibrary();
        const QString vds = dir.filePath(QStringLiteral("Serial.VDS"));
        SuiteOnLine::writeFile(dir.filePath(QStringLiteral("Serial.ZENO")),
                               "[Project Header]\r\nUnique Id=SERIAL\r\nFile Name=Serial\r\nTarget Prog=Zeno3 MK2\r\n"
                               "[History]\r\nVextools Version=2.0.0.0\r\n[Target]\r\nDevice Name=W25Q128JV\r\n");
        SuiteOnLine::writeFile(vds, "[Base Project]\r\nRelative Name=Serial.ZENO\r\n");
        area.resize(1024, 700);
        area.show();
        window = new TfAtrium(&area, host, vds);
        window->showMaximized();
        page = window->BufferPages[size_t(TAtriumArea::Flash)];
        window->pcWiz->setCurrentWidget(page);
        viewer = new TfHexView(&area, QString());
        viewer->show();
        QCoreApplication::processEvents();
    }

    // File Open on the Flash page with fileName, the preview taken with OK,
    // and the page painted.
    bool open(const QString &fileName)
    {
        host.openAnswer = fileName;
        QTimer::singleShot(0, [] {
            if (auto *preview = qobject_cast<TfBinaryPreview *>(QApplication::activeModalWidget()))
                preview->btnOK->click();
        });
        window->State().btnLoadClick(TAtriumArea::Flash);
        page->grid->viewport()->repaint();
        const TAtriumBuffer &buffer = window->State().Buffer(TAtriumArea::Flash);
        return buffer.File == fileName && page->grid->DataSize() == kFlashSize && !buffer.Panels[1].isEmpty();
    }

    // count screens down the grid from position, each painted.
    void pageDown(THexEditor &grid, qint64 position, int count)
    {
        grid.SetSelStart(position);
        for (int i = 0; i < count; ++i) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QCoreApplication::sendEvent(&grid, &key);
            grid.viewport()->repaint();
        }
    }

    QApplication &app = application();
    QTemporaryDir &dir = serialFlashFolder();
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped{notifier};
    vextest::StandInMainWindowHost host;
    QMdiArea area;
    TfAtrium *window = nullptr;
    TfAtriumBufferPage *page = nullptr;
    TfHexView *viewer = nullptr;
    QString binaryFile, hexFile;
};

// Kept to the end of the process, as the application object is: widgets
// destroyed after the toolkit's own statics crash the program's exit. Its
// files are removed at the exit all the same.
SerialFlashSuite &serialFlash()
{
    static SerialFlashSuite *suite = new SerialFlashSuite;
    return *suite;
}

void ReadBinaryFile(benchmark::State &state)
{
    SerialFlashSuite &s = serialFlash();
    for (auto _ : state) {
        QFile file(s.binaryFile);
        if (!file.open(QIODevice::ReadOnly) || file.readAll().size() != kFlashSize)
            state.SkipWithError("the binary file cannot be read");
    }
}
BENCHMARK(ReadBinaryFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadHexFile(benchmark::State &state)
{
    SerialFlashSuite &s = serialFlash();
    for (auto _ : state) {
        // The page's buffer is the flash size and 256 bytes, preset 0xFF.
        std::vector<quint8> bytes(size_t(kFlashSize) + 256, 0xFF);
        HexFileBuffer info;
        info.bufferSize = kFlashSize;
        info.data = bytes.data();
        if (!loadHexFile(s.hexFile, info))
            state.SkipWithError("the HEX file does not load");
    }
}
BENCHMARK(LoadHexFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void FlashPageOpen(benchmark::State &state)
{
    SerialFlashSuite &s = serialFlash();
    const QString &file = state.range(0) ? s.hexFile : s.binaryFile;
    for (auto _ : state)
        if (!s.open(file))
            state.SkipWithError("the Flash page did not open the file");
    state.SetLabel(state.range(0) ? "Intel HEX" : "binary");
}
BENCHMARK(FlashPageOpen)->ArgName("hex")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void HexViewerOpen(benchmark::State &state)
{
    SerialFlashSuite &s = serialFlash();
    const QString &file = state.range(0) ? s.hexFile : s.binaryFile;
    for (auto _ : state) {
        if (!s.viewer->OpenFile(file))
            state.SkipWithError("the viewer did not open the file");
        s.viewer->findChild<THexEditor *>()->viewport()->repaint();
    }
    state.SetLabel(state.range(0) ? "Intel HEX" : "binary");
}
BENCHMARK(HexViewerOpen)->ArgName("hex")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// kScreens screens paged from the top, then the last kScreens to the end;
// per screen, and the last screens' time over the first's.
void FlashPageScroll(benchmark::State &state)
{
    SerialFlashSuite &s = serialFlash();
    if (s.page->grid->DataSize() != kFlashSize && !s.open(s.binaryFile)) {
        state.SkipWithError("the Flash page did not open the file");
        return;
    }
    THexEditor &grid = *s.page->grid;
    const qint64 screen = qint64(grid.verticalScrollBar()->pageStep()) * THexEditor::BytesPerLine;
    double first = 0, last = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        s.pageDown(grid, 0, kScreens);
        first = secondsSince(start);
        start = Clock::now();
        s.pageDown(grid, kFlashSize - screen * kScreens, kScreens);
        last = secondsSince(start);
    }
    if (grid.verticalScrollBar()->value() != grid.verticalScrollBar()->maximum()) {
        state.SkipWithError("the grid did not reach its end");
        return;
    }
    state.counters["first_screen_ms"] = first * 1000 / kScreens;
    state.counters["last_screen_ms"] = last * 1000 / kScreens;
    state.counters["last_over_first"] = last / first;
}
BENCHMARK(FlashPageScroll)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
