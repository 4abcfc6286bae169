#pragma once
// The project toolbar's commands: each main action runs the matching action
// of the active document window (TfVxMDI::RoutedAction), so the child's own
// handler and enabled test apply. Update, run on every idle cycle, copies the
// child's state into the main actions by each command's rule.

#include "mainprogram/VxMDIBase.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

class QAction;
class QMdiArea;

class TActionRouter : public QObject {
    Q_OBJECT
public:
    struct Command {
        TProjectCommand command;
        const char *name;
        const char *caption;
        const char *hint;
        // Kinds whose action makes the command enabled whatever its own state.
        QList<int> enabledForKinds;
        bool followsCheck = false;
        bool takesText = false;
    };
    static const std::vector<Command> &Commands();

    TActionRouter(QMdiArea *area, QObject *parent);

    QAction *Action(TProjectCommand command) const;
    // The active child's action for command; null when it has none.
    QAction *Routed(TProjectCommand command) const;
    void Update();

private:
    TfVxMDI *activeChild() const;
    void update(const Command &command, QAction *action);

    QMdiArea *m_area;
    QList<QAction *> m_actions; // in the order of Commands()
    QTimer m_idle;
};
