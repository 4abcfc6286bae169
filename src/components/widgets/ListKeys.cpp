#include "components/widgets/ListKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

class TListKeys final : public QObject {
public:
    TListKeys(QWidget *list, QHash<int, std::function<void()>> keys) : QObject(list), m_keys(std::move(keys)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto answer = m_keys.constFind(key->key());
        if (answer == m_keys.constEnd() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        event->accept();
        if (event->type() == QEvent::KeyPress)
            (*answer)();
        return true;
    }

private:
    QHash<int, std::function<void()>> m_keys;
};

} // namespace

void AnswerListKeys(QWidget *list, QHash<int, std::function<void()>> keys)
{
    list->installEventFilter(new TListKeys(list, std::move(keys)));
}
