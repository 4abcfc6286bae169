/*
 * Keeps one row per fuse or lock field of a device and converts between row texts, packed hex
 * bytes, the work file and the user's edits. AddFuseItems builds the rows from the device's
 * records; ReadData then fills in stored texts or imports a fuse file, so the rows must exist
 * before it runs. Edits go through btnEditValueClick, which stores the new text and refreshes the
 * hex summary with UpdateHint. FUpdating is set during loading so that control handlers do not
 * write the loaded state back, and changed() tells the view to redraw.
 */
#include "Common/project/FuseFrame.h"

#include "Common/UtilsVCL.h"
#include "Common/devices/Device.h"
#include "platform/VXInifiles.h"
#include "platform/FileResolver.h"
#include "platform/Notifier.h"
#include "platform/TextTrim.h"

#include <QDir>
#include <QFileInfo>

#include <bit>

namespace {

// ReadData compares row texts with this one to leave read-only rows as AddFuseItems made them, so
// both must use the same constant.
const QString kReadOnly = QStringLiteral("Read Only");

bool fileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(platform::resolveFileName(path)).isFile();
}

} // namespace

TFuseFrame::TFuseFrame(QObject *owner) : QObject(owner) {}

TFuseFrame::~TFuseFrame()
{
    // From here on chProgramClick writes no settings to the work file.
    FUpdating = true;
}

void TFuseFrame::SetFuseType(int fuseSet)
{
    FFuseType = fuseSet;
    CreateDefaultProgramOptions();
}

// Renews the action list only. The rows still describe the former device until AddFuseItems runs,
// so call that next.
void TFuseFrame::SetSelectedDevice(TDevice *device)
{
    FDevice = device;
    CreateDefaultProgramOptions();
}

// Sets which sub-item holds which text. Rows already in the list are not rearranged, so the layout
// has to be chosen before AddFuseItems fills them.
void TFuseFrame::SetAtrium(bool suiteLayout)
{
    if (suiteLayout == FSuiteLayout)
        return;
    FSuiteLayout = suiteLayout;
    if (suiteLayout) {
        FSubItemCount = 5;
        m_pcCol = 0;
        m_targetCol = 1;
        m_descCol = 3;
    } else {
        FSubItemCount = 2;
        m_pcCol = 0;
        // Sub-item 2 lies beyond the two columns captioned after the first in this layout; the
        // target text is still kept there, and TargetText and MatchState work the same in both
        // layouts.
        m_targetCol = 2;
        m_descCol = 1;
    }
    fireChanged();
}

QStringList TFuseFrame::ColumnCaptions() const
{
    if (FSuiteLayout)
        return {m_firstColumnCaption, QStringLiteral("PC Fuse State"), QStringLiteral("Target Fuse State"),
                QStringLiteral("Match"), QStringLiteral("Description")};
    return {m_firstColumnCaption, QStringLiteral("Value"), QStringLiteral("Description")};
}

QString TFuseFrame::LocalFusesCaption() const
{
    return FSuiteLayout ? QStringLiteral("Local Fuses (Hex Values):") : QStringLiteral("Hex Values:");
}

// ---------------------------------------------------------------------------
// Device records and value texts

bool TFuseFrame::isUartDevice() const
{
    return FDevice && (FDevice->MicroType == 7 || FDevice->MicroType == 8);
}

// Tells which bit value counts as programmed. 1 means that a 1 is programmed; 0, also the answer
// without a device, means that a 0 is.
int TFuseFrame::polarity() const
{
    if (!FDevice)
        return 0;
    return isLockSet() ? FDevice->LockFuseDescType : FDevice->FuseByteDescType;
}

// Gives a pointer into the device's own record, or null without a device or for an index out of
// range. Callers that dereference it unchecked pass indexes from loops bounded by the same counts.
const TDeviceFuseBytes *TFuseFrame::byteRecord(bool lock, int byteIndex) const
{
    if (!FDevice || byteIndex < 0)
        return nullptr;
    if (lock)
        return byteIndex < TDeviceData::kLockByteCount ? &FDevice->LockBytes[size_t(byteIndex)] : nullptr;
    return byteIndex < TDeviceData::kFuseByteCount ? &FDevice->FuseBytes[size_t(byteIndex)] : nullptr;
}

const TDeviceBit *TFuseFrame::bitRecord(bool lock, int byteIndex, int bitIndex) const
{
    const TDeviceFuseBytes *record = byteRecord(lock, byteIndex);
    if (!record || bitIndex < 0 || bitIndex >= TDeviceFuseBytes::kBitCount)
        return nullptr;
    return &record->Bits[size_t(bitIndex)];
}

// Null means the field has no named values; callers then show it as a boolean when its mask has a
// single bit, and as hex otherwise.
const TDeviceEnum *TFuseFrame::enumOf(const TDeviceBit &bit) const
{
    if (!FDevice || bit.Enum.isEmpty() || !FDevice->ExistingEnumsList())
        return nullptr;
    return FDevice->ExistingEnumsList()->GetEnum(bit.Enum);
}

QString TFuseFrame::GetZeroFuseDesc() const
{
    return polarity() == 1 ? QStringLiteral("0 - UNPROGRAMMED") : QStringLiteral("0 - PROGRAMMED");
}

QString TFuseFrame::GetOneFuseDesc() const
{
    return polarity() == 1 ? QStringLiteral("1 - PROGRAMMED") : QStringLiteral("1 - UNPROGRAMMED");
}

QString TFuseFrame::ConvertToBooleanValue(quint8 value) const
{
    if (FDevice && value <= 1) {
        if (polarity() != 0)
            return value == 0 ? QStringLiteral("DISABLED (0)") : QStringLiteral("ENABLED (1)");
        return value == 0 ? QStringLiteral("ENABLED (0)") : QStringLiteral("DISABLED (1)");
    }
    return QStringLiteral("Undefined Value: ") + ByteToHex(value);
}

// The reverse of the overload above, by comparing texts. Whatever is not exactly the text for 1
// counts as 0, including an "Undefined Value" text.
int TFuseFrame::ConvertToBooleanValue(const QString &text) const
{
    if (!FDevice)
        return 0;
    return text == ConvertToBooleanValue(quint8(1)) ? 1 : 0;
}

// Keeps the low eight bits, so 10 gives "0x0A" and 300 (0x12C) gives "0x2C". Upper case applies to
// the digits alone, which leaves the "0x" prefix in lower case.
QString TFuseFrame::ByteToHex(int value)
{
    return QStringLiteral("0x") + QString::number(value & 0xFF, 16).rightJustified(2, u'0').toUpper();
}

// Moves a field value up to its place in the byte: value 3 with mask 0x0C shifts by 2 and gives
// 0x0C. The result is cut to 16 bits, not to the mask, so a value too wide for the field reaches
// into bits above it.
int TFuseFrame::TransformEnum(int value, quint8 mask)
{
    // A zero mask has 32 trailing zeros, and shifting a 32-bit int by 32 is undefined, hence the
    // separate case.
    const int shift = mask == 0 ? 8 : std::countr_zero(unsigned(mask));
    return (value << shift) & (mask == 0 ? 0 : 0xFFFF);
}

// Moves a field down to bit 0. It does not mask, so the caller must first clear the other bits, as
// bitRowText does: 0x6D & 0x0C is 0x0C, which gives 3.
int TFuseFrame::TransformEnumBack(int value, quint8 mask)
{
    const int shift = mask == 0 ? 8 : std::countr_zero(unsigned(mask));
    return value >> shift;
}

// Expects value already shifted down to bit 0. The device's enumeration comes first, then the
// boolean text for a one-bit mask, and hex for a wider field without names.
QString TFuseFrame::GetEnumName(bool lock, int byteIndex, int value, int bitIndex) const
{
    const TDeviceBit *bit = bitRecord(lock, byteIndex, bitIndex);
    if (!bit)
        return ByteToHex(value);
    if (const TDeviceEnum *values = enumOf(*bit))
        return values->GetEnumText(quint16(value));
    if (!IsSingleBitFuse(bit->OrokMask))
        return ByteToHex(value);
    return ConvertToBooleanValue(quint8(value));
}

QString TFuseFrame::GetDefaultEnumName(bool lock, bool bitDefault, int bitIndex, int byteIndex) const
{
    const TDeviceBit *bit = bitRecord(lock, byteIndex, bitIndex);
    if (!bit)
        return {};
    // The null check above covers byteRecord too, since bitRecord returns null whenever byteRecord
    // does. DefaultEnum belongs to the one field, DefaultValue to the whole byte.
    const int value = bitDefault ? bit->DefaultEnum : byteRecord(lock, byteIndex)->DefaultValue;
    // Takes the nearest entry, where GetEnumName asks for the text of the value itself.
    if (const TDeviceEnum *values = enumOf(*bit))
        return values->GetNearestEnumText(quint16(value));
    if (IsSingleBitFuse(bit->OrokMask))
        return ConvertToBooleanValue(quint8(value));
    return ByteToHex(value);
}

bool TFuseFrame::IsBooleanFuse(int byteIndex, int bitIndex) const
{
    const TDeviceBit *bit = bitRecord(isLockSet(), byteIndex, bitIndex);
    if (!bit || enumOf(*bit))
        return false;
    return IsSingleBitFuse(bit->OrokMask);
}

bool TFuseFrame::IsXMEGAFuseUI() const
{
    return FDevice && FDevice->GetFuseUIType() == 3;
}

bool TFuseFrame::IsSigmaFuseUI() const
{
    return FDevice && FDevice->GetFuseUIType() == 4;
}

// The order sets the priority when several flags are set: a fuse both read-only and dangerous gets
// the read-only image. InfoTip tests the flags in the same order, so image and tip agree.
int TFuseFrame::GetImageIndex(const TFuseData &data)
{
    if (data.ReadOnly)
        return 1;
    if (data.Dangerous)
        return 2;
    if (data.OneTimeProgrammable)
        return 3;
    return -1;
}

// ---------------------------------------------------------------------------
// The list

TFuseRow TFuseFrame::makeRow(const QString &caption, const TFuseData &data) const
{
    TFuseRow row;
    row.Caption = caption;
    row.Data = data;
    // At least four sub-items, because the suite layout puts the description at index 3 and the
    // plain layout needs index 2 for the target although FSubItemCount is 2 there.
    for (int i = 0; i < std::max(4, FSubItemCount); ++i)
        row.SubItems.append(QString());
    row.SubItems[m_descCol] = data.Description;
    if (row.SubItems[m_targetCol].isEmpty())
        row.SubItems[m_targetCol] = QStringLiteral("?");
    row.ImageIndex = GetImageIndex(data);
    return row;
}

// The value text of a bit row; given is the byte's value, -1 for none. The
// field is shifted down to its mask for lock bytes too, as the packing
// shifts it up again.
QString TFuseFrame::bitRowText(bool lock, int byteIndex, int bitIndex, const TFuseData &data, int given) const
{
    if (data.ReadOnly)
        return kReadOnly;
    // On this path the text comes from the value tables. For given 0x6D and mask 0x0C the field is
    // 0x0C, shifted down to 3, and GetEnumName looks up 3. The remaining rows show just the zero
    // or one state already worked out in BitIsZero.
    if (IsXMEGAFuseUI() || !data.EnumName.isEmpty()) {
        if (given < 0)
            return GetDefaultEnumName(lock, true, bitIndex, byteIndex);
        const quint8 mask = bitRecord(lock, byteIndex, bitIndex)->OrokMask;
        const int field = given & mask;
        return GetEnumName(lock, byteIndex, TransformEnumBack(field, mask), bitIndex);
    }
    return data.BitIsZero ? GetZeroFuseDesc() : GetOneFuseDesc();
}

// Rebuilds the rows from the device and the comma list in values; a byte without a readable value
// takes the library's default, so an empty list resets everything. With store set, the row texts
// also go to the work file. The selection is cleared first, because applyEnables indexes m_rows
// with it.
void TFuseFrame::AddFuseItems(bool store, const QString &values)
{
    const bool wasUpdating = FUpdating; // loading may fill the list from a fuse file
    FUpdating = true;
    FProgramOnlySet = false;
    m_rows.clear();
    m_targetFuses.clear(); // the rows' target values are gone: so is their summary
    m_selectedRow = -1;
    // The word is picked by byte index, counting disabled bytes too: for "0xFF,0xD9" record 1
    // reads 0xD9. The -1 fallback cannot clash with a byte's value.
    const auto givenValue = [&values](int record) {
        return HexToInt(platform::trimBlanksAndControls(gGetWord(values, record + 1, QStringLiteral(","))), -1);
    };
    // Several flags can apply at once: 0x06 makes a fuse dangerous and one-time programmable. Flag
    // 0x08 is not copied here; the UART branch below tests it directly.
    const auto flagsInto = [](TFuseData &data, quint8 flags) {
        data.ReadOnly = flags & 0x01;
        data.Dangerous = flags & 0x02;
        data.OneTimeProgrammable = flags & 0x04;
        data.ProgramOnly = flags & 0x10;
    };
    const auto addRow = [this](const QString &caption, const TFuseData &data, const QString &pcText) {
        TFuseRow row = makeRow(caption, data);
        row.SubItems[m_pcCol] = pcText;
        // One such row is enough to mark the whole set, and CreateDefaultProgramOptions then
        // offers a single action.
        if (data.ProgramOnly)
            FProgramOnlySet = true;
        m_rows.append(row);
    };
    // Adds one row for each enabled bit record of a byte. A field of several bits is one record
    // with a wider mask, so it makes one row too. The index must be in range, as the record is
    // dereferenced at once.
    const auto addBitRows = [&](bool lock, int i) {
        const TDeviceFuseBytes &record = *byteRecord(lock, i);
        const int given = givenValue(i);
        for (int j = 0; j < TDeviceFuseBytes::kBitCount; ++j) {
            const TDeviceBit &bit = record.Bits[size_t(j)];
            if (!bit.Enabled)
                continue;
            TFuseData data;
            data.ByteIndex = i;
            data.BitIndex = j;
            data.Description = bit.Description;
            data.EnumName = bit.Enum;
            flagsInto(data, bit.Flags);
            // A read-only bit keeps the library's value whatever is entered.
            data.BitIsZero = given < 0 || data.ReadOnly ? bit.Default : (given & bit.OrokMask) == 0;
            addRow(bit.Name, data, bitRowText(lock, i, j, data, given));
        }
    };

    if (FDevice) {
        // These nine rows all come from lock byte 0. ByteIndex is the position inside its Bytes
        // array here, not the number of a lock byte, and btnEditValueClick uses it the same way to
        // find the matching SigmaInfo.
        if (isLockSet() && IsSigmaFuseUI()) {
            const TDeviceFuseBytes &lock0 = FDevice->LockBytes[0];
            for (int r = 0; r < 9; ++r) {
                TFuseData data;
                data.WholeByte = true;
                data.ByteIndex = r;
                data.ByteValue = lock0.Bytes[size_t(r)];
                addRow(r < 8 ? QStringLiteral("EP") + QString::number(r) : QStringLiteral("RBAP"), data,
                       ByteToHex(data.ByteValue));
            }
        } else if (isLockSet()) {
            for (int i = 0; i < TDeviceData::kLockByteCount; ++i)
                if (FDevice->LockBytes[size_t(i)].Enabled)
                    addBitRows(true, i);
        } else {
            for (int i = 0; i < kListedFuseBytes; ++i) {
                const TDeviceFuseBytes &record = FDevice->FuseBytes[size_t(i)];
                if (!record.Enabled)
                    continue;
                // Devices other than the UART ones get a row per bit field; the code below makes
                // one row for the whole byte instead.
                if (!isUartDevice()) {
                    addBitRows(false, i);
                    continue;
                }
                const int given = givenValue(i);
                TFuseData data;
                data.ByteIndex = i;
                // With Bytes[4] equal to 1 the row is a plain 0 or 1 fuse; any other number makes
                // it a hex value.
                data.WholeByte = record.Bytes[4] != 1;
                // Bytes[10] supplies the value when none was given. Any non-zero byte then counts
                // as a one for BitIsZero.
                data.ByteValue = quint8(given < 0 ? record.Bytes[10] : given);
                data.BitIsZero = data.ByteValue == 0;
                // The row has no bit record of its own, so the flags of bit 0 speak for the whole
                // byte.
                flagsInto(data, record.Bits[0].Flags);
                data.Description = record.Description;
                QString text;
                if (data.WholeByte)
                    text = data.ReadOnly ? kReadOnly : ByteToHex(data.ByteValue);
                else if (data.ReadOnly || (data.OneTimeProgrammable && !(record.Bits[0].Flags & 0x08)))
                    text = kReadOnly;
                else
                    text = data.ByteValue == 0 ? GetZeroFuseDesc() : GetOneFuseDesc();
                addRow(record.Name, data, text);
            }
        }
    }

    // The deletion below starts after the last new row and stops at the first absent key, so it
    // relies on item keys being numbered without gaps. With 5 rows now and 8 stored before, it
    // removes items 5, 6 and 7.
    if (store && FWorkFile) {
        for (int r = 0; r < m_rows.size(); ++r)
            storeItem(r);
        // Rows of the previous device go: the new device's rows replace them.
        for (qsizetype r = m_rows.size(); FWorkFile->ValueExists(FSection, itemKey(int(r))); ++r)
            FWorkFile->DeleteKey(FSection, itemKey(int(r)));
    }
    m_firstColumnCaption = !m_rows.isEmpty() && m_rows.first().Data.WholeByte && !IsSigmaFuseUI()
                               ? QStringLiteral("Fuses (Hex Values)")
                               : QStringLiteral("Fuses");
    // The actions follow the rows: a device's program-only fuses offer one
    // action, the next device's rows all of theirs again.
    const int action = m_optionIndex >= 0 ? GetSelectedProgramAction() : -1;
    // This clears the selection, which is why the action code was read beforehand. If the new list
    // lacks that code, the selection stays as this call leaves it: none, or the single
    // program-only action.
    CreateDefaultProgramOptions();
    if (action >= 0)
        SetSelectedProgramAction(action);
    FUpdating = wasUpdating;
    fireChanged();
}

QString TFuseFrame::PCText(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].SubItems.value(m_pcCol) : QString();
}

// The dash in the suffix matters: "0 - UNPROGRAMMED" also ends in "PROGRAMMED" but not in " -
// PROGRAMMED". Rows with enumeration, hex or read-only texts do not count as programmed by this
// test.
bool TFuseFrame::IsRowProgrammed(int row) const
{
    return PCText(row).endsWith(QLatin1String(" - PROGRAMMED"));
}

QString TFuseFrame::TargetText(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].SubItems.value(m_targetCol) : QString();
}

// Does not check the row; callers pass an index that is known to be in the list.
void TFuseFrame::setPCText(int row, const QString &text)
{
    m_rows[row].SubItems[m_pcCol] = text;
}

// Rows count from 0, so the fourth row is "Item 3 Value". The key holds a position and not a fuse
// name, so a fuse added in the middle shifts the meaning of later keys; CheckForSpienFuses deals
// with one such case.
QString TFuseFrame::itemKey(int row) const
{
    return QStringLiteral("Item ") + QString::number(row) + QStringLiteral(" Value");
}

// Each call updates the file, so an edit is on disk without a separate save step.
void TFuseFrame::storeItem(int row)
{
    if (!FWorkFile)
        return;
    FWorkFile->WriteString(FSection, itemKey(row), PCText(row));
    FWorkFile->UpdateFile();
}

int TFuseFrame::GetFuseCount() const
{
    if (!FDevice)
        return 0;
    int count = 0;
    if (isLockSet()) {
        for (const TDeviceFuseBytes &record : FDevice->LockBytes)
            count += record.Enabled ? 1 : 0;
    } else {
        for (int i = 0; i < kListedFuseBytes; ++i)
            count += FDevice->FuseBytes[size_t(i)].Enabled ? 1 : 0;
    }
    return count;
}

// Counts the enabled bits of the listed fuse bytes. spienPosition counts from 1, so a third
// enabled bit gives 3 and sits in row 2. It is left untouched when no such bit exists, so the
// caller must preset it.
int TFuseFrame::GetItemCount(int &spienPosition) const
{
    if (!FDevice)
        return 0;
    int count = 0;
    for (int i = 0; i < kListedFuseBytes; ++i) {
        const TDeviceFuseBytes &record = FDevice->FuseBytes[size_t(i)];
        if (!record.Enabled)
            continue;
        for (const TDeviceBit &bit : record.Bits) {
            if (!bit.Enabled)
                continue;
            ++count;
            if (bit.Name == QStringLiteral("SPIEN"))
                spienPosition = count;
        }
    }
    return count;
}

// Returns the first row of that byte; a byte shown bit by bit has several. The pointer is into
// m_rows and does not outlive the next rebuild of the list.
const TFuseRow *TFuseFrame::FindFuseItem(int byteIndex) const
{
    for (const TFuseRow &row : m_rows)
        if (row.Data.ByteIndex == byteIndex)
            return &row;
    return nullptr;
}

QString TFuseFrame::InfoTip(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const TFuseData &data = m_rows[row].Data;
    if (data.ReadOnly)
        return QStringLiteral("Read only fuse");
    if (data.Dangerous)
        return QStringLiteral("Warning this is a 'dangerous' fuse.\nSetting this fuse to the wrong value could make "
                              "the device unprogrammable again in ISP mode\u2019");
    if (data.OneTimeProgrammable)
        return QStringLiteral("Warning this is a 'One Time Programmable' fuse");
    return QStringLiteral("Double-click to change value");
}

TFuseFrame::TMatch TFuseFrame::MatchState(int row) const
{
    const QString target = TargetText(row);
    // The question mark is what makeRow puts in for a target not known yet. Otherwise the two
    // texts must be identical, so both have to be produced by the same conversion.
    if (target == QStringLiteral("?"))
        return TMatch::Unknown;
    return target == PCText(row) ? TMatch::Match : TMatch::Mismatch;
}

void TFuseFrame::SelectRow(int row)
{
    m_selectedRow = row >= 0 && row < m_rows.size() ? row : -1;
    applyEnables();
    fireChanged();
}

// ---------------------------------------------------------------------------
// The action list

void TFuseFrame::CreateDefaultProgramOptions()
{
    // Without a device the former options stay in place.
    if (!FDevice)
        return;
    m_options.clear();
    m_optionIndex = -1;
    const auto add = [this](const char *text, int code) {
        m_options.append({QString::fromLatin1(text), code});
    };
    // The single action is preselected, while the longer lists start with no selection and leave
    // it to the caller to pick one.
    if (FProgramOnlySet) {
        add("Program Only", fpaProgramOnly);
        m_optionIndex = 0;
    } else if (FDevice->GetIsATXmegaDevice()) {
        add("Program/Verify", fpaProgramVerify);
        add("Verify Only", fpaVerifyOnly);
        add("Program->RESET", fpaProgramReset);
    } else {
        add("Program/Verify", fpaProgramVerify);
        add("Program Only", fpaProgramOnly);
        add("Verify Only", fpaVerifyOnly);
        // The reset variant is for fuse sets alone. ReadData may ask for it on a lock set and then
        // falls back to the first option.
        if (!isLockSet() && FDevice->SubSetAlgorithm == 0)
            add("Program/Verify --> RESET", fpaProgramVerifyReset);
    }
    fireChanged();
}

void TFuseFrame::SetProgramOptionIndex(int index)
{
    m_optionIndex = index >= 0 && index < m_options.size() ? index : -1;
    fireChanged();
}

// A code that is not in the list changes nothing. ReadData relies on this by clearing the index
// first and testing it afterwards.
void TFuseFrame::SetSelectedProgramAction(int code)
{
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options[i].Code == code) {
            SetProgramOptionIndex(i);
            return;
        }
}

// With no selection the answer is fpaProgramVerify, so callers need no check of their own.
int TFuseFrame::GetSelectedProgramAction() const
{
    return m_optionIndex >= 0 ? m_options[m_optionIndex].Code : fpaProgramVerify;
}

// True when at least one program-only row still shows the text for a 1; the 0 text does not count.
bool TFuseFrame::IsOTPProgramOnlyFuseSet() const
{
    if (!FProgramOnlySet)
        return false;
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].Data.ProgramOnly && PCText(r) == GetOneFuseDesc())
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Controls

void TFuseFrame::SetProgramChecked(bool checked)
{
    // Returning on an unchanged state keeps the handler from writing the same setting again and
    // sending its signals.
    if (checked == m_program)
        return;
    m_program = checked;
    chProgramClick(TControl::Program);
}

void TFuseFrame::SetProgramEnabled(bool enabled)
{
    m_programEnabled = enabled;
    fireChanged();
}

void TFuseFrame::SetReadFromFileChecked(bool checked)
{
    if (checked == m_readFromFile)
        return;
    m_readFromFile = checked;
    chProgramClick(TControl::ReadFromFile);
}

// Shared by the controls: it saves the one that changed, then refreshes the enables. FUpdating
// holds back most of the work during loading. Without a work file it returns at once.
void TFuseFrame::chProgramClick(TControl sender)
{
    if (!FWorkFile)
        return;
    switch (sender) {
    case TControl::Program:
        if (!FUpdating) {
            FWorkFile->WriteBool(FSection, QStringLiteral("Enabled"), m_program);
            // In the suite layout, ticking a set also switches on the matching task under
            // "Options". Unticking leaves that task as it is.
            if (FSuiteLayout && m_program) {
                static const QList<std::pair<QString, QString>> tasks = {
                    {QStringLiteral("Pre Erase Fuses"), QStringLiteral("Pre-Erase Fuse Settings")},
                    {QStringLiteral("Pre Lock Fuse Bytes"), QStringLiteral("Pre-Lock Fuse Settings")},
                    {QStringLiteral("Post Erase Fuse Bytes"), QStringLiteral("Post-Erase Fuse Settings")},
                    {QStringLiteral("Lock Bytes"), QStringLiteral("Security Settings")}};
                for (const auto &[section, task] : tasks)
                    if (section == FSection)
                        FWorkFile->WriteBool(QStringLiteral("Options"), task, true);
                FWorkFile->UpdateFile();
            }
            UpdateHint();
        }
        break;
    case TControl::ProgramOptions:
        if (!FUpdating) {
            FWorkFile->WriteInteger(FSection, QStringLiteral("Prog Options"), GetSelectedProgramAction());
            emit OnProgramOptionsChange();
        }
        break;
    case TControl::ReadFromFile:
        if (!FUpdating)
            FWorkFile->WriteBool(FSection, QStringLiteral("Read From File"), m_readFromFile);
        // This runs even while FUpdating is set, and so does the signal after it.
        if (!m_readFromFile)
            FFuseFile.clear();
        emit OnFuseFileChange();
        break;
    }
    applyEnables();
    fireChanged();
}

// Derives every enable from the two ticks. With Program and Read From File both on, Browse is
// enabled while Default, Import and Edit are not, since the values then come from the file.
// m_selectedRow must be -1 or a valid row here, because it indexes m_rows unchecked.
void TFuseFrame::applyEnables()
{
    const bool p = m_program;
    const bool f = m_readFromFile;
    m_enables.Default = m_enables.Import = m_enables.EditValue = p && !f;
    m_enables.Browse = p && f;
    m_enables.Export = m_enables.ProgOptions = m_enables.ReadFromFile = p;
    m_enables.List = p;
    // A selected read-only row cannot be edited.
    m_listHint.clear();
    if (m_selectedRow >= 0 && !f) {
        if (m_rows[m_selectedRow].Data.ReadOnly) {
            m_enables.EditValue = false;
            m_listHint = QStringLiteral("Read only fuse");
        } else {
            m_listHint = QStringLiteral("Double-click to change value");
        }
    }
}

void TFuseFrame::fireChanged()
{
    emit changed();
}

// ---------------------------------------------------------------------------
// Storage and editing

bool TFuseFrame::ReadData(const QString &projectFolder, int microType, bool showMessages)
{
    if (!FWorkFile)
        return false;
    // Stays set until the texts are in place, so that loading does not write settings back.
    FUpdating = true;
    FProjectDir = projectFolder;
    FMicroType = microType;
    m_program = FWorkFile->ReadBool(FSection, QStringLiteral("Enabled"), false);
    m_readFromFile = FWorkFile->ReadBool(FSection, QStringLiteral("Read From File"), false);

    FFuseFile.clear();
    if (m_readFromFile) {
        // Relative names are taken from the project folder; the process's
        // current folder is left alone.
        const QDir project(projectFolder);
        const QString stored = FWorkFile->ReadString(FSection, QStringLiteral("Fuse File"), QString());
        const QString relative = FWorkFile->ReadString(FSection, QStringLiteral("Relative Fuse File"), QString());
        // Tried in this order: the stored relative name, the stored path as it stands, then the
        // stored file's bare name inside the project folder. The last two rescue a project without
        // a usable relative name. Backslashes become slashes because Qt splits paths at "/" on all
        // platforms.
        const QString candidates[] = {
            relative.isEmpty() ? QString() : QDir::cleanPath(project.absoluteFilePath(QString(relative).replace(u'\\', u'/'))),
            stored,
            stored.isEmpty() ? QString() : project.absoluteFilePath(QFileInfo(QString(stored).replace(u'\\', u'/')).fileName())};
        for (const QString &candidate : candidates)
            if (fileExists(candidate)) {
                FFuseFile = platform::resolveFileName(candidate);
                break;
            }
        // The stored name is kept although no file was found, so it can still be seen and chosen
        // anew.
        if (FFuseFile.isEmpty()) {
            FFuseFile = stored;
            if (!stored.isEmpty())
                platform::currentNotifier().showMessage(
                    QStringLiteral("Failed to find fuse file '") + stored + QStringLiteral("', please reselect!"),
                    mtError, {mbOK});
        }
    }
    applyEnables();

    // This is just the fallback for a work file with no "Prog Options" key; a stored code takes
    // precedence. The lock set rules come last and override the general one.
    int action = fpaProgramVerify;
    if (microType == 1 || FFuseType == 1)
        action = fpaProgramVerifyReset;
    if (isLockSet() && FDevice) {
        if (FDevice->GetIsEnergyMicroDevice())
            action = fpaProgramVerify;
        else if (FDevice->GetIsJTAGDevice() && FDevice->SubSetAlgorithm != 0)
            action = fpaProgramOnly;
    }
    // SetSelectedProgramAction ignores codes the list lacks, so the index must start at -1 to
    // notice that. The first option is then used.
    m_optionIndex = -1;
    SetSelectedProgramAction(FWorkFile->ReadInteger(FSection, QStringLiteral("Prog Options"), action));
    if (m_optionIndex < 0 && !m_options.isEmpty())
        m_optionIndex = 0;

    // An existing fuse file takes precedence over the stored items. Otherwise a row without a
    // stored key keeps its present text, which is passed as the default.
    if (m_readFromFile && fileExists(FFuseFile)) {
        ImportFuses(FFuseFile, false, showMessages);
    } else {
        for (int r = 0; r < m_rows.size(); ++r)
            if (PCText(r) != kReadOnly)
                setPCText(r, FWorkFile->ReadString(FSection, itemKey(r), PCText(r)));
    }
    // Has to follow the loading of the texts, as the hex summary is computed from the rows.
    UpdateHint();
    FUpdating = false;
    fireChanged();
    return true;
}

void TFuseFrame::btnDefaultClick(bool fromDefaultButton)
{
    // AddFuseItems resets the target column to "?", so the target texts are saved here and put
    // back by row number. That fits because the same device gives the same rows in the same order.
    QStringList targets;
    for (const TFuseRow &row : std::as_const(m_rows))
        targets.append(row.SubItems.value(m_targetCol));
    AddFuseItems(true, QString());
    const QString hex = hexValuesText();
    for (int r = 0; r < m_rows.size() && r < targets.size(); ++r)
        m_rows[r].SubItems[m_targetCol] = targets[r];
    UpdateHint();
    fireChanged();

    // The summary is for the Default button on devices with the XMEGA style of fuses; other
    // callers get the reset without a message.
    if (!fromDefaultButton || !IsXMEGAFuseUI() || !FDevice)
        return;
    QString text = isLockSet() ? QStringLiteral("Action: Set the security fuses to default (virgin IC) values\n"
                                                "The lock bytes have been set to the following values:\n\n")
                               : QStringLiteral("Action: Set the fuses to default (virgin IC) values\n"
                                                "The fuses bytes have been set to the following values:\n\n");
    const int count = isLockSet() ? TDeviceData::kLockByteCount : TDeviceData::kFuseByteCount;
    for (int i = 0; i < count; ++i) {
        const TDeviceFuseBytes &record = *byteRecord(isLockSet(), i);
        if (record.Enabled)
            text += QStringLiteral("- ") + record.Name + QStringLiteral(" = ")
                    + gGetWord(hex, i + 1, QStringLiteral(",")) + QStringLiteral("\n");
    }
    platform::currentNotifier().showMessage(text, mtInformation, {mbOK});
}

QString TFuseFrame::hexValuesText()
{
    std::array<quint8, 4> bytes{};
    QString status;
    QString hex;
    // Of the three outputs just the hex text is kept; bytes and status are required by the call
    // and dropped.
    GetFuseString(programFlag(), false, bytes, status, hex, true);
    return hex;
}

// The read-only bit rows whose value in the entered bytes is not the one
// they keep.
QStringList TFuseFrame::keptReadOnlyBits(const QString &entered) const
{
    QStringList kept;
    for (const TFuseRow &row : m_rows) {
        const TFuseData &data = row.Data;
        if (!data.ReadOnly || data.WholeByte)
            continue;
        const int given =
            HexToInt(platform::trimBlanksAndControls(gGetWord(entered, data.ByteIndex + 1, QStringLiteral(","))), -1);
        // A byte that was not entered cannot contradict a kept bit.
        if (given < 0)
            continue;
        const quint8 mask = bitRecord(isLockSet(), data.ByteIndex, data.BitIndex)->OrokMask;
        // Compares zero with zero: for mask 0x20 and an entered 0xDF the field is 0, so a bit kept
        // at 1 is reported by its caption.
        if (((given & mask) == 0) != data.BitIsZero)
            kept << row.Caption;
    }
    return kept;
}

QString TFuseFrame::fuseTableMessage(const QString &action, const QString &valueHeading, const QString &given,
                                     const QString &converted, bool &differ)
{
    // Compared as text, so letter case and the number of values count as well as the bytes
    // themselves.
    differ = given != converted;
    QString text = QStringLiteral("Action:\t") + action + QStringLiteral("\n");
    // Ends after the action line; the caller adds its own result line for this case.
    if (!differ)
        return text;
    text += QStringLiteral("Result:\tWARNING\n\n");
    if (isLockSet())
        text += QStringLiteral("Warning, the Security Fuse Hex value(s) entered do not match the allowed Vextools "
                               "Library Fuse Values for this device.\n"
                               "Security Fuse\t\tFile Value\tConverted Value\n");
    else
        text += QStringLiteral("Warning, the Fuse Hex value(s) entered do not match the allowed Vextools Library "
                               "Fuse Values for this device.\n"
                               "Fuse\t\t\t")
                + valueHeading + QStringLiteral("\tConverted Value\n");
    // GetFuseCount is 0 without a device, so FDevice is not dereferenced then.
    for (int k = 0; k < GetFuseCount(); ++k)
        text += FDevice->GetFuseDescription(k, isLockSet()) + QStringLiteral("\t\t")
                + gGetWord(given, k + 1, QStringLiteral(",")) + QStringLiteral("\t\t")
                + gGetWord(converted, k + 1, QStringLiteral(",")) + QStringLiteral("\n");
    return text + QStringLiteral("\nPlease check that these values correspond with the datasheet for the Target "
                                 "Device.");
}

// The kind of row decides before hexEntry does: Sigma, whole-byte and one-time programmable rows
// open their own editor even when hex entry was asked for. What remains is edited either as a full
// set of bytes or as one field.
void TFuseFrame::btnEditValueClick(bool hexEntry)
{
    if (m_rows.isEmpty() || !FDevice || !FValueChooser)
        return;
    if (m_selectedRow < 0)
        m_selectedRow = 0;
    const int r = m_selectedRow;
    // A reference into m_rows. The hex branch rebuilds that list through AddFuseItems, so row must
    // not be used after that call.
    const TFuseRow &row = m_rows[r];
    // A declined confirmation leaves both the row and the work file unchanged.
    const auto storeEdited = [this, r](const QString &text) {
        if (!confirmDangerousChange(r, text))
            return;
        setPCText(r, text);
        storeItem(r);
    };

    if (IsSigmaFuseUI()) {
        const TSigmaByteInfo &info = FDevice->LockBytes[0].SigmaInfo[size_t(std::clamp(row.Data.ByteIndex, 0, 10))];
        if (!info.EnumName.isEmpty()) {
            int value = HexToInt(PCText(r), 255);
            if (FValueChooser->EditSigmaFuseValue(QStringLiteral("Edit Fuse ") + row.Caption, value, *FDevice,
                                                  info.EnumMask, info.EnumName))
                storeEdited(ByteToHex(value));
        } else {
            QString text = PCText(r);
            if (FValueChooser->EditFuseValue(QStringLiteral("Edit Value ") + row.Caption, GetZeroFuseDesc(),
                                             GetOneFuseDesc(), row.Data, text))
                storeEdited(text);
        }
    } else if (row.Data.WholeByte || row.Data.OneTimeProgrammable) {
        QString text = PCText(r);
        if (FValueChooser->EditFuseValue(QStringLiteral("Edit Value.."), GetZeroFuseDesc(), GetOneFuseDesc(),
                                         row.Data, text))
            storeEdited(text);
    } else if (hexEntry) {
        QString entered = hexValuesText();
        if (!FValueChooser->EnterFuseValues(isLockSet(), *FDevice, entered, GetFuseCount()))
            return;
        // Taken before the rebuild, so that the message names just the dangerous changes this
        // entry brought in and not those already present.
        const QStringList dangerousBefore = DangerousChanges();
        AddFuseItems(true, entered);
        QStringList dangerous;
        for (const QString &change : DangerousChanges())
            if (!dangerousBefore.contains(change))
                dangerous << change;
        // Read back from the rows, so it shows what the device's fields could take. Entered bits
        // that belong to no row, or to a read-only one, can come out different and lead to the
        // warning table.
        const QString converted = hexValuesText();
        bool differ = false;
        QString text = fuseTableMessage(QStringLiteral("Convert Hex Fuse Values"), QStringLiteral("Entered Value"),
                                        entered, converted, differ);
        const QStringList kept = keptReadOnlyBits(entered);
        if (!kept.isEmpty())
            text += QStringLiteral("\n\nRead-only fuse bits keep their value: ") + kept.join(QStringLiteral(", "));
        const QString note = dangerous.isEmpty() ? QString() : QStringLiteral("\n\n") + DangerousFusesText(dangerous);
        if (differ)
            platform::currentNotifier().showMessage(text + note, mtWarning, {mbOK});
        else
            platform::currentNotifier().showMessage(
                text + QStringLiteral("Result:\tPASS\n\nThe Hex Fuse values entered have been converted to "
                                      "individual Fuses Bits - see the 'Fuses' column.  ")
                    + note,
                note.isEmpty() ? mtInformation : mtWarning, {mbOK});
    } else {
        const QString current = PCText(r);
        QString text = current;
        // A boolean fuse has two states, so it is flipped without a dialog. Texts must come from
        // the same pair that the row uses: ENABLED and DISABLED for the XMEGA style, PROGRAMMED
        // and UNPROGRAMMED otherwise. A text that matches neither becomes the zero text in the
        // second case.
        if (IsBooleanFuse(row.Data.ByteIndex, row.Data.BitIndex)) {
            if (IsXMEGAFuseUI())
                text = ConvertToBooleanValue(current) == 1 ? ConvertToBooleanValue(quint8(0))
                                                           : ConvertToBooleanValue(quint8(1));
            else
                text = current == GetZeroFuseDesc() ? GetOneFuseDesc() : GetZeroFuseDesc();
        } else if (!FValueChooser->EnterFuseEnumeration(!isLockSet(), *FDevice, text, row.Data.BitIndex,
                                                        row.Data.ByteIndex)) {
            return;
        }
        storeEdited(text);
    }
    UpdateHint();
    fireChanged();
}

// Sets both ticks first, since the edit enables and the saved settings depend on them, and assigns
// FFuseFile after that. The file is then imported into the rows at once.
void TFuseFrame::SetFuseFile(const QString &path)
{
    SetProgramChecked(true);
    SetReadFromFileChecked(true);
    if (FWorkFile) {
        FWorkFile->WriteString(FSection, QStringLiteral("Fuse File"), path);
        // Kept beside the full path so that ReadData still finds the file when the project folder
        // moves: "/p/f/a.vff" in project "/p" is stored as "f/a.vff".
        FWorkFile->WriteString(FSection, QStringLiteral("Relative Fuse File"), QDir(FProjectDir).relativeFilePath(path));
    }
    FFuseFile = path;
    ImportFuses(path, false, true);
}

bool TFuseFrame::CheckForSpienFuses()
{
    if (isLockSet() || !FWorkFile)
        return false;
    // Preset because GetItemCount leaves it alone when the device has no SPIEN bit; the test for
    // less than 1 below catches that.
    int spien = -1;
    const int bits = GetItemCount(spien);
    int stored = 0;
    // Counts stored items up to the first empty or absent key.
    while (!FWorkFile->ReadString(FSection, itemKey(stored), QString()).isEmpty())
        ++stored;
    // Only a set that lacks exactly the SPIEN key is shifted; a library that
    // changed in other ways keeps its stored keys where they are.
    if (spien < 1 || bits == stored || (stored != 0 && stored != bits - 1))
        return false;
    // Runs downwards so that no key is overwritten before it has been copied. With 4 stored items
    // and SPIEN third, item 3 moves to 4 and item 2 to 3, which frees item 2. With nothing stored
    // there is nothing to move.
    for (int i = stored; i >= spien && stored != 0; --i)
        FWorkFile->WriteString(FSection, itemKey(i), FWorkFile->ReadString(FSection, itemKey(i - 1), QString()));
    FWorkFile->WriteString(FSection, itemKey(spien - 1), QStringLiteral("READ ONLY"));
    FWorkFile->UpdateFile();
    // Loads the shifted keys into the rows, with the folder and type remembered from the last
    // ReadData.
    ReadData(FProjectDir, FMicroType, false);
    return true;
}

// Call this after row texts change, as the hex summary is not updated by setPCText. With
// programming off, both the local and the target summary are emptied.
void TFuseFrame::UpdateHint()
{
    if (m_program) {
        m_localFuses = GetVDSFuseDescription(hexValuesText());
    } else {
        m_localFuses.clear();
        m_targetFuses.clear();
    }
    fireChanged();
}
