#include "Common/devsuite/NVRParameters.h"

#include "Common/ZenoInfo.h"
#include "components/UtilsText.h"
#include "platform/Ansi.h"
#include "platform/Errors.h"
#include "platform/IntegerText.h"
#include "platform/SaveFile.h"
#include "platform/VXInifiles.h"

#include <QFileInfo>

#include <algorithm>

namespace {

using Info = TNVRParameters::FieldInfo;

// clang-format off
const std::array<Info, TNVRParameters::FieldCount> kFields = {{
    {"NVR layout revision (REV):", "NVR layout revision (REV)", "NVR layout revision (REV)", "BYTE", 2, 0xFF, 0x10, 1, "NVR REV:", "heNVRRev", "chNVRRev"},
    {"Pin Swapping (PINS):", "Pin Swapping (PINS)", "Pin Swapping (PINS)", "BYTE", 2, 0xFF, 0x12, 1, "NVR PINS:", "heNVRPINS", "chNVRPINS"},
    {"USB Vendor ID (IDVEN):", "USB Vendor ID (IDVEN)", "USB Vendor ID (IDVEN)", "WORD", 4, 0xFFFF, 0x2D, 2, "NVR IDVEN:", "heNVRIDVEN", "chNVRIDVEN"},
    {"USB Product ID (IDPROD):", "USB Product ID (IDPROD)", "USB Product ID (IDPROD)", "WORD", 4, 0xFFFF, 0x2F, 2, "NVR IDPROD:", "heNVRIDPROD", "chNVRIDPROD"},
    {"Type (NVMT):", "Non-Volatile Memory Type (NVMT)", "Non-Volatile Memory Type (NVMT):", "BYTE", 2, 0xFF, 0x18, 1, "NVR NVMT:", "heNVRNVMT", "chNVRNVMT"},
    {"Size (NVMS):", "Non-Volatile Memory Size (NVMS)", "Non-Volatile Memory Size (NVMS)", "WORD", 4, 0xFFFF, 0x19, 2, "NVR NVMS:", "heNVRNVMS", "chNVRNVMS"},
    {"Page Size (NVMP):", "Non-Volatile Memory Page Size (NVMP):", "Non-Volatile Memory Page Size (NVMP)", "WORD", 4, 0xFFFF, 0x1B, 2, "NVR NVMP:", "heNVRNVMP", "chNVRNVMP"},
    {"Chip Select (NVMCS):", "Non-Volatile Memory Chip Select (NVMCS)", "Non-Volatile Memory Chip Select (NVMCS)", "BYTE", 2, 0xFF, 0x13, 1, "NVR NVMCS:", "heNVRNVMCS", "chNVRNVMCS"},
    {"SAW Center Frequency (SAWC):", "SAW Center Frequency (SAWC)", "SAW Center Frequency (SAWC)", "3BYTES", 6, 0xFFFFFF, 0x14, 3, "NVR SAWC:", "heNVRSAWC", "chNVRSAWC"},
    {"SAW Bandwidth (SAWB):", "SAW Bandwidth (SAWB)", "SAW Bandwidth (SAWB)", "BYTE", 2, 0xFF, 0x17, 1, "NVR SAWB:", "heNVRSAWB", "chNVRSAWB"},
    {"Universally Unique Identifier (UUID):", "Universally Unique Identifier (UUID)", "Universally Unique Identifier (UUID)", "HEXSTRING", 0, 0, 0x1D, TNVRParameters::UuidLength, "NVR UUID:", "edNVRUUID", "chNVRUUID"},
    {"Hardware Version (HVER):", "Hardware Version (HVER)", "Hardware Version (HVER)", "BYTE", 2, 0xFF, 0x80, 1, "NVR HVER:", "heHardwareVersion", "chHardwareVersion"},
    {"Crystal Calibration (CCAL):", nullptr, nullptr, nullptr, 2, 0xFF, 0x11, 1, "NVR CCAL:", "heNVRCCAL", nullptr},
    {"Frequency Calibration 868.4MHz (TXCAL1):", nullptr, nullptr, nullptr, 2, 0xFF, 0x31, 1, "NVR TXCAL1:", "heNVRTXCAL1", nullptr},
    {"Frequency Calibration 924.4 MHz (TXCAL2):", nullptr, nullptr, nullptr, 2, 0xFF, 0x32, 1, "NVR TXCAL2:", "heNVRTXCAL2", nullptr},
    {"CRC (CRC16):", nullptr, nullptr, nullptr, 4, 0xFFFF, 0x7E, 2, "NVR CRC16:", "heNVRCRC", nullptr},
    {"Calculated CRC:", nullptr, nullptr, nullptr, 4, 0xFFFF, -1, 2, nullptr, "heCalculatedCRC", nullptr},
}};
// clang-format on

const std::array<int, 16> kReportOrder = {
    TNVRParameters::Rev,  TNVRParameters::Pins, TNVRParameters::IdVen,  TNVRParameters::IdProd,
    TNVRParameters::Nvmt, TNVRParameters::Nvms, TNVRParameters::Nvmp,   TNVRParameters::Nvmcs,
    TNVRParameters::Sawc, TNVRParameters::Sawb, TNVRParameters::Ccal,   TNVRParameters::TxCal1,
    TNVRParameters::TxCal2, TNVRParameters::Uuid, TNVRParameters::Crc, TNVRParameters::Hver};

QString sectionName(int index)
{
    return QStringLiteral("NVR Param ") + QString::number(index);
}

bool isWordField(int field)
{
    return field == TNVRParameters::IdVen || field == TNVRParameters::IdProd || field == TNVRParameters::Nvms
           || field == TNVRParameters::Nvmp;
}

} // namespace

const TNVRParameters::FieldInfo &TNVRParameters::Info(int field)
{
    return kFields[size_t(field)];
}

const std::array<int, 16> &TNVRParameters::ReportOrder()
{
    return kReportOrder;
}

TNVRParameters::TNVRParameters(QObject *owner)
    : QObject(owner)
{
    for (int field = 0; field < FieldCount; ++field)
        if (field != Uuid)
            m_values[size_t(field)] = 0xFF;
    m_checked.fill(true);
}

void TNVRParameters::SetValue(int field, qint64 value)
{
    if (field == Uuid)
        return;
    m_values[size_t(field)] = std::clamp<qint64>(value, 0, Info(field).maximum);
    emit Changed();
}

void TNVRParameters::SetUuidText(const QString &text)
{
    m_uuid = text.left(UuidTextLength);
    emit Changed();
}

void TNVRParameters::SetChecked(int field, bool checked)
{
    if (field >= ExportedCount)
        return;
    m_checked[size_t(field)] = checked;
    emit Changed();
}

QString TNVRParameters::Text(int field) const
{
    if (field == Uuid)
        return m_uuid;
    return gIntToHex(QStringLiteral("0x"), Info(field).digits, Value(field));
}

QList<TNVRParameters::Row> TNVRParameters::ExportRows() const
{
    QList<Row> rows;
    for (int field = 0; field < ExportedCount; ++field)
        if (Checked(field))
            rows.append({QString::fromLatin1(Info(field).listName), Text(field)});
    return rows;
}

bool TNVRParameters::Export(const QString &fileName, QString &error) const
{
    TVXIniFile nef(fileName);
    nef.WriteInteger(QStringLiteral("NVR"), QStringLiteral("Count"), ExportedCount);
    for (int field = 0; field < ExportedCount; ++field) {
        const QString section = sectionName(field);
        const FieldInfo &info = Info(field);
        nef.WriteString(section, QStringLiteral("Name"), QString::fromLatin1(info.fileName));
        nef.WriteString(section, QStringLiteral("Type"), QString::fromLatin1(info.type));
        nef.WriteString(section, QStringLiteral("Location"), gIntToHex(QStringLiteral("0x"), 4, info.offset));
        nef.WriteString(section, QStringLiteral("Value"), Text(field));
        nef.WriteInteger(section, QStringLiteral("Import"), Checked(field) ? 1 : 0);
    }
    if (nef.UpdateFile())
        return true;
    error = nef.errorString();
    return false;
}

QStringList TNVRParameters::ReportLines(const QList<QPair<QString, std::optional<QString>>> &reportRows) const
{
    QStringList lines;
    for (int field : kReportOrder)
        lines.append(QString::fromLatin1(Info(field).reportLabel) + QStringLiteral("\t\t") + Text(field));
    if (reportRows.isEmpty())
        return lines;
    lines << QString() << QStringLiteral("Report");
    for (const auto &[caption, subItem] : reportRows)
        lines.append(subItem ? caption + QStringLiteral("\t\t") + *subItem : caption);
    return lines;
}

QString TNVRParameters::ReportFileName(const QString &exportFileName)
{
    const QFileInfo info(exportFileName);
    const QString base = info.suffix().isEmpty() ? exportFileName
                                                 : exportFileName.left(exportFileName.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".TXT");
}

bool TNVRParameters::SaveReport(const QString &fileName,
                                const QList<QPair<QString, std::optional<QString>>> &reportRows,
                                QString &error) const
{
    QString text;
    for (const QString &line : ReportLines(reportRows))
        text += line + QStringLiteral("\r\n");
    return platform::saveWholeFile(fileName, platform::stringToAnsi(text), error);
}

QList<TNVRParameters::Row> TNVRParameters::ImportRows(const QList<TNvrParameter> &parameters)
{
    QList<Row> rows;
    for (const TNvrParameter &parameter : ImportedParameters(parameters))
        rows.append({parameter.name, parameter.value});
    return rows;
}

void TNVRParameters::Import(const QList<TNvrParameter> &parameters)
{
    for (int field = 0; field < ExportedCount; ++field) {
        // A section the file does not list reads as one without entries.
        const TNvrParameter parameter = field < parameters.size() ? parameters[field] : TNvrParameter{};
        m_checked[size_t(field)] = parameter.hasImport ? parameter.import : true;
        if (!parameter.import || !parameter.hasValue)
            continue;
        if (field == Uuid) {
            m_uuid = parameter.value.left(UuidTextLength);
            continue;
        }
        const std::optional<qint64> number = platform::textToInt64(HexToIntText(parameter.value.trimmed()),
                                                                   platform::HexMarkers::Dollar);
        if (!number)
            continue;
        if (isWordField(field)) {
            if (*number >= 0)
                m_values[size_t(field)] = *number & 0xFFFF;
            continue;
        }
        m_values[size_t(field)] = std::clamp<qint64>(*number, 0, Info(field).maximum);
    }
    emit Changed();
}

void TNVRParameters::ReadBlock(std::span<const quint8, BlockSize> block)
{
    for (int field = 0; field < FieldCount; ++field) {
        const FieldInfo &info = Info(field);
        if (field == Uuid) {
            m_uuid = QStringLiteral("0x") + BufferToString(block.data() + info.offset, info.size);
            continue;
        }
        if (info.offset < 0)
            continue;
        qint64 value = 0;
        for (int i = 0; i < info.size; ++i)
            value = value << 8 | block[size_t(info.offset + i)];
        m_values[size_t(field)] = value;
    }
    quint16 stored = 0;
    quint16 computed = 0;
    CalculateNVRChecksum(block.data(), stored, computed);
    m_values[CalculatedCrc] = computed;
    emit Changed();
}

QList<int> TNVRParameters::WriteBlock(int field, std::span<quint8, BlockSize> block) const
{
    QList<int> written;
    for (int f = 0; f < FieldCount; ++f) {
        const FieldInfo &info = Info(f);
        if ((field >= 0 && f != field) || info.offset < 0)
            continue;
        if (f == Uuid) {
            // Cut to the field's bytes: more would run into IDVEN.
            std::array<quint8, BlockSize> parsed{};
            int count = 0;
            try {
                count = StringToBuffer(m_uuid, std::span<quint8>(parsed.data(), UuidLength), true);
            } catch (const platform::EConvertError &) {
                continue; // no hexadecimal text: the block keeps its UUID
            }
            for (int i = 0; i < count; ++i) {
                block[size_t(info.offset + i)] = parsed[size_t(i)];
                written.append(info.offset + i);
            }
            continue;
        }
        const qint64 value = Value(f);
        for (int i = 0; i < info.size; ++i) {
            block[size_t(info.offset + i)] = quint8(value >> (8 * (info.size - 1 - i)));
            written.append(info.offset + i);
        }
    }
    return written;
}
