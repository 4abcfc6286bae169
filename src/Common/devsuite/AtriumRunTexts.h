#pragma once
// What one run of a suite operation leaves for its result: the range text,
// the block-size note, whether the target's signature matched, the failure
// details with their advice, and the lines of the "Target Details" and
// "Diagnostic Information" pages. Built from plain values, so the run can be
// reported without a window.

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

// The result box: its text, shown as information or as an error.
struct TAtriumResultBox {
    QString Text;
    bool Error = false;
    bool operator==(const TAtriumResultBox &) const = default;
};

// One line of a rich-text page; headings are bold.
struct TAtriumRichLine {
    QString Text;
    bool Bold = false;
    bool operator==(const TAtriumRichLine &) const = default;
};
using TAtriumRichText = QList<TAtriumRichLine>;

// "Range:  From 0x1000 to 0x10FF".
QString AtriumRangeText(qint64 start, qint64 length);
// The note on a reduced transfer block size; empty when it was not reduced (-1).
QString AtriumBlockSizeNote(int reducedBlockSize);
// The status-bar panel of the signature read.
QString AtriumSignaturePanel(qint64 signature);
// A read signature matches a non-zero expected one with the mask's bits
// ignored on both sides; with none expected, any non-zero signature does.
bool AtriumSignatureMatches(qint64 signature, qint32 mask, const std::array<qint64, 3> &expected);

// The operations whose details carry notes of their own.
enum class TAtriumRunKind { Other, FlashWrite, UserSigWrite, EepromWrite, CheckId };

struct TAtriumRunFacts {
    TAtriumRunKind Kind = TAtriumRunKind::Other;
    bool Passed = false;
    bool SignatureMatch = false;
    bool CheckIdEnabled = false;  // btnFlashCheckSig
    qint64 Signature = 0;
    QString ErrorMessage;         // the channel's CurrentErrorMessage
    QString DiagnosticInfo;
    bool UartIsp = false;         // MicroType 7 or 8
    int FlashRetry = -1;
    int EepromRetry = -1;
    QString EepromAreaName = QStringLiteral("EEPROM");
    bool Sigma = false;
    // The SPI page of the project frame and its settings, for the advice.
    bool SpiSettings = false;
    bool HardwareSpi = false;
    QString TargetMaxSpi;
};

struct TAtriumRunDetails {
    QString Details;
    bool Advice = false;
};

// The failure details and whether they carry advice worth showing.
TAtriumRunDetails AtriumFailureDetails(const TAtriumRunFacts &facts);

// What the "Diagnostic Information" page shows of the channel after a run.
struct TAtriumDiagnosticFacts {
    QString DiagnosticBytes;      // the channel's text
    QByteArray Record;            // that text decoded, byte 0 first
    int FlashRetry = -1;
    int EepromRetry = -1;
    int ProgRetry = -1;
    QString EepromAreaName = QStringLiteral("EEPROM");
    float TargetVoltage = -1;
    float TargetCurrent = -1;
    bool ReadSignature = false;
    qint64 Signature = 0;
    bool ReadJTAGID = false;
    quint32 JTAGReadID = 0;
    QString Sam7DebugBytes;
    bool Sam7 = false;            // the window's AT91SAM7 page is shown
    QString PageLockPreErase;
    QString PageLockPostErase;
    QString PageLockPostLock;
    quint32 TargetClockBytes = 0;
    QString TargetClockMode;
    bool Xmega = false;
    bool RuvuFamily = false;
    bool TargetVcc = false;       // the frame's chTargetVcc
};

TAtriumRichText AtriumDiagnosticPage(const TAtriumDiagnosticFacts &facts);

// What the "Target Details" page shows: the project frame's settings (as
// their controls show them) and the run's measurements.
struct TAtriumTargetFacts {
    QString DeviceName;
    QString LibraryVersion;
    bool I2cTab = false;
    QString I2cFrequency;
    bool UartIsp = false;
    QString BaudRate;             // cbBaudRate
    bool JtagTab = false;
    bool JtagFast = false;
    QString JtagFastText;
    QString JtagSlowText;
    bool JtagChain = false;
    int DevicesBefore = 0, InstructionsBefore = 0, DevicesAfter = 0, InstructionsAfter = 0;
    bool Pdi = false;             // MicroType 20
    bool Ams = false;
    bool Xmega = false;
    bool SpiTab = false;
    bool HardwareSpi = false;
    QString FastSpi, SlowSpi, MediumSpi, SoftSlowSpi;
    bool Sam7Panel = false;
    QString TargetClockMode;
    bool Sam7FrequencyShown = false;
    QString Sam7Frequency;
    bool ExternalOscillator = false;
    QString TargetFrequency;      // edTargetFreq
    QString InternalFrequency;    // cbOscillatorFrequencies
    enum class Power { On, Off, NotAvailable } TargetPower = Power::NotAvailable;
    QString PsuVoltage;           // spPsuVoltage, volts
    QString PsuError;             // spPsuError, millivolts
    float Voltage = -1;           // measured; -1 when no measurement was had
    bool CanReadCurrent = false;
    float Current = -1;
    QString StateMachine;
    QString Programmer;
    bool SpecialModuleShown = false; // programmer types 4 and 7
    QString SpecialModule;
    QString VextoolsVersion;
    QString FirmwareVersion;      // already shortened for display
};

TAtriumRichText AtriumTargetDetailsPage(const TAtriumTargetFacts &facts);
