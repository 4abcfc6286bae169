/*
 * Collects the texts of windows and messages while a test runs and compares them with the quotes
 * of a Markdown guide. An application-wide event filter and the notifier override both feed one
 * growing list, which Shows searches. Texts are stored raw and cleaned only when searched.
 * QuotedTexts stands apart and supplies the quotes, with their blanks already run together.
 */
#include "ShownTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// Removes an ampersand that has another character after it, unless that character is an ampersand
// too. "&File" becomes "File", and "A && B" becomes "A & B", since only the second of the pair is
// removed.
QString plain(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
    return text.simplified();
}

// Walks the whole branch, so rows under a collapsed item are noted as well.
void noteItems(const QTreeWidgetItem *item, QStringList &texts)
{
    for (int column = 0; column < item->columnCount(); ++column)
        texts << item->text(column);
    for (int child = 0; child < item->childCount(); ++child)
        noteItems(item->child(child), texts);
}

// Reads one widget without its children. Title, tool tip and actions are taken from any widget,
// and menu entries arrive as the actions of their menu. The chain then adds the texts of the first
// matching type; a list, tab bar or combo box gives all its entries, not just the current one.
void noteOne(const QWidget *widget, QStringList &texts)
{
    texts << widget->windowTitle() << widget->toolTip();
    for (const QAction *action : widget->actions())
        texts << action->text() << action->iconText();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        texts << button->text();
    else if (const auto *label = qobject_cast<const QLabel *>(widget))
        texts << label->text();
    else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
        texts << group->title();
    else if (const auto *tabs = qobject_cast<const QTabBar *>(widget))
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    else if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    else if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        texts << line->text();
    else if (const auto *edit = qobject_cast<const QTextEdit *>(widget))
        texts << edit->toPlainText();
    else if (const auto *plainEdit = qobject_cast<const QPlainTextEdit *>(widget))
        texts << plainEdit->toPlainText();
    else if (const auto *list = qobject_cast<const QListWidget *>(widget))
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
    else if (const auto *tree = qobject_cast<const QTreeWidget *>(widget)) {
        noteItems(tree->headerItem(), texts);
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            noteItems(tree->topLevelItem(i), texts);
    }
}

} // namespace

// m_next is bound before m_installed makes this object the current notifier, so a message can be
// passed on from then on.
TShownTexts::TShownTexts(platform::Notifier &next) : m_next(next), m_installed(*this)
{
    qApp->installEventFilter(this);
}

// The filter is removed while m_texts still exists, as members are destroyed after this body.
TShownTexts::~TShownTexts()
{
    qApp->removeEventFilter(this);
}

void TShownTexts::Note(const QWidget *widget)
{
    noteOne(widget, m_texts);
    // The search goes down through all levels. Texts are appended without looking for duplicates,
    // so earlier wordings of a widget stay findable.
    for (const QWidget *child : widget->findChildren<QWidget *>())
        noteOne(child, m_texts);
}

// Looks for a case-sensitive part of a noted text. The quote has just its blanks run together, so
// it must be written as the user sees it, without mnemonic marks. An empty quote matches as soon
// as anything is noted.
bool TShownTexts::Shows(const QString &quote) const
{
    const QString wanted = quote.simplified();
    return std::any_of(m_texts.cbegin(), m_texts.cend(),
                       [&wanted](const QString &text) { return plain(text).contains(wanted); });
}

TModalResult TShownTexts::showMessage(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    m_texts << text;
    return m_next.showMessage(text, type, buttons);
}

bool TShownTexts::eventFilter(QObject *watched, QEvent *event)
{
    // Show catches the first state of a window, Hide the texts that changed while it was open.
    // Child widgets get these events too, but are passed over because Note on their window covers
    // them.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->isWindow())
            Note(widget);
    // The base class returns false, so the event still reaches the widget.
    return QObject::eventFilter(watched, event);
}

// The heading is given with its marks, such as "## Setup", and must fill a whole line with another
// line before it. A file that cannot be opened and a heading that is not found both give an empty
// list.
QStringList QuotedTexts(const QString &markdownFile, const QString &heading)
{
    QFile file(markdownFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype start = text.indexOf(QLatin1Char('\n') + heading + QLatin1Char('\n'));
    if (start < 0)
        return {};
    const QString level = heading.section(u' ', 0, 0);
    // The search begins at the line break ending the heading, so a heading on the very next line
    // is found. For "##" the pattern needs a blank after the marks, so a "###" heading stays
    // inside the section. With no further heading the section runs to the end of the file.
    qsizetype end = text.indexOf(QLatin1Char('\n') + level + QLatin1Char(' '), start + heading.size() + 1);
    const QString section = text.mid(start, end < 0 ? -1 : end - start);
    QStringList quotes;
    // A quote may run over a line break in the file; simplified() then turns the break into a
    // single blank.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    auto matches = quoted.globalMatch(section);
    while (matches.hasNext())
        quotes << matches.next().captured(1).simplified();
    return quotes;
}
