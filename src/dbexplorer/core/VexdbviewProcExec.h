#pragma once
// The stored-procedure runner's state: the data module's procedure (its
// name, parameters and their values), the rules by which the dialog lists
// and edits the parameters, and the run with its report. On PostgreSQL a
// function runs as SELECT * FROM f(...), a procedure as CALL p(...); every
// input is bound, never written into the statement.

#include "Common/database/AdoConnection.h"
#include "dbexplorer/core/Schema.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace vexdbview {

struct TProcParameter : TParameter {
    QVariant value; // null when unset
};

// "<NULL>", a whole number in decimal, or the value as text.
QString GetParameterValueText(const TProcParameter &parameter);

// The data module's stored-procedure component.
class TStoredProc {
public:
    explicit TStoredProc(TADOConnection &connection) : m_connection(connection) {}

    const QString &ProcedureName() const { return m_name; }
    // Forgets the parameters; RefreshParameters reads them.
    void SetProcedureName(const QString &name);
    // Throws TDatabaseError.
    void RefreshParameters();

    QList<TProcParameter> &Parameters() { return m_parameters; }
    const QList<TProcParameter> &Parameters() const { return m_parameters; }

    // Runs the procedure with the input values; the outputs and the return
    // value take what it gave. Throws TDatabaseError.
    void ExecProc();
    // Runs it and tells how it went, one line each.
    QStringList RunReport();

private:
    TADOConnection &m_connection;
    QString m_name;
    QList<TProcParameter> m_parameters;
};

// What the runner's dialog does with the procedure, without the dialog.
class TProcExec {
public:
    static const QString kNoProcedures;

    explicit TProcExec(TStoredProc &procedure) : m_procedure(procedure) {}

    // The procedures to pick from, each cut before a ";".
    static QStringList ProcedureNames(TADOConnection &connection);

    // Reads the procedure's parameters and lists the inputs.
    void ChangeProcedure(const QString &name);
    // Indexes into the procedure's parameters of those listed.
    const QList<int> &Listed() const { return m_listed; }

    // What the value boxes show of a parameter. Throws TDatabaseError when
    // its type has no data type.
    struct TShown {
        QString dataType;
        QString direction;
        bool isNull;
        QString value;
    };
    TShown Show(int parameter) const;

    void SetNull(int parameter);
    // The typed text as the parameter's value; throws TDatabaseError
    // "'%s' is not a valid integer value" for an integer, keeping the old value.
    void EditValue(int parameter, const QString &text);

private:
    TStoredProc &m_procedure;
    QList<int> m_listed;
};

} // namespace vexdbview
