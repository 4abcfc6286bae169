#pragma once
// TTerminal: the key rules of the terminal window, which types at a
// programmer that speaks its ASCII text protocol. Typed characters are
// echoed on the screen (the line is half duplex) and sent to the port.

#include <QString>

class TTerminal {
public:
    static constexpr char16_t kPasteKey = 22; // Ctrl+V
    static constexpr char16_t kEnter = 13;
    static inline const QString kGoBinary = QStringLiteral("GO BINARY");

    // What one typed character does.
    struct Key {
        bool paste = false; // paste the clipboard instead
        QString send;       // to the port
        QString echo;       // to the screen
    };
    static Key Typed(QChar typed, bool ctrl, bool upperCase);
};
