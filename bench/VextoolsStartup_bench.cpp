// Start-up of Vextools: from the process start to its main window mapped on
// a private Xvfb server (no window manager), as a first start in a settings
// folder of its own, once with the shipped device library and once with a
// library of 2000 files made from it (DeviceFiles.h). Measured in the same
// run beside
// - the library's summary load alone, in this process (load_ms);
// - LibraryPeer, a minimal Qt program that loads the same library and shows
//   one window (peer_ms).
// Both programs run with a private session bus started for the run, as on a
// user's desktop: without one, libdbus forks each program to autolaunch a bus
// when Qt asks for a global menu, and that fork would be measured instead.
// Counters: ratio = Vextools over the load alone (aim: within 1.5 with 2000
// files; with the six shipped files the process start itself dominates),
// peer_ratio = Vextools over the peer. Each is the median of the iterations
// (the peer and Vextools start back to back, so one slow start on a shared
// machine moves neither figure).
#include "DeviceFiles.h"

#include "Common/devices/DeviceList.h"
#include "support/XvfbServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kTimeoutMs = 120000;

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "VextoolsStartup_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

vextest::XvfbServer &screen()
{
    static vextest::XvfbServer server{QStringLiteral("1280x800")};
    if (server.display().isEmpty())
        throw std::runtime_error("Xvfb did not start");
    return server;
}

// A session bus of the benchmark's own (dbus-daemon), ended with the run.
class SessionBus {
public:
    SessionBus()
    {
        QProcess daemon;
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--fork"), QStringLiteral("--print-address=1"),
                      QStringLiteral("--print-pid=1")});
        if (!daemon.waitForFinished(30000) || daemon.exitCode() != 0)
            throw std::runtime_error("dbus-daemon did not start a session bus");
        const QStringList lines = QString::fromLocal8Bit(daemon.readAllStandardOutput()).split(u'\n');
        m_address = lines.value(0).trimmed();
        m_pid = lines.value(1).trimmed().toInt();
        if (m_address.isEmpty() || m_pid <= 0)
            throw std::runtime_error("dbus-daemon did not tell its address");
    }
    ~SessionBus() { ::kill(m_pid, SIGTERM); }
    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;

    QString address() const { return m_address; }

private:
    QString m_address;
    pid_t m_pid = 0;
};

const SessionBus &sessionBus()
{
    static SessionBus bus;
    return bus;
}

// Watches the screen's top-level windows being mapped (no window manager:
// they are the root window's children) and tells their titles.
class MapWatcher {
public:
    explicit MapWatcher(const QString &display)
        : m_connection(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            throw std::runtime_error("cannot reach the X server");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~MapWatcher() { xcb_disconnect(m_connection); }
    MapWatcher(const MapWatcher &) = delete;
    MapWatcher &operator=(const MapWatcher &) = delete;

    // Waits until a window titled title is mapped; false after timeoutMs.
    bool waitForMap(const QByteArray &title, int timeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            std::unique_ptr<xcb_generic_event_t, decltype(&free)> event(xcb_poll_for_event(m_connection), &free);
            if (!event) {
                pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
                ::poll(&fd, 1, 100);
                continue;
            }
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY
                && titleOf(reinterpret_cast<xcb_map_notify_event_t *>(event.get())->window) == title)
                return true;
        }
        return false;
    }

private:
    QByteArray titleOf(xcb_window_t window)
    {
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &free);
        if (!reply)
            return {};
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
};

// Milliseconds from the start of program to its window titled title mapped,
// in settings, data and temporary folders of its own, on the run's session
// bus.
double startToWindowMs(const QString &program, const QStringList &arguments, const QByteArray &title)
{
    QTemporaryDir home;
    for (const char *folder : {"config", "data", "tmp"})
        QDir(home.path()).mkdir(QLatin1String(folder));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), screen().display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionBus().address());
    environment.insert(QStringLiteral("VEXTRON_CONFIG_DIR"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
    MapWatcher watcher(screen().display());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    const bool shown = watcher.waitForMap(title, kTimeoutMs);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    process.terminate();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(30000);
    }
    if (!shown)
        throw std::runtime_error(("no window \"" + title + "\" showed").toStdString());
    return ms;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double summaryLoadMs(const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    TDeviceList library(nullptr, folder, true);
    library.LoadDevices(true);
    benchmark::DoNotOptimize(library.DeviceCount());
    return double(timer.nsecsElapsed()) / 1e6;
}

// A program folder for Vextools whose Lib is the 2000 made files: the
// program hard-linked (its libraries are found by its own path) beside the
// shipped start files.
class LargeLibraryFolder {
public:
    LargeLibraryFolder()
    {
        const QString shipped = QFileInfo(QStringLiteral(VEXTOOLS_PATH)).absolutePath();
        const QString program = m_folder.filePath(QStringLiteral("Vextools"));
        if (::link(VEXTOOLS_PATH, QFile::encodeName(program).constData()) != 0
            && !QFile::copy(QStringLiteral(VEXTOOLS_PATH), program))
            throw std::runtime_error("cannot place Vextools in a folder of its own");
        QFile::copy(shipped + QStringLiteral("/default.rst"), m_folder.filePath(QStringLiteral("default.rst")));
        QFile::link(deviceFiles().dir.path(), m_folder.filePath(QStringLiteral("Lib")));
    }
    QString program() const { return m_folder.filePath(QStringLiteral("Vextools")); }
    QString library() const { return m_folder.filePath(QStringLiteral("Lib")); }

private:
    QTemporaryDir m_folder;
};

void BM_VextoolsStartToMainWindow(benchmark::State &state)
{
    application();
    const bool large = state.range(0) != 0;
    std::unique_ptr<LargeLibraryFolder> folder;
    QString program = QStringLiteral(VEXTOOLS_PATH);
    QString library = QFileInfo(program).absolutePath() + QStringLiteral("/Lib");
    if (large) {
        folder = std::make_unique<LargeLibraryFolder>();
        program = folder->program();
        library = folder->library();
    }
    std::vector<double> vextools;
    std::vector<double> load;
    std::vector<double> peer;
    std::vector<double> ratio;
    std::vector<double> peerRatio;
    for (auto _ : state) {
        load.push_back(summaryLoadMs(library));
        peer.push_back(startToWindowMs(QStringLiteral(LIBRARY_PEER_PATH), {library}, "Library Peer"));
        const double ms = startToWindowMs(program, {}, "Vextron Vextools");
        vextools.push_back(ms);
        ratio.push_back(load.back() > 0 ? ms / load.back() : 0);
        peerRatio.push_back(peer.back() > 0 ? ms / peer.back() : 0);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["devices"] = double(large ? DeviceFiles::kCount : QDir(library).entryList({"*.xml"}).size());
    state.counters["vextools_ms"] = median(vextools);
    state.counters["load_ms"] = median(load);
    state.counters["peer_ms"] = median(peer);
    state.counters["ratio"] = median(ratio);
    state.counters["peer_ratio"] = median(peerRatio);
}
BENCHMARK(BM_VextoolsStartToMainWindow)
    ->ArgName("made_library")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
