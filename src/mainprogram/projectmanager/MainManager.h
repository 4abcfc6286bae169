#pragma once
// The Project Manager window: a collection's projects as rows of its list
// pages, with the actions on the collection. The state is TZenoManager.

#include "Common/project/ZenoManager.h"
#include "mainprogram/VxMDIBase.h"

#include <QList>

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;
class TStatusPanel;

class TfZenoManager : public TfVxMDI {
    Q_OBJECT
public:
    TfZenoManager(QMdiArea *area, TZenoManagerHost &host, const QString &fileName);

    bool Save() override;
    QString SaveAs() override;
    QAction *RoutedAction(TProjectCommand command) override;

    TZenoManager &State() { return *m_state; }
    QList<int> SelectedRows() const;
    void SelectRow(int row);

    // Compile Collection; the report is shown only with showReport.
    void actBuildExecute(bool showReport);
    // Puts a compiled project into the collection and shows the one report.
    void UpdateProject(const QString &image, const QString &uniqueId);
    void actAddZenoProjectExecute();
    void actDeleteZenoProjectExecute();
    void actMoveUpExecute();
    void actMoveDownExecute();
    void actStartupExecute();
    void actChainedExecute();
    void actCompareExecute();
    void actUploadSelectedExecute(bool all);
    void lvProjectsSelectItem();

    QTabWidget *pcMain;
    QTreeWidget *lvProjects;
    QTreeWidget *lvFiles;
    QTreeWidget *lvPowerSupply;
    QTreeWidget *lvFuses;
    QTreeWidget *lvSecurity;
    QTreeWidget *lvStateMachine;
    QTreeWidget *lvSpeed;
    QTreeWidget *lvRetries;
    QTreeWidget *lvMemoryMap;
    QTreeWidget *lvSigmaDetails;
    TStatusPanel *sbProgrammer;
    TStatusPanel *sbUsage;
    TStatusPanel *sbPageSize;
    QPushButton *btnEdit;
    QPushButton *btnTest;
    QPushButton *btnUpload;
    QPushButton *btnUploadAll;
    QWidget *panBuild;
    QComboBox *cbProjects;
    QMenu *pmProjects;

    QAction *actSave, *actUploadSelected, *actAddZenoProject, *actDeleteZenoProject, *actEditZenoProject, *actBuild,
        *actVDS, *actNewCollection, *actViewProjectList, *actMoveUp, *actMoveDown, *actStartup, *actChained,
        *actUploadAll, *actInspect, *actCompare, *actSelectAll, *actViewLogFile;

protected:
    void closeEvent(QCloseEvent *event) override;
    void Activated() override;

private:
    QAction *action(const QString &caption, const QString &hint, const QKeySequence &shortcut = {});
    QList<QTreeWidget *> lists() const;
    QTreeWidget *addPage(const QString &caption, const QString &name, const QStringList &columns);
    void fillRows();
    void refreshMemoryMap();
    void drawRows();
    void setTotals();
    void buildPanel();
    int chosenProject() const;
    void showCompileReport(bool passed, const QString &report, bool showReport);

    TZenoManagerHost &m_host;
    TZenoManager *m_state;
    bool m_activating = false;
};
