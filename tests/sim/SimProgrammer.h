#pragma once
// A simulated Vextron programmer line for the tests: one or more programmer
// nodes behind a pseudo-terminal, speaking the framed wire protocol from the
// programmer's side. Code under test opens portPath() like a serial port (map
// a COM number to it in the "Ports" settings).
//
// The line runs in its own thread and stops when the object is destroyed.
// Every setter may be called while it runs.
//
//   SimProgrammer sim;
//   sim.addNode(0);
//   sim.setReply(0, 29, QByteArray("\x03\x10", 2));  // VERSION answers 03 10
//   sim.injectFault(0, SimFault::drop());            // next reply is lost
//   sim.start();
//   ... talk to sim.portPath() ...
//   EXPECT_EQ(sim.framesReceived(0), 2);
//
// Built-in behaviour of every node (a reply table entry or handler of the same
// command takes precedence):
// - SYSTEM_STATUS (1): the node's four status bytes (link error, programmer
//   error, state, flags); a request with a bad checksum sets the link error 14,
//   corrupt data 13.
// - CLEAR_COMMS_ERRORS (2): clears the link error byte, ACK.
// - PAGE_READ (6) / PAGE_READ_264 (80): 256 or 264 bytes of the node's flash
//   store at the page given high byte first (0xFF past its end). A store set
//   from a programmer image answers with the data of that page's record.
// - PAGE_WRITE (5) / PAGE_WRITE_264 (79): a page record without its checksum
//   (256 or 264 data bytes, the page number high byte first) is stored at its
//   page, ACK; a page past the node's store NACKs (the store of its model,
//   from the VERSION letter, unless setStorePages says otherwise). Broadcast
//   writes are stored by every node.
// - TEST_EXT_FLASH (47): ACK, then the fill of the pages that the loaded
//   range block names runs over status polls (setFlashTestRun): the state is
//   busy (2) until it ends waiting (1) with the range filled, with a
//   programmer error, or with the node silent.
// - REBOOT_ME (58): ACK, then the node is silent for its reboot time
//   (setRebootSilence). When the first project of its store is a firmware
//   update ("VtX!" at offset 249 of its fuse page) the node re-flashes
//   itself: silent longer (setReflash), then it reports the project's version
//   (its first three version bytes as digits) and its store is erased, or
//   left as the re-flash fault says.
// - COMMS_PASSTHROUGH_INIT (22) with the byte 0xAA: ACK, then ASCII text mode.
//   In text mode the node ignores frames and answers text lines ended by
//   "\r" (a "\n" after it is no line of its own) that end with an entry of
//   its text table; "GO BINARY" answers
//   "OK\r\n" and leaves text mode, "RESET" answers "OK\r\n" and stays.
// - VERSION (29): the node's four version characters (major digit, two minor
//   digits, model letter); READ_TOP_FLASH (49): its 32-byte information block.
// - EEPROM_READ (8) (address high byte first, count) and EEPROM_WRITE (7)
//   (address, bytes): the node's 4 KB EEPROM, erased to 0xFF.
// - CHANGE_BAUD_RATE (61) with a rate code 0 to 4: ACK, then the node listens
//   at the new rate when it keeps a rate of its own (setBaudRate) and follows
//   rate changes; another code NACKs (0x15).
// - STORE_GID (70) with an address character: 06 and the character, then the
//   node answers at that address.
// - CONTROL_MUX (77): without data 06 and the selected sub-channel; with a
//   sub-channel below the multiplexer's count 06 and the sub-channel, else 15
//   (a wandering multiplexer then moves on by itself, setMuxWander).
// - SET_PROGRAMMER_PAGE_MODE (81): the query answers 06 55 AA in 264-byte mode
//   and 06 AA 55 in 256-byte mode; 55 AA and AA 55 select 256 and 264 bytes and
//   are echoed reversed after 06; a node without page modes NACKs.
// - TARGET_AUTOPROG (21) and GO_IMMEDIATE_PROG (59) with a page, high byte
//   first: a stored project's run (setAutoProgRun, or setStoredProjectRun for
//   any project the store's allocation table names, as an upload leaves
//   it), or NACK for a page that holds none. A project whose configuration
//   detects the target's connection (program flag bit 7) stays in target
//   sensing (state 4) while the socket is empty. The run of a project the
//   store holds programs the part in the socket as the project asks
//   (SimStoredProject.h): once the run shows flash programming (23), or at
//   its end, and reads it back at its end; it fails with the programmer's
//   error of the step that failed, or with 40 (47 while it shows flash
//   programming, 49 EEPROM) when the socket is empty. A run needs no host:
//   once the line falls silent it goes on to its end. RESET_ZENO (0) ends a run and
//   clears the error it left; it also takes the target's power and leaves Nimbo mode (33) for waiting.
// - GO_NIMBO_MODE (46): ACK, state 33. GO_AUTO_INIT (60): the target takes
//   the configuration and power, ACK, state 33. Both end a run in progress.
// - PRE_TARGET_ERASE (15) to TARGET_LOCK (20) and FLASH_TEST (9): ACK, then
//   a run (setOperationRun), which ends in Nimbo mode when it started
//   there and waiting otherwise; the blank check's run fails with
//   kNotBlankError when the target's flash is not erased, else with
//   kEepromNotBlankError when its second memory is not.
// - TARGET_IO_READ (10): 00, the input levels and the jig-switch byte (0x20
//   while the switch is closed or the button pressed).
// - GO_WAIT_DISCONNECT (51), FORCE_GO_WAIT_DISCONNECT (56): ACK; with a
//   target connected the state is 37 (waiting for disconnection) until it is
//   removed, then 1.
// - BROADCAST_CONTROL (78) with 0xAA and an address: 06 and the address.
// - READ_A2D_VALUE (52) with an A/D channel (0 current, 2 target supply, 3 and
//   4 external Vcc input and output): two bytes, high first, of raw counts of
//   the modelled target's supply as the node's model converts them (10 mV a
//   count, 9.766 mV on the larger family, a third of that again for the
//   external inputs of the Tindle family; 0.533 mA a count).
// - READ_DIAGNOSTICS (48): the node's diagnostic block (setDiagnostics), its
//   target voltage and current the raw counts of the modelled supply; in
//   Nimbo mode bytes 16 to 22 hold the signature of a part that answers,
//   high first, as NIMB_SIGNATURE_READ gives it; on a JTAG family bytes 15
//   to 17 hold its low 3 signature bytes (15 to 18 all 4 on an STM32 or
//   Energy Micro row, configuration byte 73) and the JTAG id follows.
//   After a failed blank check bytes 0 to 6 name the first byte not erased:
//   its page (or, flash in bytes or words, the byte or word) at 0, the byte
//   in the page at 4 (a second memory without pages: the byte at 2), each
//   high first, and the value read at 6. Bytes 47 to 50 carry the family
//   and the units the address pointer counts in: the second memory's (half
//   of it on a serial EEPROM, family 27), then the flash's in 16-bit words,
//   high first. A stored project gives its units (flash page, EEPROM page;
//   RAM counts in the EEPROM's); a part without one counts bytes.
// - TIME_ELAPSED (26): the run's times, 14 bytes (total and flash time, a
//   flash wait byte, EEPROM time, an EEPROM wait byte), all 0 on this model.
// - COMMS_PASSTHROUGH_INIT (22) with a two-byte setting, _WRITE (23), _READ
//   (24), _END (25): a target UART. What is written is kept (also without an
//   INIT, as the scanner channel writes); a write that
//   equals an entry of the pass-through table ("HELLO\r" answers "OK\r\n")
//   leaves the answer to be read; a read with nothing to hand answers 00, and
//   a read before INIT (or after END) gets no answer.
// - RESET_ERRORS (3) clears the link and programmer error bytes, ACK.
// - A barcode multiplexer node (setBarcodeMux) has four scanner inputs, 1 to
//   4: SYSTEM_STATUS answers six bytes (link error, programmer error, then
//   one byte per input with 0x04 while a reading is ready); a pass-through
//   write of the input and "<1>" triggers that input's scanner, whose next
//   queued reading (queueBarcode) is then ready as "1 " and the text, or
//   "1 NR" when none is queued; a pass-through read of the input hands it
//   over, zero-terminated (a lone 00 when none is ready).
// - the supply calibration commands (62 to 69): SimSupplyCalibration.h.
// - any other command: ACK (the single data byte 0x06).
// - The target commands NIMB_SET_ADDRESS (34), NIMB_FLASH_READ (31),
//   NIMB_EEPROM_READ (33), READ_TARGET_RAM (84) and
//   READ_UPPER_PAGE_POST_FLASH_READ (75), and the target writes (30, 32,
//   53, 54, 71, 72, 74, 83): the node's modelled target (SimTarget.h). A
//   polled write (53, 54) keeps the node busy for some status polls
//   (setPolledWrite).
// A node with a rate of its own hears nothing (frames, text, broadcasts)
// while the PC runs the line at another rate; by default a node hears the
// line at any rate.
// A node may keep a line format of its own (setLineFormat): it then hears
// only that rate and format (7E1 or 8N1).
// A node set to protocol A (setProtocolA) speaks the classic firmware's
// hex-coded framing instead: STX, command + 0x20, data as upper-case hex
// pairs, ETX, two checksum digits, EOT; it answers from its protocol A reply
// table (a one-byte entry 06 or 15 goes alone, as ACK or NAK; any other entry
// is sent as a frame with the request's code), ACK by default.
// Broadcast frames (";" or ":") are counted and acted on but never answered.
// A stop burst (four 0x04) cancels replies not yet sent.

#include <QByteArray>
#include <QList>
#include <QString>

#include "sim/SimIspController.h"
#include "sim/SimPacedLine.h"
#include "sim/SimSupplyCalibration.h"
#include "sim/SimTarget.h"
#include "sim/SimUpdaterFirmware.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace vextest {

// One request frame as a node decoded it.
struct SimRequest {
    char address = 0;
    quint8 command = 0; // the code, without the 0x20 of the wire
    QByteArray data;    // unescaped
};

// A one-shot fault applied to a node's next reply.
struct SimFault {
    enum class Kind { Drop, Corrupt, WrongAddress, Stall, Late, TrailingChatter, Replace, LowerCaseHex, ChecksumOffByOne };
    Kind kind = Kind::Drop;
    int delayMs = 0;     // Late: delay before the reply (later replies wait behind it)
    int byteIndex = -1;  // Corrupt: frame byte to damage (-1: the last); Stall: bytes sent (-1: half)
    char address = 0;    // WrongAddress: address put in the reply
    QByteArray chatter;  // TrailingChatter: bytes sent right after the reply; Replace: the whole reply

    static SimFault drop() { return {Kind::Drop}; }
    static SimFault corrupt(int byteIndex = -1) { SimFault f{Kind::Corrupt}; f.byteIndex = byteIndex; return f; }
    static SimFault wrongAddress(char address) { SimFault f{Kind::WrongAddress}; f.address = address; return f; }
    static SimFault stall(int bytesSent = -1) { SimFault f{Kind::Stall}; f.byteIndex = bytesSent; return f; }
    static SimFault late(int delayMs) { SimFault f{Kind::Late}; f.delayMs = delayMs; return f; }
    static SimFault trailingChatter(const QByteArray &bytes) { SimFault f{Kind::TrailingChatter}; f.chatter = bytes; return f; }
    // Sends these bytes, as they are, in place of the reply.
    static SimFault replace(const QByteArray &rawReply) { SimFault f{Kind::Replace}; f.chatter = rawReply; return f; }
    // Hex digits of the reply in lower case; the checksum one more than it should be.
    static SimFault lowerCaseHex() { return {Kind::LowerCaseHex}; }
    static SimFault checksumOffByOne() { return {Kind::ChecksumOffByOne}; }
};

// A stored project's programming run: once started, each status poll shows
// the next state; after the last the node reports waiting (1), with the
// programmer error code when the run fails (0: it passed).
struct SimAutoProgRun {
    QList<quint8> states = {5, 13, 23, 24}; // power, erase, flash, EEPROM
    quint8 error = 0;
};

// The programmer information block, encoded as programmers store it: serial
// number and update count little-endian, years big-endian.
struct SimInfoBlock {
    static constexpr quint8 kMultiplexerHardware = 'm';
    // The sub-channels a multiplexer of that type code has.
    static int subChannelsOf(quint8 muxType) { return muxType == 1 ? 4 : muxType == 2 ? 8 : 2; }

    quint8 hardware = 108;   // hardware type; 'm' (109) marks a multiplexer programmer
    char microRevision = 'C';
    char hardwareMajor = '2';
    char hardwareMinor = '1';
    quint32 serial = 12345;
    quint8 updateDay = 14;
    quint8 updateMonth = 3;
    quint16 updateYear = 2021;
    quint8 testDay = 2;
    quint8 testMonth = 11;
    quint16 testYear = 2019;
    quint16 updates = 3;
    quint8 muxType = 0;       // 0, 1, 2: 2, 4, 8 sub-channels
    char hardwareSuffix = ' ';
    char bootloader[3] = {'1', '0', '6'};

    QByteArray bytes() const;
};

// The diagnostic block a node answers READ_DIAGNOSTICS with: length bytes,
// the retry counts at 8 to 10, the supply's raw current and voltage at 11-12
// and 13-14 (high first), and any bytes set on top.
struct SimDiagnostics {
    int length = 64;
    quint8 flashRetry = 0;
    quint8 eepromRetry = 0;
    quint8 progRetry = 0;
    std::map<int, quint8> bytes;
};

// Supply calibration tables in a programmer's EEPROM: TVCC (50 words at
// 0x0010) and TVPP (70 words at 0x0600), little-endian, each followed by the
// 16-bit sum of its words.
enum class SimCalibrationTable { Tvcc, Tvpp };
enum class SimCalibration {
    Valid,    // falling values under 1023 (TVCC: the first 12 equal), summed right
    Erased,   // never written: 0xFF
    Rising,   // one word above the one before
    BadSum,   // the stored sum one off
    UnequalStart, // TVCC: one of the first 12 words not equal to the first
};

// A modem line change the PC made, after bytesWrittenBefore bytes of its own.
struct SimLineEvent {
    enum class Line { Dtr, Rts, Break };
    Line line = Line::Dtr;
    bool on = false;
    qint64 bytesWrittenBefore = 0;
    bool operator==(const SimLineEvent &) const = default;
};

// What the line carried since the counters were cleared: the bytes each way
// and, per request kind (command code), its frames, the bytes of its request
// frames (with the stop bursts and preambles before them) and of its replies.
struct SimCommandTally {
    int frames = 0;
    qint64 bytesFromPc = 0;
    qint64 bytesToPc = 0;
};
struct SimLineTally {
    qint64 bytesFromPc = 0;
    qint64 bytesToPc = 0;
    std::map<quint8, SimCommandTally> commands;
};

struct SimModemInputs {
    bool cts = false;
    bool dsr = false;
    bool dcd = false;
};

class SimProgrammer {
public:
    // Computes a reply's data for a request; nullopt sends no reply.
    using Handler = std::function<std::optional<QByteArray>(const SimRequest &)>;

    static constexpr quint8 kAck = 0x06;

    SimProgrammer();
    ~SimProgrammer();
    SimProgrammer(const SimProgrammer &) = delete;
    SimProgrammer &operator=(const SimProgrammer &) = delete;

    // Opens the pseudo-terminal and starts the line; throws std::runtime_error
    // when no pseudo-terminal can be had.
    void start();
    void stop();
    QString portPath() const;

    // The address character of node n: "0" to "9", then "A" upwards.
    static char addressChar(int node);

    // Adds a programmer at node address n; answers only frames sent to it.
    void addNode(int node);

    // Reply table: a fixed reply, or a handler, per node and command.
    void setReply(int node, quint8 command, const QByteArray &data);
    void setHandler(int node, quint8 command, Handler handler);
    void setStatus(int node, quint8 linkError, quint8 programmerError, quint8 state, quint8 flags);
    QByteArray status(int node) const;
    void setFlash(int node, const QByteArray &image);
    // The store as a collection's programmer image lays it out: one record
    // per page, a type byte (1: a 267-byte block, else 259) and the block.
    // A store set anew reads and writes again after a faulty re-flash.
    void setFlashImage(int node, const QByteArray &programmerImage);
    // The written store as page entries of a programmer image, pages from 0
    // to the highest written one (unwritten pages erased, 256 bytes).
    QByteArray storeImage(int node) const;
    // Pages the store holds (-1: as many as the node's model has).
    void setStorePages(int node, int pages);
    int storePages(int node) const;
    void setRebootSilence(int node, int ms);
    // What a re-flash from a firmware update in the store leaves: an erased
    // store, the update project still there, an allocation table that
    // contradicts itself and cannot be rewritten, or a store whose pages no
    // longer answer a read.
    enum class ReflashEnd { Erased, ProjectStays, Inconsistent, Unreadable };
    void setReflash(int node, int silenceMs, ReflashEnd end = ReflashEnd::Erased);
    QByteArray version(int node) const;
    // How a flash test ends after that many status polls: error 0 passes.
    enum class FlashTestEnd { Waiting, Error, Silent };
    void setFlashTestRun(int node, int polls, FlashTestEnd end, quint8 error = 0);
    // The bytes of the last LOAD_CONFIG (the range block of a flash test).
    QByteArray loadedConfig(int node) const;
    // The node answers that many more frames and then falls silent, as a
    // programmer whose link dies; -1 answers for ever. A run in progress
    // then goes on to its end without the host.
    void setSilentAfter(int node, int replies);
    // The node leaves every request of that command unanswered, the others
    // answered (a silence inside a page write), until setSilentAfter.
    void setSilentOn(int node, quint8 command);
    void setTextReply(int node, const QByteArray &line, const QByteArray &answer);
    bool inTextMode(int node) const;
    // Every byte the node heard in text mode, in order.
    QByteArray textHeard(int node) const;
    // Puts the node into (or out of) ASCII text mode, as a programmer left there.
    void setTextMode(int node, bool on);

    // Identity: four VERSION characters such as "402k", and the information block.
    // versionOfModel gives the VERSION characters of programmer type 4, 7, 9,
    // 10, 11 or 16 (the letter names the model); empty for another type.
    static QByteArray versionOfModel(int type);
    void setVersion(int node, const QByteArray &reply);
    void setInfoBlock(int node, const QByteArray &block);
    void setInfoBlock(int node, const SimInfoBlock &block) { setInfoBlock(node, block.bytes()); }

    // EEPROM contents.
    void setEeprom(int node, int address, const QByteArray &bytes);
    QByteArray eeprom(int node, int address, int count) const;

    // The node's own line rate (0: it hears any rate), whether CHANGE_BAUD_RATE
    // moves it, and the rate the PC runs the line at now (-1 when unknown).
    void setBaudRate(int node, int baud);
    int baudRate(int node) const;
    void setFollowsBaudChange(int node, bool follows);
    int lineBaudRate() const;

    // Multiplexer: number of sub-channels (0: none) and the selection (0xFF: none yet).
    void setMux(int node, int subChannels);
    quint8 muxSelection(int node) const;
    void setMuxSelection(int node, quint8 subChannel);
    // The multiplexer moves to subChannel by itself right after it has
    // acknowledged the next selection, once.
    void setMuxWander(int node, quint8 subChannel);

    // Auto-programming: the run the project at that page (as the start
    // command sends it) makes.
    void setAutoProgRun(int node, int page, const SimAutoProgRun &run);
    // The run of every project the store holds, also one uploaded later,
    // where no page has a run of its own.
    void setStoredProjectRun(int node, const SimAutoProgRun &run);
    // Target side: a target on the socket sets bit 6 (0x40) of the status
    // flags. Until a target is first taken out the socket holds a board wired
    // to the programmer (a fixture without sensing); once taken out it is
    // empty until one is seated again. The jig-switch input is a closed fixture lid or a pressed push
    // button; levels is byte 1 of the TARGET_IO_READ reply (bit 0 MISO).
    void setTargetConnected(int node, bool connected);
    void setJigSwitch(int node, bool closed);
    void setTargetInputs(int node, quint8 levels);
    // What SUPPLY_CURRENT answers, in mA (3 and 15 unless set).
    void setSupplyCurrent(int node, quint16 preProgrammingMa, quint16 supplyMa);

    // The modelled target's supply as the A/D converter reads it.
    void setTargetSupply(int node, const SimSupply &supply);
    void setDiagnostics(int node, const SimDiagnostics &diagnostics);
    // Writes a table into the node's EEPROM; its bytes are returned.
    QByteArray setCalibration(int node, SimCalibrationTable table, SimCalibration kind);
    // The supplies' calibration commands (SimSupplyCalibration.h): how an
    // automatic calibration ends after that many status polls, and the
    // calibration as it stands.
    void setCalibrationRun(int node, int polls, SimSupplyCalibration::End end, quint8 error = 0);
    SimSupplyCalibration calibration(int node) const;
    // The target UART behind the pass-through.
    void setPassThroughReply(int node, const QByteArray &written, const QByteArray &answer);
    // The barcode multiplexer: the node becomes one, and a reading waits on
    // an input (1 to 4) for the next trigger.
    void setBarcodeMux(int node);
    void queueBarcode(int node, int input, const QByteArray &reading);
    QByteArray passThroughWritten(int node) const;
    // A node that re-boots once it has taken that command (its status then
    // shows the system error 10 until RESET_ZENO), and one whose link fails
    // (its status shows the link error until the errors are cleared).
    void rebootOn(int node, quint8 command);
    // A node whose status shows that system error once it has taken the
    // command (41 after NIMB_SIGNATURE_READ), until RESET_ZENO.
    void systemErrorOn(int node, quint8 command, quint8 error);
    void linkErrorOn(int node, quint8 command, quint8 linkError);

    // Internal flash page modes.
    void setPageMode(int node, bool supported, bool mode264);
    bool pageMode264(int node) const;

    // The address character the node answers at (STORE_GID changes it).
    char address(int node) const;

    // Faults, taken in order by the node's next replies.
    void injectFault(int node, const SimFault &fault);
    // Writes bytes onto the line now, as a programmer talking out of turn.
    void sendChatter(const QByteArray &bytes);
    // A line that never falls silent: one byte every intervalMs, deaf to stop bursts.
    void setJabber(bool on, int intervalMs = 2);

    // Counters.
    int framesReceived() const;          // every well-formed frame, any address
    int framesReceived(int node) const;  // frames addressed to that node
    int broadcastsReceived() const;
    // Counters of what the PC sent; each waits until the simulator has taken
    // in every byte on the line.
    int stopBursts() const;
    int badFrames() const;               // frames dropped for a bad checksum or framing
    QList<SimRequest> requests(int node) const; // the last 256 requests of the node
    int requestCount(int node, quint8 command) const; // how many of those carry command
    QByteArray received() const;         // raw bytes from the PC, when captured
    qint64 lineBytes() const;            // bytes carried either way (captured or not)
    SimLineTally lineTally() const;      // the same, each way and per request kind
    void setCaptureBytes(bool on);
    void clearCounters();

    // Blocks until framesReceived() reaches count or timeoutMs passes.
    bool waitForFrames(int count, int timeoutMs) const;
    // Waits (up to a second) until no byte the PC wrote is still unread.
    void settle() const;

    // --- The modelled target on the node's socket (SimTarget.h), the frames
    // of one command, and the paced line (off unless turned on: each byte,
    // both ways, takes 10 bit times at the rate the PC set, and a frame acts
    // only once its last byte has arrived).
    // A flash set so keeps its unit; otherwise the target's flash is
    // addressed in pages of the device of the first project the store holds
    // (set or uploaded), as the suite addresses that device; and the socket
    // holds that device's part: its family, its flash and second memory
    // sizes (where not set here), and a Z-Wave chip's memories
    // (SimZWavePart.h).
    void setTargetMemory(int node, SimMemory memory, int size, int unit);
    void setTargetBytes(int node, SimMemory memory, int address, const QByteArray &bytes);
    // The part on the socket: its signature, JTAG id and whether it answers.
    void setTargetPart(int node, quint64 signature, quint32 jtagId = 0, SimPartState state = SimPartState::Answers);
    // A copy of the modelled target as it is now.
    SimTarget target(int node) const;
    // Changes the modelled target under the programmer's lock (lock bits,
    // CORDIC value, calibration byte).
    void editTarget(int node, const std::function<void(SimTarget &)> &edit);
    // The family byte of the part's configuration, as LOAD_CONFIG sets it.
    void setTargetFamily(int node, quint8 family);
    // A polled write (NIMB_POLLED_EEPROM_WRITE 53, NIMB_POLLED_FLASH_WRITE 54)
    // leaves Nimbo mode (33) for busyPolls status polls (state 2), then
    // returns to it, or, with error set, reports that system error instead.
    void setPolledWrite(int node, int busyPolls, quint8 error = 0);
    // The states and outcome of a target operation (PRE_TARGET_ERASE to
    // TARGET_LOCK, FLASH_TEST); by default 5, 13 and a pass.
    void setOperationRun(int node, quint8 command, const SimAutoProgRun &run);
    // The system errors of a blank check: "Flash memory is not blank" and
    // "EEPROM memory is not blank".
    static constexpr quint8 kNotBlankError = 46;
    static constexpr quint8 kEepromNotBlankError = 48;
    QByteArray targetBytes(int node, SimMemory memory, int address, int count) const;
    int framesReceived(int node, quint8 command) const;
    void setPaced(bool on);

    // --- Line formats, protocol A and the modem lines.
    enum class LineFormat { Any, SevenEvenOne, EightNoneOne };
    // The node hears only this rate and format (baud 0: any rate). A
    // pseudo-terminal carries no format: the PC's port tells it through the
    // line hook.
    void setLineFormat(int node, int baud, LineFormat format);
    void setProtocolA(int node, bool on);
    void setReplyA(int node, quint8 command, const QByteArray &reply);
    // The modem lines as the PC drives them (through a line hook, see
    // SimLineHook.h) and the inputs each node shows: CTS, DSR, and DCD, which
    // follows DTR while the node's programming cable is connected.
    void lineChanged(SimLineEvent::Line line, bool on, qint64 bytesWrittenBefore);
    // The character format, which a pseudo-terminal cannot carry; without it
    // the terminal's own settings count.
    void lineFormatChanged(int dataBits, bool evenParity);
    QList<SimLineEvent> lineEvents() const;
    bool lineState(SimLineEvent::Line line) const;
    void setModemInputs(int node, bool cts, bool dsr);
    void setCableConnected(int node, bool connected);
    SimModemInputs modemInputs() const;

    // --- The programmer's own controller behind the modem lines
    // (SimIspController.h): it takes DTR, RTS, break and the wake frame to
    // node "F", and drives CTS while it is held in reset. Use the pointer
    // while no port drives the lines, or from the thread that drives them.
    SimIspController &attachIspController(const SimIspSetup &setup);
    SimIspController *ispController();
    // A programmer that Vexflash updates, at the node: its controller holds a
    // starting firmware of the setup's version with the record (type,
    // serial, update count) and, classic, the configuration copies; the
    // firmware (SimUpdaterFirmware.h) answers the node's frames from them.
    // Cable connected; DSR as the family shows power (classic on, Kodo1 off).
    SimUpdaterFirmware &attachUpdater(int node, const SimUpdaterSetup &setup);
    SimUpdaterFirmware *updaterFirmware();
    // From any thread: cut, the controller falls silent after the instruction
    // it is taking (an update in progress stops there); not cut, it is
    // connected again, its flash as the cut left it.
    void setUpdaterCut(bool cut);

private:
    struct Node;
    struct Output {
        qint64 dueMs;
        QByteArray bytes;
    };

    void run();
    void takeIn(const quint8 *bytes, qsizetype count);
    void feedA(quint8 byte);
    void dispatchA(const SimRequest &request);
    QByteArray encodeReply(const Node &node, char address, const QByteArray &data) const;
    void record(Node &node, const SimRequest &request);
    void feed(quint8 byte);
    void feedText(quint8 byte);
    void dispatch(const SimRequest &request);
    std::optional<QByteArray> replyFor(Node &node, const SimRequest &request);
    std::optional<QByteArray> builtInReply(Node &node, const SimRequest &request);
    std::optional<QByteArray> barcodeMuxReply(Node &node, const SimRequest &request);
    bool hears(const Node &node) const;
    void queueReply(Node &node, const QByteArray &data);
    std::optional<QByteArray> startAutoProg(Node &node, const QByteArray &data);
    QByteArray a2dReading(const Node &node, quint8 channel) const;
    QByteArray diagnosticBlock(const Node &node) const;
    void advanceAutoProg(Node &node);
    void finishRunAlone(Node &node);
    static void endRun(Node &node, quint8 error);
    // Programs the run's project into the part once; false when that ended the run.
    static bool enterProject(Node &node);
    static bool programProject(Node &node);
    static int storePagesOf(const Node &node);
    static bool storeHoldsProjectAt(const Node &node, int page);
    // The start page of the stored project whose configuration image holds
    // the bytes a start with an image sends (from byte 32 on), or -1.
    static int storedProjectOfImage(const Node &node, const QByteArray &image);
    static constexpr int kAutoProgImageOffset = 32;
    static constexpr int kAutoProgImageSize = 154;
    static bool projectSensesTarget(const Node &node, int page);
    static void followStoredDevice(Node &node);
    // The stored project's family (0 when its configuration is not there yet).
    static quint8 followStoredPartOf(Node &node, const QByteArray &header, int configPage);
    static void blankCheckFailureInto(const Node &node, QByteArray &block);
    static void addressUnitsInto(const Node &node, QByteArray &block);
    // REBOOT_ME with a firmware update first in the store: true when the node re-flashes.
    static bool reflashFromStore(Node &node);
    void startOperation(Node &node, quint8 command);
    void badFrame(quint8 linkError);
    void flushDueOutput(qint64 nowMs);
    Node *findNode(char address);
    Node &node(int n);
    const Node &node(int n) const;

    // Recursive: handlers run under the lock and may call the setters.
    mutable std::recursive_mutex m_mutex;
    mutable std::condition_variable_any m_frameSeen;
    std::map<int, std::unique_ptr<Node>> m_nodes;
    std::multimap<qint64, QByteArray> m_pending; // by due time
    QByteArray m_unsent;                         // written bytes the pty did not take yet
    int m_master = -1;
    int m_slave = -1;
    QString m_portPath;
    std::thread m_thread;
    bool m_running = false;

    // Request parser.
    enum class ParseState { Idle, Eot, Address2, Command, Start, Data, Check1, Check2 };
    ParseState m_state = ParseState::Idle;
    int m_eotRun = 0;
    bool m_escape = false;
    quint8 m_sum = 0;
    quint8 m_check1 = 0;
    SimRequest m_current;

    int m_lineBaud = -1; // the PC's rate when the last bytes were read

    bool m_jabber = false;
    int m_jabberIntervalMs = 2;
    qint64 m_nextJabberMs = 0;

    int m_frames = 0;
    int m_broadcasts = 0;
    int m_stopBursts = 0;
    int m_badFrames = 0;
    qint64 m_lineBytes = 0;
    SimLineTally m_tally;
    qint64 m_frameBytes = 0;  // taken in since the last frame ended
    quint8 m_answering = 0;   // the command of the last frame dispatched
    bool m_capture = true;
    QByteArray m_received;

    bool m_pacedOn = false;
    SimPacedLine m_pacedLine;

    // Protocol A request parser, line format and modem lines.
    enum class ParseStateA { Idle, Command, High, Low, Check1, Check2, End };
    ParseStateA m_stateA = ParseStateA::Idle;
    quint8 m_sumA = 0;
    quint8 m_checkA = 0;
    SimRequest m_currentA;
    int m_lineDataBits = -1;
    bool m_lineParity = false;
    std::optional<std::pair<int, bool>> m_hookFormat; // data bits, even parity
    QList<SimLineEvent> m_lineEvents;
    bool m_lines[3] = {false, false, false}; // DTR, RTS, break
    std::unique_ptr<SimIspController> m_isp;
    std::unique_ptr<SimUpdaterFirmware> m_firmware;
    const Node *m_firmwareNode = nullptr;
};

} // namespace vextest
