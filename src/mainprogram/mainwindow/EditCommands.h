#pragma once
// The Edit menu's standard commands, run through the focused edit control's
// own functions: a line edit (also inside a spin or combo box) or a rich or
// plain text edit. Other widgets, and read-only edits for the commands that
// change text, are left alone.

class QWidget;

enum class TEditCommand { Cut, Copy, Paste, SelectAll, Undo, Delete };

// False when focus is no edit control that takes the command.
bool RunEditCommand(QWidget *focus, TEditCommand command);
