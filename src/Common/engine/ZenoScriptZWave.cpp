// The Z-Wave radio chip's per-device data: the home id through the
// programmer, the NVR block's CRC, an NVR image decoded into the record, and
// the S2 key pair with its DSK.
#include "Common/engine/ZenoScript.h"

#include "components/S2KeyPairGeneration.h"
#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "platform/IntegerText.h"

#include <openssl/crypto.h>

#include <QFile>
#include <QFileInfo>

namespace {

constexpr quint8 kAck = 0x06;
constexpr int kHomeIdReplyLength = 5;
constexpr int kHomeIdWriteReplyLength = 2;
constexpr int kNVRBlockLength = 128;
constexpr int kNVRImageLength = 256;

QString quoted(const QString &name)
{
    return u'\'' + QString(name).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Zeroes key material once the record has it.
struct KeyCleanser {
    TS2Key &privateKey;
    ~KeyCleanser() { OPENSSL_cleanse(privateKey.data(), privateKey.size()); }
};

} // namespace

bool TZenoScript::zWaveCommand(int channel, TScriptCommand code, char address, const TScriptLine &line,
                               QString &message, bool &stay)
{
    switch (code) {
    case scGETHOMEID:
        return getHomeIdCommand(channel, address, message);
    case scSETHOMEID:
        return setHomeIdCommand(channel, address, line, message, stay);
    case scCALCSIGMANVRCHECKSUM:
        return nvrChecksumCommand(channel, line, message, stay);
    case scDECODESIGMAFILE:
        return decodeSigmaFileCommand(channel, line, message);
    default: // GENERATES2KEYPAIR
        return generateS2KeyPairCommand(channel, message);
    }
}

bool TZenoScript::getHomeIdCommand(int channel, char address, QString &message)
{
    std::array<quint8, kHomeIdReplyLength> reply{};
    QString ignored;
    if (!IssueData(address, NIMB_FUSE_READ, {}, reply, kHomeIdReplyLength, {}, {}, ignored) || reply[0] != kAck) {
        message = QStringLiteral("Failed to read Home ID!");
        return false;
    }
    const quint32 id = quint32(reply[1]) << 24 | quint32(reply[2]) << 16 | quint32(reply[3]) << 8 | reply[4];
    panel(channel).HomeID = int(id);
    WriteLine(QStringLiteral("Read HomeId Value of ") + gIntToHex(QStringLiteral("0x"), 4, id), channel, false, true);
    return true;
}

bool TZenoScript::setHomeIdCommand(int channel, char address, const TScriptLine &line, QString &message, bool &stay)
{
    QString value = line.word(2);
    const QString slot = TScriptLine::trimmedWord(line.text(), 2, u'#');
    if (!slot.isEmpty()) {
        QString description;
        if (!GetIncrementalData(channel, true, false, slot, description, value, message)) {
            WriteLine(message, channel, false, true);
            return false;
        }
        WriteLine(QStringLiteral("Incremental HomeId Value of ") + value, channel, false, true);
    }
    const quint32 id = quint32(platform::textToInt64(value).value_or(0));
    const char data[] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
    std::array<quint8, kHomeIdWriteReplyLength> reply{};
    QString ignored;
    if (!IssueData(address, NIMB_FUSE_WRITE, QByteArrayView(data, 4), reply, kHomeIdWriteReplyLength, {}, {},
                   ignored)
        || reply[0] != kAck) {
        message = QStringLiteral("Failed to write Home ID!");
        return false;
    }
    WriteLine(QStringLiteral("Written HomeId = ") + QString::number(id), channel, false, true);
    bool ignoredStay = stay;
    if (runNestedLine(channel, QStringLiteral("GetHomeId"), message, ignoredStay) != NestedLine::Passed) {
        message = QStringLiteral("Failed to verify Home ID!");
        return false;
    }
    if (quint32(panel(channel).HomeID) != id) {
        message = QStringLiteral("Verify Home ID failed");
        return false;
    }
    return true;
}

bool TZenoScript::nvrChecksumCommand(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    QString crcField = TScriptLine::trimmedWord(line.text(), 2, u'@');
    const QString mode = TScriptLine::trimmedWord(line.text(), 3, u'@');
    QString note = TScriptLine::trimmedWord(line.unchanged(), 4, u'@');
    const bool ignoreError = TScriptLine::trimmedWord(line.unchanged(), 5, u'@') == QLatin1String("IGNORE_ERROR");
    const QString resultField = TScriptLine::trimmedWord(line.unchanged(), 6, u'@');
    std::array<quint8, kBufferSize> &block = FReadBuffer[channel];

    if (mode == QLatin1String("VALIDATEFROMFILE")) {
        // The command text is upper case: the file is found whatever its case.
        const QString name = GetFileName(ExpandNVRFileName(channel, crcField));
        crcField.clear();
        if (!QFileInfo(name).isFile()) {
            message = QStringLiteral("ERROR - File does not exist ") + quoted(name);
            return false;
        }
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            message = QStringLiteral("ERROR - Opening file ") + quoted(name);
            return false;
        }
        // Nothing of an earlier block may stand in for a short file.
        const QByteArray image = file.read(kNVRImageLength);
        if (file.error() != QFileDevice::NoError || image.size() < kNVRBlockLength) {
            message = QStringLiteral("ERROR - NVR file %1 holds %2 bytes, fewer than the %3 of an NVR block")
                          .arg(quoted(name))
                          .arg(image.size())
                          .arg(kNVRBlockLength);
            return false;
        }
        block.fill(0);
        std::copy(image.begin(), image.end(), block.begin());
    } else {
        bool ignoredStay = stay;
        if (runNestedLine(channel, QStringLiteral("NIMBEepromRead 0 128 BUFFER #"), message, ignoredStay)
            != NestedLine::Passed)
            return false;
    }

    quint16 stored = 0;
    quint16 computed = 0;
    const bool valid = CalculateNVRChecksum(block.data(), stored, computed);
    panel(channel).EepromCRC = computed;
    if (!crcField.isEmpty()
        && !TransferReadData(channel, -1, gIntToHex(QStringLiteral("0x"), 4, computed), crcField, message))
        return false;
    note.replace(QLatin1String("\\n"), QLatin1String("\n"));

    if (mode == QLatin1String("WRITE")) {
        bool ignoredStay = stay;
        // A WORD goes low byte first; the block keeps its CRC high byte first.
        return runNestedLine(channel, QStringLiteral("NIMBEepromWrite 126 2 WORD ") + QString::number(SwapBytes(computed)),
                             message, ignoredStay)
               == NestedLine::Passed;
    }
    if (mode != QLatin1String("VALIDATE") && mode != QLatin1String("VALIDATEFROMFILE"))
        return true;
    message.clear();
    if (!valid) {
        if (!note.isEmpty())
            message = note + u'\n';
        message += QStringLiteral("Validate target ") + GetEeepromDescription(channel)
                   + QStringLiteral(" CRC failed\nExpected ") + gIntToHex(QStringLiteral("0x"), 4, computed)
                   + QStringLiteral(", but found ") + gIntToHex(QStringLiteral("0x"), 4, stored);
    }
    if (!resultField.isEmpty()) {
        QString stored;
        if (!TransferReadData(channel, -1, valid ? QStringLiteral("PASS") : QStringLiteral("FAIL"), resultField,
                              stored)) {
            message = stored;
            return false;
        }
    }
    return valid || ignoreError;
}

bool TZenoScript::decodeSigmaFileCommand(int channel, const TScriptLine &line, QString &message)
{
    const QString name = GetFileName(ExpandNVRFileName(channel, TScriptLine::trimmedWord(line.text(), 2, u'#')));
    const QString field = TScriptLine::trimmedWord(line.text(), 3, u'#');
    if (field.isEmpty()) {
        message = QStringLiteral("Decode Sigma File Error - no database specified");
        return false;
    }
    // A file that is not there has nothing to record: the line fails.
    if (!QFileInfo(name).isFile()) {
        message = QStringLiteral("ERROR - File does not exist ") + quoted(name);
        return false;
    }
    QFile file(name);
    QByteArray image;
    if (file.open(QIODevice::ReadOnly))
        image = file.read(kNVRImageLength);
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        message = QStringLiteral("ERROR - Opening file ") + quoted(name);
        return false;
    }
    image.append(QByteArray(kNVRImageLength - image.size(), '\0'));
    QStringList lines;
    DecodeNVRBytes(image, lines, true);
    return TransferReadData(channel, -1, lines.join(u'\n'), field, message);
}

bool TZenoScript::generateS2KeyPairCommand(int channel, QString &message)
{
    TS2Key privateKey{};
    TS2Key publicKey{};
    TS2Dsk dsk{};
    const KeyCleanser cleanser{privateKey};
    QString error;
    if (!GenerateSigmaKeys(privateKey, publicKey, dsk, &error)) {
        message = QStringLiteral("ERROR generating S2 Key Pair\n") + error;
        return false;
    }
    QString privateText = PrintKey(privateKey);
    const bool stored = TransferReadData(channel, -1, privateText, QStringLiteral("Sigma.PRIVATE_KEY"), message)
                        && TransferReadData(channel, -1, PrintKey(publicKey), QStringLiteral("Sigma.PUBLIC_KEY"),
                                            message)
                        && TransferReadData(channel, -1, PrintDsk(dsk), QStringLiteral("Sigma.DSK"), message);
    privateText.fill(u'0');
    if (!stored)
        return false;
    message = QStringLiteral("Geneatred S2 Key PAir successfully and transfered to Database");
    return true;
}
