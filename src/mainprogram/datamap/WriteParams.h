#pragma once
// TfWriteParam: the dialog that edits one row of a write list (TWriteParam).
// It exists only during one Display call.

#include "Common/datamap/WriteParams.h"

#include "mainprogram/datamap/RowDialogParts.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TDataFrame;
class TFieldChooser;
class THexEdit;
struct TDataRow;
struct TDataRowEdit;

class TfWriteParam : public QDialog, public TRowTop
{
    Q_OBJECT

public:
    struct TPickers {
        TFieldChooser *Fields = nullptr;
        TFileChooser *Files = nullptr;
        std::function<void()> ShowRepository;
    };

    // Edits row of frame; true with the row rewritten when the user pressed OK.
    static bool Display(TDataFrame &frame, const TDataRowEdit &edit, TDataRow &row, const TPickers &pickers,
                        QWidget *owner = nullptr);

    TfWriteParam(TDataFrame &frame, const TDataRowEdit &edit, const TDataRow &row, const TPickers &pickers,
                 QWidget *owner = nullptr);

    TWriteParam &State() { return m_state; }
    QStringList SaveValues();

    QWidget *panBot;
    QComboBox *cbSource;
    QLabel *labValue;
    QComboBox *coValue;
    QToolButton *sbtnDB, *sbtnFile;
    QComboBox *cbIncremental;
    QPushButton *sbtnRepos;
    QLabel *labDatePreview;
    QLineEdit *edDatePreview;
    QCheckBox *chStoreInDatabase;
    QGroupBox *grBottom;
    QLineEdit *edStoreInDatabase;
    QToolButton *sbtnStoreInDatabase, *sbtnFileWrite;
    QCheckBox *chVerify;
    QLineEdit *edErrorMessage;
    QCheckBox *chAppendToSuccess;
    QPushButton *btnOK, *btnCancel;

    // OK: refused, after saying why, while the fields do not fit the row's type or area.
    void accept() override;

private:
    QWidget *buildTop();
    QWidget *buildBottom();
    void showState();
    void takeControls();
    void enableControls();
    void coValueChange();
    void cbDataTypeChange();
    void cbSourceChange();
    void cbIncrementalChange();
    void sbtnDBClick(QToolButton *sender);
    void sbtnFileClick(QToolButton *sender);
    void fillSources();

    TWriteParam m_state;
    QStringList m_columns;
    TPickers m_pickers;
    bool m_showing = false;
};
