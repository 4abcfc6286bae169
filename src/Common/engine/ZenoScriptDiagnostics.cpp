// What a channel's programmer reports after a programming step: the
// diagnostics reply decoded into the channel and into a readable text, the
// A/D measurements of the target's supply, and the ProgInfo row of the
// production record that keeps it all with the programming times.
#include "Common/engine/ZenoScript.h"

#include "Common/database/DataModule.h"
#include "Common/database/ProgInfoTable.h"
#include "Common/UtilsVCL.h"
#include "platform/DelphiFormat.h"
#include "platform/Notifier.h"

#include <QDateTime>

#include <algorithm>
#include <array>

namespace {

constexpr int kReplyBufferSize = 256;
constexpr int kSignatureReplyLength = 15;
constexpr int kPageLockReplyLength = 24;
constexpr int kArmReplyLength = 43;
constexpr int kDeviceReplyLength = 51;
constexpr int kTimeElapsedLength = 14;
constexpr int kSignatureTextLength = 20;
constexpr int kReadDiagnosticsLength = 255;
constexpr quint8 kNotRead = 0xFF;
constexpr quint32 kNoJtagId = 0xFFFFFFFF;
constexpr float kCurrentFactor = 0.533f;

enum ProgrammerError : int {
    peProgrammingMode = 40,
    peSignature = 41,
    peFlashBlank = 46,
    peFlashProgram = 47,
    peEepromBlank = 48,
    peEepromProgram = 49,
    peFlashVerify = 56,
    peEepromVerify = 57,
};

quint64 bigEndian(std::span<const quint8> bytes, int at, int count)
{
    quint64 value = 0;
    for (int i = at; i < at + count; ++i)
        value = value << 8 | bytes[size_t(i)];
    return value;
}

QString hexByte(int value)
{
    return gIntToHex(QStringLiteral("0x"), 2, value);
}

QString bracketedBytes(std::span<const quint8> bytes)
{
    QString text;
    for (const quint8 b : bytes)
        text += QStringLiteral("[0x") + QString::number(b, 16).toUpper().rightJustified(2, u'0') + u']';
    return text;
}

// A page-lock group: a marker byte (0xFF: not valid) and four bytes.
QString pageLockText(std::span<const quint8> reply, int at)
{
    return reply[size_t(at)] == kNotRead ? QStringLiteral("Not Valid") : bracketedBytes(reply.subspan(size_t(at) + 1, 4));
}

// The name of the channel's second memory, as messages call it.
QString secondMemoryName(quint8 microType)
{
    if (IsASigmaDevice(microType))
        return QStringLiteral("NVR");
    if (IsAWinbondDevice(microType) || IsAMacronixOrSpansionDevice(microType) || IsAMicronDevice(microType))
        return QStringLiteral("Erase Sector");
    return QStringLiteral("Eeprom");
}

bool isFlashPageSize(int alignment)
{
    static constexpr int kPageSizes[] = {8, 16, 128, 256, 264, 512, 528, 1056};
    return std::find(std::begin(kPageSizes), std::end(kPageSizes), alignment) != std::end(kPageSizes);
}

bool isValidJtagId(quint32 id)
{
    return id != 0 && id != kNoJtagId;
}

QString armFailureLines(std::span<const quint8> reply)
{
    static const char *const kFunctions[] = {"Script Failed", "Demon Load/run failed", "Target Halt failed",
                                             "Lock/Unlock fail"};
    static const char *const kItems[] = {"Device is locked", "Password failed", "Device was unlocked/erased"};
    const int item = reply[41];
    const int function = reply[42];
    const auto line = [](const char *head, int code, const char *const *names, int count) {
        QString text = QLatin1String(head) + QString::number(code);
        if (code < count)
            text += QStringLiteral(" (") + QLatin1String(names[code]) + u')';
        return text + u'\n';
    };
    return line("Function: ", function, kFunctions, int(std::size(kFunctions)))
           + line("Item: ", item, kItems, int(std::size(kItems))) + QStringLiteral("Line: ")
           + QString::number(bigEndian(reply, 39, 2)) + u'\n';
}

// The readable lines of a failed memory operation.
struct MemoryFailure {
    bool flash;
    const char *action;
    enum { ReadOnly, WriteData, Expected } value;
};

const MemoryFailure *memoryFailureOf(int error)
{
    static const std::pair<int, MemoryFailure> kFailures[] = {
        {peFlashBlank, {true, "FLASH blank check fail", MemoryFailure::ReadOnly}},
        {peFlashProgram, {true, "FLASH Program fail", MemoryFailure::WriteData}},
        {peFlashVerify, {true, "FLASH verify error", MemoryFailure::Expected}},
        {peEepromBlank, {false, " blank check fail", MemoryFailure::ReadOnly}},
        {peEepromProgram, {false, " program fail", MemoryFailure::WriteData}},
        {peEepromVerify, {false, " verify error", MemoryFailure::Expected}},
    };
    for (const auto &[code, failure] : kFailures) {
        if (code == error)
            return &failure;
    }
    return nullptr;
}

QString memoryFailureLines(const MemoryFailure &failure, int error, const QString &memoryName, int flashAlign,
                           int eepromAlign, std::span<const quint8> reply)
{
    const int pageWord = int(bigEndian(reply, 0, 2));
    const int byteWord = int(bigEndian(reply, 2, 2));
    const int offset = int(bigEndian(reply, 4, 2));
    const QString head = (failure.flash ? QString() : memoryName) + QLatin1String(failure.action)
                         + QStringLiteral(" (Error %1) at ").arg(error);
    // A flash blank check reports its byte or word in the page word.
    const int single = error == peFlashBlank ? pageWord : byteWord;
    QString where;
    int address = -1;
    if (failure.flash && flashAlign == 1) {
        where = QStringLiteral("byte %1").arg(single);
        address = single;
    } else if (failure.flash && flashAlign == 2) {
        where = QStringLiteral("Word %1").arg(single);
        address = 2 * single;
    } else if ((failure.flash && isFlashPageSize(flashAlign)) || (!failure.flash && eepromAlign > 1)) {
        where = QStringLiteral("Page %1, byte %2").arg(pageWord).arg(offset);
        address = pageWord * (failure.flash ? flashAlign : eepromAlign) + offset;
    } else if (!failure.flash) {
        where = QStringLiteral("byte %1").arg(byteWord);
        address = byteWord;
    }
    QString lines;
    if (address >= 0)
        lines = head + where + QStringLiteral(" (") + gIntToHex(QStringLiteral("0x"), 4, address) + QStringLiteral(").\n");
    lines += QStringLiteral("Target Value read was ") + hexByte(reply[6]);
    if (failure.value == MemoryFailure::WriteData)
        lines += QStringLiteral(", Project write data was ") + hexByte(reply[7]);
    else if (failure.value == MemoryFailure::Expected)
        lines += QStringLiteral(", Expected ") + hexByte(reply[7]);
    return lines + u'.';
}

// Without diagnostics to fill them, the placeholders go, so that none
// reaches the user.
void dropPlaceholders(TKelvo &kelvo)
{
    QString message = kelvo.GetCurrentErrorMessage();
    message.remove(QLatin1String(", %SIG_READ%")).remove(QLatin1String("%SIG_READ%")).remove(QLatin1String("%DIAGNOSTICS%"));
    kelvo.SetCurrentErrorMessage(message);
}

float scaledVoltage(quint64 raw, int model)
{
    return float(raw) * 0.001f * (IsZeno3Family(model) ? 9.766f : 10.0f);
}

} // namespace

bool TZenoScript::FinishFailureMessage(int channel)
{
    TKelvo &kelvo = panel(channel);
    if (kelvo.GetSystemErrorStatus() > 0 && GetDiagnosticsInfo(channel))
        return true;
    dropPlaceholders(kelvo);
    return false;
}

QString TZenoScript::LinkFailureCause(int channel) const
{
    const quint8 error = quint8(panel(channel).GetCommsErrorStatus());
    const QString request = TZenoComs::GetCommandName(FComs->LastCommand());
    if (error == TZenoComs::ceTimeout)
        return QStringLiteral("No reply from the programmer to %1 within %2 ms").arg(request).arg(FComs->LastTimeout());
    return QStringLiteral("The programmer's reply to %1 was not understood: %2").arg(request, FComs->GetCommsError(error));
}

void TZenoScript::TakeAddressUnits(TKelvo &kelvo, std::span<const quint8> reply, int length)
{
    if (length < kDeviceReplyLength || reply.size() < size_t(kDeviceReplyLength))
        return;
    if (reply[47] != 0)
        kelvo.MicroType = reply[47];
    kelvo.DeviceEepromAlign = CheckEeepromAlign(kelvo.MicroType, reply[48]);
    kelvo.EepromAlignKnown = true;
    const int flashAlign = 2 * int(bigEndian(reply, 49, 2));
    if (flashAlign > 0) {
        kelvo.DeviceFlashAlign = flashAlign;
        kelvo.FlashAlignKnown = true;
    }
}

void TZenoScript::LearnAddressUnits(int channel)
{
    TKelvo &kelvo = panel(channel);
    std::array<quint8, kReplyBufferSize> reply{};
    if (!sendForData(channel, READ_DIAGNOSTICS, {}, reply, -1))
        return;
    const int length = std::min(FComs->BytesReturned(), kReplyBufferSize);
    TakeAddressUnits(kelvo, reply, length);
    // A reply without the unit bytes comes from a programmer that has none to
    // give: the channel's units stand, and it is not asked again this cycle.
    if (length < kDeviceReplyLength)
        kelvo.FlashAlignKnown = kelvo.EepromAlignKnown = true;
}

bool TZenoScript::GetDiagnosticsInfo(int channel)
{
    TKelvo *kelvo = ChannelPanels(channel);
    if (!kelvo)
        return false;
    kelvo->DiagnosticBytes.clear();
    kelvo->PageLockBytesPreErase.clear();
    kelvo->PageLockBytesPostErase.clear();
    kelvo->PageLockBytesPostLock.clear();
    kelvo->Sam7DebugBytes.clear();
    kelvo->TargetVoltage = -1.0f;
    kelvo->TargetCurrent = -1.0f;
    kelvo->TargetClockBytes = 0;
    const qint64 previousSignature = kelvo->Signature;
    const int error = kelvo->GetSystemErrorStatus();
    const QString errorMessage = kelvo->GetCurrentErrorMessage();
    const bool signatureFailed =
        errorMessage.contains(QLatin1String("Error 3039 ")) || errorMessage.contains(QLatin1String("Error 3044 "));

    std::array<quint8, kReplyBufferSize> reply{};
    const bool answered = sendForData(channel, READ_DIAGNOSTICS, {}, reply, -1);
    const int length = std::min(FComs->BytesReturned(), kReplyBufferSize);
    if (!answered || length <= 1) {
        dropPlaceholders(*kelvo);
        return false;
    }
    std::copy(reply.begin(), reply.end(), ChannelReadBuffer(channel).begin());

    TakeAddressUnits(*kelvo, reply, length);
    const int flashAlign = kelvo->DeviceFlashAlign;
    const int eepromAlign = kelvo->DeviceEepromAlign;
    kelvo->DiagnosticBytes = QString::number(length) + QStringLiteral(" diagnostic bytes returned\n")
                             + bracketedBytes(std::span<const quint8>(reply).first(size_t(length)));

    const quint8 microType = kelvo->MicroType;
    const quint8 subSet = quint8(kelvo->SubSetAlgorithm);
    double rawVoltage = -1.0;
    double rawCurrent = -1.0;
    qint64 signature = 0;
    quint32 jtagId = 0;
    QString text;
    if (length >= kSignatureReplyLength) {
        rawCurrent = double(bigEndian(reply, 11, 2));
        rawVoltage = double(bigEndian(reply, 13, 2));
        if (!IsAJTAGDevice(microType)) {
            signature = qint64(bigEndian(reply, 16, 7));
        } else if (kelvo->SubSetAlgorithm > 0 && (error == peProgrammingMode || signatureFailed)) {
            const int count = std::min<int>(reply[15], kReplyBufferSize - 16);
            QStringList debugBytes;
            for (int i = 0; i < count; ++i)
                debugBytes << hexByte(reply[size_t(16 + i)]);
            kelvo->Sam7DebugBytes = QStringLiteral("Debug Bytes=") + debugBytes.join(QStringLiteral(", "));
        } else {
            const bool wideSignature = IsASTM32Device(microType, subSet) || IsAnEnergyMicroDevice(microType, subSet);
            if (kelvo->ReadSignature)
                signature = qint64(bigEndian(reply, 15, wideSignature ? 4 : 3));
            if (kelvo->ReadJTAGID)
                jtagId = quint32(bigEndian(reply, wideSignature ? 19 : 18, 4));
        }
    }
    if (length >= kPageLockReplyLength) {
        kelvo->PageLockBytesPreErase = pageLockText(reply, 24);
        kelvo->PageLockBytesPostErase = pageLockText(reply, 29);
        kelvo->PageLockBytesPostLock = pageLockText(reply, 34);
    }
    if (length >= kArmReplyLength) {
        if (LoadExtraConfig(microType, subSet) && IsACorvaneDevice(microType, subSet)) {
            if (reply[41] != kNotRead && reply[42] != kNotRead)
                text += armFailureLines(reply);
        } else {
            kelvo->TargetClockBytes = quint32(bigEndian(reply, 39, 4));
        }
    }

    const QString jtagText =
        isValidJtagId(jtagId) ? QStringLiteral(", JTAG ID ") + gIntToHex(QStringLiteral("0x"), 8, jtagId) : QString();
    QString signatureRead;
    if (error == peSignature) {
        const qint64 read = length >= kSignatureReplyLength ? signature : qint64(bigEndian(reply, 2, 6));
        kelvo->Signature = read;
        signatureRead = FormatSignature(read) + jtagText;
        text += QStringLiteral("Invalid Signature Read ") + signatureRead;
    } else if (error == peProgrammingMode) {
        text = QStringLiteral("Failed to enter programming mode.");
        signatureRead = previousSignature > 0 ? FormatSignature(previousSignature) : QStringLiteral("nothing");
    } else if (const MemoryFailure *failure = memoryFailureOf(error)) {
        text += memoryFailureLines(*failure, error, secondMemoryName(microType), flashAlign, eepromAlign, reply);
    } else {
        text.clear();
    }

    QString message = kelvo->GetCurrentErrorMessage();
    if (error == peSignature || error == peProgrammingMode)
        message.replace(QLatin1String("%SIG_READ%"), QStringLiteral("read ") + signatureRead);
    message.replace(QLatin1String("%DIAGNOSTICS%"), u'\n' + text);
    kelvo->SetCurrentErrorMessage(message);

    kelvo->DiagnosticInfo = text;
    kelvo->ProgRetry = reply[10];
    kelvo->FlashRetry = reply[8];
    kelvo->EepromRetry = reply[9];
    if (CanUseAutoInit(channel)) {
        if (signature != 0)
            kelvo->Signature = signature;
        if (isValidJtagId(jtagId))
            kelvo->JTAGReadID = jtagId;
        if (rawVoltage != -1.0)
            kelvo->TargetVoltage = scaledVoltage(quint64(rawVoltage), kelvo->ProgrammerType);
        if (rawCurrent != -1.0)
            kelvo->TargetCurrent = float(rawCurrent) * kCurrentFactor;
    }
    return true;
}

// ---------------------------------------------------------------------------
// A/D measurements

double TZenoScript::MeasureVoltage(int channel, TProgTypes model, quint8 code, bool showError)
{
    if (!ChannelPanels(channel) || !TestComPort())
        return -1.0;
    WriteLine(QStringLiteral("READ_A2D_VALUE"), channel, true, true);
    std::array<quint8, 2> reply{};
    const char request = char(code);
    if (!sendForData(channel, READ_A2D_VALUE, QByteArrayView(&request, 1), reply, int(reply.size()))) {
        if (showError)
            platform::currentNotifier().showMessage(QStringLiteral("Failed to read A/D value for target power supply"),
                                                    mtError, {mbOK});
        return -1.0;
    }
    double volts = double(bigEndian(reply, 0, 2)) * 0.001 * (IsZeno3Family(model) ? 9.766 : 10.0);
    if ((code == 3 || code == 4) && IsTindleFamily(model))
        volts *= 3;
    return volts;
}

double TZenoScript::MeasureCurrent(int channel, bool showError)
{
    if (!ChannelPanels(channel) || !TestComPort())
        return -1.0;
    WriteLine(QStringLiteral("READ_A2D_VALUE"), channel, true, true);
    std::array<quint8, 2> reply{};
    const char request = 0;
    if (!sendForData(channel, READ_A2D_VALUE, QByteArrayView(&request, 1), reply, int(reply.size()))) {
        if (showError)
            platform::currentNotifier().showMessage(
                QStringLiteral("Failed to read A/D value for target supply current."), mtError, {mbOK});
        return -1.0;
    }
    return double(bigEndian(reply, 0, 2)) * 0.533;
}

bool TZenoScript::CanReadCurrent(TProgTypes model)
{
    return model == ptZeno3MK2 || model == ptZeno4MK1 || model == ptTindle || model == ptTindle3
           || model == ptTindleMUX;
}

void TZenoScript::DiagnosticsBytesToBuffer(const QString &text, std::span<quint8> buffer)
{
    QString bytes = text;
    const qsizetype lineBreak = bytes.indexOf(u'\n');
    if (lineBreak >= 0)
        bytes = bytes.mid(lineBreak + 1).trimmed();
    // "[0xAB]": six characters a byte, its digits at the fourth and fifth.
    for (qsizetype i = 0; i < bytes.size() / 6 && i < qsizetype(buffer.size()); ++i) {
        bool isHex = false;
        const uint value = bytes.mid(6 * i + 3, 2).toUInt(&isHex, 16);
        buffer[size_t(i)] = isHex ? quint8(value) : 0;
    }
}

// ---------------------------------------------------------------------------
// The ProgInfo row

bool TZenoScript::LogDiagnosticInfo(int channel, QString &message)
{
    if (!GetDiagnosticsInfo(channel)) {
        message = QStringLiteral("READ_DIAGNOSTICS command failed.");
        return false;
    }
    const TKelvo &kelvo = panel(channel);
    if (kelvo.ID() < 0 || !IsDatabaseOK())
        return true;

    using Need = TProgInfoValue::Need;
    platform::FormatSettings numberFormat = platform::defaultFormatSettings();
    numberFormat.decimalSeparator = GetDecimalSeparator();
    const auto number = [&](float value) { return platform::Format(QStringLiteral("%8.2f"), {double(value)}, numberFormat); };

    try {
        TProgInfoTable table(m_dm->ado);
        QList<TProgInfoValue> values{{QStringLiteral("Firmware"), kelvo.GetVersionNumber()}};
        if (kelvo.StartTime.isValid()) {
            // The elapsed time as a time of day: 1 h 2 min 3 s is 01:02:03.
            const qint64 elapsedSecs = std::max<qint64>(0, kelvo.StartTime.secsTo(QDateTime::currentDateTime()));
            values.append({QStringLiteral("Script_Time"),
                           QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(elapsedSecs), Need::Optional});
        }
        values.append({QStringLiteral("Serial"), kelvo.SerialNo, Need::Optional});
        values.append({QStringLiteral("Update_date"), QDateTime::currentDateTime()});
        if (!kelvo.DiagnosticInfo.isEmpty())
            values.append({QStringLiteral("Diagnostic_info"), kelvo.DiagnosticInfo});
        values.append({QStringLiteral("Error_Prog_retry"), kelvo.ProgRetry});
        values.append({QStringLiteral("Error_Flash_retry"), kelvo.FlashRetry});
        values.append({QStringLiteral("Error_Eeprom_retry"), kelvo.EepromRetry});
        values.append({QStringLiteral("V_Target_Sense_On"), number(kelvo.TargetSenseOn), Need::Optional});
        if (kelvo.TargetVoltage > 0)
            values.append({QStringLiteral("Target_Voltage"), number(kelvo.TargetVoltage), Need::Optional});
        if (kelvo.TargetCurrent > 0)
            values.append({QStringLiteral("Target_Current"), number(kelvo.TargetCurrent), Need::Optional});
        if (table.HasColumn(QStringLiteral("PageLockBytes_PreErase"))) {
            values.append({QStringLiteral("PageLockBytes_PreErase"), kelvo.PageLockBytesPreErase});
            values.append({QStringLiteral("PageLockBytes_PostErase"), kelvo.PageLockBytesPostErase});
            values.append({QStringLiteral("PageLockBytes_PostLock"), kelvo.PageLockBytesPostLock});
        }
        values.append({QStringLiteral("V_Target_Sense_Off"), number(kelvo.TargetSenseOff), Need::Optional});
        QString signature = kelvo.Sam7DebugBytes.isEmpty()
                                ? FormatSignature(kelvo.Signature)
                                      + (kelvo.JTAGReadID != 0 ? u',' + gIntToHex(QString(), 8, kelvo.JTAGReadID) : QString())
                                : gGetWord(kelvo.Sam7DebugBytes, 2, QStringLiteral("=")).trimmed();
        values.append({QStringLiteral("Signature"), signature.left(kSignatureTextLength), Need::Optional});
        if (!kelvo.DiagnosticBytes.isEmpty()) {
            const QString dump = gGetWord(kelvo.DiagnosticBytes, 2, QStringLiteral("\n")).trimmed();
            if (table.HasColumn(QStringLiteral("Read_Diagnostics")))
                values.append({QStringLiteral("Read_Diagnostics"), dump.left(kReadDiagnosticsLength)});
            else
                values.append({QStringLiteral("Read_Diagnostics_Memo"), dump, Need::Optional});
        }
        const QString set = table.FirstSetTaken(kelvo.ID()) ? QStringLiteral("_2") : QStringLiteral("_1");

        std::array<quint8, kTimeElapsedLength> times{};
        if (!sendForData(channel, TIME_ELAPSED, {}, times, kTimeElapsedLength)) {
            table.Write(kelvo.ID(), values);
            message = QStringLiteral("TIME_ELAPSED command failed");
            return false;
        }
        values.append({QStringLiteral("Auto_Prog_Retry") + set, kelvo.ProgRetry});
        values.append({QStringLiteral("Auto_Flash_Retry") + set, kelvo.FlashRetry});
        values.append({QStringLiteral("Auto_Eeprom_Retry") + set, kelvo.EepromRetry});
        if (kelvo.TargetCurrent > -1.0f)
            values.append({QStringLiteral("Supply_Current") + set, int(kelvo.TargetCurrent)});
        values.append({QStringLiteral("Total_Time") + set, qint64(bigEndian(times, 0, 4))});
        values.append({QStringLiteral("Flash_Time") + set, qint64(bigEndian(times, 4, 4))});
        values.append({QStringLiteral("W_Flash_Time") + set, int(times[8])});
        values.append({QStringLiteral("Eeprom_Time") + set, qint64(bigEndian(times, 9, 4))});
        values.append({QStringLiteral("W_Eeprom_Time") + set, int(times[13])});
        values.append({QStringLiteral("NIMB_Flash_Retry"), kelvo.FlashRetry});
        values.append({QStringLiteral("NIMB_Eeprom_Retry"), kelvo.EepromRetry});
        table.Write(kelvo.ID(), values);
        return true;
    } catch (const TDatabaseError &error) {
        message = QStringLiteral("Database error - ") + error.message() + m_dm->GetDatabaseVersonString();
        return false;
    }
}
