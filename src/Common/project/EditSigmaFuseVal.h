#pragma once
// TEditSigmaFuseVal: the bit-box dialog's state. One lock byte of a Sigma
// device as a box per entry of its enumeration: a ticked box programs its
// bits (0), an unticked one leaves them 1; once a box changes, the byte is
// the base value with the bits of the unticked boxes. The view
// TfEditSigmaFuseVal shows it.

#include <QList>
#include <QString>

class TDevice;

class TEditSigmaFuseVal
{
public:
    static constexpr int kBoxCount = 8;

    struct TBox
    {
        QString Caption;  // the entry's name
        quint8 Tag = 0;   // the entry's value
        bool Checked = false;
        QString Label;    // the state text beside the box
    };

    // False, with Error set, when the device has no enumeration of that
    // name: there would be no boxes, and the base value would become the byte.
    bool Setup(const QString &title, quint8 currentValue, const TDevice &device, quint8 baseValue,
               const QString &enumName);
    // The user ticked or unticked box index.
    void CheckBoxClick(int index, bool checked);
    void CalculateHexValue();
    // The entries beyond the boxes, which the dialog says it does not show.
    QString NotShownText() const;
    // The bits outside the boxes that a change of a box would alter (the
    // calculation takes them from the base value), as the dialog says it;
    // empty when there are none.
    QString ChangedBitsText() const;

    QString Caption;
    QString Error;
    QList<TBox> Boxes;
    int NotShown = 0;
    // The byte (heValue): the current value until a box changes, then the
    // calculated one, so OK without an edit keeps the value as it was.
    quint8 Value = 0;

private:
    quint8 FBaseValue = 0;
    quint8 m_currentValue = 0;
    quint8 m_changedBits = 0; // outside the boxes, altered by any change of a box
};
