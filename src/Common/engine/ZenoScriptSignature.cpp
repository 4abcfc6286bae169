// The part in the socket is the part the project was built for: the
// signature read back against up to three accepted values under a mask
// (re-entering programming mode through spliced lines a bounded number of
// times), and the JTAG id field by field.
#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "platform/Clock.h"
#include "platform/IntegerText.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kStateNimboMode = 33;
constexpr quint8 kAck = 0x06;
constexpr int kClearedReplyBytes = 20;
constexpr int kResetPauseMs = 100;
constexpr quint64 kNotResponding = 0x102;
constexpr quint64 kLockedPart = 0x16E60001;

struct JTAGFields {
    quint32 revision;
    quint32 part;
    quint32 manufacturer;

    explicit JTAGFields(quint32 id) : revision(id >> 28), part((id >> 12) & 0xFFFF), manufacturer((id >> 1) & 0x7FF) {}
};

QString hex(quint32 value, int digits)
{
    return gIntToHex(QStringLiteral("0x"), digits, value);
}

} // namespace

bool TZenoScript::signatureCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                                   QString &message, bool &stay)
{
    TKelvo &kelvo = panel(channel);
    switch (code) {
    case NIMB_SIGNATURE_READ: {
        kelvo.Signature = 0;
        kelvo.JTAGReadID = 0;
        const std::span<quint8> buffer = FReadBuffer[channel];
        std::fill_n(buffer.begin(), kClearedReplyBytes, quint8(0));
        EchoCommand(channel, QStringLiteral("NIMB_SIGNATURE_READ"));
        quint8 error = TZenoComs::ceNone;
        if (!FComs->WaitForData(NIMB_SIGNATURE_READ, address, {}, buffer, -1, error) || buffer[0] != kAck) {
            message = QStringLiteral("Failed to Get Signature!") + TimeoutNote(error);
            return false;
        }
        message = QStringLiteral("Read Signature OK");
        buffer[0] = 0;
        DecodeSignatureReply(channel, false);
        return true;
    }
    case scSIGNATUREMASK:
        kelvo.SignatureMask = std::max(platform::textToInt(line.word(2)).value_or(0), 0);
        return true;
    case scDISPLAYSIGNATURE:
        WriteLine(QStringLiteral("Signature read back: ") + FormatSignature(qint64(kelvo.Signature)), channel, true,
                  false);
        return true;
    case scCHECKJTAGID:
        return checkJTAGId(channel, line, message);
    default:
        return checkSignature(channel, line, message, stay);
    }
}

bool TZenoScript::SignatureMatches(quint64 readBack, quint64 accepted, qint32 mask)
{
    const quint64 ignored = quint64(qint64(mask));
    return accepted != 0 && (accepted | ignored) == (readBack | ignored);
}

bool TZenoScript::checkSignature(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    TKelvo &kelvo = panel(channel);
    std::array<quint64, 3> accepted{};
    for (int i = 0; i < 3; ++i)
        accepted[size_t(i)] = quint64(platform::textToInt64(line.word(i + 2).section(u'#', 0, 0)).value_or(0));
    if (accepted[0] == 0) {
        message = QStringLiteral("No Signature to check was set");
        return false;
    }
    const QString retryField = line.field(2, u'#').trimmed();
    const bool noRetry = retryField == QLatin1String("NO_RETRY");
    const int attempt = noRetry ? 0 : platform::textToInt(retryField).value_or(0);
    const QString section = line.unchangedField(3, u'#').trimmed();
    auto matches = [&] {
        return std::any_of(accepted.begin(), accepted.end(), [&](quint64 value) {
            return SignatureMatches(kelvo.Signature, value, kelvo.SignatureMask);
        });
    };

    bool matched = false;
    {
        LinkSettingsGuard restore(*FComs);
        const int attempts = FComs->Attempts();
        FComs->SetAttempts(1);
        matched = matches();
        if (!matched && !noRetry && attempt <= attempts) {
            // A reset or read that fails is tried again, as often as the link
            // tries a request; the failure path of an abort ends it.
            for (int tries = 0; tries < attempts; ++tries) {
                if (!ExeceutingScript) {
                    if (kelvo.Signature != 0 || kelvo.GetSystemStatus() != kStateNimboMode)
                        break;
                    const NestedLine read =
                        runNestedLine(channel, QStringLiteral("NIMBSIGNATUREREAD"), message, stay);
                    if (read == NestedLine::FailurePath)
                        return true;
                    if (read == NestedLine::Passed) {
                        matched = matches();
                        break;
                    }
                    continue;
                }
                platform::currentClock().sleepMs(kResetPauseMs);
                const NestedLine reset = runNestedLine(channel, QStringLiteral("ResetZeno"), message, stay);
                if (reset == NestedLine::FailurePath)
                    return true;
                if (reset == NestedLine::Failed)
                    continue;
                platform::currentClock().sleepMs(kResetPauseMs);
                QStringList lines = EntrySequence(channel);
                lines << line.field(1, u'#').trimmed() + QStringLiteral(" #") + QString::number(attempt + 1);
                InsertLinesAfterCurrent(channel, lines);
                return true;
            }
        }
    }
    if (matched) {
        message = QStringLiteral("Signature Pass");
        return true;
    }
    message.clear();
    if (!section.isEmpty())
        message = QStringLiteral("Signature Read Failed at '") + QString(section).replace(u'\'', QStringLiteral("''"))
                  + QStringLiteral("' Section\n");
    message += kelvo.Signature == 0
                   ? QStringLiteral("Signature Failure: failed to read back signature")
                   : QStringLiteral("Signature Failure: read back ") + FormatSignature(qint64(kelvo.Signature));
    message += QStringLiteral(", Expected: ") + FormatSignature(qint64(accepted[0]));
    for (size_t i = 1; i < accepted.size(); ++i)
        if (accepted[i] != 0)
            message += QStringLiteral(" or ") + FormatSignature(qint64(accepted[i]));
    if (kelvo.Signature == kNotResponding)
        message += QStringLiteral(".\nDevice is LOCKED or NOT RESPONDING\n");
    else if (kelvo.Signature == kLockedPart)
        message += QStringLiteral(".\n\nThe target device is locked\nTo unlock the target device, select "
                                  "\u2018Always erase locked device\u2019 in the \u2018Erase settings\u2019.\n");
    return false;
}

bool TZenoScript::checkJTAGId(int channel, const TScriptLine &line, QString &message)
{
    const quint32 expectedId = quint32(HexStringToInt(line.word(2)));
    const quint32 readId = panel(channel).JTAGReadID;
    bool matched = false;
    QString text;
    if (readId == 0) {
        text = QStringLiteral("\nFailed to read JTAG ID");
    } else {
        const JTAGFields read(readId);
        const JTAGFields expected(expectedId);
        matched = (expected.revision == 0 || expected.revision == read.revision) && expected.part == read.part
                  && expected.manufacturer == read.manufacturer;
        if (matched)
            text = QStringLiteral("\nJTAG ID: \t") + hex(readId, 8) + QStringLiteral("\nRevision: \t")
                   + QString::number(read.revision) + QStringLiteral("\nPart Number:\t") + hex(read.part, 4)
                   + QStringLiteral("\nManufacturer:\t") + hex(read.manufacturer, 4) + u'\n';
        else if (ConsoleRun)
            text = QStringLiteral("Invalid JTAG ID!\nRead JTAG ID:\t\t") + hex(readId, 8)
                   + QStringLiteral("\nExpected JTAG ID:\t") + hex(expectedId, 8) + QStringLiteral("\n\n\t\tRead\t\tExpected")
                   + QStringLiteral("\nRevision\t") + QString::number(read.revision) + QStringLiteral("\t\t")
                   + QString::number(expected.revision) + QStringLiteral("\nPart Number\t") + hex(read.part, 4)
                   + QStringLiteral("\t\t") + hex(expected.part, 4) + QStringLiteral("\nManufacturer\t")
                   + hex(read.manufacturer, 4) + QStringLiteral("\t\t") + hex(expected.manufacturer, 4);
        else
            text = QStringLiteral("Invalid JTAG ID!\nRead JTAG ID: ") + hex(readId, 8)
                   + QStringLiteral(", expected JTAG ID: ") + hex(expectedId, 8) + QStringLiteral("\nRevision Read: ")
                   + QString::number(read.revision) + QStringLiteral(", expected: ") + QString::number(expected.revision)
                   + QStringLiteral("\nPart Number Read: ") + hex(read.part, 4) + QStringLiteral(", expected: ")
                   + hex(expected.part, 4) + QStringLiteral("\nManufacturer Read: ") + hex(read.manufacturer, 4)
                   + QStringLiteral(", expected: ") + hex(expected.manufacturer, 4);
    }
    text += u'\n';
    WriteLine(text, channel, true, false);
    message = text;
    return matched;
}
