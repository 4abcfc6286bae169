#pragma once
// The results of the identification check (target signature and JTAG ID)
// and of the simple special operations (Home ID, page lock bits, run, stop,
// power-up failures).

#include "Common/devsuite/AtriumRunTexts.h"

#include <array>
#include <optional>

struct TAtriumCheckIdFacts {
    bool Passed = false;
    int SystemError = 0;
    bool ReadSignature = false;
    qint64 Signature = 0;
    bool SignatureMatch = false;
    QString MatchingDevice;             // the library device with the read signature, if any
    std::array<qint64, 3> Expected{};   // 0 = none
    QString ExpectedDevice;             // the base project's device
    bool ReadJTAGID = false;
    quint32 JTAGReadID = 0;
    quint32 ExpectedJTAGID = 0;         // heJTAGID
    bool JtagChain = false;
    int DevicesBefore = 0, InstructionsBefore = 0, DevicesAfter = 0, InstructionsAfter = 0;
    quint32 IRLength = 0;               // heIRLength
    quint32 ReadJTAGIDOpcode = 0;       // heReadJTAGID
    bool Corvane = false;
    QByteArray Record;                  // the run's diagnostic byte record
    QString DeviceName;
    QString TargetPod;                  // coTargetPod
    QString Details;
};

TAtriumResultBox AtriumCheckIdResult(const TAtriumCheckIdFacts &facts);

enum class TAtriumSpecialOp { HomeIdRead, HomeIdWrite, PageLockRead, RunTarget, StopTarget, PowerUp, PowerUpExternal };
// The box of a special operation; a passing power-up opens the supply
// monitor instead (no box).
std::optional<TAtriumResultBox> AtriumSpecialResult(TAtriumSpecialOp op, bool passed, const QString &details,
                                                    qint32 homeId = 0, const QString &pageLockBits = {});
