#include "mainprogram/core/Terminal.h"

TTerminal::Key TTerminal::Typed(QChar typed, bool ctrl, bool upperCase)
{
    Key key;
    if (typed == QChar(kPasteKey) && ctrl) {
        key.paste = true;
        return key;
    }
    const QChar sent = upperCase ? typed.toUpper() : typed;
    key.send = sent;
    // Enter sends its carriage return; the screen also gets the line feed.
    key.echo = typed == QChar(kEnter) ? QStringLiteral("\r\n") : QString(sent);
    return key;
}
