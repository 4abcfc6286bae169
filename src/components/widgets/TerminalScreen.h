#pragma once
// TTerminalScreen: the screen of a plain text terminal: silver 16-pixel
// monospace on black, a scroll-back of past lines, a carriage return back
// to the line's start, a line feed to a new line, backspace one column
// back. It shows what it is given and hands typed keys and pasted text to
// its owner, which decides what goes to the line.

#include <QPlainTextEdit>
#include <QTextCursor>

class TTerminalScreen : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kScrollBackLines = 2000;

    explicit TTerminalScreen(QWidget *parent = nullptr);

    // Shows text at the cursor position, as a terminal does.
    void Write(const QString &text);
    // The text shown, lines joined with "\n".
    QString ScreenText() const { return toPlainText(); }

signals:
    void keyTyped(QChar typed, bool ctrl);
    // Paste is the owner's: it sends and shows the text.
    void pasteRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Where the next character goes; clicks move the shown cursor only.
    QTextCursor m_cursor;
};
