/*
 * Runs a PostgreSQL function or procedure chosen by name and keeps its parameters with their
 * values. TProcExec::ChangeProcedure loads the parameters through TStoredProc, gives outputs a
 * starting value and notes which ones the user may fill; Show, SetNull and EditValue then work on
 * that same parameter list by index. ExecProc builds one statement from the list, binds the inputs
 * as text and writes the first result row back into the output parameters, which RunReport turns
 * into lines. Choosing a procedure has to come before editing or running, because it replaces the
 * list and its values.
 */
#include "dbexplorer/core/VexdbviewProcExec.h"

#include "platform/IntegerText.h"

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace vexdbview {

namespace {

// A return value does not count as an output here; ExecProc and RunReport handle it separately.
bool isOutput(const TProcParameter &parameter)
{
    return parameter.direction == TParamDirection::pdOutput || parameter.direction == TParamDirection::pdInputOutput;
}

bool isWholeNumber(TFieldType type)
{
    return type == TFieldType::ftInteger || type == TFieldType::ftSmallint || type == TFieldType::ftLargeint;
}

QString directionText(TParamDirection direction)
{
    switch (direction) {
    case TParamDirection::pdInput: return QStringLiteral("Input");
    case TParamDirection::pdOutput: return QStringLiteral("Output");
    case TParamDirection::pdInputOutput: return QStringLiteral("Input/Output");
    case TParamDirection::pdReturnValue: return QStringLiteral("Return Value");
    default: return QStringLiteral("Unknown");
    }
}

// Throws instead of returning null, so callers can hand the result straight to libpq.
PGconn *serverConnection(TADOConnection &connection)
{
    PGconn *server = connection.PostgreSQLHandle();
    if (server == nullptr)
        throw TDatabaseError(TProcExec::kNoProcedures);
    return server;
}

using TResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

} // namespace

const QString TProcExec::kNoProcedures = QStringLiteral("This database has no stored procedures.");

QString GetParameterValueText(const TProcParameter &parameter)
{
    if (parameter.value.isNull())
        return QStringLiteral("<NULL>");
    if (parameter.fieldType == TFieldType::ftInteger)
        return QString::number(parameter.value.toLongLong());
    return parameter.value.toString();
}

void TStoredProc::SetProcedureName(const QString &name)
{
    m_name = name;
    m_parameters.clear();
}

void TStoredProc::RefreshParameters()
{
    m_parameters.clear();
    if (m_name.isEmpty())
        return;
    // The cast assigns only the TParameter part, so value stays null until something sets it. A
    // refresh therefore drops the values entered before.
    for (const TParameter &parameter : TSchema(m_connection).Parameters(m_name)) {
        TProcParameter listed;
        static_cast<TParameter &>(listed) = parameter;
        m_parameters.append(listed);
    }
}

void TStoredProc::ExecProc()
{
    if (m_connection.Engine() != TDatabaseEngine::PostgreSQL)
        throw TDatabaseError(TProcExec::kNoProcedures);
    const TProcedureRef procedure = TSchema(m_connection).FindProcedure(m_name);
    QStringList arguments;
    std::vector<QByteArray> texts;
    std::vector<bool> nulls;
    // Placeholders are numbered by the inputs bound so far, not by parameter position. For an
    // integer input, an integer output and a text input, a procedure gets ($1::integer,
    // NULL::integer, $2::text) and a function gets ($1::integer, $2::text).
    for (const TProcParameter &parameter : std::as_const(m_parameters)) {
        if (parameter.direction == TParamDirection::pdReturnValue)
            continue;
        if (parameter.direction == TParamDirection::pdOutput) {
            // A procedure's outputs stand in its call; a function's do not.
            if (procedure.isProcedure)
                arguments.append(QStringLiteral("NULL::") + parameter.typeName);
            continue;
        }
        // The null flag is kept apart because a null value and an empty string both become an
        // empty byte array here.
        nulls.push_back(parameter.value.isNull());
        texts.push_back(parameter.value.toString().toUtf8());
        arguments.append(QStringLiteral("$%1::").arg(texts.size()) + parameter.typeName);
    }
    // The pointers are taken once texts is complete and point into its byte arrays, so texts must
    // stay unchanged until PQexecParams returns. libpq reads a null pointer as SQL NULL.
    std::vector<const char *> values;
    for (std::size_t i = 0; i < texts.size(); ++i)
        values.push_back(nulls[i] ? nullptr : texts[i].constData());
    const QString statement = (procedure.isProcedure ? QStringLiteral("CALL ") : QStringLiteral("SELECT * FROM "))
                            + procedure.quoted + u'(' + arguments.join(QStringLiteral(", ")) + u')';
    // Parameter types are left to the casts in the statement, and the final 0 asks for results as
    // text, which valueOf relies on. TResult frees the result on every way out, the throws
    // included.
    TResult result(PQexecParams(serverConnection(m_connection), statement.toUtf8().constData(), int(values.size()),
                                nullptr, values.data(), nullptr, nullptr, 0),
                   &PQclear);
    // libpq may return no result at all, for instance when out of memory; that counts as a fatal
    // error, and the message then comes from the connection.
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const char *primary = result ? PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        throw TDatabaseError(primary != nullptr
                                 ? QString::fromUtf8(primary)
                                 : QString::fromUtf8(PQerrorMessage(serverConnection(m_connection))).trimmed());
    }
    // A run that succeeds without giving a row leaves the parameters' values as they were.
    if (status != PGRES_TUPLES_OK || PQntuples(result.get()) < 1)
        return;
    // Reads the first row only. A column the result lacks and an SQL NULL both give a null value;
    // whole-number types become 64-bit integers, everything else stays text.
    const auto valueOf = [&result](int column, const TProcParameter &parameter) -> QVariant {
        if (column >= PQnfields(result.get()) || PQgetisnull(result.get(), 0, column))
            return {};
        const QString text = QString::fromUtf8(PQgetvalue(result.get(), 0, column));
        return isWholeNumber(parameter.fieldType) ? QVariant(text.toLongLong()) : QVariant(text);
    };
    // Output columns are matched by order, not by name: the first output takes column 0, the
    // second column 1. A return value reads column 0 without advancing the count.
    int column = 0;
    for (TProcParameter &parameter : m_parameters) {
        if (parameter.direction == TParamDirection::pdReturnValue)
            parameter.value = valueOf(0, parameter);
        else if (isOutput(parameter))
            parameter.value = valueOf(column++, parameter);
    }
}

QStringList TStoredProc::RunReport()
{
    QStringList lines;
    // An error becomes the report's first line instead of leaving this method, and the name and
    // parameters are still listed after it.
    try {
        ExecProc();
    } catch (const TDatabaseError &error) {
        lines.append(QStringLiteral("Stored Procedure: ") + error.message());
    }
    lines.append(QStringLiteral("Stored Procedure: ") + m_name);
    for (const TProcParameter &parameter : std::as_const(m_parameters)) {
        if (parameter.direction == TParamDirection::pdReturnValue)
            lines.append(QStringLiteral("\tReturn Code = ") + GetParameterValueText(parameter));
    }
    lines.append(QString());
    lines.append(QStringLiteral("Output Parameter(s):"));
    for (const TProcParameter &parameter : std::as_const(m_parameters)) {
        if (isOutput(parameter))
            lines.append(u'\t' + parameter.name + QStringLiteral(" = ") + GetParameterValueText(parameter));
    }
    return lines;
}

QStringList TProcExec::ProcedureNames(TADOConnection &connection)
{
    QStringList names;
    for (const QString &name : TSchema(connection).ProcedureNames())
        names.append(ProcedureListName(name));
    return names;
}

void TProcExec::ChangeProcedure(const QString &name)
{
    // Emptied before the parameters are read again, so if that throws, no old index is left
    // pointing into a changed list.
    m_listed.clear();
    m_procedure.SetProcedureName(QString());
    m_procedure.SetProcedureName(name);
    m_procedure.RefreshParameters();
    QList<TProcParameter> &parameters = m_procedure.Parameters();
    for (int i = 0; i < parameters.size(); ++i) {
        TProcParameter &parameter = parameters[i];
        // Return values and pure outputs start at 0 and are not listed. Other parameters are
        // listed by their index in the full list: with a return value first and two inputs after
        // it, m_listed holds 1 and 2. An input keeps its null value, which ExecProc sends as NULL
        // unless it is edited.
        if (parameter.direction == TParamDirection::pdReturnValue || parameter.direction == TParamDirection::pdOutput) {
            parameter.value = 0;
        } else {
            m_listed.append(i);
        }
        if (parameter.fieldType == TFieldType::ftString)
            parameter.size = 2048;
        // An input/output parameter is listed like an input but starts at 0 like an output, so it
        // is not sent as NULL unless SetNull is called.
        if (parameter.direction == TParamDirection::pdInputOutput)
            parameter.value = 0;
    }
}

// index counts in the full parameter list, as the entries of Listed() do, and must be within it. A
// null shows as isNull with an empty text, which tells it from an empty string.
TProcExec::TShown TProcExec::Show(int index) const
{
    const TProcParameter &parameter = m_procedure.Parameters().at(index);
    TShown shown;
    shown.dataType = GetDataTypeName(FieldTypeToDataType(parameter.fieldType), parameter.size, parameter.precision, 0);
    shown.direction = directionText(parameter.direction);
    shown.isNull = parameter.value.isNull();
    shown.value = shown.isNull ? QString() : parameter.value.toString();
    return shown;
}

void TProcExec::SetNull(int index)
{
    m_procedure.Parameters()[index].value = QVariant();
}

void TProcExec::EditValue(int index, const QString &text)
{
    TProcParameter &parameter = m_procedure.Parameters()[index];
    // Only ftInteger is checked while editing. Other types, ftSmallint and ftLargeint among them,
    // are stored as typed, and the server judges the text when the statement casts it.
    if (parameter.fieldType == TFieldType::ftInteger) {
        const std::optional<int> number = platform::textToInt(text);
        if (!number)
            throw TDatabaseError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        parameter.value = *number;
    } else {
        parameter.value = text;
    }
    // The size follows the text just entered: three UTF-16 units give 2 * 3 + 1 = 7. Show passes
    // it on when it names the data type.
    if (parameter.fieldType == TFieldType::ftWideString)
        parameter.size = int(2 * text.size() + 1);
}

} // namespace vexdbview
