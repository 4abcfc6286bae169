/*
 * Turns the numeric codes of a programmer poll into operator texts. State captions come from an
 * array indexed by the code, while programmer and link errors come from hash tables keyed by the
 * code. The link time-out and the COM-port errors are put together from numbers on each call. A
 * code that no table knows ends in a fallback text. Error code 0 gives an empty string, but state
 * code 0 is an ordinary state with its own caption. Nothing is kept between calls except the
 * constant tables, so the functions can be called in any order.
 */
#include "components/channel/KelvoTexts.h"

#include <QHash>

#include <iterator>

namespace {

// Both pointers refer to string literals, so nothing here has to be freed. The texts are converted
// with fromLatin1, so a character beyond Latin-1 in a literal would come out garbled.
struct StateText {
    const char *caption;
    const char *hint; // nullptr: the caption
};

// Indexed by state code; code 44 has no text.
const StateText kStateTexts[] = {
    {"Programmer is Dormant", "O/P voltage and SPI I/O are off"},
    {"Programmer is Waiting", "Waiting for a command from the PC"},
    {"Target Sense Phase 1 power up", nullptr},
    {"Preparing to power up Line Drivers / Target System", nullptr},
    {"Sensing presence of target", nullptr},
    {"Applying power to Line Drivers / Target System", "Powering Up and Waiting"},
    {"Executing Pre-programming state machine sequence", nullptr},
    {"Initialising Pre-programming state machine sequence", "Gets the device into programming mode"},
    {"Pre Erase Fuse Write 1", "Writing Pre-Erase Fuses 1"},
    {"Pre Erase Fuse Write 2", "Writing Pre-Erase Fuses 2"},
    {"Pre Erase Fuse Write 3", "Writing Pre-Erase Fuses 3"},
    {"Save EEPROM", nullptr},
    {"Save FLASH", nullptr},
    {"Erasing Target Flash Memory", "Erases the flash memory via SPI command"},
    {"Waiting for internal erase", "Waits for internal erase delay"},
    {"Checking if unlocked", "Lock bits test after chip erase"},
    {"Restore EEPROM", nullptr},
    {"Restore FLASH", nullptr},
    {"Post Erase Fuse Write 1", nullptr},
    {"Post Erase Fuse Write 2", nullptr},
    {"Post Erase Fuse Write 3", nullptr},
    {"Flash Memory blank check", nullptr},
    {"EEPROM data memory blank check", nullptr},
    {"Programming flash memory", nullptr},
    {"Programming EEPROM data", nullptr},
    {"Oscillator Calibration Write", nullptr},
    {"Writing fuse 1", nullptr},
    {"Writing fuse 2", nullptr},
    {"Writing fuse 3", nullptr},
    {"Writing locks 1", nullptr},
    {"Writing locks 2", nullptr},
    {"Enabling autoprogramming mode", "Does a full erase, blank check, program, verify, fuses and lock bits"},
    {"Comms to target", nullptr},
    {"Nimbo mode", "Now in Nimbo mode"},
    {"Computing Flash Checksum", nullptr},
    {"Computing EEPROM Checksum", nullptr},
    {"Configuring programmer for automatic Pre-programming state machine", nullptr},
    {"Waiting to Disconnect", "Waiting for Target to Disconnect"},
    {"Waiting for target to run", "Waiting for Target to run"},
    {"Waiting for target to Disconnect", "Waiting for Target to Disconnect"},
    {"Flood filling external HH1 Flash", nullptr},
    {"Verifying external FLASH", nullptr},
    {"Programming Internal EEPROM Memory", nullptr},
    {"Programming Internal Flash Memory", nullptr},
    {nullptr, nullptr},
    {"Quick Entry Auto Program\"", nullptr},
    {"PSU Calibration", nullptr},
    {"Auto PSU Calibration", nullptr},
    {"Vpp Calibration", nullptr},
};
// Derived from the array, so a state added at the end is in range at once. An entry inserted in
// the middle would shift the text of each later code; a code without a text needs a null row, as
// 44 has. The last index is now 48.
constexpr int kStateCount = int(std::size(kStateTexts));

const QHash<int, QString> &systemErrorTexts()
{
    // Built on the first call and kept until the program ends, which is why a reference to it can
    // be returned.
    static const QHash<int, QString> texts = {
        {10, "The attached programmer has rebooted and is ready for operation again"},
        {11, "Programmer Controlled Target Power Supply - D/A voltage setup failed"},
        {12, "Controlled Target Power Supply - Output FET switch cannot be turned on!"},
        {13, "External Flash CRC failed!"},
        {14, "Invalid or corrupt Project Configuration\r\n"
             "The attached programmer FLASH Memory Store does not contain any Programming "
             "Projects or the contents are corrupt. Please try uploading a valid Project "
             "Collection to the programmer"},
        {15, "Operation aborted"},
        {16, "Program Count has been exceeded"},
        {17, "Device Erase Timeout"},
        {18, "Bad runtime value of system state machine"},
        {30, "EEPROM I/O physical timeout!"},
        {31, "EEPROM SDA line is locked low!"},
        {32, "EEPROM I/O retries exceeded!"},
        {33, "EEPROM internal write still active!"},
        {34, "EEPROM Fn() Read address invalid!"},
        {35, "EEPROM Fn() Write address invalid!"},
        {36, "Internal FLASH Program failed!"},
        {37, "Internal FLASH Verify failed!"},
        {38, "Internal FLASH Timeout!"},
        {40, "Entering programming mode - FAIL"},
        {41, "Incorrect target signature"},
        {42, "Invalid micro-type specified in project"},
        {43, "Target device is locked"},
        {44, "Pre Fuse write failed"},
        {45, "Post Fuse bit programming verify failure"},
        {46, "Flash memory is not blank"},
        {47, "Flash memory program failure"},
        {48, "EEPROM memory is not blank"},
        {49, "EEPROM memory program failure"},
        {51, "Lock bit programming verify failure"},
        {54, "Programmer Controlled Target Power Supply - Output current too high"},
        {55, "Programmer Controlled Target Power Supply - Voltage outside specified limits"},
        {56, "Flash Verify Failure"},
        {57, "EEPROM Verify Failure"},
        {58, "Target Run Timeout"},
        {59, "Target Flash CRC Failure"},
        {60, "Insufficent Data"},
        {61, "Incorrect Data"},
        {62, "NIMB Fuse Program Failure"},
        {63, "PSU Discharge Time Exceeded"},
        {64, "Target Voltage measured is outside of the range specified in the project"},
    };
    return texts;
}

// One entry serves both link texts: CommsErrorMessage takes the long message, GetCommsErrorMessage
// the short name. A code added to the table is therefore known to both.
struct LinkErrorText {
    const char *message;
    const char *shortName;
};

// The time-out (25) and the COM-port errors (99 to 199) are built from their parts.
const QHash<int, LinkErrorText> &linkErrorTexts()
{
    static const QHash<int, LinkErrorText> texts = {
        {10, {"Bad returned Programmer Node Address", "STATE_BAD_ADDRESS"}},
        {12, {"Bad data message framing", "STATE_BAD_FRAME"}},
        {13, {"Corrupted Data", "STATE_CORRUPT_DATA"}},
        {14, {"Bad Check Sum", "STATE_BAD_CRC"}},
        {15, {"Bad data message length", "STATE_INVALID_DATA"}},
        {16, {"Remote operaton failed", "STATE_OPERATION_FAIL"}},
    };
    return texts;
}

constexpr int kLinkTimeout = 25;
// Codes in this range carry the port number as their distance from the first one: 99 is COM0, 102
// is COM3 and 199 is COM100.
constexpr int kInvalidPortFirst = 99;
constexpr int kInvalidPortLast = 199;
const char *const kNotKnown = "Not known";

bool isInvalidPort(int error)
{
    return error >= kInvalidPortFirst && error <= kInvalidPortLast;
}

QString invalidPortText(int error)
{
    // The port comes from the code itself, not from the comNumber that CommsErrorMessage is given.
    return QStringLiteral("ERROR - Invalid COM port, COM") + QString::number(error - kInvalidPortFirst);
}

} // namespace

void GetSystemMessage(int systemStatus, QString &caption, QString &hint)
{
    // The range tests must come before the array access. Code 44 is in range but has a null
    // caption, so it goes on to the fallback like -1 or 49.
    if (systemStatus >= 0 && systemStatus < kStateCount && kStateTexts[systemStatus].caption) {
        const StateText &text = kStateTexts[systemStatus];
        caption = QString::fromLatin1(text.caption);
        hint = text.hint ? QString::fromLatin1(text.hint) : caption;
        return;
    }
    // For example, code 60 gives "System Status code - 60".
    caption = QStringLiteral("System Status code - ") + QString::number(systemStatus);
    // Cleared so that the caller's string does not keep the hint of an earlier state.
    hint.clear();
}

QString SystemErrorMessage(int error)
{
    // 0 is not in the table; without this test it would be shown as "Error code 0".
    if (error == 0)
        return {};
    // Gaps in the table use the default, so 50 gives "Error code 50".
    return systemErrorTexts().value(error, QStringLiteral("Error code ") + QString::number(error));
}

// Only the time-out text uses comNumber and addressNode; for other codes their values do not
// matter.
QString CommsErrorMessage(int error, int comNumber, int addressNode)
{
    if (error == 0)
        return {};
    // The time-out and the port range are tested before the table, which has no entries for them;
    // otherwise they would end as "Not known".
    if (error == kLinkTimeout)
        return QStringLiteral("Communication Timeout with programmer connected to PC on port COM")
               + QString::number(comNumber) + QStringLiteral(" and addresss '")
               + QString::number(addressNode)
               + QStringLiteral("'.\r\nCheck cables, power supply and communications node address");
    if (isInvalidPort(error))
        return invalidPortText(error);
    // Comparing with cend() is valid because both calls return the same hash, which is not changed
    // after it is built. Code 11 is missing there and gives "Not known".
    const auto found = linkErrorTexts().constFind(error);
    return QString::fromLatin1(found != linkErrorTexts().cend() ? found->message : kNotKnown);
}

// Tests the codes in the same order as CommsErrorMessage. Code 14 gives "STATE_BAD_CRC" here and
// "Bad Check Sum" there, while a port error reads the same in both.
QString GetCommsErrorMessage(int error)
{
    if (error == 0)
        return {};
    if (error == kLinkTimeout)
        return QStringLiteral("TIMEOUT");
    if (isInvalidPort(error))
        return invalidPortText(error);
    const auto found = linkErrorTexts().constFind(error);
    return QString::fromLatin1(found != linkErrorTexts().cend() ? found->shortName : kNotKnown);
}
