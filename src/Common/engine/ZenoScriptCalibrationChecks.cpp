// TVCCPOWERSUPPLYCALIBRATIONCHECK and TVPPPOWERSUPPLYCALIBRATIONCHECK: a
// supply calibration table read back from the programmer's own EEPROM,
// optionally saved, and tested to be plausible.
#include "Common/engine/ZenoScript.h"

#include <QDir>
#include <QSaveFile>

#include <array>

namespace {

constexpr int kLimit = 1023; // entries must stay below
constexpr quint16 kErased = 0xFFFF;

struct TCalibrationTable {
    const char *name;
    quint16 address;
    int entries;          // the checksum word follows them
    int equalToFirst;     // words 1 to this one must equal word 0
    int fallingFrom;      // each word from here on is at most the one before
};

constexpr TCalibrationTable kTvcc = {"TVCC", 0x0010, 50, 11, 13};
constexpr TCalibrationTable kTvpp = {"TVPP", 0x0600, 70, 0, 1};

quint16 wordAt(std::span<const quint8> bytes, int index)
{
    return quint16(bytes[size_t(2 * index)] | bytes[size_t(2 * index + 1)] << 8);
}

// The empty text when the table passes, else why not.
QString tableFault(const TCalibrationTable &table, std::span<const quint8> bytes)
{
    const QString prefix = QStringLiteral("Invalid %1 Calibration data").arg(QLatin1String(table.name));
    for (int i = 0; i < table.entries; ++i) {
        const quint16 entry = wordAt(bytes, i);
        if (entry == kErased)
            return prefix + QStringLiteral(", 0xFF found, probbaly never calibrated");
        if (entry >= kLimit)
            return prefix + QStringLiteral(", found value > 1023");
    }
    for (int i = 1; i <= table.equalToFirst; ++i) {
        if (wordAt(bytes, i) != wordAt(bytes, 0))
            return prefix + QStringLiteral(" - mismatch first 12 bytes");
    }
    for (int i = table.fallingFrom; i < table.entries; ++i) {
        if (wordAt(bytes, i) > wordAt(bytes, i - 1))
            return prefix + QStringLiteral(" - value greater than previous");
    }
    quint16 sum = 0;
    for (int i = 0; i < table.entries; ++i)
        sum = quint16(sum + wordAt(bytes, i));
    if (sum != wordAt(bytes, table.entries))
        return prefix + QStringLiteral(" - invalid CRC");
    return {};
}

// The bytes as read, whole or not at all.
bool saveDump(const QString &fileName, std::span<const quint8> bytes, QString &message)
{
    QSaveFile file(fileName);
    const qint64 size = qint64(bytes.size());
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && file.write(reinterpret_cast<const char *>(bytes.data()), size) == size && file.commit())
        return true;
    message = QStringLiteral("Failed to write the calibration data to the file \"%1\": %2")
                  .arg(fileName, file.errorString());
    return false;
}

} // namespace

bool TZenoScript::calibrationCheckCommand(TScriptCommand code, char address, const TScriptLine &line,
                                          QString &message)
{
    const TCalibrationTable &table = code == scTVCCPOWERSUPPLYCALIBRATIONCHECK ? kTvcc : kTvpp;
    const int count = 2 * (table.entries + 1);
    std::array<quint8, 256> work{};
    const char request[] = {char(table.address >> 8), char(table.address & 0xFF), char(count)};
    if (!IssueData(address, EEPROM_READ, QByteArrayView(request, 3), work, count, {},
                   QStringLiteral("Failed to read %1 Calibration data from EEPROM").arg(QLatin1String(table.name)),
                   message))
        return false;
    const std::span<const quint8> bytes = std::span<const quint8>(work).first(size_t(count));

    const QString fileName = line.unchangedField(2, u'#').trimmed();
    if (!fileName.isEmpty() && !saveDump(CreatedFileName(fileName), bytes, message))
        return false;

    message = tableFault(table, bytes);
    if (!message.isEmpty())
        return false;
    message = QStringLiteral("%1 Calibration data PASS").arg(QLatin1String(table.name));
    return true;
}
