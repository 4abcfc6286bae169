#pragma once
// Compare Compiled Projects: two compiled projects line by line, the values
// of project 2 that differ drawn red and bold.

#include "Common/files/CompareProjects.h"
#include "mainprogram/VxMDIBase.h"

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TFuseFileChooser;

class TfCompareProjects : public TfVxMDI {
    Q_OBJECT
public:
    // chooser: the host's open dialog for the Browse buttons (may be null).
    TfCompareProjects(QMdiArea *area, const QString &project1, const QString &project2,
                      TFuseFileChooser *chooser = nullptr);

    void ReloadFiles();
    void actRefreshExecute();
    void actCopyToClipboardExecute();
    // Chooses a file for side 1 or 2 through the host's open dialog.
    void sbtnFileClick(int side);
    // Takes a chosen file for side 1 or 2; false after an error for a wrong
    // type or missing file, and false with nothing changed for another side.
    bool SetProjectFile(int side, const QString &fileName);

    TCompareProjects &State() { return m_state; }

    QLabel *stProject1;
    QLabel *stProject2;
    QTreeWidget *lvProject1;
    QPushButton *sbtnFile1;
    QPushButton *sbtnFile2;
    QCheckBox *chOnlyDifferences;
    QAction *actOpenProject1;
    QAction *actOpenProject2;
    QAction *actRefresh;
    QAction *actOnlyShowDifferences;
    QAction *actCopyToClipboard;

protected:
    void Activated() override;

private:
    void showPaths();

    TCompareProjects m_state;
    TFuseFileChooser *m_chooser;
};
