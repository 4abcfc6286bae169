#pragma once
// TDataFrame: one list of named read or write items of one memory area of
// the target, with the options of its task, as a script builder project or
// a data map file (.MAP) stores it. Every change is written into the bound
// ini file at once. Rows carry eleven text columns (name, start, data type,
// size, source or destination, value or location, scale/store, read file or
// write verify, error message, append/display, spare) and an enable box.
// The frame also writes the script lines of its task (AddScriptCommands).
//
// The host sets the public fields, calls SetAreaType, SetRead and
// SetReadOnly, then ReadOptions. Editing a row, choosing a database field
// and the programming-mode lines reach the host through the interfaces
// below; without them Edit keeps the row, the field stays as it is and the
// two default programming-mode lines are written.

#include "Common/datamap/DataConditions.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class TDevice;
class TVXIniFile;
class TDataFrame;

struct TDataRow {
    static constexpr int ColumnCount = 11;
    bool Enabled = true;
    QStringList Columns = QStringList(ColumnCount, QString());

    // Stored item lines put "|" between fields and merge rows by name, so a
    // name, value or message drops "|", and a name also ",".
    static QString WithoutSeparators(const QString &text, bool name);
};

// What the row dialogs are given: the caption, the address bounds of the
// area and whether the map viewer hosts the frame.
struct TDataRowEdit {
    QString Caption;
    qint64 LowestAddress = 0;
    qint64 AreaSize = 0;
    bool MapView = false;
};

// Opens the read or write row dialog (frame.IsRead tells which) on a row;
// true when the user accepted, row then changed.
class TDataRowEditor {
public:
    virtual ~TDataRowEditor() = default;
    virtual bool EditRow(TDataFrame &frame, const TDataRowEdit &edit, TDataRow &row) = 0;
};

// Picks a database field ("table.field"); true with location set on OK.
class TFieldChooser {
public:
    virtual ~TFieldChooser() = default;
    virtual bool ChooseField(const QString &caption, QString &location) = 0;
};

// Writes the lines that put the target into programming mode for a task.
class TProgrammingModeLines {
public:
    virtual ~TProgrammingModeLines() = default;
    virtual void AddPutInNIMBMode(QStringList &lines, const QString &caption) = 0;
};

class TDataFrame : public QObject {
    Q_OBJECT

public:
    enum TAreaType { atFlash = 0, atEeprom = 1, atSram = 2, atFileWrite = 3, atFileRead = 4, atUserPage = 5 };
    enum TColumn {
        colName = 0, colStart, colDataType, colSize, colSource, colValue, colStore, colVerify, colMessage, colAppend
    };

    explicit TDataFrame(QObject *parent = nullptr);

    // Set by the host.
    int AreaType = atFlash;
    bool IsRead = false;
    QString ListSection = QStringLiteral("Flash Write");
    QString EnabledSection = QStringLiteral("Flash");
    QString EnabledKey = QStringLiteral("Read Data");
    QString AreaName = QStringLiteral("Eeprom");
    bool ReadOnly = true;
    bool MapView = false;
    const TDevice *Device = nullptr;
    TVXIniFile *Ini = nullptr;
    // The file that reports on the stored list name; empty: Ini's own (a
    // viewer reading a work copy names the file the user opened).
    QString SourceName;
    bool Loading = false;
    TDataRowEditor *RowEditor = nullptr;
    TProgrammingModeLines *ModeLines = nullptr;

    void SetRead(bool isRead);
    void SetAreaType(int areaType);
    void SetReadOnly(bool readOnly);
    void SetShowValidateNVRCRC(bool show);
    bool GetShowValidateNVRCRC() const { return m_showNVR; }

    // The list's headers: the caption column, then columns 0 to 9.
    QStringList Headers() const;

    // The options, as their boxes and edits show them.
    bool Enabled = false;
    bool VerifyAtEnd = false;
    bool SkipBlankWrite = false;
    bool ValidateNVRCRC = false;
    bool IgnoreNVRCRC = false;
    bool StoreNVRCRCResult = false;
    QString NVRErrorMessage;
    QString NVRFileName;
    QString NVRStoreLocation;

    // The option handlers: each stores its value and flushes the file.
    void SetEnabled(bool enabled);
    void SetVerifyAtEnd(bool verify);
    void SetSkipBlankWrite(bool skip);
    void SetNVRBoxes(bool validate, bool ignore, bool store);
    void SetNVRErrorMessage(const QString &text);
    void SetNVRFileName(const QString &text);
    void SetNVRStoreLocation(const QString &text);
    // The NVR result field picker; true when a field was chosen.
    bool ChooseNVRStoreLocation(TFieldChooser &chooser);

    QList<TDataRow> Rows;
    // Indexes of the selected rows, ascending.
    QList<int> Selected;
    void Select(const QList<int> &rows);
    int FirstSelected() const { return Selected.isEmpty() ? -1 : Selected.first(); }

    // What the controls allow now.
    bool CanAdd() const;
    bool CanRemove() const;
    bool CanEdit() const;
    bool CanMoveUp() const;
    bool CanMoveDown() const;
    bool CanCopy() const;
    bool CanPaste() const;
    bool CanCheck() const { return !Rows.isEmpty(); }
    bool ListEnabled() const { return Enabled; }
    bool VerifyAtEndVisible() const { return IsRead; }
    bool VerifyAtEndEnabled() const { return Enabled && !ReadOnly; }
    bool SkipBlankWriteVisible() const;
    bool ValidateNVREnabled() const { return Enabled && !ReadOnly; }
    bool NVRDetailsEnabled() const { return ValidateNVREnabled() && ValidateNVRCRC; }
    bool NVRStoreEnabled() const { return NVRDetailsEnabled() && StoreNVRCRCResult; }

    void ReadOptions();
    void SaveOptions();

    // Index of the first row of rows whose name is exactly name, or -1.
    static int FindListItem(const QString &name, const QList<TDataRow> &rows);
    void MergeListViews(const QList<TDataRow> &source);
    void MergeMapFile(const QString &path);

    // Add, Remove and Edit as their buttons do them.
    void Add();
    void Remove();
    void Edit();
    void MoveUp();
    void MoveDown();
    // Ticks or unticks a row's box, stored at once.
    void SetRowEnabled(int row, bool enabled);

    // The clipboard text of the selected rows, and a paste: true when the
    // text held rows, which were appended.
    QString CopyText() const;
    bool Paste(const QString &text);

    // The overlap and duplicate check; shows its result.
    void Check();
    // The check's report, empty when nothing was found; error names a start
    // or size that is no whole number (the check then stops, report empty).
    QString CheckReport(QString &error) const;
    // Why row cannot be compiled, by the rules the row dialogs keep: a fixed
    // value that does not fit its type, or bytes past the area's end; empty
    // when none.
    QString RowProblem(int row) const;

    // The area's addresses as the dialogs and the check bound them.
    qint64 AreaFirstAddress() const;
    qint64 AreaSize() const;
    TDataRowEdit RowEdit() const;

    // The condition panel of the selected row.
    TDataConditions Conditions;
    void LoadCondition();
    void SaveCondition();
    void SetOnlyExecute(bool onlyExecute);
    // Flushes the file, reporting a failed write.
    void Flush();

    void AddScriptCommands(const QString &caption, const QString &keyword, QStringList &lines, const QString &status,
                           QString &collecting) const;

signals:
    // The rows, the selection or an option changed.
    void Changed();

private:
    void dropUnsupportedVerifies();
    QString countKey() const;
    QString paramSection(int row) const;
    TDataRow newRow(int index) const;
    void appendRow(const TDataRow &row);
    void swapRows(int a, int b);
    void bindConditions();
    void mergeRows(const QList<TDataRow> &source);

    bool m_showNVR = false;
};
