// Vexflash's update of a Zeno3-family programmer (type 24) with a 16 KiB
// image through the in-process line hook, every timing 0: the in-system
// programming's byte rate (isp_bytes_per_s: instruction bytes the
// controller took per second of the programming sequence; update_s is the
// whole Load with its identification and the flow's fixed 1 s pause) against the line's own limit measured in the
// same run (line_limit_bytes_per_s: one byte is 8 bits of 4 line operations,
// break, RTS low, CTS read, RTS high, at the bare cost of those operations
// through the same hook). vs_limit is the share of that limit reached (aim:
// 0.9 or more); line_ops_per_image_byte counts every line operation of the
// update over the image's bytes.
#include "SimLine.h"

#include "firmwareupdater/core/ContainerPacker.h"
#include "firmwareupdater/core/FirmwareContainer.h"
#include "firmwareupdater/core/SerialLink.h"
#include "firmwareupdater/core/Updater.h"
#include "firmwareupdater/core/UpdaterSettings.h"
#include "platform/LineHook.h"
#include "platform/Notifier.h"
#include "sim/SimLineHook.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace {

constexpr int kCom = 4; // Vexflash offers COM 1 to COM 4
constexpr int kType = 24;
constexpr int kEntry = 7;
constexpr int kImageBytes = 16 * 1024;
constexpr int kOpsPerByte = 8 * 4;

// Counts every line operation on its way to the simulator's hook.
class CountingHook final : public platform::LineHook {
public:
    explicit CountingHook(vextest::SimProgrammer &sim)
        : m_inner(sim, QStringLiteral("bench-inner"))
    {
        platform::registerLineHook(QStringLiteral("bench-counted"), this);
    }
    ~CountingHook() override { platform::registerLineHook(QStringLiteral("bench-counted"), nullptr); }
    void setLine(platform::ModemLine line, bool on, qint64 bytesWrittenBefore) override
    {
        ++operations;
        m_inner.setLine(line, on, bytesWrittenBefore);
    }
    platform::ModemStatus status() override
    {
        ++operations;
        return m_inner.status();
    }
    void setFormat(int dataBits, bool evenParity) override { m_inner.setFormat(dataBits, evenParity); }

    qint64 operations = 0;

private:
    vextest::SimLineHook m_inner;
};

// A copy of this program carrying a container whose type-24 entry is a
// 16 KiB stand-in; empty (with the reason) when that failed.
QString programWithImage(const QString &folder, QString &error)
{
    const QString manifest = QDir(folder).filePath(QStringLiteral("bench.manifest"));
    QFile file(manifest);
    error = QStringLiteral("cannot write ") + manifest;
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QStringLiteral("container 1.0\n%1 3.07 stand-in:%2\n").arg(kEntry).arg(kImageBytes).toLatin1());
    file.close();
    const PackedContainer packed = packContainer(manifest);
    const QString container = QDir(folder).filePath(QStringLiteral("bench.bin"));
    QFile out(container);
    error = packed.error.isEmpty() ? QStringLiteral("cannot write ") + container : packed.error;
    if (packed.bytes.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(packed.bytes) != packed.bytes.size())
        return {};
    out.close();
    const QString program = QDir(folder).filePath(QStringLiteral("Vexflash"));
    QFile::remove(program);
    error = QStringLiteral("cannot copy ") + QCoreApplication::applicationFilePath();
    if (!QFile::copy(QCoreApplication::applicationFilePath(), program))
        return {};
    error = QStringLiteral("objcopy failed");
    QProcess objcopy;
    objcopy.start(QStringLiteral("objcopy"),
                  {QStringLiteral("--add-section"), QStringLiteral(".vexflash_container=") + container, program});
    if (!objcopy.waitForFinished(60000) || objcopy.exitCode() != 0)
        return {};
    return program;
}

QString zeroTimings(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Vexflash.INI"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("[Timings]\r\n");
    for (const UpdaterTiming &timing : kUpdaterTimings)
        file.write(QByteArray(timing.key) + "=0\r\n");
    return path;
}

// Seconds per line operation: the four operations of one bit, bare.
double bareOperationSeconds(CountingHook &hook, int bits)
{
    CSerialLink link;
    if (!link.Open(kCom))
        return 0;
    const qint64 before = hook.operations;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < bits; ++i) {
        (i & 1) ? link.SetBreak() : link.ClearBreak();
        link.ClearRts();
        benchmark::DoNotOptimize(link.IsDsrOn());
        link.SetRts();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const qint64 operations = hook.operations - before;
    link.Close();
    return operations > 0 ? seconds / double(operations) : 0;
}

void UpdateZeno3Image16KiB(benchmark::State &state)
{
    SimLine &simLine = benchLine(kCom);
    vextest::SimProgrammer &sim = simLine.sim;
    CountingHook hook(sim);
    vextest::mapPortLines(kCom, QStringLiteral("bench-counted"));
    QString error;
    const QString program = programWithImage(simLine.config.path(), error);
    const QString settings = zeroTimings(simLine.config.path());
    if (program.isEmpty() || settings.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    CFirmwareContainer container(program);
    if (!container.LoadContainer()) {
        state.SkipWithError("the container was not added");
        return;
    }
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped(notifier);
    CUpdater updater(settings, program);
    updater.initialize();
    updater.setPortIndex(kCom - 1);
    updater.setSelectedType(kType);

    double updateSeconds = 0;
    double programmingSeconds = 0;
    qint64 ispBytes = 0;
    qint64 operations = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vextest::SimUpdaterSetup setup;
        setup.type = kType;
        setup.images.append({container.ReadImage(kEntry).value_or(QByteArray()), container.ImageVersion(kEntry)});
        sim.attachUpdater(0, setup);
        bareSeconds += bareOperationSeconds(hook, 200000);
        const qint64 before = hook.operations;
        // The programming sequence runs from "Resetting Programmer" to the
        // record shown; the flow pauses a fixed second before it.
        int shown = 0;
        QElapsedTimer timer;
        qint64 programmingStartNs = 0;
        qint64 programmingEndNs = 0;
        const QMetaObject::Connection started
            = QObject::connect(&updater, &CUpdater::statusChanged, [&](const QString &text) {
                  if (text == QLatin1String("Resetting Programmer"))
                      programmingStartNs = timer.nsecsElapsed();
              });
        const QMetaObject::Connection ended = QObject::connect(&updater, &CUpdater::showInformation, [&] {
            programmingEndNs = timer.nsecsElapsed();
            ++shown;
        });
        state.ResumeTiming();
        timer.start();
        updater.load();
        updateSeconds += double(timer.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        programmingSeconds += double(programmingEndNs - programmingStartNs) / 1e9;
        QObject::disconnect(started);
        QObject::disconnect(ended);
        if (shown != 1) {
            state.SkipWithError(notifier.messages().isEmpty() ? "no update"
                                                              : qPrintable(notifier.messages().front().text));
            break;
        }
        operations += hook.operations - before;
        ispBytes += 4 * sim.ispController()->instructions().size();
        state.ResumeTiming();
    }
    const double iterations = double(state.iterations());
    const double ispRate = double(ispBytes) / programmingSeconds;
    const double limit = 1.0 / (kOpsPerByte * bareSeconds / iterations);
    state.counters["isp_bytes_per_s"] = ispRate;
    state.counters["line_limit_bytes_per_s"] = limit;
    state.counters["vs_limit"] = ispRate / limit;
    state.counters["line_ops_per_image_byte"] = double(operations) / iterations / kImageBytes;
    state.counters["bare_op_us"] = 1e6 * bareSeconds / iterations;
    state.counters["programming_s"] = programmingSeconds / iterations;
    state.counters["update_s"] = updateSeconds / iterations;
}
BENCHMARK(UpdateZeno3Image16KiB)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

} // namespace
