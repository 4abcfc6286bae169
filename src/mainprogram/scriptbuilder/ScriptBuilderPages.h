#pragma once
// The widgets of the script builder's task pages, bound to the builder's
// entries: each page lays out the controls of its sections (a check box,
// radio button, list, number box or text box per entry, with the caption,
// items, range and input mask of its row; the controls of one group sit
// in a box of their own), plus the fuse and signature frames the builder
// holds. A user's change goes into the entry and through the builder's
// change handler; Refresh shows every entry again with the widgets'
// signals blocked.

#include "Common/scriptbuilder/ScriptBuilderSettings.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QBoxLayout;
class QWidget;
class TScriptBuilder;
class TScriptBuilderListPages;
class TSignatureChoosers;
class TfProgSigFrame;

class TScriptBuilderPages {
public:
    // changed runs after every change a user made on a page.
    TScriptBuilderPages(TScriptBuilder &state, TSignatureChoosers &choosers, std::function<void()> changed);
    ~TScriptBuilderPages();

    // The page's widget; pages with nothing of their own are empty.
    QWidget *Make(TBuilderControl page);
    void Refresh();
    // Stores what is typed into any edit and not yet stored (an edit stores
    // when it loses focus, and toolbar buttons and shortcuts take none);
    // true when something was stored.
    bool CommitTypedText();
    // Adds the window's own buttons to a page while it is made.
    std::function<void(TBuilderControl page, QBoxLayout *layout)> Extras;
    // The lists a page holds, placed and refreshed with it.
    TScriptBuilderListPages *Lists = nullptr;

    // The caption shown for an entry: its row's, or the one the rules gave it.
    static QString CaptionOf(const TScriptBuilder &state, TBuilderControl name);
    // The page an entry of the builder's table is laid out on; none for
    // entries no page shows by itself.
    static std::optional<TBuilderControl> PageOf(const TScriptBuilder &state, TBuilderControl name);

private:
    struct TBound {
        QWidget *Widget;
        TBuilderControl Name;
        std::function<void()> Show;
    };
    QWidget *control(TBuilderControl name);
    void bind(QWidget *widget, TBuilderControl name, std::function<void()> show);
    void change(TBuilderControl name);
    QString shownHex(TBuilderControl name) const;

    TScriptBuilder &m_state;
    std::function<void()> m_changed;
    TSignatureChoosers &m_choosers;
    QList<TBound> m_bound;
    QList<TfProgSigFrame *> m_sigFrames;
    // Each text control's store of its typed text: true when it stored.
    QList<std::function<bool()>> m_commits;
    bool m_refreshing = false;
    bool m_committing = false;
};
