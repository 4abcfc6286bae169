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
    setMaximumBlockCount(kScrollBackLines);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setUndoRedoEnabled(false);
}

void TTerminalScreen::Write(const QString &text)
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    for (const QChar c : text) {
        if (c == u'\r') {
            cursor.movePosition(QTextCursor::StartOfBlock);
            m_atLineStart = true;
        } else if (c == u'\n') {
            cursor.movePosition(QTextCursor::End);
            cursor.insertBlock();
            m_atLineStart = false;
        } else if (c == u'\b') {
            cursor.movePosition(QTextCursor::Left);
        } else if (c.isPrint()) {
            if (!cursor.atBlockEnd())
                cursor.deleteChar();
            cursor.insertText(c);
        }
    }
    if (!m_atLineStart)
        cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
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
    for (const QChar c : text)
        emit keyTyped(c, ctrl);
}

void TTerminalScreen::insertFromMimeData(const QMimeData *)
{
    emit pasteRequested();
}

void TTerminalScreen::contextMenuEvent(QContextMenuEvent *event)
{
    event->ignore();
}
