/*
 * Turns a plain text edit into a terminal. Write edits the document through m_cursor, which is
 * kept apart from the cursor the user's clicks move, so output goes on where it left off. Keys
 * travel the other way: those that carry text are emitted to the owner, who must call Write for
 * them to appear, and the rest go to the base class.
 */
#include "components/widgets/TerminalScreen.h"

#include <QFont>
#include <QKeyEvent>
#include <QTextBlock>

TTerminalScreen::TTerminalScreen(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("AdTerminal"));
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(16);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, QColor(0xC0, 0xC0, 0xC0));
    setPalette(colours);
    // Beyond 2000 lines the oldest are dropped from the top, and Qt shifts m_cursor along with its
    // text.
    setMaximumBlockCount(kScrollBackLines);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setUndoRedoEnabled(false);
    m_cursor = QTextCursor(document());
}

void TTerminalScreen::Write(const QString &text)
{
    for (const QChar c : text) {
        if (c == u'\r') {
            m_cursor.movePosition(QTextCursor::StartOfBlock);
        } else if (c == u'\n') {
            // Going to the end first keeps the rest of the line whole: "ab\rc\nd" shows "cb", then
            // "d" on a new line.
            m_cursor.movePosition(QTextCursor::EndOfBlock);
            m_cursor.insertBlock();
        } else if (c == u'\b') {
            // Backspace moves without erasing and stops at column 0, so it does not climb into the
            // line above.
            if (!m_cursor.atBlockStart())
                m_cursor.movePosition(QTextCursor::Left);
        } else if (c.isPrint()) {
            // Inside a line the character is replaced, not pushed right; at the line's end there
            // is nothing to replace.
            if (!m_cursor.atBlockEnd())
                m_cursor.deleteChar();
            m_cursor.insertText(QString(c));
        }
    }
    // This also drops a selection the user had made.
    setTextCursor(m_cursor);
    ensureCursorVisible();
}

void TTerminalScreen::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (ctrl && event->key() == Qt::Key_V) {
        emit keyTyped(QChar(22), true);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit keyTyped(QChar(13), ctrl);
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        emit keyTyped(QChar(8), ctrl);
        return;
    }
    const QString text = event->text();
    if (text.isEmpty()) {
        // Scroll keys move through the scroll-back.
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // One key event can carry several characters; the owner gets them singly, in order.
    for (const QChar c : text)
        emit keyTyped(c, ctrl);
}

void TTerminalScreen::insertFromMimeData(const QMimeData *)
{
    emit pasteRequested();
}

void TTerminalScreen::contextMenuEvent(QContextMenuEvent *event)
{
    // An ignored event goes on to the parent widget, and the edit's own menu stays closed.
    event->ignore();
}
