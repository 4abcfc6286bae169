#pragma once
// TEditFuseVal: the value dialog's state. It edits a whole fuse byte in hex,
// or a one-time-programmable bit or byte, which may also stay "Read Only".
// The view TfEditFuseVal shows it.

#include "Common/project/FuseFrame.h"

#include <QString>

class TEditFuseVal
{
public:
    enum class TChoice { ReadOnly, Programmed, Unprogrammed };

    // The hex edits take -1 to 255.
    static constexpr int kMinValue = -1;
    static constexpr int kMaxValue = 255;

    void Setup(const QString &title, const QString &zeroText, const QString &oneText, const TFuseData &row,
               const QString &value);
    // The user chose a radio button. The value edit follows every choice, so
    // a value chosen after "Read Only" can be typed again.
    void Choose(TChoice choice);
    // The number typed into the shown value edit, clamped to its range.
    void SetValue(qint64 value);
    // The value text OK hands back.
    QString Result() const;

    QString Caption;
    bool Special = false;             // panSpecial (radio buttons) in place of panNormal
    bool WholeByte = false;
    QString ProgrammedCaption = QStringLiteral("0 - PROGRAMMED");
    QString UnprogrammedCaption = QStringLiteral("1 - UNPROGRAMMED");
    bool UnprogrammedShown = true;
    bool FuseValShown = true;         // labFuseVal and heFuseVal
    bool FuseValEnabled = false;
    TChoice Choice = TChoice::ReadOnly;
    int Value = 0;                    // heValue (hex) or heFuseVal (decimal)
};

// A value text read as an integer (decimal, or hex after "$", "x" or "0x"); 0
// when it is no number.
int FuseValueNumber(const QString &text);
