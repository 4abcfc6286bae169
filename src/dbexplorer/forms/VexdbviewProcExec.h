#pragma once
// The stored-procedure runner: pick a procedure, set its inputs (or null
// them), Execute. The values go straight into the data module's procedure.

#include "dbexplorer/core/VexdbviewProcExec.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vexdbview {

class TfProcExec : public QDialog {
    Q_OBJECT
public:
    // The runner on the data module's procedure, name chosen. Throws
    // TDatabaseError when the parameters cannot be read or the first cannot be shown.
    explicit TfProcExec(const QString &name, QWidget *parent = nullptr);

    // Shows the runner; true when closed with Execute. Errors are shown here.
    static bool EditProcedure(const QString &name, QWidget *parent = nullptr);
    // Runs the data module's procedure and shows the report.
    static void RunAndReport();

    void SetValueNull(bool value);
    void cbProceduresChange();
    void lbParamsClick();

    QComboBox *cbProcedures;
    QListWidget *lbParams;
    QWidget *panValues;
    QLineEdit *edDataType;
    QLineEdit *edDirection;
    QLineEdit *edValue;
    QCheckBox *chNull;
    QPushButton *btnExecute;
    QPushButton *btnClose;
    bool Updating = false;

private:
    int selectedParameter() const;
    void edValueChange();

    TProcExec m_state;
};

} // namespace vexdbview
