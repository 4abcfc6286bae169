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

// As the Del key: the selection, else the character after the cursor.
void deleteForward(QLineEdit &edit)
{
    edit.del();
}

template <typename Edit>
void deleteForward(Edit &edit)
{
    QTextCursor cursor = edit.textCursor();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    else
        cursor.deleteChar();
    edit.setTextCursor(cursor);
}

// The line and text edits share these functions but no base that has them.
template <typename Edit>
bool runOn(Edit &edit, TEditCommand command)
{
    if (edit.isReadOnly() && changesText(command))
        return false;
    switch (command) {
    case TEditCommand::Cut: edit.cut(); break;
    case TEditCommand::Copy: edit.copy(); break;
    case TEditCommand::Paste: edit.paste(); break;
    case TEditCommand::SelectAll: edit.selectAll(); break;
    case TEditCommand::Undo: edit.undo(); break;
    case TEditCommand::Delete: deleteForward(edit); break;
    }
    return true;
}

} // namespace

bool RunEditCommand(QWidget *focus, TEditCommand command)
{
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return runOn(*line, command);
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        return runOn(*text, command);
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        return runOn(*plain, command);
    return false;
}
