/*
 * Turns a device's write and poll timing sets into display rows and maps a chosen row back to its
 * set.
 */
#include "Common/project/SelectVoltage.h"

#include "Common/devices/Device.h"
#include "platform/DelphiFormat.h"

const QStringList &TSelectVoltage::Columns()
{
    // Built once and shared; the order has to match the timing list in GetVoltageInfo, which fills
    // the columns after the voltage.
    static const QStringList columns = {
        QStringLiteral("Voltage (V)"),       QStringLiteral("Flash Write time"), QStringLiteral("Flash Max."),
        QStringLiteral("Flash Pre-delay"),   QStringLiteral("Flash Post-delay"), QStringLiteral("Eeprom Write time"),
        QStringLiteral("Eeprom Max."),       QStringLiteral("Eeprom Pre-delay"), QStringLiteral("Eeprom Post-delay")};
    return columns;
}

void TSelectVoltage::GetVoltageInfo(const TDevice &device)
{
    Heading = QStringLiteral("Select a standard voltage and timings to be used for the selected device....");
    Rows.clear();
    ReadbackPolling = device.bReadBackPollingDefault;
    for (int i = 0; i < TDeviceData::kTableCount; ++i) {
        const TWriteTiming &write = device.WriteTimings[size_t(i)];
        const TPollTiming &poll = device.PollTimings[size_t(i)];
        // Skipped sets make row numbers and set numbers differ: with voltages only in sets 0 and
        // 2, row 1 carries SetIndex 2. That is why each row stores its set.
        if (!(write.Voltage > 0))
            continue;
        TRow row;
        row.SetIndex = i;
        // One decimal, padded on the left to eight characters, so 3.3 becomes five spaces and
        // "3.3".
        row.Caption = platform::Format(QStringLiteral("%8.1f"), {double(write.Voltage)});
        for (const int timing : {int(write.FlashTime), int(poll.FlashMaxWriteTime), int(poll.FlashDelayBeforePoll),
                                 int(poll.FlashPostPollDelay), int(write.EepromTime), int(poll.EepromMaxWriteTime),
                                 int(poll.EepromDelayBeforePoll), int(poll.EepromPostPollDelay)})
            row.SubItems << platform::Format(QStringLiteral("%d"), {timing});
        Rows.append(row);
    }
}

int TSelectVoltage::SetIndexOf(int row) const
{
    // A cancelled or empty selection may be passed straight in as -1.
    return row >= 0 && row < Rows.size() ? Rows[row].SetIndex : -1;
}
