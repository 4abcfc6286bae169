// The grid's in-place edits: which cells can be picked in each mode and what
// each editor does with the value it hands in.
#include "Common/project/PreProgState.h"

#include "platform/IntegerText.h"

#include <algorithm>

namespace {

// Columns 4 to 6; basic mode allows the pins only up to kOutput3Col.
constexpr int kOutput1Col = TPreProgState::kResetCol + 1;
constexpr int kOutput2Col = TPreProgState::kResetCol + 2;
constexpr int kOutput3Col = TPreProgState::kResetCol + 3;
constexpr int kMaxDelay = 65535;

// A case-sensitive substring test, so a code counts as UART wherever the word stands in it.
bool isUart(const QString &code)
{
    return code.contains(QStringLiteral("UART"));
}

} // namespace

// Text that is no integer reads as 0 and so counts as disabled.
bool TPreProgState::StateEnabled(int row) const
{
    return platform::textToInt(Cell(kEnableCol, row)).value_or(0) == 1;
}

bool TPreProgState::CanSelectCell(int col, int row) const
{
    if (row <= 0 || col <= 0 || row >= kRows || col >= kColumns)
        return false;
    const bool hiddenInBasic = col == 7 || col == 8;
    // Pin names sit in columns 3 to 8; basic mode leaves 3 to 6.
    if (row == kPinNameRow)
        return col >= kResetCol && col < kValueCol && !(FBasicMode && hiddenInBasic);
    if (!FBasicMode)
        return col != kEnableCol;
    // Basic mode enables states in sequence: row 2 can be switched at will, row 4 only while row 3
    // reads 1.
    if (col == kEnableCol)
        return row == kFirstStateRow || StateEnabled(row - 1);
    return col >= kDelayCol && col <= kOutput3Col && StateEnabled(row);
}

TPreProgState::TCellEditor TPreProgState::EditorFor(int col, int row) const
{
    if (!CanSelectCell(col, row))
        return TCellEditor::None;
    // Has to precede the column tests, or the name in column 3 would open the Reset editor.
    if (row == kPinNameRow)
        return TCellEditor::PinName;
    if (col == kDelayCol)
        return TCellEditor::Delay;
    if (col == kResetCol)
        return TCellEditor::Reset;
    // These cells can be picked yet open no editor: Enable changes through ToggleEnable and Value
    // is calculated.
    if (col == kEnableCol || col == kValueCol || (FBasicMode && col == kOutput2Col))
        return TCellEditor::None;
    return TCellEditor::Output;
}

void TPreProgState::SetDelay(int row, const QString &text)
{
    // Parsing in 64 bits lets 3000000000 clamp to 65535 instead of failing as a 32-bit integer.
    // Unreadable text and -5 both store 0.
    const qint64 typed = platform::textToInt64(text).value_or(0);
    cell(kDelayCol, row) = QString::number(std::clamp<qint64>(typed, 0, kMaxDelay));
    SaveValues();
    emit changed();
}

void TPreProgState::SetPinName(int col, const QString &text)
{
    cell(col, kPinNameRow) = text;
    SetAsDefault(false);
    SaveValues();
}

void TPreProgState::SetResetCode(int row, const QString &code)
{
    cell(kResetCol, row) = code;
    SetAsDefault(false);
    SaveValues();
    CalculateResults();
}

void TPreProgState::SetOutputCode(int col, int row, const QString &code)
{
    // A copy, because Cell returns a reference to the very text the next line overwrites.
    const QString old = Cell(col, row);
    cell(col, row) = code;
    // Leaving UART releases the partner too: with UART codes in columns 4 and 5, setting column 4
    // to "ODL" turns column 5 into "TRI". A partner without a UART code keeps its own.
    if (isUart(old) && !isUart(code)) {
        if (col == kOutput1Col && isUart(Cell(kOutput2Col, row)))
            cell(kOutput2Col, row) = QStringLiteral("TRI");
        else if (col == kOutput2Col && isUart(Cell(kOutput1Col, row)))
            cell(kOutput1Col, row) = QStringLiteral("TRI");
    } else if (isUart(code)) {
        if (col == kOutput1Col)
            cell(kOutput2Col, row) = code;
        else if (col == kOutput2Col)
            cell(kOutput1Col, row) = code;
    }
    SetAsDefault(false);
    SaveValues();
    CalculateResults();
}

void TPreProgState::ToggleEnable(int row)
{
    if (row < kFirstStateRow || row >= kRows)
        return;
    // Only an exact "0" switches the state on; other text, empty included, switches it off.
    const bool enable = Cell(kEnableCol, row) == QStringLiteral("0");
    cell(kEnableCol, row) = enable ? QStringLiteral("1") : QStringLiteral("0");
    // Switching off forces columns 3 to 6 to "TRI"; switching on turns only "TRI" into "ODL", so
    // other codes survive.
    for (int col = kResetCol; col <= kOutput3Col; ++col)
        if (!enable)
            cell(col, row) = QStringLiteral("TRI");
        else if (Cell(col, row) == QStringLiteral("TRI"))
            cell(col, row) = QStringLiteral("ODL");
    SaveValues();
    CalculateResults();
}

QString TPreProgState::CodeText(const QString &code)
{
    return code + QStringLiteral("  ") + GetResetDescription(code);
}

QString TPreProgState::CellHint(int col, int row) const
{
    if (col <= kEnableCol || row <= kPinNameRow || col >= kColumns || row >= kRows)
        return {};
    return CodeText(Cell(col, row));
}
