#pragma once
// TEnterFuseValues: the hex bytes dialog's state. Every byte of a fuse set
// (or of the security set) at once, as a comma list of "0x" values, one
// edit per byte the set uses. The view TfEnterFuseValues shows it.

#include <QString>

#include <array>

class TDevice;

class TEnterFuseValues
{
public:
    static constexpr int kEditCount = 12;

    // values: "0x" values separated by ","; count: the edits to show.
    void Setup(bool security, const TDevice &device, const QString &values, int count);
    // The number typed into edit index, clamped to the edits' range.
    void SetValue(int index, qint64 value);
    // The values of edit 0 and every shown edit after it, joined by ",".
    QString Result() const;

    std::array<QString, kEditCount> Labels;
    std::array<bool, kEditCount> Shown{};
    std::array<int, kEditCount> Values{};
};
