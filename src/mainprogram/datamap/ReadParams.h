#pragma once
// TfReadParam: the dialog that edits one row of a read list (TReadParam).
// It exists only during one Display call.

#include "Common/datamap/ReadParams.h"

#include "mainprogram/datamap/RowDialogParts.h"

#include <QDialog>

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

class TfReadParam : public QDialog, public TRowTop
{
    Q_OBJECT

public:
    // Edits row of frame; true with the row rewritten when the user pressed OK.
    static bool Display(TDataFrame &frame, const TDataRowEdit &edit, TDataRow &row, TFieldChooser *fields,
                        TFileChooser *files, QWidget *owner = nullptr);

    TfReadParam(TDataFrame &frame, const TDataRowEdit &edit, const TDataRow &row, TFieldChooser *fields,
                TFileChooser *files, QWidget *owner = nullptr);

    TReadParam &State() { return m_state; }
    // The row's columns from the controls.
    QStringList SaveValues();

    QWidget *panBot;
    QComboBox *cbSource;
    QLineEdit *edValue;
    QToolButton *sbtnDB, *sbtnFile;
    QGroupBox *grScaleBy;
    QLineEdit *edOperator, *edScaleBy, *edScaleDB;
    QLabel *labScaleDB;
    QToolButton *sbtnScaleDB;
    QCheckBox *chDisplayOnScreen;
    QGroupBox *grVerify;
    QRadioButton *radNone, *radEquals, *radNotEquals, *radLessThan, *radGreaterThan, *radModLessThan, *radRange;
    QWidget *panRange;
    QLineEdit *edFrom1, *edTo1, *edFrom2, *edTo2, *edVerify;
    QCheckBox *chStoreResultInDB;
    QLineEdit *edStoreResultInDB;
    QToolButton *sbtnStoreResultInDB;
    QGroupBox *grReadFileName;
    QLineEdit *edReadFile;
    QToolButton *sbtnReadFile;
    QLineEdit *edErrorMessage;
    QPushButton *btnOK, *btnCancel;

    // OK: refused, after saying why, while the fields do not fit the row's type or area.
    void accept() override;

private:
    QWidget *buildTop();
    QWidget *buildBottom();
    QGroupBox *buildVerify();
    void showState();
    void takeControls();
    void enableControls();
    void edValueChange();
    void cbDataTypeChange();
    void cbSourceChange();
    void edScaleByExit();
    void sbtnDBClick(QLineEdit *target);
    void sbtnFileClick(QToolButton *sender);
    QRadioButton *radioOf(TReadParam::TCheck check) const;

    TReadParam m_state;
    QStringList m_columns;
    TFieldChooser *m_fields;
    TFileChooser *m_files;
    bool m_showing = false;
};
