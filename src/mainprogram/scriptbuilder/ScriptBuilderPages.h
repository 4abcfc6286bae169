#pragma once
// The widgets of the script builder's task pages, bound to the builder's
// entries: each page lays out the controls of its sections (a check box,
// radio button, spin or text box per entry, captioned from the entry or its
// key), plus the fuse and signature frames the builder holds. A user's
// change goes into the entry and through the builder's change handler;
// Refresh shows every entry again with the widgets' signals blocked.

#include <QList>
#include <QString>

#include <functional>

class QBoxLayout;
class QWidget;
class TScriptBuilder;
class TScriptBuilderListPages;
class TSignatureChoosers;

class TScriptBuilderPages {
public:
    // changed runs after every change a user made on a page.
    TScriptBuilderPages(TScriptBuilder &state, TSignatureChoosers &choosers, std::function<void()> changed);
    ~TScriptBuilderPages();

    // The page's widget; pages with nothing of their own are empty.
    QWidget *Make(const QString &page);
    void Refresh();
    // Adds the window's own buttons to a page while it is made.
    std::function<void(const QString &page, QBoxLayout *layout)> Extras;
    // The lists a page holds, placed and refreshed with it.
    TScriptBuilderListPages *Lists = nullptr;

    // The caption shown for an entry: its own, else its key, else its name.
    static QString CaptionOf(const TScriptBuilder &state, const QString &name);
    // The page an entry of the builder's table is laid out on; empty for
    // entries no page shows by itself.
    static QString PageOf(const TScriptBuilder &state, const QString &name);

private:
    struct TBound {
        QWidget *Widget;
        QString Name;
        std::function<void()> Show;
    };
    QWidget *control(const QString &name);
    void bind(QWidget *widget, const QString &name, std::function<void()> show);
    void change(const QString &name);

    TScriptBuilder &m_state;
    std::function<void()> m_changed;
    TSignatureChoosers &m_choosers;
    QList<TBound> m_bound;
    bool m_refreshing = false;
};
