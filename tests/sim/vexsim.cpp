// vexsim: the simulated programmer as a program of its own, for trying the
// suite's programs by hand. It opens a pseudo-terminal, prints its device
// path as the first line and answers on it until SIGINT or SIGTERM.
//
//   vexsim [--com N] [--node N]... [--version VVVM] [--serial N] [--store FILE.ZNC | --demo DIR]
//          [--run-polls N] [--paced] [--lines [--cable]] [--save-store FILE]
//          [--text-mode] [--save-eeprom FILE] [--mux CODE]
//          [--save-target-flash FILE] [--save-target-eeprom FILE] [--target-page N]
//          [--updater classic|kodo1|zeno3 [--type N] [--container FILE] [--save-flash FILE]]
//
// --com maps COMN to the pseudo-terminal in the [Ports] section of the
// settings (removed again on exit, unless another program has remapped it
// since); every programmer answers with the given version characters, serial
// number and stored collection; --demo writes Demo.PRJ, the collection
// Demo.ZNC that holds it and the checked script demo.vsf into DIR and
// stores that collection (Demo.PRJ compiled from the source Demo.ZENO and
// its flash file Demo.hex by Vexconsole /COMPILE, beside vexsim); a stored project's programming run,
// also one of a collection uploaded later, takes --run-polls status polls (default 4); --paced carries each byte in the time a
// serial line at the PC's rate would; --lines serves the modem lines of COMN
// on a Unix socket, mapped in [PortLines], and --cable connects a programming
// cable (DCD follows DTR). --updater makes the first node a programmer
// that Vexflash updates (implies --lines --cable): classic (type 1 to 7,
// default 2), Kodo1 (type 20) or Zeno3 family (type 23 to 27, default 23),
// its own controller behind the lines, its firmware answering from that
// controller's flash with the record of the type and --serial; --version
// is then the running firmware's version text (such as 3.06), and after an
// update the version of the image of --container (a program carrying a
// firmware container; default: the build's Vexflash) the flash holds.
// --save-flash writes the controller's program memory to FILE on exit;
// --updater-flash starts the programmer as an update cut short in its pages
// left it (cut) or with its controller erased (erased), its firmware silent.
// --save-store writes the first
// programmer's store as page entries of a programmer image when the
// simulator ends. --text-mode starts every programmer in its ASCII text
// protocol, as one left there; --save-eeprom writes the first programmer's
// 4 KB EEPROM to FILE on exit. SIGUSR1 makes every programmer fall silent
// (a line that died; a run in progress goes on to its end without the PC)
// and the next SIGUSR1 makes them answer again; a firmware update over the
// modem lines is cut where it is, the controller silent until then; vexsim
// prints "programmers silent" or "programmers answer" once it is so. Lines
// on the standard input change the target while vexsim runs: "target in"
// and "target out" seat it in the socket and take it out, "poke flash
// 0x100 0x55" (or eeprom) changes one of its bytes, "cordic A00F" the bytes
// an AMS sensor answers its CORDIC read with; a trailing node number
// limits a command to that programmer. vexsim answers each on its output
// ("target in the socket", "target out of the socket", "flash 0x0100 is
// 0x55") and names a wrong line on its error output. --mux makes every programmer a multiplexer
// programmer whose information block carries CODE (0, 1 or 2) at byte 0x17,
// with 2, 4 or 8 sub-channels, answering the Tindle-MUX model's version
// letter (516N) unless --version gives another. --save-target-flash and --save-target-eeprom
// write the first programmer's target flash and second memory (EEPROM, NVR or
// sector area) whole, as the part holds them on exit. The target's flash is
// addressed in pages of the device of the first project the store holds
// (--demo, --store or uploaded; bytes without one), and has that device's
// sizes; --target-page makes it pages of N bytes whatever the store holds.
// A stored project's run programs the part as the project asks (erase,
// flash and EEPROM in its ranges, an XMEGA part's user signature row, a
// Sigma chip's NVR by its write mask, fuses, lock bits) and reads it back at
// its end (sim/SimStoredProject.h); once taken out, the socket is empty. The part is of the family the
// configuration loaded into the programmer names (the suite loads its
// project's before each operation), and until one is loaded of the stored
// device's: an AMS sensor's second memory is its register file, the gain at
// 0x2C low byte first; a Z-Wave chip keeps its home id, and a 500-series chip
// has the device's flash and a 256-byte NVR with its factory block
// (sim/SimZWavePart.h).
#include "sim/SimControl.h"
#include "sim/SimDemo.h"
#include "sim/SimLineServer.h"
#include "sim/SimProgrammer.h"

#include "Common/files/ZNCReader.h"
#include "firmwareupdater/core/FirmwareContainer.h"
#include "firmwareupdater/core/ProgrammerTypes.h"
#include "platform/ProgramFolders.h"
#include "platform/RegIniFile.h"
#include "platform/SaveFile.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

const QString kToolsKey = QStringLiteral("Software\\Vextron\\Tools");
const QString kPortsSection = QStringLiteral("Ports");
const QString kPortLinesSection = QStringLiteral("PortLines");

struct Options {
    std::optional<int> com;
    QList<int> nodes;
    QByteArray version;
    std::optional<quint32> serial;
    QString store;
    QString demo;
    int runPolls = 4;
    QString saveStore;
    bool paced = false;
    bool lines = false;
    bool cable = false;
    QString updater;
    std::optional<int> type;
    QString saveFlash;
    QString updaterFlash; // "cut" or "erased": the controller's flash at the start
    QString container;
    bool textMode = false;
    QString saveEeprom;
    std::optional<int> muxCode;
    QString saveTargetFlash;
    QString saveTargetEeprom;
    std::optional<int> targetPage;
};

constexpr char kUsage[] =
    "usage: vexsim [--com N] [--node N]... [--version VVVM] [--serial N] [--store FILE.ZNC | --demo DIR]\n"
    "              [--run-polls N] [--paced] [--lines [--cable]] [--save-store FILE]\n"
    "              [--text-mode] [--save-eeprom FILE] [--mux CODE]\n"
    "              [--save-target-flash FILE] [--save-target-eeprom FILE] [--target-page N]\n"
    "              [--updater classic|kodo1|zeno3 [--type N] [--container FILE] [--save-flash FILE]\n"
    "                                             [--updater-flash cut|erased]]\n";

constexpr char kTargetNote[] =
    "The target in the socket is the part of the device of the first project the store\n"
    "holds: its flash pages (unless --target-page N), its family, and for a Z-Wave chip\n"
    "its home id and, on a 500-series chip, the device's flash and a 256-byte NVR\n"
    "with a factory block.\n";

[[noreturn]] void usage(const QString &problem)
{
    std::fprintf(stderr, "vexsim: %s\n%s", qPrintable(problem), kUsage);
    std::exit(2);
}

int numberArgument(const QString &option, const QString &text, int lowest, int highest)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < lowest || value > highest)
        usage(QStringLiteral("%1 takes a number from %2 to %3, not \"%4\"").arg(option).arg(lowest).arg(highest).arg(text));
    return value;
}

vextest::SimUpdaterFamily updaterFamily(const Options &options)
{
    if (options.updater == QLatin1String("classic"))
        return vextest::SimUpdaterFamily::Classic;
    return options.updater == QLatin1String("kodo1") ? vextest::SimUpdaterFamily::Kodo1
                                                     : vextest::SimUpdaterFamily::Zeno3;
}

int updaterType(const Options &options)
{
    switch (updaterFamily(options)) {
    case vextest::SimUpdaterFamily::Classic:
        return options.type.value_or(2);
    case vextest::SimUpdaterFamily::Kodo1:
        return options.type.value_or(20);
    case vextest::SimUpdaterFamily::Zeno3:
        break;
    }
    return options.type.value_or(23);
}

Options parse(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        if (option == QLatin1String("--help")) {
            std::fputs(kUsage, stdout);
            std::fputs(kTargetNote, stdout);
            std::fputs(vextest::SimControl::kHelp, stdout);
            std::exit(0);
        }
        if (option == QLatin1String("--text-mode")) {
            options.textMode = true;
            continue;
        }
        if (option == QLatin1String("--paced")) {
            options.paced = true;
            continue;
        }
        if (option == QLatin1String("--lines") || option == QLatin1String("--cable")) {
            (option == QLatin1String("--lines") ? options.lines : options.cable) = true;
            continue;
        }
        static const QStringList valued = {"--com",  "--node",       "--version", "--serial",    "--updater", "--type",
                                           "--container", "--save-flash", "--store", "--demo", "--run-polls", "--save-store",
                                           "--save-eeprom", "--mux", "--save-target-flash",
                                           "--save-target-eeprom", "--target-page", "--updater-flash"};
        if (!valued.contains(option))
            usage(QStringLiteral("unknown option %1").arg(option));
        if (i + 1 >= arguments.size())
            usage(QStringLiteral("%1 needs a value").arg(option));
        const QString value = arguments[++i];
        if (option == QLatin1String("--com")) {
            options.com = numberArgument(option, value, 1, 255);
        } else if (option == QLatin1String("--node")) {
            options.nodes << numberArgument(option, value, 0, 31);
        } else if (option == QLatin1String("--version")) {
            options.version = value.toLatin1();
        } else if (option == QLatin1String("--serial")) {
            bool ok = false;
            options.serial = value.toUInt(&ok);
            if (!ok)
                usage(QStringLiteral("--serial takes a number, not \"%1\"").arg(value));
        } else if (option == QLatin1String("--updater")) {
            if (value != QLatin1String("classic") && value != QLatin1String("zeno3") && value != QLatin1String("kodo1"))
                usage(QStringLiteral("--updater takes classic, kodo1 or zeno3, not \"%1\"").arg(value));
            options.updater = value;
            options.lines = options.cable = true;
        } else if (option == QLatin1String("--type")) {
            options.type = numberArgument(option, value, 1, 27);
        } else if (option == QLatin1String("--container")) {
            options.container = value;
        } else if (option == QLatin1String("--save-flash")) {
            options.saveFlash = value;
        } else if (option == QLatin1String("--store")) {
            options.store = value;
        } else if (option == QLatin1String("--demo")) {
            options.demo = value;
        } else if (option == QLatin1String("--run-polls")) {
            options.runPolls = numberArgument(option, value, 1, 100000);
        } else if (option == QLatin1String("--save-eeprom")) {
            options.saveEeprom = value;
        } else if (option == QLatin1String("--mux")) {
            options.muxCode = numberArgument(option, value, 0, 2);
        } else if (option == QLatin1String("--save-target-flash")) {
            options.saveTargetFlash = value;
        } else if (option == QLatin1String("--save-target-eeprom")) {
            options.saveTargetEeprom = value;
        } else if (option == QLatin1String("--target-page")) {
            options.targetPage = numberArgument(option, value, 1, 65536);
        } else if (option == QLatin1String("--updater-flash")) {
            if (value != QLatin1String("cut") && value != QLatin1String("erased"))
                usage(QStringLiteral("--updater-flash takes cut or erased, not \"%1\"").arg(value));
            options.updaterFlash = value;
        } else { // --save-store
            options.saveStore = value;
        }
    }
    if (options.nodes.isEmpty())
        options.nodes << 0;
    if ((options.type || !options.saveFlash.isEmpty() || !options.container.isEmpty() || !options.updaterFlash.isEmpty())
        && options.updater.isEmpty())
        usage(QStringLiteral("--type, --container, --save-flash and --updater-flash need --updater"));
    if (options.updater.isEmpty()) {
        const QByteArray &v = options.version;
        if (!v.isEmpty() && (v.size() != 4 || !std::isdigit(quint8(v[0])) || !std::isdigit(quint8(v[1])) || !std::isdigit(quint8(v[2]))))
            usage(QStringLiteral("--version takes four characters such as 402k, not \"%1\"").arg(QString::fromLatin1(v)));
    } else {
        const QByteArray &v = options.version;
        if (!v.isEmpty() && (v.size() < 3 || v.size() > 4 || v[1] != '.'))
            usage(QStringLiteral("--version with --updater takes a version text such as 3.06, not \"%1\"")
                      .arg(QString::fromLatin1(v)));
        const int type = updaterType(options);
        const bool fits = options.updater == QLatin1String("classic") ? type >= 1 && type <= 7
                          : options.updater == QLatin1String("kodo1") ? type == 20
                                                                      : type >= 23 && type <= 27;
        if (!fits)
            usage(QStringLiteral("type %1 is not of the %2 family").arg(type).arg(options.updater));
    }
    if (!options.store.isEmpty() && !options.demo.isEmpty())
        usage(QStringLiteral("--store and --demo both fill the store"));
    if (options.lines && !options.com)
        usage(QStringLiteral("--lines needs --com"));
    if (options.cable && !options.lines)
        usage(QStringLiteral("--cable needs --lines"));
    return options;
}

// The store image of a collection file.
QByteArray storeOf(const QString &file)
{
    TZNCReader collection;
    if (!collection.LoadFromFile(file, false) || collection.GetNumProjects() == 0)
        usage(QStringLiteral("%1 is no project collection").arg(file));
    return collection.CreateUploadBuffer();
}

// The controller's flash as an update cut short in its pages leaves it (the
// first half of the image written, the rest and the record erased), or
// erased whole: either way its firmware does not run.
void startAsLeft(vextest::SimProgrammer &sim, const QString &state, int imageSize)
{
    if (state.isEmpty())
        return;
    vextest::SimIspController &controller = *sim.ispController();
    QByteArray flash = controller.flash();
    const qsizetype keep = state == QLatin1String("cut") ? std::min<qsizetype>(imageSize / 2, flash.size()) : 0;
    flash.replace(keep, flash.size() - keep, QByteArray(flash.size() - keep, char(0xFF)));
    controller.setFlash(flash);
}

// The programmer Vexflash updates, knowing the image of its type in the
// container.
void attachUpdater(vextest::SimProgrammer &sim, const Options &options)
{
    vextest::SimUpdaterSetup setup;
    setup.family = updaterFamily(options);
    setup.type = updaterType(options);
    setup.serial = options.serial.value_or(12345);
    const bool classic = setup.family == vextest::SimUpdaterFamily::Classic;
    setup.version = options.version.isEmpty()
        ? QString::fromLatin1(classic ? "2.4" : setup.family == vextest::SimUpdaterFamily::Kodo1 ? "2.52" : "3.06")
        : QString::fromLatin1(options.version);
    const QString program = options.container.isEmpty() ? QStringLiteral(VEXFLASH_PATH) : options.container;
    CFirmwareContainer container(program);
    if (!container.LoadContainer())
        usage(QStringLiteral("%1 carries no firmware container").arg(program));
    const int entry = ImageIndexForType(setup.type);
    if (const std::optional<QByteArray> image = container.ReadImage(entry))
        setup.images.append({*image, container.ImageVersion(entry)});
    sim.attachUpdater(options.nodes.front(), setup);
    startAsLeft(sim, options.updaterFlash, setup.images.isEmpty() ? 0 : int(setup.images.front().image.size()));
}

void say(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// Until SIGINT or SIGTERM: SIGUSR1 makes every programmer fall silent, and
// answer again at the next one; lines on the standard input are control
// commands. A standard input that ends (or belongs to a background job) is
// no longer read.
void serveUntilStopped(vextest::SimProgrammer &sim, const QList<int> &nodes, const sigset_t &stopSignals)
{
    const int signalFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (signalFd < 0) {
        std::fprintf(stderr, "vexsim: no signal descriptor: %s\n", std::strerror(errno));
        return;
    }
    std::signal(SIGTTIN, SIG_IGN);
    vextest::SimControl control(sim, nodes);
    bool silent = false;
    bool readingInput = true;
    QByteArray input;
    for (;;) {
        pollfd fds[2] = {{signalFd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (::poll(fds, readingInput ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info{};
            if (::read(signalFd, &info, sizeof info) != ssize_t(sizeof info) || info.ssi_signo != SIGUSR1)
                break;
            silent = !silent;
            for (int node : nodes)
                sim.setSilentAfter(node, silent ? 0 : -1);
            sim.setUpdaterCut(silent);
            say(silent ? QStringLiteral("programmers silent") : QStringLiteral("programmers answer"));
        }
        if (!readingInput || !(fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            readingInput = n < 0 && errno == EINTR;
            continue;
        }
        input.append(buffer, n);
        for (qsizetype end; (end = input.indexOf('\n')) >= 0; input.remove(0, end + 1)) {
            const QString line = QString::fromLocal8Bit(input.left(end)).trimmed();
            if (line.isEmpty())
                continue;
            const vextest::SimControl::Answer answer = control.apply(line);
            if (answer.ok) {
                say(answer.text);
            } else {
                std::fprintf(stderr, "vexsim: %s\n", qPrintable(answer.text));
                std::fflush(stderr);
            }
        }
    }
    ::close(signalFd);
}

} // namespace

int main(int argc, char **argv)
{
    // The demo's compile runs the console program as a child process.
    QCoreApplication app(argc, argv);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Options options = parse(arguments);
    QByteArray store;
    QString demoNote;
    if (!options.store.isEmpty()) {
        store = storeOf(options.store);
    } else if (!options.demo.isEmpty()) {
        try {
            const vextest::SimDemo demo = vextest::writeSimDemo(options.demo);
            store = demo.storeImage;
            demoNote = QStringLiteral("demo files %1 compiled into %2, %3 and %4; the collection is stored")
                           .arg(demo.source, demo.project, demo.collection, demo.script);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "vexsim: %s\n", e.what());
            return 1;
        }
    }

    // Blocked before the line's thread starts, so only the signal descriptor sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    vextest::SimProgrammer sim;
    sim.setPaced(options.paced);
    for (int node : options.nodes) {
        sim.addNode(node);
        if (!options.version.isEmpty())
            sim.setVersion(node, options.version);
        if (options.serial || options.muxCode) {
            vextest::SimInfoBlock block;
            block.serial = options.serial.value_or(block.serial);
            if (options.muxCode) {
                // The multiplexer model's version letter, unless --version names one.
                if (options.version.isEmpty())
                    sim.setVersion(node, QByteArray("516N"));
                block.hardware = vextest::SimInfoBlock::kMultiplexerHardware;
                block.muxType = quint8(*options.muxCode);
                sim.setMux(node, vextest::SimInfoBlock::subChannelsOf(block.muxType));
            }
            sim.setInfoBlock(node, block);
        }
        if (!store.isEmpty())
            sim.setFlashImage(node, store);
        sim.setStoredProjectRun(node, vextest::simRunOfLength(options.runPolls));
        if (options.targetPage)
            sim.setTargetMemory(node, vextest::SimMemory::Flash, 64 * 1024, *options.targetPage);
        sim.setCableConnected(node, options.cable);
        sim.setTextMode(node, options.textMode);
    }
    if (!options.updater.isEmpty())
        attachUpdater(sim, options);
    try {
        sim.start();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vexsim: %s\n", e.what());
        return 1;
    }
    const QString path = sim.portPath();
    std::printf("%s\n", qPrintable(path));

    platform::TRegIniFile settings(kToolsKey);
    const QString comName = options.com ? QStringLiteral("COM%1").arg(*options.com) : QString();
    if (options.com) {
        if (!settings.WriteString(kPortsSection, comName, path)) {
            std::fprintf(stderr, "vexsim: cannot map %s: %s\n", qPrintable(comName), qPrintable(settings.errorString()));
            return 1;
        }
        std::printf("%s maps to it in %s\n", qPrintable(comName), qPrintable(settings.path()));
    }
    std::unique_ptr<vextest::SimLineServer> lineServer;
    QString linesHook;
    if (options.lines) {
        try {
            const QString socket = QStringLiteral("%1/vexsim-%2.sock").arg(platform::privateTempFolder()).arg(::getpid());
            lineServer = std::make_unique<vextest::SimLineServer>(sim, socket);
            linesHook = QStringLiteral("unix:") + socket;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "vexsim: %s\n", e.what());
            return 1;
        }
        if (!settings.WriteString(kPortLinesSection, comName, linesHook)) {
            std::fprintf(stderr, "vexsim: cannot map the lines of %s: %s\n", qPrintable(comName), qPrintable(settings.errorString()));
            return 1;
        }
        std::printf("%s's modem lines are served at %s\n", qPrintable(comName), qPrintable(linesHook));
    }
    QStringList nodeTexts;
    for (int node : options.nodes)
        nodeTexts << QString::number(node);
    if (!demoNote.isEmpty())
        std::printf("%s\n", qPrintable(demoNote));
    std::printf("programmers at node %s; Ctrl-C ends\n", qPrintable(nodeTexts.join(QStringLiteral(", "))));
    std::fflush(stdout);

    serveUntilStopped(sim, options.nodes, stopSignals);

    if (options.com && settings.ReadString(kPortsSection, comName, QString()) == path)
        settings.DeleteKey(kPortsSection, comName);
    if (options.lines && settings.ReadString(kPortLinesSection, comName, QString()) == linesHook)
        settings.DeleteKey(kPortLinesSection, comName);
    lineServer.reset();
    sim.stop();
    // Every file written whole: a failed write keeps the old one.
    const auto save = [](const QString &path, const QByteArray &bytes) {
        QString error;
        if (platform::saveWholeFile(path, bytes, error))
            return true;
        std::fprintf(stderr, "vexsim: cannot write %s: %s\n", qPrintable(path), qPrintable(error));
        return false;
    };
    if (!options.saveFlash.isEmpty() && !save(options.saveFlash, sim.ispController()->flash()))
        return 1;
    if (!options.saveStore.isEmpty() && !save(options.saveStore, sim.storeImage(options.nodes.first())))
        return 1;
    if (!options.saveEeprom.isEmpty() && !save(options.saveEeprom, sim.eeprom(options.nodes.first(), 0, 4096)))
        return 1;
    const auto whole = [&](vextest::SimMemory memory) { return sim.targetBytes(options.nodes.first(), memory, 0, -1); };
    if (!options.saveTargetFlash.isEmpty() && !save(options.saveTargetFlash, whole(vextest::SimMemory::Flash)))
        return 1;
    if (!options.saveTargetEeprom.isEmpty() && !save(options.saveTargetEeprom, whole(vextest::SimMemory::Second)))
        return 1;
    return 0;
}
