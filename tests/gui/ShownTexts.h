#pragma once
// What the windows of a test said: the texts of every window as it shows and
// hides (its title, and every label, button, tab, list row, menu entry and
// edit of it, mnemonics taken out), of any widget handed to Note, and of the
// messages through the current notifier. Lets a test check a user's guide
// against the words the windows use.

#include "platform/Notifier.h"

#include <QObject>
#include <QStringList>

class QWidget;

class TShownTexts final : public QObject, public platform::Notifier {
public:
    // Messages go on to next, which answers them.
    explicit TShownTexts(platform::Notifier &next);
    ~TShownTexts() override;

    // Notes the texts of widget and of everything inside it.
    void Note(const QWidget *widget);
    // Notes a text the user reads elsewhere (a program's output, a record).
    void Note(const QString &text) { m_texts << text; }
    // Whether some text noted holds quote, blanks run together.
    bool Shows(const QString &quote) const;

    TModalResult showMessage(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    void beep() override { m_next.beep(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    platform::Notifier &m_next;
    platform::ScopedNotifier m_installed;
    QStringList m_texts;
};

// The double-quoted texts of the section of a Markdown file headed heading
// (up to the next heading of that level).
QStringList QuotedTexts(const QString &markdownFile, const QString &heading);
