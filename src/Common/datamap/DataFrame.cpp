/*
 * Holds one list of a data map, its rows and options, and keeps it in step with an ini file.
 * ReadOptions fills the rows from numbered sections; edits of the rows end in SaveOptions, while
 * the option setters write their own keys, and both finish with Flush. Conditions are stored by
 * row position, so adding, removing and swapping rows also changes their keys, after
 * bindConditions has pointed them at the current file and section. RowEdit, RowProblem and
 * CheckReport supply the limits and checks of the area the list stands for.
 */
#include "Common/datamap/DataFrame.h"

#include "Common/datamap/DataMapCheck.h"
#include "Common/datamap/RowFit.h"
#include "Common/datamap/WriteParams.h"
#include "Common/devices/Device.h"
#include "components/UtilsText.h"
#include "platform/IntegerText.h"
#include "platform/Notifier.h"
#include "platform/TextTrim.h"
#include "platform/VXInifiles.h"

#include <algorithm>

namespace {

const QString kRowsMark = QStringLiteral("TfDataFrame");
constexpr qint64 kSmallAreaSize = 16384;

// A start address as the list shows it: "0x" and six hex digits for a
// number, "-1" and a database field as they are.
QString normalisedStart(const QString &text)
{
    // Blanks are trimmed for parsing only; text that is no number, or a negative one, is handed
    // back untouched. 256 becomes "0x000100".
    const std::optional<qint64> value = platform::textToInt64(text.trimmed());
    if (!value || *value < 0)
        return text;
    return gIntToHex(QStringLiteral("0x"), 6, *value);
}

// The items n of a stored list that the file holds: its sections "<list>
// Param n" for n below the stored count, in order. The count alone never
// makes a row, so a damaged or hand-edited count costs nothing; one that the
// file does not bear out is reported once, naming the file.
QList<int> storedItems(const TVXIniFile &ini, const QString &list, const QString &countKey, const QString &fileName)
{
    const int count = ini.ReadInteger(list, countKey, 0);
    const QString prefix = list + QStringLiteral(" Param ");
    QStringList sections;
    ini.ReadSections(sections);
    QList<int> items;
    for (const QString &section : sections) {
        if (!section.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString number = section.mid(prefix.size());
        bool isNumber = false;
        const int item = number.toInt(&isNumber);
        // The last test refuses spellings such as "01": callers build the section name from the
        // number again and would look for "1".
        if (isNumber && item >= 0 && item < count && QString::number(item) == number)
            items << item;
    }
    // Rows must follow their numbers whatever order the sections come in. A number met twice, as
    // with section names that differ in letter case, counts once.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    // With a count of 3 and the sections 0 and 2, the result is 0 and 2, and the message says that
    // 2 items are held. A negative count gives no items and no message.
    if (items.size() < count)
        platform::currentNotifier().showMessage(
            QStringLiteral("The data map file '%1' gives %2=%3 in [%4] but holds %5 of those items; only the items "
                           "it holds are read.")
                .arg(fileName, countKey, QString::number(count), list, QString::number(items.size())),
            mtWarning, {mbOK});
    return items;
}

// A field of a copied row: quoted when it holds a comma or starts with a quote.
QString copiedField(const QString &field)
{
    // A quote further inside a field without commas needs no quoting, because pastedFields looks
    // for an opening quote just at a field's start.
    if (!field.contains(u',') && !field.startsWith(u'"'))
        return field;
    // Inner quotes are doubled so that pastedFields can tell them from the closing one: a,"b is
    // copied as "a,""b".
    return u'"' + QString(field).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

// The fields of a pasted line, each followed by ","; quoted fields may hold commas.
QStringList pastedFields(const QString &line)
{
    QStringList fields;
    qsizetype at = 0;
    // Going up to and including the end gives a trailing comma one more, empty field, so "a,b,"
    // yields three. When no further comma is found, at is set past the end, which stops the loop.
    while (at <= line.size()) {
        QString field;
        if (at < line.size() && line.at(at) == u'"') {
            ++at;
            while (at < line.size()) {
                if (line.at(at) == u'"') {
                    // Two quotes in a row stand for one quote in the text; a single one closes the
                    // field.
                    if (at + 1 < line.size() && line.at(at + 1) == u'"') {
                        field += u'"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                field += line.at(at++);
            }
            // Text between the closing quote and the next comma is dropped. A field whose quote is
            // not closed runs to the end of the line.
            const qsizetype comma = line.indexOf(u',', at);
            at = comma < 0 ? line.size() + 1 : comma + 1;
        } else {
            const qsizetype comma = line.indexOf(u',', at);
            // A length of -1 makes mid take the rest of the line.
            field = line.mid(at, comma < 0 ? -1 : comma - at);
            at = comma < 0 ? line.size() + 1 : comma + 1;
        }
        fields << field;
    }
    return fields;
}

} // namespace

// The bar is removed from each text, the comma just from names. Other columns may hold commas,
// which is why copiedField has to quote them.
QString TDataRow::WithoutSeparators(const QString &text, bool name)
{
    QString kept = text;
    kept.remove(u'|');
    if (name)
        kept.remove(u',');
    return kept;
}

TDataFrame::TDataFrame(QObject *parent) : QObject(parent) {}

// Switches the key of the enabled box and, through countKey, the key of the row count. Rows
// already held are not read again, so the direction has to be set before ReadOptions.
void TDataFrame::SetRead(bool isRead)
{
    IsRead = isRead;
    EnabledKey = isRead ? QStringLiteral("Read Data") : QStringLiteral("Write Data");
    emit Changed();
}

void TDataFrame::SetAreaType(int areaType)
{
    AreaType = areaType;
    emit Changed();
}

void TDataFrame::SetReadOnly(bool readOnly)
{
    ReadOnly = readOnly;
    emit Changed();
}

void TDataFrame::SetShowValidateNVRCRC(bool show)
{
    m_showNVR = show;
    emit Changed();
}

QStringList TDataFrame::Headers() const
{
    QStringList headers{QStringLiteral("Enabled"), QStringLiteral("Name"), QStringLiteral("Start"),
                        QStringLiteral("DataType"), QStringLiteral("Size (Bytes)")};
    // Both branches add four headings, so there are eleven in either direction; an empty text
    // keeps the place of a column that the area does not use.
    if (IsRead) {
        headers << QStringLiteral("Destination") << QStringLiteral("Location") << QStringLiteral("Scale and Verify")
                << (AreaType == atFileRead ? QStringLiteral("Read File") : QString());
    } else {
        headers << QStringLiteral("Source") << QStringLiteral("Value")
                << (AreaType == atFileWrite  ? QStringLiteral("File to update")
                    : AreaType == atFileRead ? QStringLiteral("File to read")
                                             : QStringLiteral("Store in Database"))
                << (AreaType == atFileWrite ? QString() : QStringLiteral("Write Verify"));
    }
    headers << QStringLiteral("Error Message") << QStringLiteral("Append Success Message");
    return headers;
}

// ---------------------------------------------------------------------------
// Options

void TDataFrame::Flush()
{
    // A failed write is shown to the user and not raised; the values in memory stay changed.
    if (Ini && !Ini->UpdateFile())
        platform::currentNotifier().showMessage(
            QStringLiteral("Unable to save %1.\n%2").arg(Ini->FileName(), Ini->errorString()), mtError, {mbOK});
}

void TDataFrame::SetEnabled(bool enabled)
{
    Enabled = enabled;
    // Loading is still set when ReadOptions emits Changed, so a handler that answers by calling a
    // setter does not write the file again.
    if (Ini && !Loading) {
        Ini->WriteBool(EnabledSection, EnabledKey, enabled);
        Flush();
    }
    emit Changed();
}

void TDataFrame::SetVerifyAtEnd(bool verify)
{
    VerifyAtEnd = verify;
    if (Ini && !Loading) {
        Ini->WriteBool(ListSection, QStringLiteral("VerifyAtEnd"), verify);
        Flush();
    }
}

void TDataFrame::SetSkipBlankWrite(bool skip)
{
    SkipBlankWrite = skip;
    if (Ini && !Loading) {
        Ini->WriteBool(ListSection, QStringLiteral("SkipBlankWrite"), skip);
        Flush();
    }
}

// Takes the three boxes together, so that a change of several costs one write of the file.
void TDataFrame::SetNVRBoxes(bool validate, bool ignore, bool store)
{
    ValidateNVRCRC = validate;
    IgnoreNVRCRC = ignore;
    StoreNVRCRCResult = store;
    if (Ini && !Loading) {
        Ini->WriteBool(ListSection, QStringLiteral("NVR CRC"), validate);
        Ini->WriteBool(ListSection, QStringLiteral("NVR CRC Ignore"), ignore);
        Ini->WriteBool(ListSection, QStringLiteral("NVR CRC DB"), store);
        Flush();
    }
    emit Changed();
}

namespace {

// The reference field is a member of frame, so each setter picks the member and its key. The
// member changes even while loading or without an ini; just the storing is skipped.
void storeText(TDataFrame &frame, QString &field, const QString &key, const QString &text)
{
    field = text;
    if (frame.Ini && !frame.Loading) {
        frame.Ini->WriteString(frame.ListSection, key, text);
        frame.Flush();
    }
}

} // namespace

void TDataFrame::SetNVRErrorMessage(const QString &text)
{
    storeText(*this, NVRErrorMessage, QStringLiteral("NVR CRC Message"), text);
}

void TDataFrame::SetNVRFileName(const QString &text)
{
    storeText(*this, NVRFileName, QStringLiteral("NVR File Name"), text);
}

void TDataFrame::SetNVRStoreLocation(const QString &text)
{
    storeText(*this, NVRStoreLocation, QStringLiteral("NVR CRC DB Location"), text);
}

bool TDataFrame::ChooseNVRStoreLocation(TFieldChooser &chooser)
{
    QString location;
    // A refused choice leaves the stored location as it was and signals nothing.
    if (!chooser.ChooseField(QStringLiteral("Select a field to store CRC result"), location))
        return false;
    SetNVRStoreLocation(location);
    emit Changed();
    return true;
}

// ---------------------------------------------------------------------------
// Enables

void TDataFrame::Select(const QList<int> &rows)
{
    // Rows outside the list and repeats are dropped: with five rows, the request {3, 1, 1, 9}
    // selects {1, 3}. Sorting makes Selected.first() the topmost row and lets CopyText write the
    // rows in list order.
    Selected.clear();
    for (int row : rows)
        if (row >= 0 && row < Rows.size() && !Selected.contains(row))
            Selected << row;
    std::sort(Selected.begin(), Selected.end());
    LoadCondition();
    emit Changed();
}

bool TDataFrame::CanAdd() const
{
    return Enabled && !ReadOnly;
}

bool TDataFrame::CanRemove() const
{
    return Enabled && !Selected.isEmpty() && !ReadOnly;
}

// ReadOnly is left out of this test, so a row of a read-only list can still be opened.
bool TDataFrame::CanEdit() const
{
    return Enabled && !Selected.isEmpty();
}

// A move needs exactly one selected row that is not yet at the top. MoveUp relies on this test
// before it takes Selected.first().
bool TDataFrame::CanMoveUp() const
{
    return Selected.size() == 1 && Selected.first() > 0 && !ReadOnly;
}

bool TDataFrame::CanMoveDown() const
{
    return Selected.size() == 1 && Selected.first() < Rows.size() - 1 && !ReadOnly;
}

bool TDataFrame::CanCopy() const
{
    return Enabled && !ReadOnly && !Selected.isEmpty();
}

bool TDataFrame::CanPaste() const
{
    return Enabled && !ReadOnly;
}

bool TDataFrame::SkipBlankWriteVisible() const
{
    return !IsRead && (AreaType == atFlash || AreaType == atEeprom || AreaType == atUserPage);
}

// ---------------------------------------------------------------------------
// Storage

QString TDataFrame::countKey() const
{
    return IsRead ? QStringLiteral("Read Count") : QStringLiteral("Write Count");
}

// The name must begin with the prefix that storedItems searches for, or saved rows would not be
// found on loading.
QString TDataFrame::paramSection(int row) const
{
    return ListSection + QStringLiteral(" Param ") + QString::number(row);
}

// Repeated before the stored conditions are used, so that a change of Ini or ListSection since the
// last call is taken up.
void TDataFrame::bindConditions()
{
    Conditions.Bind(Ini, ListSection + QStringLiteral(" Conditions"));
}

void TDataFrame::ReadOptions()
{
    // The destructor ends Loading on each way out, exceptions included. It runs after the Changed
    // at the end, so handlers called from there still see Loading set.
    struct LoadingFlag {
        bool &flag;
        ~LoadingFlag() { flag = false; }
    } loading{Loading};
    Loading = true;
    bindConditions();
    Rows.clear();
    Selected.clear();
    // Without an ini the list ends up empty, while the options keep the values they had.
    if (Ini) {
        Enabled = Ini->ReadBool(EnabledSection, EnabledKey, false);
        // Messages name SourceName when it is set and fall back to the ini's own file name.
        for (int i : storedItems(*Ini, ListSection, countKey(), SourceName.isEmpty() ? Ini->FileName() : SourceName)) {
            TDataRow row;
            const QString section = paramSection(i);
            row.Enabled = Ini->ReadBool(section, QStringLiteral("Enabled"), true);
            for (int k = 0; k < TDataRow::ColumnCount; ++k)
                row.Columns[k] = Ini->ReadString(section, QString::number(k), QString());
            row.Columns[colStart] = normalisedStart(row.Columns[colStart]);
            Rows << row;
        }
        // Has to follow the loop, since it goes through the finished rows and names all the
        // affected ones in one message.
        dropUnsupportedVerifies();
        VerifyAtEnd = Ini->ReadBool(ListSection, QStringLiteral("VerifyAtEnd"), false);
        ValidateNVRCRC = Ini->ReadBool(ListSection, QStringLiteral("NVR CRC"), false);
        NVRErrorMessage = Ini->ReadString(ListSection, QStringLiteral("NVR CRC Message"), QString());
        NVRFileName = Ini->ReadString(ListSection, QStringLiteral("NVR File Name"), QString());
        IgnoreNVRCRC = Ini->ReadBool(ListSection, QStringLiteral("NVR CRC Ignore"), false);
        StoreNVRCRCResult = Ini->ReadBool(ListSection, QStringLiteral("NVR CRC DB"), false);
        NVRStoreLocation = Ini->ReadString(ListSection, QStringLiteral("NVR CRC DB Location"), QString());
        SkipBlankWrite = Ini->ReadBool(ListSection, QStringLiteral("SkipBlankWrite"), false);
    }
    if (!Rows.isEmpty())
        Selected << 0;
    LoadCondition();
    emit Changed();
}

void TDataFrame::SaveOptions()
{
    if (!Ini)
        return;
    // Sections are written for the present rows and none is deleted. When a list shrinks from 3
    // rows to 2, the section numbered 2 stays in the file, but storedItems passes it over because
    // 2 is not below the count.
    Ini->WriteInteger(ListSection, countKey(), int(Rows.size()));
    for (int n = 0; n < Rows.size(); ++n) {
        const QString section = paramSection(n);
        Ini->WriteBool(section, QStringLiteral("Enabled"), Rows.at(n).Enabled);
        for (int k = 0; k < Rows.at(n).Columns.size(); ++k)
            Ini->WriteString(section, QString::number(k), Rows.at(n).Columns.at(k));
    }
    Flush();
}

// A write row shows the verify that will run: one whose source cannot be
// verified (only files can) loses it, and the load says so once.
void TDataFrame::dropUnsupportedVerifies()
{
    if (IsRead)
        return;
    QStringList dropped;
    for (TDataRow &row : Rows) {
        if (row.Columns[colVerify] == QLatin1String("Verify") && !TWriteParam::CanVerify(row.Columns[colSource])) {
            // Cleared in memory only; the file keeps the old text until the next SaveOptions.
            row.Columns[colVerify].clear();
            dropped << row.Columns[colName];
        }
    }
    if (!dropped.isEmpty())
        platform::currentNotifier().showMessage(
            QStringLiteral("In [%1] of '%2' only file data can be verified; the verify of %3 is dropped.")
                .arg(ListSection, SourceName.isEmpty() ? Ini->FileName() : SourceName, dropped.join(QStringLiteral(", "))),
            mtWarning, {mbOK});
}

// Names must match exactly, letter case included. Among duplicates the first row wins, and -1
// means that there is none.
int TDataFrame::FindListItem(const QString &name, const QList<TDataRow> &rows)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).Columns.value(colName) == name)
            return i;
    return -1;
}

void TDataFrame::mergeRows(const QList<TDataRow> &source)
{
    bindConditions();
    for (const TDataRow &from : source) {
        // The search covers the rows as they grow, so a name that comes twice in source updates
        // the row which its first occurrence added.
        const int match = FindListItem(from.Columns.value(colName), Rows);
        if (match >= 0) {
            // A row already known takes the columns from colName to colSize and keeps its source,
            // value and enabled state.
            for (int k = colName; k <= colSize; ++k)
                Rows[match].Columns[k] = from.Columns.value(k);
            continue;
        }
        TDataRow row;
        // A row not yet in the list starts disabled and gets a preset source and value, because
        // just the columns up to colSize are taken from the source list.
        row.Enabled = false;
        for (int k = colName; k <= colSize; ++k)
            row.Columns[k] = from.Columns.value(k);
        row.Columns[colSource] = IsRead ? QStringLiteral("FILE") : QStringLiteral("Fixed");
        row.Columns[colValue] = IsRead ? QStringLiteral("Default.bin") : QStringLiteral("255");
        appendRow(row);
    }
}

void TDataFrame::MergeListViews(const QList<TDataRow> &source)
{
    mergeRows(source);
    SaveOptions();
    emit Changed();
}

// Takes the read list of the map even when this frame is a write list. For areas other than flash
// and EEPROM no section applies, so nothing is merged, though the list is still saved and Changed
// emitted.
void TDataFrame::MergeMapFile(const QString &path)
{
    const TVXIniFile map(path);
    const QString section = AreaType == atFlash    ? QStringLiteral("Flash Read")
                            : AreaType == atEeprom ? QStringLiteral("Eeprom Read")
                                                   : QString();
    QList<TDataRow> scratch;
    if (!section.isEmpty()) {
        for (int i : storedItems(map, section, QStringLiteral("Read Count"), path)) {
            const QString param = section + QStringLiteral(" Param ") + QString::number(i);
            TDataRow row;
            row.Enabled = map.ReadBool(param, QStringLiteral("Enabled"), true);
            // Later columns are not read, since mergeRows uses those up to colSize.
            for (int k = 0; k <= colValue; ++k)
                row.Columns[k] = map.ReadString(param, QString::number(k), QString());
            scratch << row;
        }
    }
    MergeListViews(scratch);
}

// ---------------------------------------------------------------------------
// Rows

qint64 TDataFrame::AreaFirstAddress() const
{
    if (!Device)
        return 0;
    if (AreaType == atFlash)
        return Device->FlashStartAddress;
    if (AreaType == atUserPage)
        return Device->UserSignatureOffset;
    return 0;
}

// Without a device the flash, EEPROM and user page sizes are 0. The other areas have a fixed size
// and need no device.
qint64 TDataFrame::AreaSize() const
{
    const qint64 flash = Device ? Device->FlashSize : 0;
    const qint64 eeprom = Device ? Device->EepromSize : 0;
    switch (AreaType) {
    case atFlash:
        return flash;
    case atEeprom:
        return eeprom;
    case atUserPage:
        return Device ? Device->UserSignatureSize : 0;
    default:
        return kSmallAreaSize;
    }
}

// Starts from the area's own limits and replaces the size for the file areas. Writing to a file is
// bounded by the flash size and reading from one by the EEPROM size, while the opposite directions
// use the small fixed size.
TDataRowEdit TDataFrame::RowEdit() const
{
    TDataRowEdit edit;
    edit.MapView = MapView;
    edit.LowestAddress = AreaFirstAddress();
    edit.AreaSize = AreaSize();
    const qint64 flash = Device ? Device->FlashSize : 0;
    const qint64 eeprom = Device ? Device->EepromSize : 0;
    switch (AreaType) {
    case atFlash:
        edit.Caption = IsRead ? QStringLiteral("Flash Parameter") : QStringLiteral("Flash Write Parameter");
        break;
    case atEeprom:
        edit.Caption = AreaName + (IsRead ? QStringLiteral(" Parameter") : QStringLiteral(" Write Parameter"));
        break;
    case atFileWrite:
        edit.Caption = IsRead ? QStringLiteral("SRAM Parameter") : QStringLiteral("File Write Parameter");
        edit.AreaSize = IsRead ? kSmallAreaSize : flash;
        break;
    case atFileRead:
        edit.Caption = IsRead ? QStringLiteral("File Read Parameter") : QStringLiteral("SRAM Write Parameter");
        edit.AreaSize = IsRead ? eeprom : kSmallAreaSize;
        break;
    case atUserPage:
        edit.Caption = QStringLiteral("User Data Page Parameter");
        break;
    default:
        edit.Caption = IsRead ? QStringLiteral("SRAM Parameter") : QStringLiteral("SRAM Write Parameter");
        break;
    }
    return edit;
}

// The index serves just for the name, so index 4 gives "Item 4". A read row begins as one block
// over the whole area that goes to a file; a write row begins as a single byte with the fixed
// value 255.
TDataRow TDataFrame::newRow(int index) const
{
    TDataRow row;
    QStringList &c = row.Columns;
    c[colName] = QStringLiteral("Item ") + QString::number(index);
    c[colStart] = QStringLiteral("0x000000");
    if (IsRead) {
        c[colDataType] = QStringLiteral("BLOCK");
        c[colSize] = QString::number(AreaSize());
        c[colSource] = QStringLiteral("FILE");
        c[colValue] = AreaType == atFlash    ? QStringLiteral("Flash.bin")
                      : AreaType == atEeprom ? QStringLiteral("Eeprom.bin")
                                             : QStringLiteral("file.bin");
        c[colStore] = QStringLiteral("None");
    } else {
        c[colDataType] = QStringLiteral("BYTE");
        c[colSize] = QStringLiteral("1");
        c[colSource] = QStringLiteral("Fixed");
        c[colValue] = QStringLiteral("255");
    }
    return row;
}

// The size before appending is the position the row will take. Callers have to run bindConditions
// first, or keys in a section bound earlier could be cleared.
void TDataFrame::appendRow(const TDataRow &row)
{
    // A new row takes no conditions left at its position.
    Conditions.ClearRow(int(Rows.size()));
    Rows << row;
}

// The new row is selected so that Edit opens it. Edit saves whatever the editor answers, so a
// cancelled edit keeps the row with its preset values.
void TDataFrame::Add()
{
    bindConditions();
    appendRow(newRow(int(Rows.size())));
    Selected = {int(Rows.size()) - 1};
    LoadCondition();
    Edit();
}

void TDataFrame::Remove()
{
    if (Selected.isEmpty())
        return;
    bindConditions();
    // One call removes one row, the first of the selection, even when several are selected.
    const int row = Selected.first();
    // The conditions go first, while Rows still has its old size, because RemoveRow needs the
    // count from before the removal.
    Conditions.RemoveRow(row, int(Rows.size()));
    Rows.removeAt(row);
    Selected.clear();
    LoadCondition();
    SaveOptions();
    emit Changed();
}

void TDataFrame::Edit()
{
    const int row = FirstSelected();
    if (row >= 0 && RowEditor) {
        // The editor works on a copy, so a refused edit leaves the row as it was.
        TDataRow edited = Rows.at(row);
        if (RowEditor->EditRow(*this, RowEdit(), edited))
            Rows[row] = edited;
    }
    SaveOptions();
    emit Changed();
}

// The row selected before ends up at b, so the selection follows it. Conditions.Swap empties the
// panel, which is why the conditions are loaded again afterwards. MoveUp on row 2 calls this with
// 2 and 1 and leaves row 1 selected.
void TDataFrame::swapRows(int a, int b)
{
    bindConditions();
    Rows.swapItemsAt(a, b);
    Conditions.Swap(a, b);
    Selected = {b};
    LoadCondition();
    SaveOptions();
    emit Changed();
}

void TDataFrame::MoveUp()
{
    if (CanMoveUp())
        swapRows(Selected.first(), Selected.first() - 1);
}

void TDataFrame::MoveDown()
{
    if (CanMoveDown())
        swapRows(Selected.first(), Selected.first() + 1);
}

void TDataFrame::SetRowEnabled(int row, bool enabled)
{
    // An unchanged value returns early as well, which spares a write of the file and a needless
    // signal.
    if (row < 0 || row >= Rows.size() || Rows.at(row).Enabled == enabled)
        return;
    Rows[row].Enabled = enabled;
    SaveOptions();
    emit Changed();
}

// The mark fills the first line and each selected row takes one more, its fields each followed by
// a comma. The enabled state is not part of the text, so pasted rows get the default of TDataRow.
QString TDataFrame::CopyText() const
{
    QString text = kRowsMark + u'\n';
    for (int row : Selected) {
        for (const QString &column : Rows.at(row).Columns)
            text += copiedField(column) + u',';
        text += u'\n';
    }
    return text;
}

bool TDataFrame::Paste(const QString &text)
{
    const QStringList lines = text.split(u'\n');
    if (lines.first() != kRowsMark || !CanPaste())
        return false;
    bindConditions();
    // The line break after the last copied row leaves an empty last line, which ends the loop. A
    // mark with no rows below it still counts as a paste and returns true.
    for (qsizetype i = 1; i < lines.size() && !lines.at(i).isEmpty(); ++i) {
        const QStringList fields = pastedFields(lines.at(i));
        TDataRow row;
        // Missing fields become empty, and fields past ColumnCount are ignored, among them the
        // empty one after the closing comma.
        for (int k = 0; k < TDataRow::ColumnCount; ++k)
            row.Columns[k] = fields.value(k);
        appendRow(row);
    }
    SaveOptions();
    emit Changed();
    return true;
}

// Shows one message per call. An error comes before the report, because CheckReport returns an
// empty report with it that would otherwise read as "nothing found".
void TDataFrame::Check()
{
    QString error;
    const QString report = CheckReport(error);
    if (!error.isEmpty())
        platform::currentNotifier().showMessage(error, mtError, {mbOK});
    else if (report.isEmpty())
        platform::currentNotifier().showMessage(QStringLiteral("No overlaps or duplicate names have been found!"),
                                                mtInformation, {mbOK});
    else
        platform::currentNotifier().showMessage(report, mtWarning, {mbOK});
}

QString TDataFrame::CheckReport(QString &error) const
{
    error.clear();
    TDataMapCheck check(AreaFirstAddress(), AreaSize());
    for (int i = 0; i < Rows.size(); ++i) {
        const QStringList &c = Rows.at(i).Columns;
        // The first row that cannot be placed ends the check with its error, so names are compared
        // only after all rows have been placed.
        if (!check.Place(i, c.at(colName), c.at(colStart), c.at(colSize))) {
            error = check.Error();
            return {};
        }
    }
    for (const TDataRow &row : Rows)
        check.AddName(row.Columns.at(colName));
    return check.Report();
}

// The row must be in range. A fixed value is judged before the position, so when both are wrong
// the value's problem is the one returned; an empty text means that no problem was found.
QString TDataFrame::RowProblem(int row) const
{
    const QStringList &c = Rows.at(row).Columns;
    const auto number = [](const QString &text) {
        // Text that is no number becomes -1, so a database field used as a start reaches
        // EndProblem just as a literal "-1" does.
        return platform::textToInt64(platform::trimBlanksAndControls(text)).value_or(-1);
    };
    const qint64 size = number(c.at(colSize));
    if (!IsRead && c.at(colSource) == QLatin1String("Fixed"))
        if (QString problem = TRowFit::ValueProblem(c.at(colDataType), size, c.at(colValue)); !problem.isEmpty())
            return problem;
    // A row of this type is not held to the limits of the area.
    if (c.at(colDataType) == QLatin1String("NVR_FILE"))
        return {};
    // These are the limits the row editor gets, which for some file areas differ from AreaSize().
    const TDataRowEdit bounds = RowEdit();
    return TRowFit::EndProblem(number(c.at(colStart)), size, bounds.LowestAddress, bounds.AreaSize);
}

// ---------------------------------------------------------------------------
// Conditions of the selected row

void TDataFrame::LoadCondition()
{
    bindConditions();
    Conditions.Load(FirstSelected());
}

// Writes the keys of the first selected row without a Flush, so the file itself changes at the
// next one.
void TDataFrame::SaveCondition()
{
    bindConditions();
    Conditions.Save(FirstSelected());
}

void TDataFrame::SetOnlyExecute(bool onlyExecute)
{
    bindConditions();
    Conditions.StoreOnlyExecute(FirstSelected(), onlyExecute);
    // Without a selected row nothing was stored, so there is nothing to flush; the box in the
    // panel has changed all the same.
    if (FirstSelected() >= 0)
        Flush();
    emit Changed();
}
