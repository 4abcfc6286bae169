// TFuseFrame: packing the rows into the fuse block of a compiled project,
// the target column read back from a device, and the set's text forms.
#include "Common/project/FuseFrame.h"

#include "Common/UtilsVCL.h"
#include "Common/devices/Device.h"
#include "Common/devices/DeviceValueTexts.h"
#include "platform/VXInifiles.h"
#include "platform/Notifier.h"

#include <cstddef>

namespace {

// As the text of a row this alone makes the row read-only, whatever its ReadOnly flag says, and
// CopyFromTargetToLocal leaves such a row as it is.
const QString kReadOnly = QStringLiteral("Read Only");

// A set is 6 entries of 10 bytes, 60 in all. For XMEGA style devices each entry is split into two
// halves of 5 bytes, one per fuse byte.
constexpr int kFuseEntrySize = 10;
constexpr int kEntriesPerSet = 6;
// Indexed by lock byte together with kLockSizes, so both tables need one element for each index
// below kLockByteCount, in the same order.
constexpr std::size_t kLockOffsets[] = {offsetof(NEW_FUSE_IMAGE, LockBytes1), offsetof(NEW_FUSE_IMAGE, LockBytes2),
                                        offsetof(NEW_FUSE_IMAGE, LockBytes3), offsetof(NEW_FUSE_IMAGE, LockBytes4)};
// These sizes bound the template copy in BuildLockBytes. GetFuseString relies on the same figures
// when it dumps 22 bytes for the first pair and 20 for the second.
constexpr int kLockSizes[] = {11, 11, 10, 10};

// Any number other than 1 and 2 selects the pre-erase set, so an unexpected set number is not
// reported.
std::size_t fuseSetOffset(int fuseSet)
{
    switch (fuseSet) {
    case 1:
        return offsetof(NEW_FUSE_IMAGE, PostEraseFuseBytes);
    case 2:
        return offsetof(NEW_FUSE_IMAGE, PreLockFuseBytes);
    default:
        return offsetof(NEW_FUSE_IMAGE, PreEraseFuseBytes);
    }
}

// Gives a byte view, so that entries can be addressed by offset. The caller must keep each offset
// inside the block, since nothing here checks it.
quint8 *blockBytes(NEW_FUSE_IMAGE &block)
{
    return reinterpret_cast<quint8 *>(&block);
}

// Accepts 0 to 255 and gives nothing for other text, so "256" and "-1" are refused instead of
// being cut to a byte.
std::optional<int> byteNumber(const QString &text)
{
    const std::optional<qint64> value = DeviceValueTexts::toInteger(text);
    if (!value || *value < 0 || *value > 0xFF)
        return std::nullopt;
    return int(*value);
}

// Moves the value to the mask's position and refuses it when a bit lands outside the mask, as that
// bit would spill into a neighbouring field of the same byte.
bool fitsMask(int value, quint8 mask)
{
    return value >= 0 && (TFuseFrame::TransformEnum(value, mask) & ~int(mask)) == 0;
}

} // namespace

// Lock bits need both the tick and its enabling flag. Fuses also count as on whenever FSuiteLayout
// is set, even when unticked.
bool TFuseFrame::programmingOn() const
{
    const bool ticked = m_program && m_programEnabled;
    return isLockSet() ? ticked : ticked || FSuiteLayout;
}

bool TFuseFrame::readOnlyRow(int row) const
{
    return m_rows[row].Data.ReadOnly || PCText(row) == kReadOnly;
}

// Whether a bit row is in state 0; nothing when its text is no value of the row.
std::optional<bool> TFuseFrame::stateZero(int row) const
{
    // A read-only row answers from its stored state, because its text may be just "Read Only".
    if (readOnlyRow(row))
        return m_rows[row].Data.BitIsZero;
    const QString text = PCText(row);
    if (text == GetZeroFuseDesc())
        return true;
    if (text == GetOneFuseDesc())
        return false;
    const TDeviceBit *bit = bitRecord(isLockSet(), m_rows[row].Data.ByteIndex, m_rows[row].Data.BitIndex);
    // In a field of several bits, a number that fits the mask counts as state 1 whatever its
    // value, 0 included. A number too large for the mask falls through to no answer.
    if (bit && !IsSingleBitFuse(bit->OrokMask)) {
        const std::optional<int> number = byteNumber(text);
        if (number && fitsMask(*number, bit->OrokMask))
            return false;
    }
    return std::nullopt;
}

// The row's field value, unshifted; nothing when the text does not fit the field.
std::optional<int> TFuseFrame::fieldValue(int row, bool lock) const
{
    const TDeviceBit *bit = bitRecord(lock, m_rows[row].Data.ByteIndex, m_rows[row].Data.BitIndex);
    if (!bit)
        return std::nullopt;
    const QString text = PCText(row);
    if (const TDeviceEnum *values = enumOf(*bit)) {
        const int value = values->GetEnumTextValue(text);
        // The text counts as known when the value found for it turns back into the same text, or
        // when the text is itself a number. Other text is refused, so it cannot pass under
        // whatever value the lookup gave for it.
        const bool known = values->GetEnumText(quint16(value)) == text || DeviceValueTexts::toInteger(text);
        if (!known || !fitsMask(value, bit->OrokMask))
            return std::nullopt;
        return value;
    }
    if (IsSingleBitFuse(bit->OrokMask)) {
        // An editable single-bit row must show exactly one of the two boolean texts. A read-only
        // row is converted without that check, so its text cannot make the set fail here.
        if (readOnlyRow(row))
            return ConvertToBooleanValue(text);
        if (text == ConvertToBooleanValue(quint8(0)))
            return 0;
        if (text == ConvertToBooleanValue(quint8(1)))
            return 1;
        return std::nullopt;
    }
    const std::optional<int> number = byteNumber(text);
    if (number && fitsMask(*number, bit->OrokMask))
        return number;
    // A read-only row without a fitting number, for example one showing "Read Only", counts as 0
    // so that it does not block the packing of the whole byte.
    if (readOnlyRow(row))
        return 0;
    return std::nullopt;
}

// Gives false for No alone. All also sets FDangerAll, which the callers test before they ask, so
// the remaining dangerous rows pass without a question until the flag is reset.
bool TFuseFrame::askDangerous(int row)
{
    const TModalResult answer = platform::currentNotifier().showMessage(
        QStringLiteral("The Fuse \u2018") + m_rows[row].Caption
            + QStringLiteral("\u2019 is a dangerous fuse.\nSetting this fuse to the wrong value could make the device "
                             "so it cannot be programmed again in ISP mode.\nPlease double-check that the value of "
                             "the fuse is correct before programming it.\nTo go ahead and skip all \u2018dangerous "
                             "fuse\u2019 messages and program the fuses, press the [ALL] button.\n\nAre you sure you "
                             "want to program this fuse?"),
        mtConfirmation, {mbYes, mbNo, mbAll});
    if (answer == mrAll)
        FDangerAll = true;
    return answer != mrNo;
}

// True means the change may go ahead. The question is skipped for a row that is not dangerous, is
// read-only or keeps its text, and after an earlier answer of All.
bool TFuseFrame::confirmDangerousChange(int row, const QString &text)
{
    if (!m_rows[row].Data.Dangerous || readOnlyRow(row) || text == PCText(row) || FDangerAll)
        return true;
    return askDangerous(row);
}

// Builds the text the row would show if its bit held the device's default, by putting that default
// into a copy of the row data. Whole-byte rows and those of UART and Sigma devices have no default
// looked up. They get their current text back, so DangerousChanges never lists them.
QString TFuseFrame::defaultPCText(int row) const
{
    const TFuseData &data = m_rows[row].Data;
    const TDeviceBit *bit = data.WholeByte || isUartDevice() || IsSigmaFuseUI()
                                ? nullptr
                                : bitRecord(isLockSet(), data.ByteIndex, data.BitIndex);
    if (!bit)
        return PCText(row);
    TFuseData byDefault = data;
    byDefault.BitIsZero = bit->Default;
    return bitRowText(isLockSet(), data.ByteIndex, data.BitIndex, byDefault, -1);
}

// Compares texts and not bit values, so a row is listed when it shows anything but the exact
// default text. Read-only rows are left out because they cannot have been set by the user.
QStringList TFuseFrame::DangerousChanges() const
{
    QStringList changed;
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].Data.Dangerous && !readOnlyRow(r) && PCText(r) != defaultPCText(r))
            changed << m_rows[r].Caption + QStringLiteral(" = ") + PCText(r);
    return changed;
}

QString TFuseFrame::DangerousFusesText(const QStringList &changes)
{
    return QStringLiteral("Dangerous fuse bits set away from their default: ") + changes.join(QStringLiteral(", "))
           + QStringLiteral(". Setting these fuses to the wrong value could make the device so it cannot be "
                            "programmed again in ISP mode.");
}

// Works like askDangerous but with its own flag, FOTPAll, so an All given for one kind of question
// does not silence the other.
bool TFuseFrame::askOneTimeProgrammable(int row)
{
    const TModalResult answer = platform::currentNotifier().showMessage(
        QStringLiteral("The fuse '") + m_rows[row].Caption
            + QStringLiteral("' is a One Time Programmable fuse and cannot be unprogrammed.  Are you sure you want to "
                             "write it?"),
        mtConfirmation, {mbYes, mbNo, mbAll});
    if (answer == mrAll)
        FOTPAll = true;
    return answer != mrNo;
}

// XMEGA style: the rows of a byte give the value and mask of a 5-byte half entry.
bool TFuseFrame::packFieldRows(bool lock, int byteIndex, quint8 *half)
{
    // The record is used without a null check. BuildFuseBytes tests it first, and BuildLockBytes
    // has already checked the device and the index.
    const TDeviceFuseBytes &record = *byteRecord(lock, byteIndex);
    int value = 0;
    int mask = 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].Data.ByteIndex != byteIndex)
            continue;
        // One empty or unfitting row fails the whole byte. The half entry is filled after the
        // loop, so it is still untouched at that point.
        const std::optional<int> field = PCText(r).isEmpty() ? std::nullopt : fieldValue(r, lock);
        if (!field)
            return false;
        const quint8 bitMask = record.Bits[size_t(m_rows[r].Data.BitIndex)].OrokMask;
        // FuseMask adds fixed bits that no row owns, while the mask collects just the rows' bits.
        // With one row of mask 0x0F, field 3 and FuseMask 0xF0, the value is 0xF3, the mask 0x0F
        // and half[3] becomes 0x03.
        value |= TransformEnum(*field, bitMask) | record.FuseMask;
        mask |= bitMask;
    }
    // The half entry holds the address, value, mask, value under the mask, and a zero. A byte
    // without rows still gets its address here but keeps a mask of 0, which GetFuseString takes as
    // unused.
    half[0] = quint8(record.WriteOrByte + (lock ? FDevice->LockPDIOffset : FDevice->FusePDIOffset));
    half[1] = quint8(value);
    half[2] = quint8(mask);
    half[3] = quint8(value & mask);
    half[4] = 0;
    return true;
}

// Bit style: the rows of a byte set their bits in the entry's value byte and
// its verify byte (entry byte 9).
bool TFuseFrame::packBitRows(bool lock, int byteIndex, bool program, bool warn, quint8 *entry)
{
    const TDeviceFuseBytes &record = *byteRecord(lock, byteIndex);
    // An entry has bytes 0 to 9, so a larger index would write into the next entry.
    if (record.WriteOrByte > 9)
        return false;
    quint8 &valueByte = entry[record.WriteOrByte];
    // Bits the device does not use are set to 1 in the value byte alone. The verify byte does not
    // get them, so it covers just the bits that rows stand for.
    if (FDevice->SetUnusedFuseBitAsOne)
        for (int b = 0; b < TDeviceFuseBytes::kBitCount; ++b)
            if (!record.Bits[size_t(b)].Enabled)
                valueByte |= quint8(1u << b);
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].Data.ByteIndex != byteIndex)
            continue;
        if (PCText(r).isEmpty())
            return false;
        // Asked while packing, so a No ends the set halfway and the caller must drop the block.
        // FDangerAll is tested again for each row because the answer to the previous one may have
        // set it.
        if (!lock && program && warn && m_rows[r].Data.Dangerous && !readOnlyRow(r) && !FDangerAll
            && !askDangerous(r))
            return false;
        const TDeviceBit &bit = record.Bits[size_t(m_rows[r].Data.BitIndex)];
        int valueBits = 0;
        int oneBits = 0;
        if (enumOf(bit)) {
            const std::optional<int> field = fieldValue(r, lock);
            if (!field)
                return false;
            // Enumerated fields put their value, moved into place, in both bytes. The verify byte
            // is cut to the mask.
            valueBits = TransformEnum(*field, bit.OrokMask);
            oneBits = valueBits & bit.OrokMask;
        } else {
            std::optional<bool> zero = stateZero(r);
            // Without this, stateZero would answer from the stored state. A lock row showing "Read
            // Only" therefore counts as state 1.
            if (lock && zero && readOnlyRow(r))
                zero = PCText(r) == GetZeroFuseDesc(); // lock bits go by their text alone
            if (!zero)
                return false;
            // State 0 adds nothing, so the template's bits stand. Two rows in state 1 with
            // OrwrData 0x01 and 0x20 add 0x21 to the value byte, and their OrokMask bits to the
            // verify byte.
            if (!*zero) {
                valueBits = bit.OrwrData;
                oneBits = bit.OrokMask;
            }
        }
        valueByte |= quint8(valueBits);
        entry[9] |= quint8(oneBits);
    }
    return true;
}

// Packs one fuse byte into its entry of the chosen set. It returns true also when there is nothing
// to pack, and false when a text does not fit, the byte has no entry or the user says No. The
// block must start out zeroed, because rows are ORed in and an inactive byte is often left
// untouched.
bool TFuseFrame::BuildFuseBytes(int fuseSet, bool program, bool warn, int byteIndex, NEW_FUSE_IMAGE &block)
{
    const TDeviceFuseBytes *record = byteRecord(false, byteIndex);
    if (!record)
        return true;
    const bool active = record->Enabled && programmingOn();
    quint8 *set = blockBytes(block) + fuseSetOffset(fuseSet);

    if (IsXMEGAFuseUI()) {
        if (!active)
            return true;
        // Two fuse bytes share an entry. Byte 3 goes to entry 1, second half, at offset 10 * 1 + 5
        // = 15 of the set.
        return packFieldRows(false, byteIndex, set + kFuseEntrySize * (byteIndex / 2) + (byteIndex % 2 ? 5 : 0));
    }

    // A byte the set has no entry for would be lost: refuse the set instead.
    const int entryIndex = FDevice->MicroType == 8 ? byteIndex + 1 : byteIndex;
    // On MicroType 8 the bytes move up by one entry, as the UART branch below puts a marker in
    // entry 0. Byte 0 uses entry 1, and byte 5 would need entry 6, one past the last. An inactive
    // byte has nothing to lose and passes.
    if (entryIndex >= kEntriesPerSet)
        return !active;
    quint8 *entry = set + kFuseEntrySize * entryIndex;
    const auto &t = record->Bytes;

    if (isUartDevice()) {
        if (!active)
            return true;
        // Byte 0 starts a new pass: it writes the marker and forgets earlier All answers, so each
        // pass asks again. Bytes must therefore be packed in ascending order, or the reset would
        // come after questions already answered.
        if (FDevice->MicroType == 8 && byteIndex == 0) {
            const quint8 marker[] = {4, 0, 0, 0, 0, 0, 0};
            std::copy(std::begin(marker), std::end(marker), set);
            FOTPAll = FDangerAll = false;
        }
        std::fill(entry, entry + 4, 0);
        const TFuseRow *found = FindFuseItem(byteIndex);
        if (!found)
            return true;
        // The index comes from pointer distance, so FindFuseItem must return a pointer into m_rows
        // itself and not to a copy.
        const int r = int(found - m_rows.constData());
        const bool readOnly = readOnlyRow(r);
        // The one-time question comes before the dangerous one. A row with both marks can raise
        // both, and a No to either ends the set.
        if (program && warn && !readOnly) {
            if (found->Data.OneTimeProgrammable && !FOTPAll && !askOneTimeProgrammable(r))
                return false;
            if (found->Data.Dangerous && !FDangerAll && !askDangerous(r))
                return false;
        }
        if (PCText(r).isEmpty())
            return false;
        // Bytes 0 to 2 carry the write command and its data. They stay zero for a read-only row,
        // which still gets its read and compare bytes below.
        if (!readOnly) {
            entry[0] = t[0];
            entry[1] = t[1];
            entry[2] = 0;
        }
        entry[3] = t[5];
        entry[4] = t[6];
        // A 1 here marks a row with two states. Each state has its own data byte (t[2] or t[3])
        // and expected value (t[8] or t[9]), compared under the mask t[7].
        if (t[4] == 1) {
            const std::optional<bool> zero = stateZero(r);
            if (!zero)
                return false;
            if (!readOnly)
                entry[2] = *zero ? t[2] : t[3];
            entry[6] = *zero ? t[8] : t[9];
            entry[5] = t[7];
        } else {
            if (!readOnly) {
                const std::optional<int> value = byteNumber(PCText(r));
                if (!value)
                    return false;
                entry[2] = quint8(*value);
            }
            // A whole byte is compared in all its bits with the data just written. The text "63"
            // gives 0x3F in bytes 2 and 6 and 255 as the mask.
            entry[5] = 255;
            entry[6] = entry[2];
        }
        return true;
    }

    // With programming off the copy starts at byte 4, so bytes 0 to 3 are left as they were and
    // just the later part of the template is in place.
    if (record->Enabled)
        for (int k = programmingOn() ? 0 : 4; k < kFuseEntrySize; ++k)
            entry[k] = t[size_t(k)];
    // Has to follow the template copy, since packBitRows ORs the rows into bytes the copy would
    // otherwise overwrite.
    if (active && !packBitRows(false, byteIndex, program, warn, entry))
        return false;
    // Must come last: it replaces the verify byte that packBitRows built with byte 3, which the
    // rows may have changed.
    if (record->Enabled && FDevice->GetIsSAM7Family())
        entry[9] = entry[3];
    return true;
}

// Packs one lock byte. The two flags are ignored, so no question is asked for lock bits. True also
// covers a missing device, an index out of range and an inactive byte.
bool TFuseFrame::BuildLockBytes(bool, bool, int lockIndex, NEW_FUSE_IMAGE &block)
{
    if (!FDevice || lockIndex < 0 || lockIndex >= TDeviceData::kLockByteCount)
        return true;
    quint8 *bytes = blockBytes(block);
    if (IsSigmaFuseUI()) {
        // Sigma devices take nine bytes from the start of the block, whatever the lock index, so
        // GetFuseString calls this once. Places without a row are filled with 255; with six rows,
        // bytes 6 to 8 become 255.
        for (int r = 0; r < 9; ++r) {
            const QString text = PCText(r);
            const std::optional<int> value = r < m_rows.size() ? byteNumber(text) : 255;
            if (!value)
                return false;
            bytes[r] = quint8(*value);
        }
        return true;
    }
    const TDeviceFuseBytes &record = FDevice->LockBytes[size_t(lockIndex)];
    const bool active = record.Enabled && programmingOn();
    quint8 *entry = bytes + kLockOffsets[lockIndex];
    const auto &t = record.Bytes;

    if (IsXMEGAFuseUI())
        return !active || packFieldRows(true, lockIndex, entry + (lockIndex % 2 ? 5 : 0));

    if (isUartDevice()) {
        std::fill(entry, entry + (lockIndex < 2 ? 4 : 10), 0);
        if (!active)
            return true;
        int lastZero = -1;
        int highestBit = 0;
        // The lock bits of a UART device act as levels, so one command is packed for the last row
        // in state 0. If bits 0 and 1 show state 0 and bit 2 state 1, with rows in bit order, the
        // entry takes the data, mask and expected value of bit 1.
        for (int r = 0; r < m_rows.size(); ++r) {
            if (m_rows[r].Data.ByteIndex != lockIndex)
                continue;
            if (PCText(r).isEmpty())
                return false;
            highestBit = std::max(highestBit, m_rows[r].Data.BitIndex);
            if (PCText(r) == GetZeroFuseDesc())
                lastZero = r;
        }
        const TDeviceBit &bit0 = record.Bits[0];
        // With no row in state 0 the first two bytes stay zero, so no lock command is given, but
        // the read and compare bytes are still filled.
        if (lastZero < 0) {
            const quint8 bytesOut[] = {0, 0, t[4], t[5], bit0.OrokMask,
                                       quint8(record.Bits[size_t(highestBit)].VerifyValue != 0 ? 0 : bit0.VerifyValue)};
            std::copy(std::begin(bytesOut), std::end(bytesOut), entry);
        } else {
            const TDeviceBit &bit = record.Bits[size_t(m_rows[lastZero].Data.BitIndex)];
            const quint8 bytesOut[] = {t[0], bit.OrwrData, t[4], t[5], bit.OrokMask, bit.VerifyValue};
            std::copy(std::begin(bytesOut), std::end(bytesOut), entry);
        }
        return true;
    }

    if (record.Enabled)
        for (int k = programmingOn() ? 0 : 4; k < kLockSizes[lockIndex]; ++k)
            entry[k] = t[size_t(k)];
    return !active || packBitRows(true, lockIndex, false, false, entry);
}

// Goes the opposite way to the packing: it turns a byte read from the device into target column
// texts, in the forms the PC column uses. A disabled record or missing device changes nothing and
// raises no signal.
void TFuseFrame::ExtractFuseBytes(int byteIndex, const TDeviceFuseBytes &record, quint8 value)
{
    if (!record.Enabled || !FDevice)
        return;
    const auto setTarget = [this](int r, const QString &text) { m_rows[r].SubItems[m_targetCol] = text; };
    const auto rowOf = [this](const TFuseRow *row) { return int(row - m_rows.constData()); };

    if (isUartDevice() && isLockSet()) {
        int highestMatch = -1;
        // Searches from the top for the highest level whose expected value matches. A match at bit
        // 1 shows bits 0 and 1 in state 0 and bit 2 in state 1. Without a match the index stays -1
        // and all enabled rows show state 1.
        for (int k = TDeviceFuseBytes::kBitCount - 1; k >= 0 && highestMatch < 0; --k) {
            const TDeviceBit &bit = record.Bits[size_t(k)];
            if (bit.Enabled && bit.VerifyValue == (value & bit.OrokMask))
                highestMatch = k;
        }
        for (int r = 0; r < m_rows.size(); ++r)
            if (m_rows[r].Data.ByteIndex == byteIndex && record.Bits[size_t(m_rows[r].Data.BitIndex)].Enabled)
                setTarget(r, m_rows[r].Data.BitIndex <= highestMatch ? GetZeroFuseDesc() : GetOneFuseDesc());
    } else if (isUartDevice() || IsSigmaFuseUI()) {
        // The test for state 0 uses the same mask and expected value that BuildFuseBytes puts into
        // bytes 5 and 6 of the entry.
        if (const TFuseRow *row = FindFuseItem(byteIndex)) {
            if (row->Data.WholeByte)
                setTarget(rowOf(row), ByteToHex(value));
            else if (isUartDevice())
                setTarget(rowOf(row),
                          (value & record.Bytes[7]) == record.Bytes[8] ? GetZeroFuseDesc() : GetOneFuseDesc());
        }
    } else {
        for (int r = 0; r < m_rows.size(); ++r) {
            const TDeviceBit &bit = record.Bits[size_t(m_rows[r].Data.BitIndex)];
            if (m_rows[r].Data.ByteIndex != byteIndex || !bit.Enabled)
                continue;
            if (!IsXMEGAFuseUI()) {
                // Any bit set under the mask shows as state 1, also in a field of several bits.
                setTarget(r, (value & bit.OrokMask) == 0 ? GetZeroFuseDesc() : GetOneFuseDesc());
                continue;
            }
            // Brings the field down to an unshifted number first, because enumeration texts and
            // boolean texts are looked up by that number.
            const int field = TransformEnumBack(value & bit.OrokMask, bit.OrokMask);
            if (const TDeviceEnum *values = enumOf(bit))
                setTarget(r, values->GetEnumText(quint16(field)));
            else if (IsSingleBitFuse(bit.OrokMask))
                setTarget(r, ConvertToBooleanValue(quint8(field)));
            else
                setTarget(r, ByteToHex(field));
        }
    }
    fireChanged();
}

// ---------------------------------------------------------------------------
// Text forms

bool TFuseFrame::GetFuseString(bool program, bool warn, std::array<quint8, 4> &outBytes, QString &status,
                               QString &hex, bool formatted)
{
    // Zeroed because packing ORs bits in, and because zero bytes are how the formatted output
    // below recognises unused entries.
    NEW_FUSE_IMAGE block{};
    const quint8 *bytes = blockBytes(block);
    QStringList values;
    // Also used when a row's text does not fit, so the status says "Cancelled" even if the user
    // was never asked.
    const auto cancelled = [&status] {
        status = QStringLiteral("Cancelled");
        return false;
    };

    if (isLockSet()) {
        if (IsSigmaFuseUI()) {
            if (!BuildLockBytes(program, warn, 0, block))
                return cancelled();
            hex = BufferToString(bytes, 9);
            return true;
        }
        for (int n = 0; n < TDeviceData::kLockByteCount; ++n)
            if (!BuildLockBytes(program, warn, n, block))
                return cancelled();
        if (!formatted) {
            hex = BufferToString(bytes, 22) + BufferToString(bytes + kLockOffsets[2], 20);
            return true;
        }
        if (IsXMEGAFuseUI()) {
            // These are the starts of the 5-byte halves. Byte 2 of a half is its mask, and a mask
            // of 0 means no row was packed there.
            for (std::size_t offset : {0, 5, 11, 16, 229, 234, 239, 244})
                if (bytes[offset + 2] != 0)
                    values.append(ByteToHex(bytes[offset + 1]));
        } else {
            for (int n = 0; n < TDeviceData::kLockByteCount; ++n) {
                const quint8 *entry = bytes + kLockOffsets[n];
                if (std::any_of(entry, entry + 9, [](quint8 b) { return b != 0; }))
                    values.append(ByteToHex(entry[std::min<int>(FDevice->LockBytes[size_t(n)].WriteOrByte, 10)]));
            }
        }
        hex = values.join(u',');
        return true;
    }

    for (int n = 0; n < TDeviceData::kFuseByteCount; ++n)
        if (!BuildFuseBytes(FFuseType, program, warn, n, block))
            return cancelled();
    const quint8 *set = bytes + fuseSetOffset(FFuseType);
    // Bytes 9 and 8 of the first two entries. The lock branch above returns earlier and leaves
    // outBytes as the caller passed it.
    outBytes = {set[9], set[8], set[kFuseEntrySize + 9], set[kFuseEntrySize + 8]};
    if (!formatted) {
        hex = BufferToString(set, kFuseEntrySize * kEntriesPerSet);
        return true;
    }
    for (int k = 0; k < kEntriesPerSet; ++k) {
        const quint8 *entry = set + kFuseEntrySize * k;
        if (IsXMEGAFuseUI()) {
            if (entry[2] != 0)
                values.append(ByteToHex(entry[1]));
            if (entry[7] != 0)
                values.append(ByteToHex(entry[6]));
        } else if (std::any_of(entry, entry + kFuseEntrySize, [](quint8 b) { return b != 0; })) {
            // In the pre-lock set of a UART device the data is in byte 2, where BuildFuseBytes
            // puts it. Elsewhere the record names the byte, capped at 9 to stay in the entry.
            const int at = FFuseType == 2 && isUartDevice() ? 2 : std::min<int>(FDevice->FuseBytes[size_t(k)].WriteOrByte, 9);
            values.append(ByteToHex(entry[at]));
        }
    }
    hex = values.join(u',');
    return true;
}

QString TFuseFrame::GetFuseStringValue()
{
    return hexValuesText();
}

QString TFuseFrame::GetVDSFuseDescription(const QString &formatted) const
{
    if (!FDevice)
        return {};
    if (FDevice->GetIsATXmegaDevice() || FDevice->GetIsSigmaDevice()) {
        // These devices show one long number: "0x12, 0x34" becomes "0x1234". Each value needs its
        // two digits, or the joined bytes could no longer be told apart.
        QString digits = formatted;
        digits.remove(QStringLiteral("0x")).remove(u',').remove(u' ');
        return QStringLiteral("0x") + digits;
    }
    QStringList pairs;
    for (int k = 0; k < GetFuseCount(); ++k)
        pairs.append(GetShortFuseDescription(isLockSet(), k, quint8(FDevice->MicroType), FDevice->SubSetAlgorithm != 0)
                     + QStringLiteral(":") + gGetWord(formatted, k + 1, QStringLiteral(",")).trimmed());
    return pairs.join(QStringLiteral(", "));
}

void TFuseFrame::ClearTargetFuses()
{
    // The question mark stands for a value not read yet, and CopyFromTargetToLocal skips rows that
    // show it. Both target columns are reset, so each row needs an element at m_targetCol + 1.
    for (TFuseRow &row : m_rows) {
        row.SubItems[m_targetCol] = QStringLiteral("?");
        row.SubItems[m_targetCol + 1] = QStringLiteral("?");
    }
    m_targetFuses.clear();
    fireChanged();
}

void TFuseFrame::ShowTargetFuses(const QString &description)
{
    m_targetFuses = description;
    fireChanged();
}

void TFuseFrame::CopyFromTargetToLocal()
{
    for (int r = 0; r < m_rows.size(); ++r) {
        // An unread target value must not replace the project's own, and a row showing "Read Only"
        // has nothing to set.
        if (TargetText(r) == QStringLiteral("?") || PCText(r) == kReadOnly)
            continue;
        setPCText(r, TargetText(r));
        // Stores the text read back from the row, so the file holds what the row now shows. The
        // file is updated once, after all rows.
        if (FWorkFile)
            FWorkFile->WriteString(FSection, itemKey(r), PCText(r));
    }
    if (FWorkFile)
        FWorkFile->UpdateFile();
    fireChanged();
}
