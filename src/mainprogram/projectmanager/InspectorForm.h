#pragma once
// The Project Inspector: one compiled project as name and value lists, read
// again from disk whenever the window comes to the front.

#include "Common/files/ProjectDump.h"
#include "mainprogram/VxMDIBase.h"

class QAction;
class QLabel;
class QTabWidget;
class QToolButton;
class QTreeWidget;

class TfInspector : public TfVxMDI {
    Q_OBJECT
public:
    TfInspector(QMdiArea *area, const QString &fileName);

    void ReadProject();
    void sbtnRefreshClick() { ReadProject(); }
    // The selected row of the active page as "name=value".
    QString SelectedLine() const;
    void actCopyExecute();

    QLabel *stName;
    QToolButton *sbtnRefresh;
    QTabWidget *pcMain;
    QTreeWidget *lvHeader;
    QTreeWidget *lvConfig;
    QTreeWidget *lvFuses;
    QTreeWidget *lvFlags;
    QTreeWidget *lvXMEGA;
    QAction *actCopy;

protected:
    void Activated() override;
    // The path is shortened again whenever its label changes size.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidget *addPage(const QString &caption, const QString &name);
    void showName();

    TInspector m_state;
    QWidget *m_extraPage = nullptr;
};

// Fills a two-column list from "name=value" lines.
void FillValueList(QTreeWidget *list, const QStringList &lines);
