#pragma once
// The suite's single-line number box for addresses, sizes, signatures and
// fuse values: a signed 64-bit value shown as "0x" with a fixed number of
// upper-case hex digits or as decimal. Typed hex or decimal text is clamped
// to Min..Max and can be rounded to a page; typed text that was clamped or
// is no number is told in the box's hint and on the status line. The owner learns of a change the
// user made when the box is left or Enter is pressed; values set in code
// never report a change.

#include <QLineEdit>
#include <QString>
#include <QtGlobal>

class QFocusEvent;
class QKeyEvent;

// What the two number boxes share: the view settings, the key filter, the
// reading of typed text and the leaving of the box.
class HexEditBase : public QLineEdit {
    Q_OBJECT
public:
    int Digits() const { return m_digits; }
    void SetDigits(int digits);
    bool ViewAsHex() const { return m_viewAsHex; }
    void SetViewAsHex(bool hex);
    // Page size for rounding; 1 or less turns rounding off.
    int PageAlign() const { return m_pageAlign; }
    void SetPageAlign(int pageSize);
    // true rounds down to the page start, false up to the page's last byte.
    bool StartValue() const { return m_startValue; }
    void SetStartValue(bool start) { m_startValue = start; }

    // Takes the typed text as the value; text that is no number brings the
    // current value back.
    virtual void ValidateText() = 0;
    virtual void RefreshView() = 0;

signals:
    // The box was left, after the typed text was taken.
    void OnExit();

protected:
    explicit HexEditBase(QWidget *owner);

    // "0x" and bits in upper-case hex, at least Digits digits.
    QString hexText(quint64 bits) const;
    // The typed text upper-cased and trimmed, with "0X" written as "$".
    QString typedNumber() const;
    // Runs when the box is left for another control, before OnExit.
    virtual void takeTypedText() { ValidateText(); }

    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    int m_digits = 6;
    bool m_viewAsHex = false;
    int m_pageAlign = 0;
    bool m_startValue = false;
};

// The value and its bounds, signed or unsigned; which bound values mean
// "none" and how a value rounds to a page is the box's own.
template <typename Value>
class HexEditOf : public HexEditBase {
public:
    Value IntValue() const { return m_intValue; }
    virtual void SetIntValue(Value value) = 0;
    Value Min() const { return m_min; }
    // A bound is compared as a plain number, a "none" value too.
    void SetMinValue(Value value)
    {
        if (value == m_min)
            return;
        m_min = value;
        if (m_intValue < value)
            SetIntValue(value);
        RefreshView();
    }
    Value Max() const { return m_max; }
    void SetMaxValue(Value value)
    {
        if (value == m_max)
            return;
        m_max = value;
        if (m_intValue > value)
            SetIntValue(value);
        RefreshView();
    }
    virtual Value AlignValue(Value value) const = 0;

    void RefreshView() override
    {
        const QString decimal = QString::number(m_intValue);
        setText(m_viewAsHex ? hexText(quint64(m_intValue)) : decimal);
        showHint(decimal);
    }

protected:
    HexEditOf(QWidget *owner, Value min, Value max)
        : HexEditBase(owner)
        , m_min(min)
        , m_max(max)
    {
    }

    virtual bool isBound(Value bound) const = 0;
    virtual void showHint(const QString &decimal) = 0;

    // value clamped to Max, then to Min, then rounded to the page.
    Value bounded(Value value) const
    {
        if (isBound(m_max) && value > m_max)
            value = m_max;
        if (isBound(m_min) && value < m_min)
            value = m_min;
        if (m_pageAlign > 1)
            value = AlignValue(value);
        return value;
    }

    Value m_intValue = 0;
    Value m_min;
    Value m_max;
};

// Min and Max of -1 mean no bound.
class THexEdit : public HexEditOf<qint64> {
    Q_OBJECT
public:
    explicit THexEdit(QWidget *owner = nullptr);

    void SetIntValue(qint64 value) override;
    // Keeps the hint at the decimal value.
    bool ShowIntegerHint() const { return m_showIntegerHint; }
    void SetShowIntegerHint(bool show) { m_showIntegerHint = show; }
    // An empty box is accepted as 0.
    bool AllowBlank() const { return m_allowBlank; }
    void SetAllowBlank(bool allow) { m_allowBlank = allow; }

    void ValidateText() override;
    qint64 AlignValue(qint64 value) const override;

    // What the box said of the text it last refused or clamped; empty once
    // a typed value was taken as it was.
    const QString &NotTakenNote() const { return m_notTaken; }

signals:
    // The user changed the value (on leaving the box or on Enter).
    void OnValueChange();
    // Typed text was refused or clamped: note says what the box holds instead.
    void NotTaken(const QString &note);

protected:
    bool isBound(qint64 bound) const override { return bound != -1; }
    void showHint(const QString &decimal) override;
    void takeTypedText() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void storeValue(qint64 value);
    void tellNotTaken(const QString &note);

    bool m_showIntegerHint = true;
    bool m_allowBlank = false;
    qint64 m_lastValue = -1; // the value last reported through OnValueChange
    QString m_notTaken;
};
