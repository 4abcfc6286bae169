#pragma once
// The results of the Fuses and Security pages' operations and of the erase
// operations: the bytes read back shown in the fuse editor, the compare with
// what the project asks for, the result boxes, and the follow-on operation
// (a verify after a fuse write the part refused, a blank check after an
// erase) the result offers.

#include "Common/devsuite/Atrium.h"
#include "Common/devsuite/AtriumRunTexts.h"

#include <span>

struct TDeviceFuseBytes;

// "0xE2, 0xD9, 0xFF ": the read bytes after prefix, with one closing blank.
QString AtriumFuseHexList(const QString &prefix, const QByteArray &bytes);

// One row of a fuse editor as the compare sees it.
struct TAtriumFuseRowText {
    QString Name;
    QString Pc;      // the value the project asks for
    QString Target;  // the value read from the target
};
QList<TAtriumFuseRowText> AtriumFuseRows(const TFuseFrame &frame);
// One line per fuse whose target value differs from the project's; rows
// the project marks "Read Only" are never compared.
QString AtriumFuseDifferences(const QList<TAtriumFuseRowText> &rows);

// The programmer's count of bytes read, checked against the device's
// records and the bytes its reply carried; empty when it fits.
QString AtriumFuseCountProblem(int fuseCount, int records, int replyBytes);

// Writes count read bytes into the editor's target column (record i for byte
// i, or the first record for every byte) and gives the hex list. The count
// is checked first: on a problem the editor is left as it was and problem
// is set.
struct TAtriumReadBack {
    QString HexList;
    QString Description; // the editor's description of the values read
    QString Problem;
};
TAtriumReadBack AtriumShowReadBack(TFuseFrame &frame, std::span<const TDeviceFuseBytes> records,
                                   bool firstRecordForAll, const QByteArray &read, int fuseCount,
                                   const QString &prefix);

enum class TAtriumFuseOp { FuseRead, FuseVerify, FuseWrite, FuseErase, SecurityRead, SecurityVerify, SecurityWrite,
                           SecurityErase };

// What an operation does with the editor on a passing run.
struct TAtriumFuseSteps {
    bool ShowReadBack = false;
    QString Prefix;
    bool Compare = false;
};
TAtriumFuseSteps AtriumFuseStepsFor(TAtriumFuseOp op, bool verifyEnabled);

struct TAtriumFuseRun {
    TAtriumFuseOp Op = TAtriumFuseOp::FuseRead;
    bool Passed = false;
    QString Details;
    bool VerifyEnabled = false; // btnFuseVerify, or btnLockVerify for the Security page
    bool ATtiny = false;
    TAtriumReadBack ReadBack;   // from AtriumShowReadBack, when the steps ask for it
    QString Differences;        // from AtriumFuseDifferences, when they compare
};

struct TAtriumFuseOutcome {
    TAtriumResultBox Box;
    bool VerifyFollows = false; // the verify runs once the box has closed
    bool ClearTargets = false;  // the editor's target values become "?"
};
TAtriumFuseOutcome AtriumFuseResult(const TAtriumFuseRun &run);

// The erase operations of the memory pages and the project frame.
enum class TAtriumEraseDevice { Xmega, Sigma, SerialFlash, Stm32, Other };
struct TAtriumEraseRun {
    TAtriumEraseDevice Device = TAtriumEraseDevice::Other;
    bool ProjectFrameButton = false; // the project frame's btnTargetErase
    TAtriumArea Area = TAtriumArea::Flash;
    bool Passed = false;
    QString Details;
    QString EepromAreaName = QStringLiteral("EEPROM");
    QString UserSigAreaName = QStringLiteral("User Signature Row");
    bool RestoreNvr = false;         // chRestoreNVR
    bool SectorErase = false;        // item 1 of cbdWinbondErase
    qint64 SectorStart = 0;
    qint64 SectorEnd = 0;
};
// The blank check a Yes to the question starts.
enum class TAtriumBlankCheck { None, Flash, Eeprom, UserSig, Device };
struct TAtriumEraseOutcome {
    TAtriumResultBox Box;
    bool Question = false;           // a yes/no question, not a box with OK
    TAtriumBlankCheck OnYes = TAtriumBlankCheck::None;
};
TAtriumEraseOutcome AtriumEraseResult(const TAtriumEraseRun &run);
