#pragma once
// TfProgSigFrame: shows and edits one signature-to-project list
// (TProgSigFrame) of the script builder: Auto, Add, Edit and Delete, also
// from the list's pop-up menu.

#include "Common/project/ProgSigFrame.h"

#include <QFrame>

class QAction;
class QPushButton;
class QTreeWidget;
class TSignatureChoosers;

class TfProgSigFrame : public QFrame {
    Q_OBJECT
public:
    TfProgSigFrame(TProgSigFrame &list, TSignatureChoosers &choosers, QWidget *parent = nullptr);

    TProgSigFrame &List() const { return m_list; }
    void SetSignatures(const QString &commaText);
    QString GetSignatures() const { return m_list.GetSignatures(); }
    void SetIsEnabled(bool enabled);
    void EnableOptions();

    void actAddExecute();
    void actEditExecute();
    void actDeleteExecute();
    void actAutoExecute();

    QTreeWidget *lv = nullptr;
    QPushButton *btnAuto = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnDelete = nullptr;
    QAction *actAdd = nullptr;
    QAction *actEdit = nullptr;
    QAction *actDelete = nullptr;
    QAction *actAuto = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showRows();
    // Shows a refusal or a failed save.
    void report(const QString &error);

    TProgSigFrame &m_list;
    TSignatureChoosers &m_choosers;
};
