#pragma once
// The project choice dialog: the projects of one collection in a list, one
// to be chosen with OK. It exists only during one Display call.

#include "Common/project/SelectProject.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

class TfSelectProject : public QDialog {
    Q_OBJECT
public:
    // True when the user confirmed with OK; the outputs are then set, and
    // left as they were otherwise.
    static bool Display(const QString &caption, const QString &collectionFile, QString &uniqueId, QString &folder,
                        bool &endsInProgrammingMode, quint64 &signature, bool targetRunOnly, bool anyProjectType);

    // The dialog Display shows, while it is open (for tests and the owner).
    static TfSelectProject *Current() { return s_current; }

    TfSelectProject(const QString &caption, const QString &collectionFile, bool targetRunOnly,
                    bool anyProjectType, QWidget *owner = nullptr);
    ~TfSelectProject() override;

    void SelectProject(const QString &uniqueId);
    // The chosen project of the first selected row; call after OK.
    TSelectProject::Choice Choice() const;

    QTreeWidget *lvProjects;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    void lvProjectsSelectItem();
    void btnOKClick();
    int firstSelectedRow() const;

    static TfSelectProject *s_current;
    TSelectProject m_state;
    bool m_targetRunOnly;
    bool m_anyProjectType;
};
