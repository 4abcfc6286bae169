#pragma once
// The widgets of the editor's pages, one maker per page name. The frame
// builds its own Tasks, Header Info and Build pages and asks the registry
// for every other page; a page nobody has registered yet shows that it is
// not built yet.

#include "Common/project/EditorControls.h"

#include <QHash>
#include <QString>

#include <functional>

class QWidget;
class TZenoFrame;

class TEditorPageRegistry
{
public:
    // Makes the page's widget over the frame's entries; refresh() is called
    // by the frame view after every change of the entries.
    struct TPage
    {
        QWidget *Widget = nullptr;
        std::function<void()> Refresh;
    };
    using TMaker = std::function<TPage(TZenoFrame &state)>;

    static TEditorPageRegistry &instance();

    void Register(TEditorControl page, TMaker maker);
    void Unregister(TEditorControl page);
    bool Has(TEditorControl page) const;
    // The registered page, or the "not built yet" page.
    TPage Make(TEditorControl page, const QString &caption, TZenoFrame &state) const;

private:
    QHash<QString, TMaker> m_makers;
};
