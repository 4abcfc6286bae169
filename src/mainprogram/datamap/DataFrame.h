#pragma once
// TfDataFrame: the embeddable view of a data-map list (TDataFrame): the
// enable and task boxes, the list of items with Add, Remove, Edit and
// Check, Move Up and Move Down, copy and paste through the clipboard, the
// NVR checksum panel and the condition panel of the selected row.

#include "Common/datamap/DataFrame.h"
#include "mainprogram/datamap/DbFieldChooser.h"
#include "mainprogram/datamap/RowDialogParts.h"
#include "mainprogram/datamap/RowDialogs.h"

#include <QFrame>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class QTreeWidget;

class TfDataFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TfDataFrame(QWidget *parent = nullptr);
    // A view of a list another object holds (the script builder's); the
    // list must outlive the view.
    explicit TfDataFrame(TDataFrame &state, QWidget *parent = nullptr);
    ~TfDataFrame() override;

    TDataFrame &State() { return m_state; }
    // The production database the field pickers browse.
    void SetConnectionString(const QString &connectionString) { m_dbChooser.ConnectionString = connectionString; }
    // The picker of the NVR result field and the clauses; the database's by default.
    void SetFieldChooser(TFieldChooser *chooser) { m_chooser = m_rowDialogs.Fields = chooser; }
    // The file picker of the row dialogs; the suite's open dialog by default.
    void SetFileChooser(TFileChooser *chooser) { m_rowDialogs.Files = chooser; }
    // What "View Incremental Repository" opens; nothing by default.
    void SetRepositoryViewer(std::function<void()> viewer) { m_rowDialogs.ShowRepository = std::move(viewer); }

    // Add, Remove or Edit as that button does it.
    void btnClick(QPushButton *sender);
    // Shows the state in the controls and applies the enable rules.
    void EnableUI();

    QCheckBox *chEnabled, *chVerifyAtEnd, *chSkipBlankWrite;
    QTreeWidget *lv;
    QPushButton *btnAdd, *btnRemove, *btnEdit, *btnCheck;
    QToolBar *tbMove;
    QAction *actMoveUp, *actMoveDown, *actCopy, *actPaste;
    QMenu *pmMove;
    QWidget *panNVRCRC;
    QCheckBox *chValidateNVRCRC, *chIgnoreNVRCRC, *chStoreNVRCRCResult;
    QLabel *labFileName, *labErrorMessage;
    QLineEdit *edFileName, *edErrorMessage, *edStoreNVRCRCResult;
    QToolButton *sbtnDB;
    QWidget *panCondition;
    QCheckBox *chOnlyExecute;
    QTreeWidget *lvConditions;
    QPushButton *btnAddCondition, *btnRemoveCondition, *btnEditCondition;
    QAction *actCopyCondition, *actPasteCondition;
    QMenu *pmCondition;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TfDataFrame(std::unique_ptr<TDataFrame> own, TDataFrame *shown, QWidget *parent);
    QWidget *buildStrip();
    QWidget *buildNVRPanel();
    QWidget *buildConditionPanel();
    void fillRows();
    void fillConditions();
    void EnabledConditions();
    void FrameResize();
    void lvSelectItem();
    void lvItemChanged();
    void nvrBoxClick();
    void btnAddConditionClick(QPushButton *sender);
    void editCondition(int index);
    void conditionsChanged();
    int selectedCondition() const;

    std::unique_ptr<TDataFrame> m_own;
    TDataFrame &m_state;
    TDbFieldChooser m_dbChooser;
    TFieldChooser *m_chooser = &m_dbChooser;
    TDialogFileChooser m_fileChooser;
    TDataRowDialogs m_rowDialogs;
    bool m_filling = false;
};
