// The programmer's own target operations with the configuration it holds:
// erase, blank check, program, fuse, lock, the test of a stored project and
// a test write of its external flash. The programmer acknowledges the start;
// a WAIT line reads the outcome from its status.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"

#include <algorithm>

namespace {

constexpr int kPreviewTries = 3;
constexpr int kFlashTestTimeoutMs = 1000;
constexpr int kMaxProject = 0xFFFF;
constexpr int kExtFlashBytes = 256;

// Serial EEPROMs and DataFlash erase while they blank-check.
bool erasesInBlankCheck(int microType)
{
    return microType >= 10 && microType <= 12;
}

struct SimpleOperation {
    quint8 command;
    const char *echo;
    const char *passText;
    const char *failText;
};

constexpr SimpleOperation kSimpleOperations[] = {
    {PRE_TARGET_ERASE, "PRE_TARGET_ERASE", "Erased Pre Target OK.", "Failed to Pre Target Erase!"},
    {TARGET_PROG, "TARGET_PROG", "Programming Target.", "Failed to program target!"},
    {TARGET_FUSE, "TARGET_FUSE", "Fusing Target.", "Failed to fuse target!"},
    {TARGET_LOCK, "TARGET_LOCK", "Writing Target Locks.", "Failed to lock target!"},
    {TARGET_ERASE, "TARGET_ERASE", "Initialised Target Erase OK.", "Failed to start Target Erasing!"},
    {TARGET_BLANKCHK, "TARGET_BLANKCHK", "Blank Checked Target OK.", "Failed to target blank check!"},
};

} // namespace

bool TZenoScript::targetOperationCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                                         QString &message)
{
    TKelvo &kelvo = panel(channel);
    if (code == FLASH_TEST)
        return flashTestCommand(channel, address, line, message);
    if (code == TEST_EXT_FLASH) {
        EchoCommand(channel, QStringLiteral("TEST_EXT_FLASH"));
        const QString word = line.word(2);
        if (word.isEmpty()) {
            message = QStringLiteral("No Data has been passed.");
            return false;
        }
        bool isNumber = false;
        const int value = word.toInt(&isNumber);
        if (!isNumber) {
            message = QStringLiteral("Invalid Data  has been passed.");
            return false;
        }
        return IssueAck(address, TEST_EXT_FLASH, QByteArray(kExtFlashBytes, char(value & 0xFF)),
                        QStringLiteral("Written Test External Flash Data OK"),
                        QStringLiteral("Failed to Test Ext Flash!"), message);
    }
    if (code == TARGET_ERASE && erasesInBlankCheck(kelvo.MicroType)) {
        if (ConsoleRun) {
            WriteLine(QStringLiteral("Error - Invalid command."), channel, true, false);
            WriteLine(QStringLiteral("This Device Type does not support the /ERASE command."), channel, true, false);
            WriteLine(QStringLiteral("Use the /BLANKCHECKEEPROM to Erase and Blank Check."), channel, true, false);
        }
        message = QStringLiteral("This Device Type does not support the TARGET_ERASE command.");
        return false;
    }
    const SimpleOperation &operation = *std::find_if(std::begin(kSimpleOperations), std::end(kSimpleOperations),
                                                     [&](const SimpleOperation &o) { return o.command == code; });
    EchoCommand(channel, QString::fromLatin1(operation.echo));
    if (code == TARGET_BLANKCHK && ConsoleRun)
        WriteLine(blankCheckLine(kelvo), channel, true, false);
    return IssueAck(address, operation.command, {}, QString::fromLatin1(operation.passText),
                    QString::fromLatin1(operation.failText), message);
}

QString TZenoScript::blankCheckLine(const TKelvo &kelvo)
{
    const bool erases = erasesInBlankCheck(kelvo.MicroType);
    auto range = [&](const char *memory, int start, int end) {
        return QStringLiteral("Vexconsole - ") + (erases ? QStringLiteral("Erase/Blank Checking ")
                                                         : QStringLiteral("Blank Checking "))
               + QString::fromLatin1(memory) + QStringLiteral(" from ") + gIntToHex(QStringLiteral("0x"), 4, start)
               + QStringLiteral(" to ") + gIntToHex(QStringLiteral("0x"), 4, end);
    };
    QString text;
    if (kelvo.FlashBlankEnd >= 1)
        text = range("Flash", kelvo.FlashBlankStart, kelvo.FlashBlankEnd);
    else if (kelvo.EepromBlankEnd >= 1)
        text = range("Eeprom", kelvo.EepromBlankStart, kelvo.EepromBlankEnd);
    if (erases)
        text += kelvo.EraseWith00 ? QStringLiteral(", Erase value: 0x00") : QStringLiteral(", Erase value: 0xFF");
    return text;
}

bool TZenoScript::flashTestCommand(int channel, char address, const TScriptLine &line, QString &message)
{
    TKelvo &kelvo = panel(channel);
    EchoCommand(channel, QStringLiteral("FLASH_TEST"));
    const QString word = line.word(2);
    bool isNumber = false;
    int project = word.contains(u'$') ? 0 : word.toInt(&isNumber);
    QString name = word;
    if (project == 0) {
        name = line.field(2, u'$').trimmed();
        if (kelvo.ProjectListText().isEmpty() && !GetPreviewRetry(channel, kPreviewTries)) {
            message = QStringLiteral("Failed to get Flash Project Preview from programmer");
            return false;
        }
        project = storedProjectPage(channel, name);
    }
    // Two data bytes carry the number: a larger one would test another project.
    if (project < 1 || project > kMaxProject) {
        WriteLine(QStringLiteral("Error,  Project ") + name + QStringLiteral("  not found in programmer"), channel,
                  true, false);
        message = QStringLiteral("Failed to find Project '") + name
                  + QStringLiteral("' in Programmer FLASH Memory.\nThis Programming Project cannot be found in the "
                                   "Programmer FLASH Memory Store.\nPlease upload the project called '")
                  + name + QStringLiteral("' to the programmer and then try running the script again.");
        kelvo.OnErrorNote = QStringLiteral("Project ") + name + QStringLiteral(" not found in Programmer");
        return false;
    }
    const char data[] = {char(project >> 8), char(project & 0xFF)};
    LinkSettingsGuard restore(*FComs);
    FComs->SetTimeout(std::max(FComs->Timeout(), kFlashTestTimeoutMs));
    return IssueAck(address, FLASH_TEST, QByteArrayView(data, 2),
                    QStringLiteral("Sent Flash test command Successfully.  GetSystemStatus to determine it's success."),
                    QStringLiteral("Failed to send Flash test command!\nThere was an error trying to test programmer "
                                   "Flash project '")
                        + name + u'\'',
                    message);
}
