#include "mainprogram/mainwindow/EditCommands.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace {

bool changesText(TEditCommand command)
{
    return command != TEditCommand::Copy && command != TEditCommand::SelectAll;
}

bool runOnLine(QLineEdit &edit, TEditCommand command)
{
    if (edit.isReadOnly() && changesText(command))
        return false;
    switch (command) {
    case TEditCommand::Cut: edit.cut(); break;
    case TEditCommand::Copy: edit.copy(); break;
    case TEditCommand::Paste: edit.paste(); break;
    case TEditCommand::SelectAll: edit.selectAll(); break;
    case TEditCommand::Undo: edit.undo(); break;
    case TEditCommand::Delete: edit.del(); break;
    }
    return true;
}

// QTextEdit and QPlainTextEdit share these functions but no base that has them.
template <typename Edit>
bool runOnText(Edit &edit, TEditCommand command)
{
    if (edit.isReadOnly() && changesText(command))
        return false;
    switch (command) {
    case TEditCommand::Cut: edit.cut(); break;
    case TEditCommand::Copy: edit.copy(); break;
    case TEditCommand::Paste: edit.paste(); break;
    case TEditCommand::SelectAll: edit.selectAll(); break;
    case TEditCommand::Undo: edit.undo(); break;
    case TEditCommand::Delete: {
        // As the Del key: the selection, else the character after the cursor.
        QTextCursor cursor = edit.textCursor();
        if (cursor.hasSelection())
            cursor.removeSelectedText();
        else
            cursor.deleteChar();
        edit.setTextCursor(cursor);
        break;
    }
    }
    return true;
}

} // namespace

bool RunEditCommand(QWidget *focus, TEditCommand command)
{
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return runOnLine(*line, command);
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        return runOnText(*text, command);
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        return runOnText(*plain, command);
    return false;
}
