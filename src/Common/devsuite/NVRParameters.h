#pragma once
// TNVRParameters: the fields of a Z-Wave radio chip's NVR block as the NVR
// frame shows them, their place in the 256-byte block, and their exchange
// through the NVR export file (.NEF) with its text report beside it.
//
// Twelve fields carry an Import box: checked fields are listed and exported
// with Import 1; every field is written to the file all the same. The file is
// read back through LoadParameters, taking a section's value only when its
// Import is set.

#include "Common/files/NvrParameterFile.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>

class TNVRParameters : public QObject
{
    Q_OBJECT

public:
    // In the order of the export file's sections, then the fields without a box.
    enum Field {
        Rev, Pins, IdVen, IdProd, Nvmt, Nvms, Nvmp, Nvmcs, Sawc, Sawb, Uuid, Hver,
        Ccal, TxCal1, TxCal2, Crc, CalculatedCrc,
        FieldCount
    };
    static constexpr int ExportedCount = 12; // Rev .. Hver: the fields with a box
    static constexpr int BlockSize = 256;
    static constexpr int UuidLength = 16;     // bytes of the UUID in the block
    static constexpr int UuidTextLength = 34; // "0x" and 32 digits
    static constexpr int MissingCount = 14;   // sections looked at when "Count" is missing

    struct FieldInfo {
        const char *caption;      // the frame's box or label
        const char *listName;     // the confirmation list's name; null for no box
        const char *fileName;     // "Name" in the export file
        const char *type;         // "Type" in the export file
        int digits;               // hex digits of the edit
        qint64 maximum;
        int offset;               // first byte in the NVR block; -1: computed
        int size;                 // bytes, high byte first
        const char *reportLabel;  // line of the text report; null: not reported
        const char *editName;     // the edit's name
        const char *boxName;      // the box's name; null for none
    };
    static const FieldInfo &Info(int field);
    // The sixteen fields of the text report, in its order.
    static const std::array<int, 16> &ReportOrder();

    // One confirmation row: caption and value.
    using Row = QPair<QString, QString>;

    explicit TNVRParameters(QObject *owner = nullptr);

    qint64 Value(int field) const { return m_values[size_t(field)]; }
    // Clamped into 0 .. the field's maximum.
    void SetValue(int field, qint64 value);
    const QString &UuidText() const { return m_uuid; }
    // Cut to UuidTextLength characters, as the edit holds no more.
    void SetUuidText(const QString &text);
    bool Checked(int field) const { return field < ExportedCount && m_checked[size_t(field)]; }
    void SetChecked(int field, bool checked);
    // The text the field's edit shows: "0x" and its digits, the UUID as typed.
    QString Text(int field) const;

    // Rows of the checked fields, for the export's confirmation list.
    QList<Row> ExportRows() const;
    // Writes the twelve sections into fileName's ini, keeping what else the
    // file holds; false with the reason in error.
    bool Export(const QString &fileName, QString &error) const;
    // The report's lines; reportRows (caption, sub-item or none) follow "Report".
    QStringList ReportLines(const QList<QPair<QString, std::optional<QString>>> &reportRows) const;
    // The report file of an export: its path with the extension ".TXT".
    static QString ReportFileName(const QString &exportFileName);
    // Writes the report as Windows-1252 text; false with the reason in error.
    bool SaveReport(const QString &fileName, const QList<QPair<QString, std::optional<QString>>> &reportRows,
                    QString &error) const;

    // The entries of an export file that are marked for import, for confirmation.
    static QList<Row> ImportRows(const QList<TNvrParameter> &parameters);
    // Takes the values of the first twelve sections by position: a value is
    // taken only from a section marked for import; every box follows its
    // section's Import.
    void Import(const QList<TNvrParameter> &parameters);

    // Fills every field from an NVR block (the calculated CRC too).
    void ReadBlock(std::span<const quint8, BlockSize> block);
    // Writes one field (-1: all of them) into an NVR block; the offsets written.
    QList<int> WriteBlock(int field, std::span<quint8, BlockSize> block) const;

    // Set while an import runs; the frame then reports no change.
    bool Updating = false;

signals:
    void Changed();

private:
    std::array<qint64, FieldCount> m_values{};
    std::array<bool, ExportedCount> m_checked{};
    QString m_uuid;
};
