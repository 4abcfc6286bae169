#pragma once
// TReadParam: one row of a read list as its dialog edits it: name, start
// address, data type, size, where the value read goes, its scaling, its
// check with the field that takes the check's result, the error message and
// whether the value is shown. Column 6 holds scale, check and result as one
// text: "(*0.5#Test.Cal)><10?20?&Test.Ok".

#include <QString>
#include <QStringList>

class TReadParam {
public:
    enum class TCheck { None, Equals, NotEqual, LessThan, GreaterThan, AbsoluteLessThan, Range };

    static const QStringList &DataTypes();
    static const QStringList &Destinations();
    // The width of a numeric data type, 0 for the types of free size.
    static int WidthOf(const QString &dataType);
    static QString OperatorOf(TCheck check);
    // A scale factor written with "." or ",".
    static bool IsFactor(const QString &text);

    // The row's text edits take at most this many characters, the error
    // message any number.
    static constexpr int MaxLength = 40;
    static constexpr qint64 FormSizeLimit = 1000000;

    // Set by the host: the area's bounds and its list.
    qint64 LowestAddress = 0;
    qint64 AreaSize = 0;
    int AreaType = 0;

    QString Number;
    QString Name;
    bool FixedAddress = true;
    qint64 Address = 0;
    QString StartField;
    QString DataType;
    bool FixedSize = true;
    qint64 Size = 0;
    QString SizeField;
    QString Destination;
    QString Location;
    QString Operator = QStringLiteral("*");
    QString ScaleBy;
    QString ScaleField;
    bool DisplayOnScreen = false;
    TCheck Check = TCheck::None;
    QString Verify;
    QString From1, To1, From2, To2;
    bool StoreResult = false;
    QString ResultField;
    QString ReadFile;
    QString ErrorMessage;

    // The data type is a number, so scaling and checks apply.
    bool ScaleVerify = false;
    // The bound of the size: the form's until the OK rule first runs.
    qint64 SizeMax = FormSizeLimit;

    void LoadValues(const QString &number, const QStringList &columns);
    // The row's columns, at least ten, from the fields.
    QStringList SaveValues(QStringList columns) const;
    // Column 6 of the fields.
    QString ScaleVerifyText() const;

    // The data type chosen in the list; false, with the type cleared, when
    // its width does not fit the area (the caller reports it).
    bool ChooseDataType(const QString &dataType);
    // The destination chosen in the list; the location is emptied.
    void ChooseDestination(const QString &destination);
    void SetAddress(qint64 address);
    void SetSize(qint64 size);
    // Runs on every change: bounds the size by the area.
    void ApplyOkRule();

    bool CheckComplete() const;
    bool CanAccept() const;
    // Why OK refuses the fields: bytes past the area's end; empty when none.
    QString AcceptProblem() const;
    bool SizeChoicesEnabled() const { return WidthOf(DataType) == 0; }
    bool StoreResultEnabled() const { return Check != TCheck::None; }
    bool ScaleFieldEnabled() const;
    bool DisplayEnabled() const { return Destination == QLatin1String("Database"); }
    bool ReadFileShown() const { return AreaType == 4; }

private:
    void readScaleVerify(const QString &text);

    // A data type that did not fit keeps OK off until another is chosen.
    bool m_typeRefused = false;
};
