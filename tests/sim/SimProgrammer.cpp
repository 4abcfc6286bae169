/*
 * Plays one or more programmers on a shared serial line behind a pseudo-terminal. A single thread,
 * run(), reads what the PC writes and gives each byte to the binary frame parser, the text
 * listener and, where a node speaks it, the protocol A parser. A complete frame goes through
 * dispatch() and replyFor() to a test's handler, a fixed reply or the built-in model. Replies wait
 * in m_pending until their time and in m_unsent until the line takes them. m_mutex guards the
 * state shared by that thread and the test's calls.
 */
#include "sim/SimProgrammer.h"
#include "sim/SimLineSpeed.h"
#include "sim/SimProtocolA.h"
#include "sim/SimStoredProject.h"
#include "sim/SimTarget.h"
#include "sim/SimZWavePart.h"

#include "Common/ZenoInfo.h"
#include "Common/engine/ZenoScript.h"
#include "Common/files/ZNCReader.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <cerrno>
#include <cstddef>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <thread>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <stdexcept>
#include <utility>
#include <termios.h>
#include <unistd.h>

namespace vextest {

namespace {

constexpr quint8 kStx = 0x02;
constexpr quint8 kEtx = 0x03;
constexpr quint8 kEot = 0x04;
// Data bytes up to this value collide with the framing bytes and are sent with this byte in front
// of them.
constexpr quint8 kEscape = 0x05;
// record() drops the oldest request beyond this number, so the list of requests is a window, while
// the frame counters go on counting.
constexpr int kRequestsKept = 256;
// The longest sleep of the simulator's thread, and so also about how long stop() may wait for it
// to notice.
constexpr int kIdlePollMs = 20;

constexpr quint8 kNack = 0x15;
constexpr int kEepromSize = 4096;
constexpr char kRebootedError = 10;
constexpr int kInfoBlockSize = 32;
constexpr char kStateWaiting = 1;
constexpr char kStateTargetSensing = 4;
constexpr char kStateWaitingDisconnection = 37;
// A bit in the fourth status byte, switched by setTargetConnected().
constexpr char kTargetSensed = 0x40;
constexpr char kJigSwitchClosed = 0x20;

namespace Cmd {
// These are the numbers after decoding: on the line a command is sent 0x20 higher, so 21 travels
// as 0x35, the character '5'.
constexpr quint8 ResetZeno = 0;
constexpr quint8 SystemStatus = 1;
constexpr quint8 PolledEepromWrite = 53;
constexpr quint8 PolledFlashWrite = 54;
constexpr quint8 TargetIORead = 10;
constexpr quint8 TargetAutoProg = 21;
constexpr quint8 GoWaitDisconnect = 51;
constexpr quint8 ForceGoWaitDisconnect = 56;
constexpr quint8 GoImmediateProg = 59;
constexpr quint8 BroadcastControl = 78;
constexpr quint8 ClearCommsErrors = 2;
constexpr quint8 PageRead = 6;
constexpr quint8 PageWrite = 5;
constexpr quint8 PageWrite264 = 79;
constexpr quint8 RebootMe = 58;
constexpr quint8 TestExtFlash = 47;
constexpr quint8 EepromWrite = 7;
constexpr quint8 EepromRead = 8;
constexpr quint8 ResetErrors = 3;
constexpr quint8 PassthroughInit = 22;
constexpr quint8 PassthroughWrite = 23;
constexpr quint8 PassthroughRead = 24;
constexpr quint8 PassthroughEnd = 25;
constexpr quint8 ReadDiagnostics = 48;
constexpr quint8 TimeElapsed = 26;
constexpr quint8 SupplyCurrent = 28;
constexpr quint8 ReadA2DValue = 52;
constexpr quint8 Version = 29;
constexpr quint8 ReadTopFlash = 49;
constexpr quint8 ChangeBaudRate = 61;
constexpr quint8 StoreGid = 70;
constexpr quint8 ControlMux = 77;
constexpr quint8 PageRead264 = 80;
constexpr quint8 SetPageMode = 81;
constexpr quint8 FlashTest = 9;
constexpr quint8 PreTargetErase = 15;
constexpr quint8 TargetLock = 20;
constexpr quint8 TargetBlankCheck = 17;
constexpr quint8 GoNimboMode = 46;
constexpr quint8 GoAutoInit = 60;
} // namespace Cmd

constexpr char kStateNimboMode = 33;
constexpr quint8 kStateProgrammingFlash = 23;
constexpr quint8 kStatePowering = 5;

// Rates by CHANGE_BAUD_RATE code.
constexpr int kBaudRates[] = {38400, 57600, 76800, 115200, 230400};

// The programmer models by their VERSION letter, apart from the others: the
// larger family (9.766 mV a count) and, within it, the Tindle family.
bool largerFamily(char letter)
{
    // A version reply that is too short is passed on as letter 0, which is in neither family.
    return QByteArray("MfmGiknNqQR").contains(letter);
}

bool tindleFamily(char letter)
{
    return QByteArray("knNqQ").contains(letter);
}

} // namespace

QByteArray SimProgrammer::versionOfModel(int type)
{
    // Model 7 becomes "402i". A type that is not listed gives an empty reply.
    static const std::map<int, char> letters = {{4, 'm'}, {7, 'i'}, {9, 'k'}, {10, 'n'}, {11, 'N'}, {16, 'P'}};
    const auto letter = letters.find(type);
    return letter == letters.end() ? QByteArray() : QByteArray("402") + letter->second;
}

namespace {

quint16 rawCounts(double value, double perCount)
{
    // Rounds to the nearest count and holds the result within 16 bits: 5.0 V at 0.009766 V a count
    // gives 512, a negative value gives 0.
    return quint16(std::clamp(std::lround(value / perCount), 0L, 0xFFFFL));
}

QByteArray bigEndianWord(quint16 word)
{
    const char bytes[] = {char(word >> 8), char(word & 0xFF)};
    return QByteArray(bytes, 2);
}

QByteArray littleEndianWords(const QList<quint16> &words)
{
    QByteArray bytes;
    for (quint16 w : words)
        bytes += char(w & 0xFF), bytes += char(w >> 8);
    return bytes;
}

QByteArray bytePair(quint8 first, quint8 second)
{
    const char pair[] = {char(first), char(second)};
    return QByteArray(pair, 2);
}

qint64 steadyMs()
{
    using namespace std::chrono;
    // The steady clock keeps due times valid when the system's time of day is changed.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

qint64 steadyNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

bool isBroadcast(char address)
{
    return address == ';' || address == ':';
}

// Strict upper-case hexadecimal digit, or -1.
int hexValue(quint8 digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

QByteArray replyFrame(char address, const QByteArray &data)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray frame;
    // The worst case: each data byte escaped, plus the address, start, end and two check digits.
    frame.reserve(data.size() * 2 + 5);
    frame.append(address);
    frame.append(char(kStx));
    for (char c : data) {
        // The receiver takes the byte after an escape as data, so a data byte 0x03 goes out as 05
        // 03 and does not end the frame.
        if (quint8(c) <= kEscape)
            frame.append(char(kEscape));
        frame.append(c);
    }
    frame.append(char(kEtx));
    // The check makes the whole frame add up to 0 modulo 256. For address '0' and the single data
    // byte 06 the bytes 30 02 06 03 add up to 3B, so the digits are "C5". A reply's sum includes
    // the address; the sum feed() checks in a request starts only at the command.
    quint8 sum = 0;
    for (char c : frame)
        sum += quint8(c);
    const quint8 check = quint8(0 - sum);
    frame.append(digits[check >> 4]);
    frame.append(digits[check & 0x0F]);
    return frame;
}

} // namespace

QByteArray SimInfoBlock::bytes() const
{
    // Offsets that are not filled below stay 0. The serial and the update count are stored low
    // byte first, the years high byte first.
    QByteArray block(kInfoBlockSize, '\0');
    auto put = [&](int offset, quint8 value) { block[offset] = char(value); };
    put(0, hardware);
    put(1, quint8(microRevision));
    put(2, quint8(hardwareMajor));
    put(3, quint8(hardwareMinor));
    for (int i = 0; i < 4; ++i)
        put(4 + i, quint8(serial >> (8 * i)));
    put(10, updateDay);
    put(11, updateMonth);
    put(12, quint8(updateYear >> 8));
    put(13, quint8(updateYear));
    put(16, testDay);
    put(17, testMonth);
    put(18, quint8(testYear >> 8));
    put(19, quint8(testYear));
    put(20, quint8(updates));
    put(21, quint8(updates >> 8));
    put(23, muxType);
    put(24, quint8(hardwareSuffix));
    for (int i = 0; i < 3; ++i)
        put(25 + i, quint8(bootloader[i]));
    return block;
}

// Everything one simulated programmer remembers between frames. It is reached both from test calls
// and from the simulator's thread, so m_mutex must be held. Many of the settings are countdowns in
// which -1 means not active.
struct SimProgrammer::Node {
    char address = 0;
    char nextAddress = 0; // set by STORE_GID once its reply is on its way
    QByteArray version = QByteArray("516n");
    QByteArray infoBlock = SimInfoBlock{}.bytes();
    QByteArray eeprom = QByteArray(kEepromSize, char(0xFF));
    // 0 makes the node hear frames at any rate; hears() compares other values with the rate of the
    // line.
    int baud = 0;
    bool followsBaudChange = true;
    int muxCount = 0;
    quint8 muxSelection = 0xFF;
    // Used up by the next successful selection: that request is acknowledged as asked, but this
    // input ends up selected.
    std::optional<quint8> muxWander;
    bool pageModes = true;
    bool pageMode264 = false;
    std::map<quint8, QByteArray> replies;
    // A handler is asked before the fixed replies, and both come before the built-in model.
    std::map<quint8, Handler> handlers;
    QByteArray status = QByteArray("\x00\x00\x01\x00", 4); // no errors, waiting
    QByteArray flash;
    // As soon as this holds a page, page reads come from here and the flat image in flash is
    // ignored.
    std::map<int, QByteArray> flashPages; // page data, from a programmer image
    // -1 derives the number of pages from the model letter in the version.
    int storePages = -1;
    int rebootSilenceMs = 0;
    int reflashSilenceMs = 0;
    SimProgrammer::ReflashEnd reflashEnd = SimProgrammer::ReflashEnd::Erased;
    bool storeUnreadable = false;
    bool tableStuck = false; // page 0 refuses writes
    int flashTestPolls = 3;
    SimProgrammer::FlashTestEnd flashTestEnd = SimProgrammer::FlashTestEnd::Waiting;
    quint8 flashTestError = 0;
    int flashTestPollsLeft = -1; // -1: no test running
    quint8 flashTestFill = 0xFF;
    // Requests before this moment are recorded but get no reply; the largest value silences the
    // node for good.
    qint64 silentUntilMs = 0;
    // -1 is no limit. At 0 the node still records requests but no longer answers.
    int repliesLeft = -1;
    std::optional<quint8> silentOn; // the command the node leaves unanswered
    std::map<QByteArray, QByteArray> textReplies;
    bool textMode = false;
    QByteArray textLine;
    QByteArray textHeard;
    // Each queued reply uses up one fault from the front.
    std::deque<SimFault> faults;
    std::map<int, SimAutoProgRun> autoProgRuns; // by page
    std::optional<SimAutoProgRun> storedProjectRun; // any project the store's table names
    std::map<quint8, SimAutoProgRun> operationRuns; // by command
    std::optional<SimAutoProgRun> run;          // the run in progress
    std::optional<SimStoredProject> runProject; // what the run programs into the part, when the store holds a project
    bool runEntered = false; // the part checked as the project's device
    bool runProgrammed = false;
    int runStep = 0;
    char runEndState = kStateWaiting; // the state the run ends in
    // Tells RESET_ZENO that the error shown comes from a run and may be cleared.
    bool runLeftError = false;
    bool runAwaitsTarget = false; // the project senses its target: no run before one is seated
    bool targetConnected = false;
    // Once a target has been taken out the socket is empty until one is
    // seated; before, it holds a board wired to the programmer, not sensed.
    bool socketEmptied = false;
    bool waitingDisconnection = false;
    bool jigSwitchClosed = false;
    quint8 targetInputs = 0;
    // The currents SUPPLY_CURRENT reports, in mA: before programming and now.
    quint16 preProgrammingCurrent = 3;
    quint16 supplyCurrent = 15;
    int frames = 0;
    QList<SimRequest> requests;
    SimTarget target;
    // Once a test has set a size and unit, a project stored later must not replace them.
    bool flashUnitSet = false; // by setTargetMemory, not by the stored project
    bool secondSizeSet = false; // the second memory by setTargetMemory
    std::map<quint8, int> framesByCommand;
    SimDiagnostics diagnostics;
    bool uartOpen = false;
    QByteArray uartWritten;
    QByteArray uartPending;
    std::map<QByteArray, QByteArray> uartTable{{QByteArray("HELLO\r"), QByteArray("OK\r\n")}};
    int polledWritePolls = 2;
    quint8 polledWriteError = 0;
    int polledPollsLeft = -1; // -1: no polled write in progress
    // Each entry works once and is removed when its command arrives.
    std::map<quint8, QByteArray> statusAfter; // status bytes a command leaves: 0xFF keeps a byte
    // Barcode multiplexer: queued readings and the reading ready, per input 1 to 4.
    bool barcodeMux = false;
    std::map<int, std::deque<QByteArray>> barcodeQueue;
    std::map<int, QByteArray> barcodeReady;
    // Line format, protocol A and modem inputs.
    SimProgrammer::LineFormat lineFormat = SimProgrammer::LineFormat::Any;
    bool protocolA = false;
    std::map<quint8, QByteArray> repliesA;
    bool cts = false;
    bool dsr = false;
    bool cableConnected = false;
    SimSupplyCalibration calibration;
};

SimProgrammer::SimProgrammer() = default;

SimProgrammer::~SimProgrammer()
{
    stop();
}

void SimProgrammer::start()
{
    std::lock_guard lock(m_mutex);
    if (m_running)
        return;
    // Non-blocking, so that a PC that stops reading cannot hang the simulator's thread in a write.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        throw std::runtime_error(std::string("no pseudo-terminal: ") + std::strerror(errno));
    const char *name = ::ptsname(m_master);
    if (!name)
        throw std::runtime_error("no pseudo-terminal name");
    m_portPath = QFile::decodeName(name);
    // Held open so the line stays up while the PC side closes and reopens it;
    // raw, so nothing the PC sends is echoed or cooked.
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0)
        throw std::runtime_error(std::string("cannot open ") + name + ": " + std::strerror(errno));
    termios tio{};
    ::tcgetattr(m_slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_slave, TCSANOW, &tio);
    // Set before the thread starts, because run() ends as soon as it finds this false.
    m_running = true;
    m_thread = std::thread([this] {
        // A paced line wakes once per byte; the default 50 us slack per wake
        // would stretch a 9-byte exchange by a tenth at 38400 baud.
        ::prctl(PR_SET_TIMERSLACK, 1000UL);
        run();
    });
}

void SimProgrammer::stop()
{
    {
        // The lock is given up before the join: the thread needs it to see that it should stop.
        std::lock_guard lock(m_mutex);
        if (!m_running)
            return;
        m_running = false;
    }
    m_thread.join();
    ::close(m_slave);
    ::close(m_master);
    // settle() and lineBaudRate() take a negative descriptor to mean that there is no line.
    m_slave = m_master = -1;
}

QString SimProgrammer::portPath() const
{
    std::lock_guard lock(m_mutex);
    return m_portPath;
}

char SimProgrammer::addressChar(int node)
{
    // Nodes 0 to 9 use the digits and higher ones the letters: node 12 is 'C'.
    return node < 10 ? char('0' + node) : char('A' + node - 10);
}

void SimProgrammer::addNode(int n)
{
    std::lock_guard lock(m_mutex);
    auto node = std::make_unique<Node>();
    node->address = addressChar(n);
    // Adding a number again replaces the node with a fresh one, so a reference from node() does
    // not survive this.
    m_nodes[n] = std::move(node);
}

SimProgrammer::Node &SimProgrammer::node(int n)
{
    auto it = m_nodes.find(n);
    if (it == m_nodes.end())
        throw std::out_of_range("no simulated node " + std::to_string(n));
    return *it->second;
}

const SimProgrammer::Node &SimProgrammer::node(int n) const
{
    // The lookup itself changes nothing, so the const version can borrow it.
    return const_cast<SimProgrammer *>(this)->node(n);
}

SimProgrammer::Node *SimProgrammer::findNode(char address)
{
    // Compares the current address, which STORE_GID can change, and not the node's number in the
    // map. If two nodes share an address, the lower number is found.
    for (auto &[n, node] : m_nodes)
        if (node->address == address)
            return node.get();
    return nullptr;
}

void SimProgrammer::setReply(int n, quint8 command, const QByteArray &data)
{
    std::lock_guard lock(m_mutex);
    node(n).replies[command] = data;
}

void SimProgrammer::setHandler(int n, quint8 command, Handler handler)
{
    std::lock_guard lock(m_mutex);
    node(n).handlers[command] = std::move(handler);
}

void SimProgrammer::setStatus(int n, quint8 linkError, quint8 programmerError, quint8 state, quint8 flags)
{
    std::lock_guard lock(m_mutex);
    const char bytes[] = {char(linkError), char(programmerError), char(state), char(flags)};
    node(n).status = QByteArray(bytes, sizeof bytes);
}

QByteArray SimProgrammer::status(int n) const
{
    std::lock_guard lock(m_mutex);
    return node(n).status;
}

void SimProgrammer::setFlash(int n, const QByteArray &image)
{
    std::lock_guard lock(m_mutex);
    // A flat image that page reads use only while no separate pages are stored.
    node(n).flash = image;
}

void SimProgrammer::setFlashImage(int n, const QByteArray &programmerImage)
{
    std::lock_guard lock(m_mutex);
    std::map<int, QByteArray> &pages = node(n).flashPages;
    // A new image replaces the whole store, and with it the damage a re-flash may have left.
    pages.clear();
    node(n).storeUnreadable = false;
    node(n).tableStuck = false;
    int page = 0;
    for (qsizetype at = 0; at < programmerImage.size(); ++page) {
        // Each record is a kind byte, the page data, two bytes of page number and a sum: 1 + 256 +
        // 3 = 260 bytes, or 268 for a 264-byte page. Pages are numbered by their order; the stored
        // number and the sum are not looked at.
        const int blockSize = programmerImage[at] == 1 ? 267 : 259;
        pages[page] = programmerImage.mid(at + 1, blockSize - 3);
        at += 1 + blockSize;
    }
    followStoredDevice(node(n));
}

QByteArray SimProgrammer::storeImage(int n) const
{
    // Called before taking the lock, since the simulator's thread needs the lock to take in the
    // bytes that settle() waits for.
    settle();
    std::lock_guard lock(m_mutex);
    const std::map<int, QByteArray> &pages = m_nodes.at(n)->flashPages;
    QByteArray image;
    const int last = pages.empty() ? -1 : pages.rbegin()->first;
    // Writes the format that setFlashImage() reads. A page missing between stored ones is written
    // as 256 erased bytes, because a reader that numbers pages by position would otherwise shift
    // those after it.
    for (int page = 0; page <= last; ++page) {
        const auto stored = pages.find(page);
        QByteArray record = stored == pages.end() ? QByteArray(256, char(0xFF)) : stored->second;
        image += char(record.size() == 264 ? 1 : 0);
        record += char(page >> 8);
        record += char(page);
        // The sum covers the data and the page number but not the kind byte, and its negative
        // makes the record add up to 0 modulo 256.
        quint8 sum = 0;
        for (char byte : record)
            sum = quint8(sum + quint8(byte));
        image += record + char(quint8(-sum));
    }
    return image;
}

void SimProgrammer::setFlashTestRun(int n, int polls, FlashTestEnd end, quint8 error)
{
    std::lock_guard lock(m_mutex);
    Node &target = node(n);
    target.flashTestPolls = polls;
    target.flashTestEnd = end;
    target.flashTestError = error;
}

QByteArray SimProgrammer::loadedConfig(int n) const
{
    settle();
    std::lock_guard lock(m_mutex);
    return m_nodes.at(n)->target.loadedConfig();
}

void SimProgrammer::setStorePages(int n, int pages)
{
    std::lock_guard lock(m_mutex);
    node(n).storePages = pages;
}

int SimProgrammer::storePages(int n) const
{
    std::lock_guard lock(m_mutex);
    return storePagesOf(node(n));
}

int SimProgrammer::storePagesOf(const Node &node)
{
    // A size set by the test wins, even 0; otherwise the fourth character of the version names the
    // model whose flash size is divided into 256-byte pages.
    if (node.storePages >= 0)
        return node.storePages;
    const char letter = node.version.size() >= 4 ? node.version[3] : 0;
    return ProgrammerFlashSize(ModelOfVersionLetter(letter)) / 256;
}

bool SimProgrammer::storeHoldsProjectAt(const Node &node, int page)
{
    // The start command names the page after a table entry's first page.
    const auto table = node.flashPages.find(0);
    if (table == node.flashPages.end())
        return false;
    // Each table entry begins with the project's first page, low byte first. An entry of 01 00
    // means page 1, so a start command for page 2 matches.
    for (qsizetype at = 0; at + 1 < table->second.size(); at += TZNCReader::PatEntrySize) {
        const int start = quint8(table->second[at]) | quint8(table->second[at + 1]) << 8;
        if (start == TZNCReader::EndOfTable)
            return false;
        if (start + 1 == page)
            return true;
    }
    return false;
}

// A start with a configuration image runs the stored project whose
// configuration that is; the data come from the store. The image of a
// project file differs from the stored copy only where the collection
// placed the data in the store and in the sum over it.
int SimProgrammer::storedProjectOfImage(const Node &node, const QByteArray &image)
{
    const auto placement = [](QByteArray config) {
        // The image begins kAutoProgImageOffset bytes into the configuration, so each structure
        // offset is reduced by that much.
        constexpr qsizetype from = offsetof(NEW_CONFIG_IMAGE, ExtFlashCodeStart) - kAutoProgImageOffset;
        constexpr qsizetype to = offsetof(NEW_CONFIG_IMAGE, ProgramFlags) - kAutoProgImageOffset;
        constexpr qsizetype sum = offsetof(NEW_CONFIG_IMAGE, CheckSum) - kAutoProgImageOffset;
        // An image too short to hold the sum is compared as it is, which keeps the fill inside the
        // array.
        if (config.size() > sum) {
            std::fill(config.begin() + from, config.begin() + to, '\0');
            config[sum] = '\0';
        }
        return config;
    };
    const auto table = node.flashPages.find(0);
    if (table == node.flashPages.end())
        return -1;
    for (qsizetype at = 0; at + 1 < table->second.size(); at += TZNCReader::PatEntrySize) {
        const int start = quint8(table->second[at]) | quint8(table->second[at + 1]) << 8;
        if (start == TZNCReader::EndOfTable)
            return -1;
        const auto config = node.flashPages.find(start + 1);
        // Both sides have the placement and the sum blanked, so that they are equal when the rest
        // of the configuration is. The result is the configuration's page, the same number a
        // two-byte start command carries.
        if (config != node.flashPages.end()
            && placement(config->second.mid(kAutoProgImageOffset, image.size())) == placement(image))
            return start + 1;
    }
    return -1;
}

bool SimProgrammer::projectSensesTarget(const Node &node, int page)
{
    // The start command's page holds the project's configuration, after its header.
    constexpr quint16 kDetectConnect = 1 << 7;
    const auto header = node.flashPages.find(page - 1);
    const auto config = node.flashPages.find(page);
    constexpr qsizetype at = offsetof(NEW_CONFIG_IMAGE, ProgramFlags);
    // Without both pages, enough of the configuration and the header's mark, the project counts as
    // one that does not sense its target.
    if (header == node.flashPages.end() || config == node.flashPages.end() || config->second.size() < at + 2
        || header->second.mid(offsetof(ZENO_HEADER, Magic), 4) != QByteArray("VXTR"))
        return false;
    // The flags are stored high byte first, so bit 7 is the top bit of the second byte.
    const quint16 flags = quint16(quint8(config->second[at]) << 8 | quint8(config->second[at + 1]));
    return flags & kDetectConnect;
}

void SimProgrammer::followStoredDevice(Node &node)
{
    // Only the first project in the table decides which part is modelled. This runs after each
    // page write, so during an upload the pages it needs may not be there yet; it then leaves the
    // target as it is.
    const auto table = node.flashPages.find(0);
    if (table == node.flashPages.end() || table->second.size() < 2)
        return;
    const int start = quint8(table->second[0]) | quint8(table->second[1]) << 8;
    const auto header = node.flashPages.find(start);
    constexpr qsizetype at = offsetof(ZENO_HEADER, FlashAlign);
    if (start == TZNCReader::EndOfTable || header == node.flashPages.end() || header->second.size() < at + 2
        || header->second.mid(offsetof(ZENO_HEADER, Magic), 4) != QByteArray("VXTR"))
        return;
    const int align = quint8(header->second[at]) | quint8(header->second[at + 1]) << 8;
    // Sizes are adjusted first, with the old unit kept; the flash unit is set afterwards because
    // it depends on the family returned here.
    const quint8 family = followStoredPartOf(node, header->second, start + 1);
    if (align > 0 && !node.flashUnitSet)
        node.target.setUnit(SimMemory::Flash, simFlashUnit(family, align));
}

quint8 SimProgrammer::followStoredPartOf(Node &node, const QByteArray &header, int configPage)
{
    const auto config = node.flashPages.find(configPage);
    constexpr qsizetype at = offsetof(NEW_CONFIG_IMAGE, MicroType);
    // Family 0 is returned while the configuration page is missing or too short, and the target is
    // not touched.
    if (config == node.flashPages.end() || config->second.size() <= at
        || header.size() < qsizetype(offsetof(ZENO_HEADER, FlashAlign) + 2))
        return 0;
    // Reads a 32-bit value low byte first: 00 80 00 00 is 32768.
    const auto word = [&header](qsizetype at) {
        return qint32(quint8(header[at]) | quint8(header[at + 1]) << 8 | quint8(header[at + 2]) << 16
                      | quint32(quint8(header[at + 3])) << 24);
    };
    const quint8 family = quint8(config->second[at]);
    const int flashSize = word(offsetof(ZENO_HEADER, FlashSize));
    const int secondSize = word(offsetof(ZENO_HEADER, EepromSize));
    constexpr qsizetype align = offsetof(ZENO_HEADER, FlashAlign);
    followStoredPart(node.target, family, flashSize, secondSize, quint8(header[align]) | quint8(header[align + 1]) << 8);
    // The part has its device's memories, unless the test gave it others.
    const auto size = [&node](SimMemory memory, int bytes, bool setByTest) {
        // A size of 0 or one that already fits leaves the memory alone, so repeated page writes do
        // not set it up again.
        if (!setByTest && bytes > 0 && node.target.size(memory) != bytes)
            node.target.setMemory(memory, bytes, node.target.unit(memory));
    };
    size(SimMemory::Flash, flashSize, node.flashUnitSet);
    size(SimMemory::Second, secondSize, node.secondSizeSet);
    // The second memory is addressed in its pages too, as the suite addresses them.
    const qsizetype eepromPage = offsetof(NEW_CONFIG_IMAGE, EepromPageSize);
    // The page size is a single byte here, and 0 means that the project gives none. The check of
    // the length comes first, since the page may be shorter than the structure.
    if (!node.secondSizeSet && config->second.size() > eepromPage && quint8(config->second[eepromPage]) > 0
        && !isSimZWaveFamily(family)) {
        // Target RAM is addressed in the second memory's unit.
        const int unit = TZenoScript::CheckEeepromAlign(family, quint8(config->second[eepromPage]));
        node.target.setUnit(SimMemory::Second, unit);
        node.target.setUnit(SimMemory::Ram, unit);
    }
    return family;
}

bool SimProgrammer::reflashFromStore(Node &node)
{
    // The allocation table's first entry: the project's first page, low byte first.
    constexpr int kFusePage = 2, kUpdateMarkAt = 249, kVersionAt = 40;
    const auto table = node.flashPages.find(0);
    if (table == node.flashPages.end())
        return false;
    // The update is recognised by a mark in the third page of the first project. Without it the
    // function returns false and the re-boot is an ordinary one.
    const int start = quint8(table->second[0]) | quint8(table->second[1]) << 8;
    const auto fuses = node.flashPages.find(start + kFusePage);
    const auto header = node.flashPages.find(start);
    if (fuses == node.flashPages.end() || header == node.flashPages.end()
        || fuses->second.mid(kUpdateMarkAt, 4) != QByteArray("VtX!"))
        return false;
    // Takes the three digits of the new version from the header and leaves the model letter after
    // them: bytes 4, 0, 3 turn "516n" into "403n".
    for (int i = 0; i < 3; ++i)
        node.version[i] = char('0' + quint8(header->second[kVersionAt + i]) % 10);
    switch (node.reflashEnd) {
    case ReflashEnd::ProjectStays:
        break;
    case ReflashEnd::Erased:
        node.flashPages.clear();
        break;
    case ReflashEnd::Inconsistent: {
        // One project whose chain word names another page.
        QByteArray contradicting(256, char(0xFF));
        contradicting.replace(0, 4, QByteArray("\x01\x00\x05\x00", 4));
        node.flashPages.clear();
        node.flashPages[0] = contradicting;
        // From now on writes to page 0 are refused, so the contradiction stays until
        // setFlashImage() loads a new store.
        node.tableStuck = true;
        break;
    }
    case ReflashEnd::Unreadable:
        node.flashPages.clear();
        node.storeUnreadable = true;
        break;
    }
    return true;
}

void SimProgrammer::setReflash(int n, int silenceMs, ReflashEnd end)
{
    std::lock_guard lock(m_mutex);
    node(n).reflashSilenceMs = silenceMs;
    node(n).reflashEnd = end;
}

QByteArray SimProgrammer::version(int n) const
{
    std::lock_guard lock(m_mutex);
    return node(n).version;
}

void SimProgrammer::setRebootSilence(int n, int ms)
{
    std::lock_guard lock(m_mutex);
    node(n).rebootSilenceMs = ms;
}

void SimProgrammer::setSilentAfter(int n, int replies)
{
    std::lock_guard lock(m_mutex);
    node(n).repliesLeft = replies;
    // This also cancels a command set by setSilentOn(), so that call has to come after this one.
    node(n).silentOn.reset();
    // With 0 the line is silent from now on and no more polls will move a run along, so it is
    // taken to its end here.
    if (replies == 0)
        finishRunAlone(node(n));
}

void SimProgrammer::setSilentOn(int n, quint8 command)
{
    std::lock_guard lock(m_mutex);
    node(n).silentOn = command;
}

void SimProgrammer::setTextReply(int n, const QByteArray &line, const QByteArray &answer)
{
    std::lock_guard lock(m_mutex);
    node(n).textReplies[line] = answer;
}

bool SimProgrammer::inTextMode(int n) const
{
    std::lock_guard lock(m_mutex);
    return node(n).textMode;
}

QByteArray SimProgrammer::textHeard(int n) const
{
    std::lock_guard lock(m_mutex);
    return node(n).textHeard;
}

void SimProgrammer::setTextMode(int n, bool on)
{
    std::lock_guard lock(m_mutex);
    node(n).textMode = on;
    // Half a line typed before the change must not become part of the next command.
    node(n).textLine.clear();
}

void SimProgrammer::setVersion(int n, const QByteArray &reply)
{
    std::lock_guard lock(m_mutex);
    node(n).version = reply;
}

void SimProgrammer::setInfoBlock(int n, const QByteArray &block)
{
    std::lock_guard lock(m_mutex);
    node(n).infoBlock = block;
}

void SimProgrammer::setEeprom(int n, int address, const QByteArray &bytes)
{
    std::lock_guard lock(m_mutex);
    QByteArray &eeprom = node(n).eeprom;
    // Bytes beyond the end of the EEPROM are dropped; its size does not grow.
    for (qsizetype i = 0; i < bytes.size() && address + i < eeprom.size(); ++i)
        eeprom[address + i] = bytes[i];
}

QByteArray SimProgrammer::eeprom(int n, int address, int count) const
{
    std::lock_guard lock(m_mutex);
    return node(n).eeprom.mid(address, count);
}

void SimProgrammer::setBaudRate(int n, int baud)
{
    std::lock_guard lock(m_mutex);
    node(n).baud = baud;
}

int SimProgrammer::baudRate(int n) const
{
    std::lock_guard lock(m_mutex);
    return node(n).baud;
}

void SimProgrammer::setFollowsBaudChange(int n, bool follows)
{
    std::lock_guard lock(m_mutex);
    node(n).followsBaudChange = follows;
}

int SimProgrammer::lineBaudRate() const
{
    std::lock_guard lock(m_mutex);
    // The slave side held open here is the same terminal the PC opens, so this is the rate the PC
    // has set.
    return m_slave >= 0 ? lineSpeed(m_slave) : -1;
}

void SimProgrammer::setMux(int n, int subChannels)
{
    std::lock_guard lock(m_mutex);
    node(n).muxCount = subChannels;
}

quint8 SimProgrammer::muxSelection(int n) const
{
    std::lock_guard lock(m_mutex);
    return node(n).muxSelection;
}

void SimProgrammer::setMuxSelection(int n, quint8 subChannel)
{
    std::lock_guard lock(m_mutex);
    node(n).muxSelection = subChannel;
}

void SimProgrammer::setMuxWander(int n, quint8 subChannel)
{
    std::lock_guard lock(m_mutex);
    node(n).muxWander = subChannel;
}

void SimProgrammer::setAutoProgRun(int n, int page, const SimAutoProgRun &run)
{
    std::lock_guard lock(m_mutex);
    node(n).autoProgRuns[page] = run;
}

void SimProgrammer::setStoredProjectRun(int n, const SimAutoProgRun &run)
{
    std::lock_guard lock(m_mutex);
    node(n).storedProjectRun = run;
}

void SimProgrammer::setTargetConnected(int n, bool connected)
{
    std::lock_guard lock(m_mutex);
    Node &target = node(n);
    // The socket counts as emptied only if a target was there before. Reporting "not connected" on
    // a fresh node leaves this false, and a project's run can still use the wired board.
    target.socketEmptied = !connected && (target.targetConnected || target.socketEmptied);
    target.targetConnected = connected;
    target.status[3] = char(connected ? target.status[3] | kTargetSensed : target.status[3] & ~kTargetSensed);
    // Taking the target out is what ends the state that GoWaitDisconnect started.
    if (!connected && target.waitingDisconnection) {
        target.waitingDisconnection = false;
        target.status[2] = kStateWaiting;
    }
}

void SimProgrammer::setJigSwitch(int n, bool closed)
{
    std::lock_guard lock(m_mutex);
    node(n).jigSwitchClosed = closed;
}

void SimProgrammer::setSupplyCurrent(int n, quint16 preProgrammingMa, quint16 supplyMa)
{
    std::lock_guard lock(m_mutex);
    node(n).preProgrammingCurrent = preProgrammingMa;
    node(n).supplyCurrent = supplyMa;
}

void SimProgrammer::setTargetInputs(int n, quint8 levels)
{
    std::lock_guard lock(m_mutex);
    node(n).targetInputs = levels;
}

void SimProgrammer::setPageMode(int n, bool supported, bool mode264)
{
    std::lock_guard lock(m_mutex);
    node(n).pageModes = supported;
    node(n).pageMode264 = mode264;
}

bool SimProgrammer::pageMode264(int n) const
{
    std::lock_guard lock(m_mutex);
    return node(n).pageMode264;
}

char SimProgrammer::address(int n) const
{
    std::lock_guard lock(m_mutex);
    return node(n).address;
}

void SimProgrammer::injectFault(int n, const SimFault &fault)
{
    std::lock_guard lock(m_mutex);
    node(n).faults.push_back(fault);
}

void SimProgrammer::sendChatter(const QByteArray &bytes)
{
    std::lock_guard lock(m_mutex);
    // Chatter takes the same way out as replies, so a stop burst from the PC discards it if it is
    // still waiting.
    m_pending.emplace(steadyMs(), bytes);
}

void SimProgrammer::setJabber(bool on, int intervalMs)
{
    std::lock_guard lock(m_mutex);
    m_jabber = on;
    // At least 1 ms, as an interval of 0 would have the thread wake without any pause.
    m_jabberIntervalMs = std::max(intervalMs, 1);
    m_nextJabberMs = steadyMs();
}

int SimProgrammer::framesReceived() const
{
    std::lock_guard lock(m_mutex);
    return m_frames;
}

int SimProgrammer::framesReceived(int n) const
{
    std::lock_guard lock(m_mutex);
    return node(n).frames;
}

int SimProgrammer::broadcastsReceived() const
{
    std::lock_guard lock(m_mutex);
    return m_broadcasts;
}

int SimProgrammer::stopBursts() const
{
    settle();
    std::lock_guard lock(m_mutex);
    return m_stopBursts;
}

int SimProgrammer::badFrames() const
{
    settle();
    std::lock_guard lock(m_mutex);
    return m_badFrames;
}

void SimProgrammer::settle() const
{
    // A busy machine may not have run the simulator's thread since the PC
    // wrote; wait until every byte on the line has been taken in.
    const qint64 deadline = steadyMs() + 1000;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            int pending = 0;
            // FIONREAD gives the number of bytes the PC has written and the thread has not yet
            // read. The lock is released before each sleep, or the thread could not read them.
            if (m_master < 0 || ::ioctl(m_master, FIONREAD, &pending) != 0 || pending == 0)
                return;
        }
        if (steadyMs() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

QList<SimRequest> SimProgrammer::requests(int n) const
{
    std::lock_guard lock(m_mutex);
    return node(n).requests;
}

int SimProgrammer::requestCount(int n, quint8 command) const
{
    int count = 0;
    // Counts within the requests still kept, so it cannot exceed kRequestsKept. framesReceived()
    // with a command has no such limit.
    for (const SimRequest &request : requests(n))
        count += request.command == command;
    return count;
}

QByteArray SimProgrammer::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void SimProgrammer::setCaptureBytes(bool on)
{
    std::lock_guard lock(m_mutex);
    m_capture = on;
}

void SimProgrammer::clearCounters()
{
    std::lock_guard lock(m_mutex);
    // Resets only what was counted or captured; replies, faults and the other settings of the
    // nodes stay.
    m_frames = m_broadcasts = m_stopBursts = m_badFrames = 0;
    m_lineBytes = 0;
    m_tally = SimLineTally{};
    m_frameBytes = 0;
    m_received.clear();
    m_lineEvents.clear();
    for (auto &[n, node] : m_nodes) {
        node->frames = 0;
        node->framesByCommand.clear();
        node->requests.clear();
    }
}

bool SimProgrammer::waitForFrames(int count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    // count is the total since the counters were last cleared, not the number of new frames. The
    // result is false if it was not reached in time.
    return m_frameSeen.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return m_frames >= count; });
}

void SimProgrammer::run()
{
    quint8 buffer[4096];
    for (;;) {
        // The sleep is cut to the earliest thing due: a waiting reply, the next jabber byte or the
        // next byte of a paced line. A moment already past gives 0, not a negative wait.
        qint64 waitNs = qint64(kIdlePollMs) * 1'000'000;
        short events = POLLIN;
        {
            std::lock_guard lock(m_mutex);
            if (!m_running)
                return;
            const qint64 now = steadyMs();
            if (!m_pending.empty())
                waitNs = std::min(waitNs, std::max<qint64>(m_pending.begin()->first - now, 0) * 1'000'000);
            if (m_jabber)
                waitNs = std::min(waitNs, std::max<qint64>(m_nextJabberMs - now, 0) * 1'000'000);
            if (const std::optional<qint64> paced = m_pacedOn ? m_pacedLine.nextEventNs() : std::nullopt)
                waitNs = std::min(waitNs, std::max<qint64>(*paced - steadyNs(), 0));
            // Only an unpaced line waits for room to write. On a paced one the timing decides, and
            // a line that is ready to write would wake the thread at once each time.
            if (!m_unsent.isEmpty() && !m_pacedOn)
                events |= POLLOUT;
        }
        // The wait happens without the lock, so that test calls can get in meanwhile.
        pollfd pfd{m_master, events, 0};
        const timespec timeout{time_t(waitNs / 1'000'000'000), long(waitNs % 1'000'000'000)};
        ::ppoll(&pfd, 1, &timeout, nullptr);
        // Read under the lock, so that settle() never sees bytes that have
        // left the pty but are not counted yet.
        std::lock_guard lock(m_mutex);
        const ssize_t n = (pfd.revents & POLLIN) ? ::read(m_master, buffer, sizeof buffer) : 0;
        if (n > 0) {
            // Rate and format are read again with each batch, since the PC may have changed them
            // since the last one. hears() decides by these values which nodes understand the
            // bytes.
            const SimLineSettings line = lineSettings(m_slave);
            m_lineBaud = line.baud;
            // A format reported through the line hook takes precedence over what the terminal
            // says.
            m_lineDataBits = m_hookFormat ? m_hookFormat->first : line.dataBits;
            m_lineParity = m_hookFormat ? m_hookFormat->second : line.evenParity;
        }
        if (m_pacedOn) {
            const qint64 nowNs = steadyNs();
            m_pacedLine.setBaudRate(m_lineBaud);
            if (n > 0)
                m_pacedLine.received(buffer, n, nowNs);
            // Looked at on each pass, even without new bytes, because bytes read earlier may have
            // become due by now.
            const QByteArray arrived = m_pacedLine.arrived(nowNs);
            takeIn(reinterpret_cast<const quint8 *>(arrived.constData()), arrived.size());
        } else {
            // A failed read returns -1, which must count as no bytes.
            takeIn(buffer, std::max<ssize_t>(n, 0));
        }
        flushDueOutput(steadyMs());
    }
}

void SimProgrammer::takeIn(const quint8 *bytes, qsizetype count)
{
    const bool speaksProtocolA
        = std::any_of(m_nodes.begin(), m_nodes.end(), [](const auto &entry) { return entry.second->protocolA; });
    m_lineBytes += count;
    m_tally.bytesFromPc += count;
    for (qsizetype i = 0; i < count; ++i) {
        // Counts the bytes since the last complete frame, noise and broken frames included;
        // dispatch() charges them to the next command.
        ++m_frameBytes;
        if (m_capture)
            m_received.append(char(bytes[i]));
        // The parsers keep separate states and see the same bytes, so nodes with different
        // protocols can share the line.
        feed(bytes[i]);
        if (speaksProtocolA)
            feedA(bytes[i]);
        feedText(bytes[i]);
    }
}

void SimProgrammer::flushDueOutput(qint64 nowMs)
{
    // Moves the replies that are due to the output in order of their time.
    while (!m_pending.empty() && m_pending.begin()->first <= nowMs) {
        m_unsent.append(m_pending.begin()->second);
        m_pending.erase(m_pending.begin());
    }
    if (m_jabber && m_nextJabberMs <= nowMs) {
        m_unsent.append('\x55');
        m_nextJabberMs = nowMs + m_jabberIntervalMs;
    }
    while (!m_unsent.isEmpty()) {
        // When paced, only the bytes whose time on the line is over may be written; otherwise all
        // of them.
        const qsizetype allowed = m_pacedOn ? m_pacedLine.sendable(m_unsent.size(), steadyNs()) : m_unsent.size();
        if (allowed == 0)
            return; // the line still carries the bytes before
        const ssize_t written = ::write(m_master, m_unsent.constData(), size_t(allowed));
        if (written <= 0)
            return; // the PC is not reading; the rest goes later
        // A partial write keeps the rest for the next pass, so a reply can reach the PC in pieces
        // but stays complete.
        m_unsent.remove(0, written);
        m_lineBytes += written;
        m_tally.bytesToPc += written;
    }
}

qint64 SimProgrammer::lineBytes() const
{
    settle();
    std::lock_guard lock(m_mutex);
    return m_lineBytes;
}

SimLineTally SimProgrammer::lineTally() const
{
    settle();
    std::lock_guard lock(m_mutex);
    return m_tally;
}

void SimProgrammer::feed(quint8 byte)
{
    // Inside the data an escaped 04 is an ordinary byte; anywhere else it begins a new frame or a
    // stop burst.
    const bool escapedData = m_state == ParseState::Data && m_escape;
    if (byte == kEot && !escapedData) {
        // Each fourth 04 in a row counts as a burst, so eight are two bursts. Replies still
        // waiting are dropped, but bytes already moved to m_unsent are sent.
        if (++m_eotRun % 4 == 0) {
            ++m_stopBursts;
            m_pending.clear(); // every programmer stops talking
        }
        // A frame cut off by an 04 is counted as bad, and the same byte already belongs to the
        // next frame. That is why the state is set after badFrame(), which would leave it idle.
        if (m_state != ParseState::Idle && m_state != ParseState::Eot)
            badFrame(13);
        m_state = ParseState::Eot;
        return;
    }
    const int eotsBefore = m_eotRun;
    m_eotRun = 0;

    switch (m_state) {
    case ParseState::Idle:
        return; // noise between frames
    case ParseState::Eot:
        m_current = SimRequest{};
        m_current.address = char(byte);
        // A frame needs at least two 04 bytes before its address. After a single one the byte is
        // taken as noise.
        m_state = eotsBefore >= 2 ? ParseState::Address2 : ParseState::Idle;
        return;
    case ParseState::Address2:
        // The address is sent twice and both must agree, or no node is addressed.
        if (char(byte) != m_current.address)
            return badFrame(10);
        m_state = ParseState::Command;
        return;
    case ParseState::Command:
        m_current.command = quint8(byte - 0x20);
        // The checksum starts with the command as sent; the address and the bytes before it are
        // not covered.
        m_sum = byte;
        m_state = ParseState::Start;
        return;
    case ParseState::Start:
        if (byte != kStx)
            return badFrame(12);
        m_sum += byte;
        m_escape = false;
        m_state = ParseState::Data;
        return;
    case ParseState::Data:
        // The sum is taken over the bytes on the line, so escape bytes and the end byte are
        // included.
        m_sum += byte;
        if (m_escape) {
            m_current.data.append(char(byte));
            m_escape = false;
        } else if (byte == kEscape) {
            m_escape = true;
        } else if (byte == kEtx) {
            m_state = ParseState::Check1;
        } else if (byte < kEtx) {
            badFrame(13);
        } else {
            m_current.data.append(char(byte));
        }
        return;
    case ParseState::Check1:
        m_check1 = byte;
        m_state = ParseState::Check2;
        return;
    case ParseState::Check2: {
        const int high = hexValue(m_check1);
        const int low = hexValue(byte);
        // Set before the checks, so the parser is ready for the next frame whether this one is
        // good or not.
        m_state = ParseState::Idle;
        // Command 1 without data is 21 02 03, which adds up to 26, so its check digits are "DA".
        // Lower-case digits are refused by hexValue().
        if (high < 0 || low < 0 || quint8(high * 16 + low) != quint8(0 - m_sum))
            return badFrame(14);
        dispatch(m_current);
        return;
    }
    }
}

void SimProgrammer::badFrame(quint8 linkError)
{
    ++m_badFrames;
    // The addressed node keeps the reason in its first status byte, where later status polls find
    // it until an error-clearing command resets it.
    if (Node *node = findNode(m_current.address))
        node->status[0] = char(linkError);
    m_state = ParseState::Idle;
}

void SimProgrammer::feedText(quint8 byte)
{
    for (auto &[n, node] : m_nodes) {
        // Nodes in binary mode, or set to another rate or format, do not hear the text.
        if (!node->textMode || !hears(*node))
            continue;
        node->textHeard.append(char(byte));
        // A carriage return ends the line, as a terminal's Enter sends it;
        // the line feed after it ends nothing more.
        if (byte != '\r' && byte != '\n') {
            node->textLine.append(char(byte));
            // Binary traffic contains no reliable line ends, so the line is thrown away when it
            // grows past 1024 bytes.
            if (node->textLine.size() > 1024)
                node->textLine.clear();
            continue;
        }
        if (node->textLine.isEmpty())
            continue;
        // Noise before a command on the same line does not hide it.
        const QByteArray line = node->textLine;
        node->textLine.clear();
        const bool goBinary = line.endsWith("GO BINARY");
        // A reply set by the test comes before the built-in "OK". Only the end of the line has to
        // match, and with several matches the first in the map's order is used.
        auto answer = std::find_if(node->textReplies.begin(), node->textReplies.end(),
                                   [&](const auto &entry) { return line.endsWith(entry.first); });
        if (answer != node->textReplies.end())
            m_pending.emplace(steadyMs(), answer->second);
        else if (goBinary || line.endsWith("RESET"))
            m_pending.emplace(steadyMs(), QByteArray("OK\r\n"));
        // The mode changes even when the test supplied its own answer to the command.
        if (goBinary)
            node->textMode = false;
    }
}

void SimProgrammer::dispatch(const SimRequest &request)
{
    SimCommandTally &kind = m_tally.commands[request.command];
    ++kind.frames;
    kind.bytesFromPc += m_frameBytes;
    m_frameBytes = 0;
    // queueReply() uses this to add the reply's bytes to the right command's tally.
    m_answering = request.command;
    ++m_frames;
    m_frameSeen.notify_all();
    if (isBroadcast(request.address)) {
        // A broadcast is carried out by each node that hears it, but the replies are thrown away,
        // since several nodes would talk at once. It is not added to the nodes' own lists of
        // requests.
        ++m_broadcasts;
        for (auto &[n, node] : m_nodes)
            if (!node->textMode && hears(*node))
                replyFor(*node, request); // acted on, never answered
        return;
    }
    // The wake frame is meant for the reset controller and works whether or not a node has this
    // address; the frame then goes on to the normal lookup.
    if (m_isp && request.address == 'F' && request.command == 0 && request.data == QByteArray("\x55\xAA", 2))
        m_isp->wakeFrame();
    Node *node = findNode(request.address);
    if (!node || !hears(*node) || node->protocolA)
        return;
    // Recorded before the checks for silence, so a test can see requests that got no answer.
    record(*node, request);
    if (node->silentOn == request.command)
        return;
    if (node->repliesLeft == 0)
        finishRunAlone(*node);
    if (node->textMode || node->repliesLeft == 0 || steadyMs() < node->silentUntilMs)
        return;
    // Only requests that pass the checks above use up the limit; the last one allowed is still
    // answered.
    if (node->repliesLeft > 0)
        --node->repliesLeft;
    if (const auto reply = replyFor(*node, request))
        queueReply(*node, *reply);
    // The new address takes effect only now, so the acknowledgement still carries the one the PC
    // used.
    if (node->nextAddress) {
        node->address = node->nextAddress;
        node->nextAddress = 0;
    }
}

bool SimProgrammer::hears(const Node &node) const
{
    // A rate that is not set or cannot be read does not exclude the node: one set to 38400 ignores
    // frames sent at 115200 but hears them while the line's rate is unknown.
    const bool rate = node.baud == 0 || m_lineBaud < 0 || node.baud == m_lineBaud;
    const bool format = node.lineFormat == LineFormat::Any || m_lineDataBits < 0
                        || (node.lineFormat == LineFormat::SevenEvenOne ? m_lineDataBits == 7 && m_lineParity
                                                                         : m_lineDataBits == 8 && !m_lineParity);
    return rate && format;
}

std::optional<QByteArray> SimProgrammer::replyFor(Node &node, const SimRequest &request)
{
    // An attached updater firmware answers for its node alone; handlers, fixed replies and the
    // model are not asked.
    if (m_firmware && &node == m_firmwareNode)
        return m_firmware->reply(request);
    if (auto after = node.statusAfter.find(request.command); after != node.statusAfter.end()) {
        const QByteArray status = after->second;
        // Removed before the command is answered again below, or the call would find the same
        // entry and not end.
        node.statusAfter.erase(after);
        std::optional<QByteArray> reply = replyFor(node, request);
        // Laid over the status after the reply has been made, so the command itself succeeds and
        // the next poll shows the change. FF 0A 01 FF sets error 10 and state 1 and keeps the link
        // error and the flags.
        for (int i = 0; i < 4; ++i)
            if (quint8(status[i]) != 0xFF)
                node.status[i] = status[i];
        if (status[1] == kRebootedError)
            node.run.reset(); // a re-boot ends whatever ran
        if (quint8(status[1]) != 0xFF)
            node.runLeftError = true; // shown until RESET_ZENO
        return reply;
    }
    if (auto handler = node.handlers.find(request.command); handler != node.handlers.end())
        return handler->second(request);
    if (auto reply = node.replies.find(request.command); reply != node.replies.end())
        return reply->second;
    return builtInReply(node, request);
}

std::optional<QByteArray> SimProgrammer::builtInReply(Node &node, const SimRequest &request)
{
    const QByteArray ack(1, char(kAck));
    const QByteArray nack(1, char(kNack));
    const QByteArray &data = request.data;
    auto word = [&](int at) { return (quint8(data[at]) << 8) | quint8(data[at + 1]); };
    // A multiplexer takes only its own commands; for the rest this returns nothing and the normal
    // model goes on.
    if (node.barcodeMux)
        if (std::optional<QByteArray> reply = barcodeMuxReply(node, request))
            return reply;
    // Has to come before the target answers: it judges a blank check by the memories as they are
    // now and sets up the run the polls will follow.
    startOperation(node, request.command);
    if (std::optional<QByteArray> reply = node.target.reply(request.command, data)) {
        // Only an accepted write starts the busy phase; a refused one leaves the status alone.
        if ((request.command == Cmd::PolledEepromWrite || request.command == Cmd::PolledFlashWrite) && *reply == ack) {
            node.polledPollsLeft = std::max(1, node.polledWritePolls);
            node.status[2] = 2;
        }
        return reply;
    }
    if (std::optional<QByteArray> reply = node.calibration.reply(request.command, data, node.status, node.eeprom,
                                                                 node.target))
        return reply;

    switch (request.command) {
    case Cmd::SystemStatus:
        // A calibration can end in silence. The node then answers nothing more, not even this
        // poll.
        if (!node.calibration.poll(node.status, node.eeprom)) {
            node.silentUntilMs = std::numeric_limits<qint64>::max();
            return std::nullopt;
        }
        advanceAutoProg(node);
        // With two polls set, the first still shows state 2 and the second shows Nimbo mode again.
        // If an error is set, it appears in the second byte and the state stays.
        if (node.polledPollsLeft > 0 && --node.polledPollsLeft == 0) {
            node.polledPollsLeft = -1;
            if (node.polledWriteError != 0)
                node.status[1] = char(node.polledWriteError);
            else
                node.status[2] = kStateNimboMode;
        }
        // Counts down in the same way, but may end in silence, in an error or with the tested
        // pages overwritten by the fill byte.
        if (node.flashTestPollsLeft > 0 && --node.flashTestPollsLeft == 0) {
            node.flashTestPollsLeft = -1;
            if (node.flashTestEnd == SimProgrammer::FlashTestEnd::Silent) {
                node.silentUntilMs = std::numeric_limits<qint64>::max();
                return std::nullopt;
            }
            if (node.flashTestEnd == SimProgrammer::FlashTestEnd::Error) {
                node.status[1] = char(node.flashTestError);
            } else {
                // The range block's pages, as sent from byte 32 of the image.
                const QByteArray range = node.target.loadedConfig();
                const auto page = [&](int at) { return (quint8(range[at]) << 8) | quint8(range[at + 1]); };
                // The last page number occupies bytes 84 and 85, so a shorter block holds no
                // complete range and no page is changed.
                if (range.size() >= 86) {
                    for (int p = page(82); p <= page(84); ++p)
                        node.flashPages[p] = QByteArray(256, char(node.flashTestFill));
                }
            }
            node.status[2] = 1;
        }
        return node.status;
    case Cmd::TestExtFlash:
        node.flashTestFill = data.isEmpty() ? 0xFF : quint8(data[0]);
        node.flashTestPollsLeft = std::max(1, node.flashTestPolls);
        node.status[2] = 2;
        return ack;
    // Taking programming mode ends a run still going (a stored project that
    // an earlier, cut-short cycle started): it acknowledges only what it does.
    case Cmd::GoNimboMode:
        node.run.reset();
        node.status[2] = kStateNimboMode;
        return ack;
    case Cmd::GoAutoInit:
        node.run.reset();
        node.target.autoInit(data);
        node.status[2] = kStateNimboMode;
        return ack;
    case Cmd::ResetZeno:
        node.target.powerOff();
        // Only the error of a run is cleared here. One that a test set with setStatus() stays
        // until RESET_ERRORS.
        if (node.status[2] == kStateNimboMode)
            node.status[2] = kStateWaiting;
        if (node.run || node.runLeftError) {
            node.run.reset();
            node.runLeftError = false;
            node.status[1] = 0;
            node.status[2] = kStateWaiting;
        }
        return ack;
    case Cmd::TargetAutoProg:
    case Cmd::GoImmediateProg:
        // Without any run set by the test a start is only acknowledged and the status does not
        // move.
        if (node.autoProgRuns.empty() && !node.storedProjectRun)
            return ack;
        return startAutoProg(node, data);
    case Cmd::TargetIORead: {
        const char reply[] = {0, char(node.targetInputs), node.jigSwitchClosed ? kJigSwitchClosed : char(0)};
        return QByteArray(reply, sizeof reply);
    }
    case Cmd::GoWaitDisconnect:
    case Cmd::ForceGoWaitDisconnect:
        // With no target connected there is nothing to wait for and the state stays. Otherwise
        // setTargetConnected() ends the wait.
        if (node.targetConnected) {
            node.waitingDisconnection = true;
            node.status[2] = kStateWaitingDisconnection;
        }
        return ack;
    case Cmd::BroadcastControl:
        // The second byte is echoed after the acknowledgement; the first has to be AA.
        if (data.size() != 2 || quint8(data[0]) != 0xAA)
            return nack;
        return bytePair(kAck, quint8(data[1]));
    case Cmd::ClearCommsErrors:
        node.status[0] = 0;
        return ack;
    case Cmd::ResetErrors:
        node.status[0] = 0;
        node.status[1] = 0;
        return ack;
    case Cmd::ReadA2DValue:
        return data.size() == 1 ? a2dReading(node, quint8(data[0])) : nack;
    case Cmd::ReadDiagnostics:
        return diagnosticBlock(node);
    case Cmd::TimeElapsed:
        return QByteArray(14, '\0');
    case Cmd::SupplyCurrent:
        // Both currents are 16-bit values with the high byte first: 15 mA is 00 0F.
        return bytePair(quint8(node.preProgrammingCurrent >> 8), quint8(node.preProgrammingCurrent))
               + bytePair(quint8(node.supplyCurrent >> 8), quint8(node.supplyCurrent));
    case Cmd::PassthroughWrite:
        node.uartWritten += data;
        // The answer is found by the exact bytes of one write and is added to what still waits to
        // be read.
        if (auto answer = node.uartTable.find(data); answer != node.uartTable.end())
            node.uartPending += answer->second;
        return ack;
    case Cmd::PassthroughRead: {
        if (!node.uartOpen)
            return std::nullopt; // no pass-through: nothing answers
        // A single zero byte tells the PC that nothing has arrived. Reading empties the buffer.
        const QByteArray pending = node.uartPending.isEmpty() ? QByteArray(1, '\0') : node.uartPending;
        node.uartPending.clear();
        return pending;
    }
    case Cmd::PassthroughEnd:
        node.uartOpen = false;
        return ack;
    case Cmd::PageRead:
    case Cmd::PageRead264: {
        const int size = request.command == Cmd::PageRead ? 256 : 264;
        const int page = request.data.size() >= 2
                             ? (quint8(request.data[0]) << 8) | quint8(request.data[1]) : 0;
        if (node.storeUnreadable)
            return std::nullopt;
        const auto stored = node.flashPages.find(page);
        // Once pages are stored, one that is missing reads as erased and the flat image is not
        // used. The line below fills up a short page with 0xFF.
        QByteArray data = node.flashPages.empty() ? node.flash.mid(qsizetype(page) * size, size)
                          : stored == node.flashPages.end() ? QByteArray()
                                                            : stored->second.left(size);
        return data + QByteArray(size - data.size(), char(0xFF));
    }
    case Cmd::PageWrite:
    case Cmd::PageWrite264: {
        const int size = request.command == Cmd::PageWrite ? 256 : 264;
        // In a write the page number comes after the data, in a read before it. For a 256-byte
        // page the request has 258 bytes.
        if (request.data.size() != size + 2)
            return nack;
        const int page = (quint8(request.data[size]) << 8) | quint8(request.data[size + 1]);
        if (page >= storePagesOf(node) || (page == 0 && node.tableStuck))
            return nack;
        node.flashPages[page] = request.data.left(size);
        // An upload arrives page by page, so the modelled part is worked out again after each one,
        // as the pages that describe it may come in any order.
        followStoredDevice(node);
        return ack;
    }
    case Cmd::RebootMe:
        // This request has already passed the check for silence, so its acknowledgement is still
        // sent and the quiet time covers only what follows. An update found in the store makes it
        // longer.
        node.silentUntilMs = steadyMs() + node.rebootSilenceMs;
        if (reflashFromStore(node))
            node.silentUntilMs += node.reflashSilenceMs;
        return ack;
    case Cmd::PassthroughInit:
        // One byte AA opens text mode, any two bytes open the pass-through, and other lengths are
        // refused.
        if (request.data == QByteArray(1, char(0xAA)))
            node.textMode = true;
        else if (request.data.size() == 2)
            node.uartOpen = true;
        else
            return nack;
        return ack;
    case Cmd::Version:
        return node.version;
    case Cmd::ReadTopFlash:
        return node.infoBlock;
    case Cmd::EepromRead: {
        if (data.size() != 3)
            return nack;
        // The request is a two-byte address and a count. Reading past the end gives 0xFF for the
        // missing bytes, so the reply has the length asked for.
        const QByteArray stored = node.eeprom.mid(word(0), quint8(data[2]));
        return stored + QByteArray(quint8(data[2]) - stored.size(), char(0xFF));
    }
    case Cmd::EepromWrite:
        if (data.size() < 3)
            return nack;
        // Data starts at the third byte; what would lie beyond the EEPROM is dropped and the rest
        // is still acknowledged.
        for (qsizetype i = 2; i < data.size() && word(0) + i - 2 < kEepromSize; ++i)
            node.eeprom[word(0) + i - 2] = data[i];
        return ack;
    case Cmd::ChangeBaudRate: {
        const int code = data.size() == 1 ? quint8(data[0]) : -1;
        // The code is an index into the table: 3 selects 115200, and 5 or more is refused.
        if (code < 0 || code >= int(std::size(kBaudRates)))
            return nack;
        if (node.baud != 0 && node.followsBaudChange)
            node.baud = kBaudRates[code]; // the ACK still goes out at the old rate
        return ack;
    }
    case Cmd::StoreGid:
        if (data.size() != 1)
            return nack;
        node.nextAddress = data[0];
        return bytePair(kAck, quint8(data[0]));
    case Cmd::ControlMux:
        // An empty request asks for the current selection without changing it.
        if (data.isEmpty())
            return bytePair(kAck, node.muxSelection);
        if (quint8(data[0]) >= node.muxCount)
            return bytePair(kNack, quint8(data[0]));
        node.muxSelection = quint8(data[0]);
        // The exchange takes the value out, so only one selection goes astray. The reply still
        // names the input that was asked for.
        if (node.muxWander)
            node.muxSelection = *std::exchange(node.muxWander, std::nullopt);
        return bytePair(kAck, quint8(data[0]));
    case Cmd::SetPageMode:
        if (!node.pageModes)
            return nack;
        if (data == bytePair(0x55, 0xAA))
            node.pageMode264 = false;
        else if (data == bytePair(0xAA, 0x55))
            node.pageMode264 = true;
        else if (!data.isEmpty())
            return nack;
        return ack + (node.pageMode264 ? bytePair(0x55, 0xAA) : bytePair(0xAA, 0x55));
    default:
        // A command without a model is acknowledged, so that the PC can go on.
        return ack;
    }
}

QByteArray SimProgrammer::a2dReading(const Node &node, quint8 channel) const
{
    const SimSupply &supply = node.target.supply();
    const char letter = node.version.size() >= 4 ? node.version[3] : 0;
    // Both factors depend on the model letter. In the Tindle family one count of the external
    // voltages stands for three times as much as one count of the target voltage.
    const double voltsPerCount = (largerFamily(letter) ? 9.766 : 10.0) * 0.001;
    const double externalPerCount = tindleFamily(letter) ? 3 * voltsPerCount : voltsPerCount;
    switch (channel) {
    case 0:
        // 15 mA at 0.533 mA a count is 28 counts, sent as 00 1C.
        return bigEndianWord(rawCounts(supply.currentMa, 0.533));
    case 3:
        return bigEndianWord(rawCounts(supply.externalInVolts, externalPerCount));
    case 4:
        return bigEndianWord(rawCounts(supply.externalOutVolts, externalPerCount));
    default:
        return bigEndianWord(rawCounts(supply.targetVolts, voltsPerCount));
    }
}

// A failed blank check names the first byte not erased, as the programmer
// counts it: a page and the byte in it, or the byte (word) alone where the
// memory has no pages; then the value read.
void SimProgrammer::blankCheckFailureInto(const Node &node, QByteArray &block)
{
    const quint8 error = quint8(node.status[1]);
    if (error != kNotBlankError && error != kEepromNotBlankError)
        return;
    const bool flash = error == kNotBlankError;
    const SimMemory memory = flash ? SimMemory::Flash : SimMemory::Second;
    const std::optional<int> address = node.target.firstUnblank(memory);
    if (!address)
        return;
    const int unit = node.target.unit(memory);
    const auto word = [&](int at, int value) {
        block[at] = char(value >> 8);
        block[at + 1] = char(value);
    };
    // Without pages the position is a single number in the first word: with a unit of 2, byte 10
    // is word 5.
    if (flash && unit <= 2) {
        word(0, *address / unit);
    } else if (unit > 1) {
        // With pages the page goes in the first word and the byte within it at offset 4: with a
        // unit of 256, byte 600 is page 2, byte 88.
        word(0, *address / unit);
        word(4, *address % unit);
    } else {
        word(2, *address);
    }
    block[6] = node.target.bytes(memory, *address, 1).at(0);
}

void SimProgrammer::addressUnitsInto(const Node &node, QByteArray &block)
{
    // The family and the units the address pointer counts in: the second
    // memory's unit as the project stores it (serial EEPROMs count words),
    // the flash's in 16-bit words.
    constexpr int kFamilyAt = 47, kSecondUnitAt = 48, kFlashUnitAt = 49, kSerialEeprom = 27;
    // The flash unit's second byte is at offset 50, so a block below 51 bytes is left without
    // these values.
    if (block.size() < kFlashUnitAt + 2)
        return;
    const quint8 family = node.target.family();
    const int second = node.target.unit(SimMemory::Second);
    // The target keeps its unit in bytes: a 128-byte page becomes 64 words, stored as 00 40.
    const int flashWords = node.target.unit(SimMemory::Flash) / 2;
    block[kFamilyAt] = char(family);
    block[kSecondUnitAt] = char(family == kSerialEeprom ? second / 2 : second);
    block[kFlashUnitAt] = char(flashWords >> 8);
    block[kFlashUnitAt + 1] = char(flashWords);
}

QByteArray SimProgrammer::diagnosticBlock(const Node &node) const
{
    const SimDiagnostics &d = node.diagnostics;
    // The fixed fields reach up to byte 22, so the block is at least 23 bytes long while it is
    // filled and is cut to the set length afterwards.
    QByteArray block(std::max(d.length, 23), '\0');
    block[8] = char(d.flashRetry);
    block[9] = char(d.eepromRetry);
    block[10] = char(d.progRetry);
    block.replace(11, 2, a2dReading(node, 0));
    block.replace(13, 2, a2dReading(node, 2));
    // In Nimbo mode, or after a run that found the wrong device, the
    // programmer has read the part's signature.
    const QByteArray signature = node.target.signatureReply();
    const bool read = node.status[2] == kStateNimboMode || quint8(node.status[1]) == SimStoredProject::kWrongSignature;
    // The signature is usable only if the target acknowledged the request; otherwise its bytes
    // stay 0.
    const bool answered = read && signature.startsWith('\x06');
    if (answered && signature.size() == 9) {
        block.replace(16, 7, signature.mid(2));
    } else if (answered && signature.size() == 10) { // a JTAG part: signature, then JTAG id
        constexpr int kSubFamilyByte = 73;
        const QByteArray config = node.target.loadedConfig();
        const quint8 family = node.target.family();
        const quint8 sub = config.size() > kSubFamilyByte ? quint8(config[kSubFamilyByte]) : 0;
        const bool wide = IsASTM32Device(family, sub) || IsAnEnergyMicroDevice(family, sub);
        // The 10-byte reply gives up its last 8 bytes for a wide signature and its last 7 for the
        // others; both are placed from byte 15.
        block.replace(15, wide ? 8 : 7, signature.mid(wide ? 2 : 3));
    }
    blankCheckFailureInto(node, block);
    addressUnitsInto(node, block);
    block.truncate(d.length);
    // Values set by the test go in last and replace the computed ones; those beyond the end are
    // ignored.
    for (const auto &[at, value] : d.bytes)
        if (at < block.size())
            block[at] = char(value);
    return block;
}

std::optional<QByteArray> SimProgrammer::startAutoProg(Node &node, const QByteArray &data)
{
    // A start names its project in two ways: two bytes are the page, high byte first, and a
    // configuration image is looked up in the store. Other lengths give -1.
    const int page = data.size() == 2 ? (quint8(data[0]) << 8) | quint8(data[1])
                     : data.size() == kAutoProgImageSize ? storedProjectOfImage(node, data)
                                                         : -1;
    const auto run = node.autoProgRuns.find(page);
    // A run set for this page comes before the general one, which also needs the store to hold a
    // project there. If neither applies the start is refused and a run in progress goes on
    // unchanged.
    if (run != node.autoProgRuns.end())
        node.run = run->second;
    else if (node.storedProjectRun && storeHoldsProjectAt(node, page))
        node.run = node.storedProjectRun;
    else
        return QByteArray(1, char(kNack));
    // The page in the command is the configuration's; the project begins one page earlier.
    node.runProject = SimStoredProject::fromStore(node.flashPages, page - 1);
    if (node.runProject)
        node.run->states = node.runProject->shownStates(node.run->states);
    // These marks make sure that the part is checked and programmed once per run, whatever the
    // number of polls.
    node.runEntered = false;
    node.runProgrammed = false;
    node.runStep = 0;
    node.runAwaitsTarget = projectSensesTarget(node, page);
    node.runEndState = kStateWaiting;
    node.runLeftError = false;
    // The error of an earlier run must not be taken for the result of this one.
    node.status[1] = 0;
    return QByteArray(1, char(kAck));
}

// The target operations and the flash test run like a stored project: the
// blank check fails on a part that is not erased, naming the memory.
void SimProgrammer::startOperation(Node &node, quint8 command)
{
    const bool operation = command == Cmd::FlashTest || (command >= Cmd::PreTargetErase && command <= Cmd::TargetLock);
    if (!operation)
        return;
    const auto set = node.operationRuns.find(command);
    // Unless the test set a run for the command, it shows states 5 and 13 and ends without an
    // error.
    node.run = set != node.operationRuns.end() ? set->second : SimAutoProgRun{{5, 13}, 0};
    node.runProject.reset();
    // The program memory is looked at first, so if both are written its error is the one reported.
    if (command == Cmd::TargetBlankCheck && !node.target.blank(SimMemory::Flash))
        node.run->error = kNotBlankError;
    else if (command == Cmd::TargetBlankCheck && !node.target.blank(SimMemory::Second))
        node.run->error = kEepromNotBlankError;
    node.runStep = 0;
    // Started in Nimbo mode, an operation returns there for the next one.
    node.runEndState = node.status[2] == kStateNimboMode ? kStateNimboMode : kStateWaiting;
    node.runLeftError = false;
    node.status[1] = 0;
}

void SimProgrammer::setOperationRun(int n, quint8 command, const SimAutoProgRun &run)
{
    std::lock_guard lock(m_mutex);
    node(n).operationRuns[command] = run;
}

void SimProgrammer::setTargetPart(int n, quint64 signature, quint32 jtagId, SimPartState state)
{
    std::lock_guard lock(m_mutex);
    node(n).target.setPart(signature, jtagId);
    node(n).target.setPartState(state);
}

SimTarget SimProgrammer::target(int n) const
{
    std::lock_guard lock(m_mutex);
    return node(n).target;
}

// One status poll further into the run in progress.
void SimProgrammer::advanceAutoProg(Node &node)
{
    if (!node.run)
        return;
    // The poll does not count as a step while the socket is empty. Once a target has been seen,
    // the run does not wait for it again.
    if (node.runAwaitsTarget && !node.targetConnected) {
        node.status[2] = kStateTargetSensing;
        return;
    }
    node.runAwaitsTarget = false;
    // A project's run needs its part in the socket from start to end.
    if (node.runProject && node.socketEmptied) {
        // The error depends on the state reached when the part was taken out, so it is worked out
        // before endRun() replaces that state.
        endRun(node, SimStoredProject::removalError(quint8(node.status[2])));
        return;
    }
    // Each poll shows one state, and the one after the last state shows the result: with states 5
    // and 13 the third poll ends the run.
    if (node.runStep < node.run->states.size()) {
        // The part answers as the project's device before anything is done to it.
        if (node.run->states[node.runStep] != kStatePowering && !enterProject(node))
            return;
        node.status[2] = char(node.run->states[node.runStep++]);
        // The part is programmed once the run reaches flash programming, and
        // read back at its end: a byte changed in between fails the verify.
        if (quint8(node.status[2]) >= kStateProgrammingFlash)
            programProject(node);
        return;
    }
    // Covers a run whose states did not reach flash programming. If it fails, endRun() has already
    // stored the error and removed the run, so nothing below may touch it.
    if (!programProject(node))
        return;
    // An error set for the run takes precedence; only without one is the part compared with the
    // project.
    quint8 error = node.run->error;
    if (error == 0 && node.runProject)
        error = node.runProject->verifyIn(node.target);
    endRun(node, error);
}

// A run is the programmer's own: with the line silent it goes on to its end
// (or waits for the part, as a sensing project does), and the host finds its
// result once the line answers again.
void SimProgrammer::finishRunAlone(Node &node)
{
    // Each pass moves one state on or ends the run, so the loop stops; a run still waiting for its
    // target is left where it is.
    while (node.run && !(node.runAwaitsTarget && !node.targetConnected))
        advanceAutoProg(node);
}

bool SimProgrammer::enterProject(Node &node)
{
    if (!node.runProject || node.runEntered)
        return true;
    // Set before the check, so that later polls do not check the part a second time.
    node.runEntered = true;
    if (const quint8 error = node.runProject->enter(node.target)) {
        endRun(node, error);
        return false;
    }
    return true;
}

bool SimProgrammer::programProject(Node &node)
{
    if (!node.runProject || node.runProgrammed)
        return true;
    // Marked before programming, so a byte the test changes later in the run is not written over
    // and the verify at the end can find it.
    node.runProgrammed = true;
    if (const quint8 error = node.runProject->programInto(node.target)) {
        endRun(node, error);
        return false;
    }
    return true;
}

void SimProgrammer::endRun(Node &node, quint8 error)
{
    node.status[1] = char(error);
    // The end state was chosen at the start: waiting for a stored project, Nimbo mode for an
    // operation begun there.
    node.status[2] = node.runEndState;
    node.runLeftError = error != 0;
    node.run.reset();
    node.runProject.reset();
}

void SimProgrammer::queueReply(Node &node, const QByteArray &data)
{
    // Encoded first, because most faults change the finished frame.
    QByteArray frame = encodeReply(node, node.address, data);
    qint64 due = steadyMs();
    if (!node.faults.empty()) {
        const SimFault fault = node.faults.front();
        // Taken off the list before it is applied, so a dropped reply uses up its fault as well.
        node.faults.pop_front();
        switch (fault.kind) {
        case SimFault::Kind::Drop:
            return;
        case SimFault::Kind::Corrupt: {
            // Without an index the last byte is hit. Flipping its lowest bit changes exactly one
            // byte, which the receiver has to notice.
            const qsizetype index = fault.byteIndex < 0 ? frame.size() - 1
                                                        : std::min<qsizetype>(fault.byteIndex, frame.size() - 1);
            frame[index] = char(frame[index] ^ 0x01);
            break;
        }
        case SimFault::Kind::WrongAddress:
            // Encoded again rather than patched, so the check digits are right and only the
            // address is wrong.
            frame = encodeReply(node, fault.address, data);
            break;
        case SimFault::Kind::Stall:
            // Sends only the beginning of the frame, half of it if no index is given, and nothing
            // after it.
            frame.truncate(fault.byteIndex < 0 ? frame.size() / 2 : fault.byteIndex);
            break;
        case SimFault::Kind::Late:
            due += fault.delayMs;
            break;
        case SimFault::Kind::TrailingChatter:
            frame.append(fault.chatter);
            break;
        case SimFault::Kind::Replace:
            frame = fault.chatter;
            break;
        case SimFault::Kind::LowerCaseHex:
            // Data and checksum digits; the code byte of protocol A stays.
            for (qsizetype i = node.protocolA ? 2 : 0; i < frame.size(); ++i)
                if (frame[i] >= 'A' && frame[i] <= 'F' && (node.protocolA || i >= frame.size() - 2))
                    frame[i] = char(frame[i] + ('a' - 'A'));
            break;
        case SimFault::Kind::ChecksumOffByOne: {
            // In protocol A an end byte follows the check digits, so they begin three bytes from
            // the end instead of two. A bare acknowledgement is too short to have any and stays as
            // it is.
            const qsizetype at = frame.size() - (node.protocolA ? 3 : 2);
            if (at >= 0) {
                const QByteArray digits = QByteArray::fromHex(frame.mid(at, 2));
                const quint8 check = quint8((digits.isEmpty() ? 0 : quint8(digits[0])) + 1);
                // One is added modulo 256, so "C5" becomes "C6" and "FF" becomes "00".
                frame.replace(at, 2, QByteArray(1, char(check)).toHex().toUpper());
            }
            break;
        }
        }
    }
    // A programmer answers one request at a time: a late reply holds back
    // the replies after it.
    if (!m_pending.empty())
        due = std::max(due, std::prev(m_pending.end())->first);
    m_tally.commands[m_answering].bytesToPc += frame.size();
    m_pending.emplace(due, frame);
}

// ---------------------------------------------------------------------------
// The modelled target, frame counts by command and the paced line

void SimProgrammer::setTargetMemory(int n, SimMemory memory, int size, int unit)
{
    std::lock_guard lock(m_mutex);
    node(n).target.setMemory(memory, size, unit);
    // Marks the values as the test's own, which keeps followStoredDevice() from replacing them
    // when a project is stored.
    if (memory == SimMemory::Flash)
        node(n).flashUnitSet = true;
    if (memory == SimMemory::Second)
        node(n).secondSizeSet = true;
}

void SimProgrammer::setTargetBytes(int n, SimMemory memory, int address, const QByteArray &bytes)
{
    std::lock_guard lock(m_mutex);
    node(n).target.setBytes(memory, address, bytes);
}

void SimProgrammer::editTarget(int n, const std::function<void(SimTarget &)> &edit)
{
    std::lock_guard lock(m_mutex);
    // The function runs with the lock held, so it sees the target between two frames and should
    // return quickly.
    edit(node(n).target);
}

void SimProgrammer::setTargetFamily(int n, quint8 family)
{
    std::lock_guard lock(m_mutex);
    node(n).target.setFamily(family);
}

void SimProgrammer::setPolledWrite(int n, int busyPolls, quint8 error)
{
    std::lock_guard lock(m_mutex);
    node(n).polledWritePolls = busyPolls;
    node(n).polledWriteError = error;
}

QByteArray SimProgrammer::targetBytes(int n, SimMemory memory, int address, int count) const
{
    std::lock_guard lock(m_mutex);
    return node(n).target.bytes(memory, address, count);
}

int SimProgrammer::framesReceived(int n, quint8 command) const
{
    std::lock_guard lock(m_mutex);
    const std::map<quint8, int> &counts = node(n).framesByCommand;
    const auto count = counts.find(command);
    return count == counts.end() ? 0 : count->second;
}

void SimProgrammer::setPaced(bool on)
{
    std::lock_guard lock(m_mutex);
    m_pacedOn = on;
    // Bytes still travelling at the old timing are dropped; replies not yet sent stay in m_unsent.
    m_pacedLine.clear();
}

void SimProgrammer::setTargetSupply(int n, const SimSupply &supply)
{
    std::lock_guard lock(m_mutex);
    node(n).target.setSupply(supply);
}

void SimProgrammer::setDiagnostics(int n, const SimDiagnostics &diagnostics)
{
    std::lock_guard lock(m_mutex);
    node(n).diagnostics = diagnostics;
}

QByteArray SimProgrammer::setCalibration(int n, SimCalibrationTable table, SimCalibration kind)
{
    const bool tvcc = table == SimCalibrationTable::Tvcc;
    // One more word follows the entries, so the table takes 102 bytes for 50 entries and 142 for
    // 70. An erased one has the same length, filled with 0xFF.
    const int entries = tvcc ? 50 : 70;
    QByteArray bytes;
    if (kind == SimCalibration::Erased) {
        bytes = QByteArray(2 * (entries + 1), char(0xFF));
    } else {
        QList<quint16> words;
        // The good table falls by 7 from entry to entry: 1000, 993, 986. In the Tvcc table the
        // first 12 entries are all 1000 and entry 12 is 916.
        for (int i = 0; i < entries; ++i)
            words << quint16(tvcc && i < 12 ? 1000 : 1000 - 7 * i);
        // Each kind of fault changes one word before the sum is made, so the table fails for that
        // reason and not for its checksum.
        if (kind == SimCalibration::Rising)
            words[entries / 2] = quint16(words[entries / 2 - 1] + 1);
        if (kind == SimCalibration::UnequalStart)
            words[5] = quint16(words[0] - 1);
        // The sum wraps at 16 bits and follows the entries low byte first. BadSum stores it one
        // too high.
        quint16 sum = 0;
        for (quint16 w : words)
            sum = quint16(sum + w);
        words << quint16(kind == SimCalibration::BadSum ? sum + 1 : sum);
        bytes = littleEndianWords(words);
    }
    setEeprom(n, tvcc ? 0x0010 : 0x0600, bytes);
    return bytes;
}

void SimProgrammer::setCalibrationRun(int n, int polls, SimSupplyCalibration::End end, quint8 error)
{
    std::lock_guard lock(m_mutex);
    node(n).calibration.setAutoRun(polls, end, error);
}

SimSupplyCalibration SimProgrammer::calibration(int n) const
{
    std::lock_guard lock(m_mutex);
    return node(n).calibration;
}

void SimProgrammer::setPassThroughReply(int n, const QByteArray &written, const QByteArray &answer)
{
    std::lock_guard lock(m_mutex);
    node(n).uartTable[written] = answer;
}

void SimProgrammer::setBarcodeMux(int n)
{
    std::lock_guard lock(m_mutex);
    node(n).barcodeMux = true;
}

void SimProgrammer::queueBarcode(int n, int input, const QByteArray &reading)
{
    std::lock_guard lock(m_mutex);
    node(n).barcodeQueue[input].push_back(reading);
}

std::optional<QByteArray> SimProgrammer::barcodeMuxReply(Node &node, const SimRequest &request)
{
    constexpr char kReady = 0x04;
    const int input = request.data.isEmpty() ? 0 : quint8(request.data[0]);
    switch (request.command) {
    case Cmd::SystemStatus: {
        // The two error bytes stay and a flag for each of the four inputs follows, so this status
        // has six bytes instead of four.
        QByteArray status = node.status.left(2);
        for (int i = 1; i <= 4; ++i)
            status.append(node.barcodeReady.contains(i) ? kReady : char(0));
        return status;
    }
    case Cmd::PassthroughWrite:
        node.uartWritten += request.data;
        // The first byte names the input and the rest must be "<1>" to trigger a reading. Other
        // writes are only recorded and acknowledged.
        if (input >= 1 && input <= 4 && request.data.mid(1) == "<1>") {
            std::deque<QByteArray> &queue = node.barcodeQueue[input];
            // With nothing queued the result is "1 NR"; otherwise the oldest reading is taken. A
            // result that has not been read yet is replaced.
            node.barcodeReady[input] = queue.empty() ? QByteArray("1 NR") : QByteArray("1 ") + queue.front();
            if (!queue.empty())
                queue.pop_front();
        }
        return QByteArray(1, char(kAck));
    case Cmd::PassthroughRead: {
        const auto ready = node.barcodeReady.find(input);
        if (ready == node.barcodeReady.end())
            return QByteArray(1, '\0');
        // The reading ends with a zero byte and is given out once; after that the input reports
        // nothing until the next trigger.
        const QByteArray reading = ready->second + '\0';
        node.barcodeReady.erase(ready);
        return reading;
    }
    default:
        return std::nullopt;
    }
}

QByteArray SimProgrammer::passThroughWritten(int n) const
{
    settle();
    std::lock_guard lock(m_mutex);
    return node(n).uartWritten;
}

void SimProgrammer::rebootOn(int n, quint8 command)
{
    systemErrorOn(n, command, kRebootedError);
}

void SimProgrammer::systemErrorOn(int n, quint8 command, quint8 error)
{
    std::lock_guard lock(m_mutex);
    // 0xFF keeps a status byte as it is, so this sets the error and the waiting state and leaves
    // the link error and the flags.
    const char status[] = {char(0xFF), char(error), char(kStateWaiting), char(0xFF)};
    node(n).statusAfter[command] = QByteArray(status, 4);
}

void SimProgrammer::linkErrorOn(int n, quint8 command, quint8 linkError)
{
    std::lock_guard lock(m_mutex);
    // Changes only the first byte, the link error; the programmer's own error and state stay.
    const char status[] = {char(linkError), char(0xFF), char(0xFF), char(0xFF)};
    node(n).statusAfter[command] = QByteArray(status, 4);
}

} // namespace vextest

// ---------------------------------------------------------------------------
// Line formats, protocol A and the modem lines

namespace vextest {

void SimProgrammer::setLineFormat(int n, int baud, LineFormat format)
{
    std::lock_guard lock(m_mutex);
    node(n).baud = baud;
    // The rate belongs to the fixed format set here, so a rate command from the PC is acknowledged
    // without moving the node.
    node(n).followsBaudChange = false;
    node(n).lineFormat = format;
}

void SimProgrammer::setProtocolA(int n, bool on)
{
    std::lock_guard lock(m_mutex);
    node(n).protocolA = on;
}

void SimProgrammer::setReplyA(int n, quint8 command, const QByteArray &reply)
{
    std::lock_guard lock(m_mutex);
    node(n).repliesA[command] = reply;
}

QByteArray SimProgrammer::encodeReply(const Node &node, char address, const QByteArray &data) const
{
    if (!node.protocolA)
        return replyFrame(address, data);
    // Protocol A sends a single acknowledgement or refusal as a bare byte, without a frame around
    // it.
    if (data.size() == 1 && (quint8(data[0]) == kAck || quint8(data[0]) == kNack))
        return data;
    // Replies repeat the command they answer, so this relies on m_currentA still holding the
    // request being answered.
    return protocolAFrame(m_currentA.command, data);
}

void SimProgrammer::record(Node &node, const SimRequest &request)
{
    ++node.frames;
    ++node.framesByCommand[request.command];
    node.requests.append(request);
    // Only the oldest request goes; both counters above keep the full number.
    if (node.requests.size() > kRequestsKept)
        node.requests.removeFirst();
}

void SimProgrammer::feedA(quint8 byte)
{
    const auto hex = [](quint8 digit) { return hexValue(digit); };
    // A start byte begins a new frame at nearly any point, which lets the parser recover from a
    // frame that was cut off. Directly after another start byte it is refused as a command below
    // 0x20.
    if (byte == kStx && m_stateA != ParseStateA::Command) {
        m_stateA = ParseStateA::Command;
        m_currentA = SimRequest{};
        return;
    }
    switch (m_stateA) {
    case ParseStateA::Idle:
        return;
    case ParseStateA::Command:
        if (byte < 0x20) {
            m_stateA = ParseStateA::Idle;
            return;
        }
        m_currentA.command = quint8(byte - 0x20);
        m_sumA = byte;
        m_stateA = ParseStateA::High;
        return;
    case ParseStateA::High:
    case ParseStateA::Low:
        m_sumA += byte;
        // The end byte is valid only between two pairs of digits. In the middle of a pair it is no
        // hexadecimal digit, and the frame is dropped.
        if (byte == kEtx && m_stateA == ParseStateA::High) {
            m_stateA = ParseStateA::Check1;
        } else if (hex(byte) < 0) {
            // A stray byte only returns the parser to idle. Bad frames are counted further down,
            // when the checksum or the final byte is wrong, since binary traffic on the same line
            // also passes through here.
            m_stateA = ParseStateA::Idle;
        } else if (m_stateA == ParseStateA::High) {
            // Two digits make a byte, high half first: '3' stores 30, and 'F' turns it into 3F.
            m_currentA.data.append(char(hex(byte) << 4));
            m_stateA = ParseStateA::Low;
        } else {
            m_currentA.data.back() = char(quint8(m_currentA.data.back()) | hex(byte));
            m_stateA = ParseStateA::High;
        }
        return;
    case ParseStateA::Check1:
        m_checkA = byte;
        m_stateA = ParseStateA::Check2;
        return;
    case ParseStateA::Check2:
        // The sum runs from the command through the end byte as sent, and with the check value it
        // must give 0 modulo 256.
        if (hex(m_checkA) < 0 || hex(byte) < 0 || quint8(hex(m_checkA) * 16 + hex(byte)) != quint8(0 - m_sumA)) {
            m_stateA = ParseStateA::Idle;
            ++m_badFrames;
            return;
        }
        m_stateA = ParseStateA::End;
        return;
    case ParseStateA::End:
        m_stateA = ParseStateA::Idle;
        // The request is carried out only when the closing byte has arrived; until then a correct
        // checksum is not enough.
        if (byte == kEot)
            dispatchA(m_currentA);
        else
            ++m_badFrames;
        return;
    }
}

void SimProgrammer::dispatchA(const SimRequest &request)
{
    for (auto &[n, node] : m_nodes) {
        // These frames carry no address, so each protocol A node that hears the line takes the
        // request and answers it.
        if (!node->protocolA || !hears(*node))
            continue;
        ++m_frames;
        m_frameSeen.notify_all();
        record(*node, request);
        if (node->repliesLeft == 0)
            continue;
        if (node->repliesLeft > 0)
            --node->repliesLeft;
        // A plain acknowledgement is the default. A firmware or handler that returns nothing
        // leaves the request unanswered.
        std::optional<QByteArray> reply = QByteArray(1, char(kAck));
        if (m_firmware && node.get() == m_firmwareNode)
            reply = m_firmware->reply(request);
        else if (auto handler = node->handlers.find(request.command); handler != node->handlers.end())
            reply = handler->second(request);
        else if (auto entry = node->repliesA.find(request.command); entry != node->repliesA.end())
            reply = entry->second;
        if (reply)
            queueReply(*node, *reply);
    }
}

void SimProgrammer::lineChanged(SimLineEvent::Line line, bool on, qint64 bytesWrittenBefore)
{
    // A wake frame written before this change must reach the controller first.
    bool awaitingWake = false;
    {
        std::lock_guard lock(m_mutex);
        awaitingWake = m_isp && m_isp->setup().reset == SimResetLine::WakeFrame && !m_isp->inReset();
    }
    // Called without the lock, because the simulator's thread needs it to read the wake frame. It
    // is skipped once the controller is in reset, which spares the many later changes the wait.
    if (awaitingWake)
        settle();
    std::lock_guard lock(m_mutex);
    m_lines[int(line)] = on;
    // In-system programming makes millions of changes: keep the latest.
    constexpr qsizetype kMaxLineEvents = 1 << 16;
    // Half of the list is removed at once, so the cost of moving the rest is spread over 32768
    // changes.
    if (m_lineEvents.size() >= kMaxLineEvents)
        m_lineEvents.remove(0, kMaxLineEvents / 2);
    m_lineEvents.append({line, on, bytesWrittenBefore});
    // The change has been recorded even when there is no controller to pass it to.
    if (!m_isp)
        return;
    switch (line) {
    case SimLineEvent::Line::Dtr:
        m_isp->setDtr(on);
        break;
    case SimLineEvent::Line::Rts:
        m_isp->setRts(on);
        break;
    case SimLineEvent::Line::Break:
        m_isp->setBreak(on);
        break;
    }
}

SimIspController &SimProgrammer::attachIspController(const SimIspSetup &setup)
{
    std::lock_guard lock(m_mutex);
    m_firmware.reset(); // it ran on the controller replaced here
    m_firmwareNode = nullptr;
    // The returned reference is valid until the next controller is attached.
    m_isp = std::make_unique<SimIspController>(setup);
    return *m_isp;
}

namespace {
// The firmware a simulated programmer starts with: no image of a container.
QByteArray startingImage()
{
    QByteArray image(1024, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 13 + 0x55) & 0xFF);
    return image;
}
} // namespace

SimUpdaterFirmware &SimProgrammer::attachUpdater(int n, const SimUpdaterSetup &setup)
{
    std::lock_guard lock(m_mutex);
    // attachIspController() locks m_mutex again, so the mutex has to allow nested locking. A
    // controller given in the setup is used before the one that fits the family and type.
    SimIspController &controller = attachIspController(setup.controller.value_or(simIspSetupFor(setup.family, setup.type)));
    controller.setFlash(simInstalledFlash(setup.family, setup.type, startingImage(),
                                          simUpdaterRecord(setup.type, setup.serial, setup.updates)));
    const bool classic = setup.family == SimUpdaterFamily::Classic;
    if (classic) {
        const QByteArray block = simConfigBlock();
        // Without a configuration from the test the EEPROM gets four copies of the same block, one
        // after another.
        controller.setEeprom(setup.configuration.value_or(block + block + block + block));
    }
    Node &programmer = node(n);
    programmer.protocolA = classic;
    programmer.cableConnected = true;
    programmer.dsr = classic;
    // The firmware works on the controller by reference, so it is made last and dropped first when
    // a controller is replaced.
    m_firmware = std::make_unique<SimUpdaterFirmware>(setup, controller);
    m_firmwareNode = &programmer;
    return *m_firmware;
}

SimUpdaterFirmware *SimProgrammer::updaterFirmware()
{
    std::lock_guard lock(m_mutex);
    return m_firmware.get();
}

SimIspController *SimProgrammer::ispController()
{
    std::lock_guard lock(m_mutex);
    return m_isp.get();
}

void SimProgrammer::setUpdaterCut(bool cut)
{
    std::lock_guard lock(m_mutex);
    if (!m_isp)
        return;
    if (cut)
        m_isp->cutAfter(1);
    else
        m_isp->reconnect();
}

void SimProgrammer::lineFormatChanged(int dataBits, bool evenParity)
{
    std::lock_guard lock(m_mutex);
    // Kept as well as applied: run() would otherwise replace the format with the terminal's own at
    // the next batch of bytes.
    m_hookFormat = std::make_pair(dataBits, evenParity);
    m_lineDataBits = dataBits;
    m_lineParity = evenParity;
}

QList<SimLineEvent> SimProgrammer::lineEvents() const
{
    std::lock_guard lock(m_mutex);
    return m_lineEvents;
}

bool SimProgrammer::lineState(SimLineEvent::Line line) const
{
    std::lock_guard lock(m_mutex);
    return m_lines[int(line)];
}

void SimProgrammer::setModemInputs(int n, bool cts, bool dsr)
{
    std::lock_guard lock(m_mutex);
    node(n).cts = cts;
    node(n).dsr = dsr;
}

void SimProgrammer::setCableConnected(int n, bool connected)
{
    std::lock_guard lock(m_mutex);
    node(n).cableConnected = connected;
}

SimModemInputs SimProgrammer::modemInputs() const
{
    std::lock_guard lock(m_mutex);
    SimModemInputs inputs;
    // The nodes share the lines, so an input is on when at least one node drives it. DCD also
    // needs DTR, which the cable of a connected node leads back to the PC.
    for (const auto &[n, node] : m_nodes) {
        inputs.cts = inputs.cts || node->cts;
        inputs.dsr = inputs.dsr || node->dsr;
        inputs.dcd = inputs.dcd || (node->cableConnected && m_lines[int(SimLineEvent::Line::Dtr)]);
    }
    // While the controller is held in reset it alone decides CTS, since the PC then reads data
    // bits from this line.
    if (m_isp && m_isp->drivesCts())
        inputs.cts = m_isp->cts();
    return inputs;
}

} // namespace vextest
