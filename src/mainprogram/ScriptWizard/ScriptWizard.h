#pragma once
// TfScriptWizard: the document window of a script-wizard file (.VZZ). It
// shows the state TScriptWizard (src/mainprogram/core): the file through its
// work copy, Save and Save As, and Compile, which writes the programming
// script and offers to view it, test it in the script debugger, or start the
// uploader. The task lists show what a script can be built of; nothing
// chooses from them yet.

#include "mainprogram/VxMDIBase.h"
#include "mainprogram/core/ScriptWizard.h"

class QAction;
class QCloseEvent;
class QFrame;
class QGroupBox;
class QListWidget;
class QPushButton;

class TfScriptWizard : public TfVxMDI {
    Q_OBJECT
public:
    // Opens fileName, or the default file of the data folder when empty.
    TfScriptWizard(QMdiArea *area, TMainWindowHost &host, const QString &fileName);

    bool Save() override;
    QString SaveAs() override;
    QAction *RoutedAction(TProjectCommand command) override;

    TScriptWizard &State() { return m_state; }

    void actBuildExecute();
    // Opens the script in its window; with test, runs it in the debugger.
    void OpenScriptFile(const QString &path, bool test);

    // The fifty tasks a script can be built of, in their order.
    static const QStringList &TaskNames();

    QAction *actSave;
    QAction *actBuild;
    QListWidget *lbTasks;
    QListWidget *lbOptions;
    QPushButton *btnAdd, *btnRemove, *btnEdit;
    // Under the text of the build's result box.
    QFrame *panBuild;
    QPushButton *sbtnTest, *sbtnViewScript, *sbtnUpload;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum class BuildChoice { None, View, Test, Upload };
    QWidget *buildTasks();
    void buildPanel();
    void choose(BuildChoice choice);

    TMainWindowHost &m_host;
    TScriptWizard m_state;
    BuildChoice m_choice = BuildChoice::None;
};

// Enters TfScriptWizard as the window of script-wizard files in the main
// window's document registry.
void RegisterScriptWizardWindows();
