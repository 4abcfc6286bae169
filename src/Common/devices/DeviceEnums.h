#pragma once
// Named value lists of a device: the values of its fuse bit fields and the
// fields of its production signature row.

#include "Common/devices/OwnedList.h"

#include <QString>

#include <cstdint>
#include <memory>

struct TEnumBit
{
    QString Name;
    QString Text;
    quint16 Value = 0;  // for signature-row fields: the offset in the row
    quint8 Size = 0;    // data size in bytes (1 for fuse values)

    bool operator==(const TEnumBit &) const = default;
};

// Entries keep the order in which they were first added; adding a value that
// is already listed updates that entry.
class TEnumBits
{
public:
    int GetCount() const;
    TEnumBit *GetEnumBit(int index) const;
    int FindEnumBit(quint16 value) const;
    int FindEnumBit(const QString &name) const;
    int FindEnumTextBit(const QString &text) const;
    int FindNerestEnumBit(quint16 value) const;
    void AddEnumBit(const QString &name, const QString &text, quint16 value, quint8 size);
    void DeleteEnumBit(int index);
    void Clear();

    bool operator==(const TEnumBits &other) const;

private:
    OwnedList<TEnumBit> m_entries;
};

class TDeviceEnum
{
public:
    TDeviceEnum(const QString &name, const QString &text);

    QString Name;
    QString Text;

    TEnumBits *GetEnumBits();
    quint16 GetEnumValue(const QString &name) const;
    QString GetEnumName(quint16 value) const;
    QString GetEnumText(quint16 value) const;
    QString GetNearestEnumText(quint16 value) const;
    int GetEnumTextValue(const QString &text) const;

    bool operator==(const TDeviceEnum &other) const;

private:
    // Lookups on an enumeration whose list was never created see no entries.
    const TEnumBits &entries() const;

    std::unique_ptr<TEnumBits> m_enumBits;
};

class TDeviceEnumList
{
public:
    int GetCount() const;
    int FindEnum(const QString &name) const;
    TDeviceEnum *GetEnum(const QString &name) const;
    TDeviceEnum *GetEnum(int index) const;
    TDeviceEnum *AddEnum(const QString &name, const QString &text);
    void DeleteEnum(const QString &name);
    void Clear();

    bool operator==(const TDeviceEnumList &other) const;

private:
    OwnedList<TDeviceEnum> m_enums;
};
