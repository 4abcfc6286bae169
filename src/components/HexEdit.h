#pragma once
// The suite's single-line number box for addresses, sizes, signatures and
// fuse values: a signed 64-bit value shown as "0x" with a fixed number of
// upper-case hex digits or as decimal. Typed hex or decimal text is clamped
// to Min..Max and can be rounded to a page. The owner learns of a change the
// user made when the box is left or Enter is pressed; values set in code
// never report a change.

#include <QLineEdit>
#include <QString>
#include <QtGlobal>

class QFocusEvent;
class QKeyEvent;

// What the two number boxes share.
namespace hexedit {
// "0x" and value in upper-case hex, at least digits digits.
QString hexText(quint64 value, int digits);
// Characters the boxes swallow: "1" to "}" apart from digits, A-F and X.
bool isRejectedKey(const QKeyEvent *event);
// Focus leaving for another control, not for a menu or another window.
bool leavesControl(const QFocusEvent *event);
} // namespace hexedit

class THexEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit THexEdit(QWidget *owner = nullptr);

    int Digits() const { return m_digits; }
    void SetDigits(int digits);
    qint64 IntValue() const { return m_intValue; }
    void SetIntValue(qint64 value);
    // -1 means no bound.
    qint64 Min() const { return m_min; }
    void SetMinValue(qint64 value);
    qint64 Max() const { return m_max; }
    void SetMaxValue(qint64 value);
    bool ViewAsHex() const { return m_viewAsHex; }
    void SetViewAsHex(bool hex);
    // Page size for rounding; 1 or less turns rounding off.
    int PageAlign() const { return m_pageAlign; }
    void SetPageAlign(int pageSize);
    // true rounds down to the page start, false up to the page's last byte.
    bool StartValue() const { return m_startValue; }
    void SetStartValue(bool start) { m_startValue = start; }
    // Keeps the hint at the decimal value.
    bool ShowIntegerHint() const { return m_showIntegerHint; }
    void SetShowIntegerHint(bool show) { m_showIntegerHint = show; }
    // An empty box is accepted as 0.
    bool AllowBlank() const { return m_allowBlank; }
    void SetAllowBlank(bool allow) { m_allowBlank = allow; }

    // Takes the typed text as the value; text that is no number brings the
    // current value back.
    void ValidateText();
    void RefreshView();
    qint64 AlignValue(qint64 value) const;

signals:
    // The user changed the value (on leaving the box or on Enter).
    void OnValueChange();
    // The box was left, after the typed text was taken.
    void OnExit();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void storeValue(qint64 value);
    void reportChange();

    int m_digits = 6;
    qint64 m_intValue = 0;
    qint64 m_min = -1;
    qint64 m_max = 10000;
    bool m_viewAsHex = false;
    int m_pageAlign = 0;
    bool m_startValue = false;
    bool m_showIntegerHint = true;
    bool m_allowBlank = false;
    qint64 m_lastValue = -1; // the value last reported through OnValueChange
};
