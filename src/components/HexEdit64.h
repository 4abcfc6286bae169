#pragma once
// The number box for full 64-bit addresses: as THexEdit, but the value is
// unsigned and typed text is read with StrToUInt64. Min and Max of 0 or all
// ones mean no bound.

#include <QLineEdit>
#include <QtGlobal>

class THexEdit64 : public QLineEdit {
    Q_OBJECT
public:
    explicit THexEdit64(QWidget *owner = nullptr);

    int Digits() const { return m_digits; }
    void SetDigits(int digits);
    quint64 IntValue() const { return m_intValue; }
    void SetIntValue(quint64 value);
    quint64 Min() const { return m_min; }
    void SetMinValue(quint64 value);
    quint64 Max() const { return m_max; }
    void SetMaxValue(quint64 value);
    bool ViewAsHex() const { return m_viewAsHex; }
    void SetViewAsHex(bool hex);
    int PageAlign() const { return m_pageAlign; }
    void SetPageAlign(int pageSize);
    bool StartValue() const { return m_startValue; }
    void SetStartValue(bool start) { m_startValue = start; }

    void ValidateText();
    void RefreshView();
    quint64 AlignValue(quint64 value) const;

signals:
    // The box was left, after the typed text was taken.
    void OnExit();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_digits = 6;
    quint64 m_intValue = 0;
    quint64 m_min = 0;
    quint64 m_max = 0;
    bool m_viewAsHex = false;
    int m_pageAlign = 0;
    bool m_startValue = false;
    bool m_forceRefresh = true; // the first SetIntValue rewrites the text even when unchanged
};
