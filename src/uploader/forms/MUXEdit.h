#pragma once
// The multiplexer channel editor: which of up to eight target channels of a
// multiplexer programmer are switched on.

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;

class TfMUXEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfMUXEdit(QWidget *owner = nullptr);

    // 2, 4 or 8 by the type chosen; setting it chooses the type and shows
    // the channels it has.
    int MUXCount() const;
    void SetMUXCount(int count);
    bool AllowTypeChange() const;
    void SetAllowTypeChange(bool allow);

    // True only for a shown, ticked channel n (1 to 8).
    bool GetChannelEnabled(int n) const;
    void SetChannelEnabled(int n, bool on);

    // The options byte of the shown, ticked channels (bit n-1 for channel n).
    quint8 OptionsByte() const;
    void SetOptionsByte(quint8 options);

    QComboBox *cbMUXType;
    std::array<QCheckBox *, 8> chChannel;

private:
    void cbMUXTypeChange();
};
