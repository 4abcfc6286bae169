#pragma once
// TfIncEdit: edits one slot of the incremental repository for the
// repository window: description, numeric counter or date stamp, current
// value, increment, limits, format with its preview, and whether the value
// moves on only when the script passes. It stores nothing itself.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;
class THexEdit64;

class TfIncEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfIncEdit(QWidget *parent = nullptr);

    QString IncNumber() const;
    void SetIncNumber(const QString &number);
    QString Description() const;
    void SetDescription(const QString &text);
    // "FORMATDATETIME" and the pattern for date stamps.
    QString Format() const;
    void SetFormat(const QString &format);
    // Always "0x" hex; setting it raises EConvertError for a text that is no number.
    QString CurrentValue() const;
    void SetCurrentValue(const QString &value);
    // A negative step reads as its two's complement.
    quint64 Increment() const { return m_increment; }
    void SetIncrement(quint64 increment);
    quint64 MinValue() const;
    void SetMinValue(quint64 value);
    quint64 MaxValue() const;
    void SetMaxValue(quint64 value);
    bool IncrementAtEnd() const;
    void SetIncrementAtEnd(bool on);
    void SetReadOnly(bool readOnly);
    void SetViewAsHex(bool hex);

    void UpdatePreview();
    void EnableNumericDetails();

    QLabel *labNumber = nullptr;
    QLineEdit *edDescription = nullptr;
    QRadioButton *radNumeric = nullptr;
    QRadioButton *radDateTime = nullptr;
    QLabel *labCurrentValue = nullptr;
    THexEdit64 *heCurrentValue = nullptr;
    QLineEdit *edLastValue = nullptr;
    QLabel *labIncrement = nullptr;
    QSpinBox *seIncrement = nullptr;
    QLineEdit *edFormat = nullptr;
    QLabel *labExample = nullptr;
    QLabel *labMax = nullptr;
    THexEdit64 *heMax = nullptr;
    QLabel *labMin = nullptr;
    THexEdit64 *heMin = nullptr;
    QCheckBox *chIncrementAtEnd = nullptr;
    QPushButton *btnPreview = nullptr;
    QLineEdit *edPreview = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QWidget *panMain = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnOKClick();

    quint64 m_increment = 1;
};
