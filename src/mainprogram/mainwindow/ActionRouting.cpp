#include "mainprogram/mainwindow/ActionRouting.h"

#include "mainprogram/core/DocumentKinds.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace DocumentKinds;

const std::vector<TActionRouter::Command> &TActionRouter::Commands()
{
    using C = TProjectCommand;
    static const std::vector<Command> commands = {
        {C::Compile, "actCompile", "&Compile", "Compile project", {ProjectSource, Collection, ScriptWizard}},
        {C::TestInVDS, "actTestInVDS", "&Test in VDS", "Test Project in VDS", {ProjectSource}},
        {C::Inspect, "actInspect", "Inspect Project", "Inspect binary project", {}},
        {C::ViewLogFile, "actViewLogFile", "&View Log File", "View Log File", {}},
        {C::TestScript, "actTestScript", "Test Script", "", {Script}},
        {C::AddProject, "actAddProject", "&Add Project", "Add a project to this collection", {Collection}, false, true},
        {C::EditProject, "actEditProject", "&Edit Project", "Edit selected project", {}},
        {C::DeleteProject, "actDeleteProject", "&Delete Project", "Delete project from this collection", {}},
        {C::MoveUp, "actMoveUp", "Move &Up", "Move Up", {}},
        {C::MoveDown, "actMoveDown", "Move &Down", "Move Down", {}},
        {C::Startup, "actStartup", "Startup Project", "Choose a startup project, shown in bold", {}, true},
        {C::Chained, "actChained", "Chained", "Chained Project", {}, true},
        {C::Print, "actPrint", "&Print", "", {Script, Text}},
        {C::GotoAddress, "actGotoAddress", "&Goto Address...", "", {}},
    };
    return commands;
}

TActionRouter::TActionRouter(QMdiArea *area, QObject *parent) : QObject(parent), m_area(area)
{
    for (const Command &command : Commands()) {
        auto *action = new QAction(QString::fromUtf8(command.caption), this);
        action->setObjectName(QString::fromLatin1(command.name));
        action->setStatusTip(QString::fromUtf8(command.hint));
        action->setCheckable(command.followsCheck);
        action->setEnabled(false);
        const TProjectCommand routed = command.command;
        connect(action, &QAction::triggered, this, [this, routed] {
            if (QAction *target = Routed(routed))
                target->trigger();
            Update();
        });
        m_actions << action;
    }
    Action(TProjectCommand::GotoAddress)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    // The class library updates actions when the application is idle.
    m_idle.setInterval(200);
    connect(&m_idle, &QTimer::timeout, this, &TActionRouter::Update);
    connect(m_area, &QMdiArea::subWindowActivated, this, &TActionRouter::Update);
    m_idle.start();
}

QAction *TActionRouter::Action(TProjectCommand command) const
{
    for (qsizetype i = 0; i < m_actions.size(); ++i)
        if (Commands()[i].command == command)
            return m_actions[i];
    return nullptr;
}

TfVxMDI *TActionRouter::activeChild() const
{
    const QMdiSubWindow *active = m_area->activeSubWindow();
    return active ? qobject_cast<TfVxMDI *>(active->widget()) : nullptr;
}

QAction *TActionRouter::Routed(TProjectCommand command) const
{
    TfVxMDI *child = activeChild();
    return child ? child->RoutedAction(command) : nullptr;
}

void TActionRouter::Update()
{
    for (qsizetype i = 0; i < m_actions.size(); ++i)
        update(Commands()[i], m_actions[i]);
}

void TActionRouter::update(const Command &command, QAction *action)
{
    TfVxMDI *child = activeChild();
    QAction *routed = child ? child->RoutedAction(command.command) : nullptr;
    action->setEnabled(routed && (command.enabledForKinds.contains(child->Kind) || routed->isEnabled()));
    if (command.followsCheck)
        action->setChecked(routed && routed->isChecked());
    if (command.takesText) {
        action->setText(routed ? routed->text() : QString::fromUtf8(command.caption));
        action->setStatusTip(routed ? routed->statusTip() : QString::fromUtf8(command.hint));
        action->setToolTip(routed ? routed->toolTip() : QString::fromUtf8(command.hint));
    }
}
