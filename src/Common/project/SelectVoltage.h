#pragma once
// TSelectVoltage: the standard voltage dialog's state. The device's
// standard supply voltages, one row per write-timing set with a voltage,
// each with the flash and EEPROM timings of that set. The view
// TfSelectVoltage shows it and hands back the chosen set.

#include <QList>
#include <QString>
#include <QStringList>

class TDevice;

class TSelectVoltage
{
public:
    static constexpr int HelpContext = 25;

    struct TRow
    {
        int SetIndex = 0;     // the timing set the row shows (0 to 3)
        QString Caption;      // the voltage
        QStringList SubItems; // the timings, in the order of Columns() after the first
    };

    static const QStringList &Columns();

    void GetVoltageInfo(const TDevice &device);
    // The set of row index, -1 for no row.
    int SetIndexOf(int row) const;

    QString Heading;
    bool ReadbackPolling = false;
    QList<TRow> Rows;
};
