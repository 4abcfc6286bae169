#pragma once
// TWriteParam: one row of a write list as its dialog edits it: name, start
// address, data type, size, the source of the value written and the value,
// where the value is also stored (or, in a file-write list, the file to
// update), whether it is verified, the error message and whether it joins
// the success message.

#include <QDateTime>
#include <QString>
#include <QStringList>

class TWriteParam {
public:
    enum class TChoice { Fixed, Database, Auto };

    static const QStringList &DataTypes();
    static const QStringList &GeneralSources();
    static const QStringList &NvrSources();
    static const QStringList &IncrementalNames();
    static bool IsFreeSize(const QString &dataType);
    // The width a data type sets; those that only a change by the user sets
    // count only with userChanged. 0 for none.
    static int WidthOf(const QString &dataType, bool userChanged);
    static constexpr int MaxLength = 40;

    // Set by the host.
    qint64 LowestAddress = 0;
    qint64 AreaSize = 0;
    int AreaType = 0;
    // Column 5 of the list's rows that read from files, offered as values.
    QStringList FilesInUse;

    QString Number;
    QString Name;
    TChoice Start = TChoice::Fixed;
    qint64 Address = 0;
    QString StartField;
    QString DataType;
    TChoice SizeChoice = TChoice::Fixed;
    qint64 Size = 0;
    QString SizeField;
    QString Source;
    QString Value;
    bool StoreInDatabase = false;
    QString StoreField;
    bool Verify = false;
    QString ErrorMessage;
    bool AppendToSuccess = false;

    void LoadValues(const QString &number, const QStringList &columns);
    QStringList SaveValues(QStringList columns) const;

    // The sources the chosen data type offers.
    const QStringList &Sources() const;
    // The data type chosen in the list; false, with the type cleared, when
    // its width does not fit the area (the caller reports it).
    bool ChooseDataType(const QString &dataType, bool userChanged = true);
    // The source chosen in the list: the value is emptied or fixed.
    void ChooseSource(const QString &source);
    void SetAddress(qint64 address);
    void SetSize(qint64 size);
    // The largest size: the area's.
    qint64 SizeMax() const;

    bool CanAccept() const { return !m_typeRefused && !Value.isEmpty(); }
    // Why OK refuses the fields: a fixed value that does not fit its type,
    // or bytes past the area's end; empty when none.
    QString AcceptProblem() const;
    bool AddressEnabled() const { return DataType != QLatin1String("NVR_FILE"); }
    bool SizeChoicesEnabled() const { return AddressEnabled() && IsFreeSize(DataType); }
    bool ValueEditable() const;
    bool IncrementalShown() const { return Source == QLatin1String("Incremental"); }
    bool DatabasePickerShown() const { return Source == QLatin1String("Database"); }
    bool FilePickerShown() const;
    // The engine verifies a written row against a file only; a value from
    // the database or a generated one has no reference for it to compare.
    static bool CanVerify(const QString &source) { return source == QLatin1String("FILE"); }
    bool VerifyShown() const { return CanVerify(Source); }
    bool PreviewShown() const { return Source == QLatin1String("DateTime"); }
    QString ValueCaption() const;
    bool IsFileWrite() const { return AreaType == 3; }
    // The value as a date-time format applied to at; "Invalid entry." when
    // it holds anything but date and time tokens.
    QString DatePreview(const QDateTime &at) const;

private:
    bool m_typeRefused = false;
};
