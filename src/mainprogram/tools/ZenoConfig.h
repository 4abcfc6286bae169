#pragma once
// TfZenoConfig ("Project Builder..."): the document window in which a
// project source (.ZENO) is edited and compiled, a view of TZenoConfig. The
// project editor's frame fills it; the window routes the main window's
// project commands to the frame's actions, shows the hidden debug page on
// Ctrl+Shift+D, enables the frame's pages only while it is the active
// window, and makes the Project Manager and development suite windows the
// editor asks for.

#include "mainprogram/VxMDIBase.h"
#include "mainprogram/core/ZenoConfig.h"
#include "mainprogram/projectmanager/CollectionWindows.h"
#include "mainprogram/tools/EditorDialogs.h"

#include <functional>
#include <memory>

class TfZenoFrame;

class TfZenoConfig : public TfVxMDI {
    Q_OBJECT
public:
    // screenWidth 0: the primary screen's.
    TfZenoConfig(QMdiArea *area, TMainWindowHost &host, const QString &fileName, bool development,
                 int screenWidth = 0);
    ~TfZenoConfig() override;

    bool Save() override;
    QString SaveAs() override;
    QAction *RoutedAction(TProjectCommand command) override;

    TZenoConfig &State() { return *m_state; }
    TfZenoFrame *Frame = nullptr;

    // Gives the development suite's window its base project; set where that
    // window is registered.
    static inline std::function<void(TfVxMDI *suite, const QString &project)> SetBaseProject;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void newVDSProject(const QString &developmentProject, const QString &project);
    void activated(bool active);
    // The frame's own start, once, at the window's first show.
    void firstShow();

    TMainWindowHost &m_host;
    QMdiArea *m_area;
    TCollectionWindows m_collections;
    std::unique_ptr<TZenoConfig> m_state;
    std::unique_ptr<TEditorDialogs> m_dialogs;
    bool m_shown = false;
    bool m_closeWhenIdle = false;
};

// Makes the Project Builder known to the main window for project sources
// and new (development) projects.
void RegisterProjectBuilderWindows();
