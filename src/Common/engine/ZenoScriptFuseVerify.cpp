// The fuse and lock bytes a read left in the read buffer, judged on the PC:
// against value/mask pairs, a value list, or the masks and expected values
// of a project's fuse entries.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "platform/IntegerText.h"

#include <QFileInfo>

namespace {

constexpr int kEntryLength = 10;
constexpr int kEntryCount = 6;
constexpr int kPreEraseFuses = 22;
constexpr int kPostEraseFuses = 82;
constexpr int kListedFuses = 12;
constexpr int kListedLocks = 4;
constexpr int kMaskByte = 8;
constexpr int kExpectedByte = 9;

QString hex2(int value)
{
    return gIntToHex(QStringLiteral("0x"), 2, value & 0xFF);
}

} // namespace

bool TZenoScript::fuseVerifyCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message)
{
    const std::span<const quint8> read = FReadBuffer[channel];
    auto console = [&](const QString &text) { WriteLine(text, channel, true, false); };
    if (code == scNIMBLOCKVERIFY) {
        const QStringList items = line.field(2, u'#').trimmed().split(u',');
        for (int i = 0; i < kListedLocks && i < items.size(); ++i) {
            const int expected = HexToInt(items[i].trimmed(), -1);
            if (expected != -1 && read[size_t(i)] != quint8(expected)) {
                console(QStringLiteral("Security Verify FAIL"));
                console(QStringLiteral("Fuse %1 read ").arg(i) + hex2(read[size_t(i)]) + QStringLiteral(", expected ")
                        + hex2(expected));
                message = QStringLiteral("Security Fuse Verify Fail");
                return false;
            }
        }
        console(QStringLiteral("Security Fuses Verifyied OK"));
        message = QStringLiteral("Security Fuse Verify Pass");
        return true;
    }

    WriteLine(QStringLiteral("NIMB_FUSE_VERIFY"), channel, true, true);
    if (code == scNIMBFUSEVERIFY) {
        int words[4];
        for (int i = 0; i < 4; ++i)
            words[i] = platform::textToInt(line.word(i + 2)).value_or(-1);
        const bool passed = words[0] != -1 && (read[0] & words[1]) == words[0] && (read[1] & words[3]) == words[2];
        message = passed ? QStringLiteral("Fuse Verify Pass") : QStringLiteral("Fuse Verify Fail");
        console(message);
        return passed;
    }

    const QString list = line.field(3, u'#').trimmed();
    if (!list.isEmpty()) {
        const QStringList items = list.split(u',');
        for (int i = 0; i < kListedFuses && i < items.size(); ++i) {
            const int expected = HexToInt(items[i].trimmed(), -1);
            if (expected != -1 && read[size_t(i)] != quint8(expected)) {
                console(QStringLiteral("Fuse Verify FAIL"));
                console(QStringLiteral("The ") + FuseDescription(i)
                        + QStringLiteral(" fuse byte in specified list does not match"));
                console(QStringLiteral("Read: ") + hex2(read[size_t(i)]) + QStringLiteral(", Expected ")
                        + hex2(expected));
                message = QStringLiteral("Fuse Verify Fail");
                return false;
            }
        }
        return true;
    }

    const QString fileName = line.unchangedField(2, u'#').trimmed();
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
        message = QStringLiteral("Fuse Verify Fail");
        console(QStringLiteral("Fuse Verify Fail, no file found"));
        return false;
    }
    FuseProject project;
    if (!ReadFuseProject(fileName, project, message))
        return false;
    const int entries = code == scNIMBPREERASEFUSEVERIFY ? kPreEraseFuses : kPostEraseFuses;
    for (int i = 0; i < kEntryCount; ++i) {
        const quint8 readByte = read[size_t(i)];
        // Bytes not read (beyond the count) and empty entries are not judged.
        const quint8 *entry = &project.fuses[size_t(entries + i * kEntryLength)];
        if (i >= panel(channel).FuseCount
            || std::all_of(entry, entry + kEntryLength, [](quint8 b) { return b == 0; }))
            continue;
        const quint8 mask = entry[kMaskByte];
        const quint8 expected = entry[kExpectedByte];
        console(QStringLiteral("Checking Fuse %1,Read=").arg(i) + hex2(readByte) + QStringLiteral(",AndMask=")
                + hex2(mask) + QStringLiteral(",CheckResult=") + hex2(expected));
        if ((readByte & mask) != expected) {
            message = QStringLiteral("Fuse Verify Fail");
            console(QStringLiteral("Fuse Verify Fail"));
            console(QStringLiteral("Read Byte not equal to ") + hex2(readByte & mask));
            return false;
        }
    }
    message = QStringLiteral("Fuse Verify Pass");
    console(message);
    return true;
}
