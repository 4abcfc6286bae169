/*
 * Builds the plain-text diagnostic report of one programming cycle from the cycle's record id, the
 * channel's data and the application's header data. TCycleReport::Text runs three writers in
 * order: the database header, the record part with its Sigma block, and the test results. They
 * append to one string passed by reference, so lines written before a database error stay in the
 * report. The helpers above the class turn rows into finished lines and give an empty string for a
 * value that is not to be shown, so callers append the result without a test. Tables and columns
 * that differ between databases are guarded by the database version or by has().
 */
#include "Common/database/CycleReport.h"

#include "components/UtilsText.h"
#include "Common/database/AdoConEd.h"
#include "Common/database/DBTable.h"
#include "Common/database/DataModule.h"
#include "Common/database/TestResultsTable.h"
#include "platform/DelphiFormat.h"

#include <QRegularExpression>

namespace {

// Ends in its own line break, so text can follow it directly.
const QString kSeparator = QString(64, u'-') + u'\n';
// Lowest database version at which writeRecord calls writeSigma. A version 13 database gets the
// test results but no Sigma block.
constexpr int kSigmaVersion = 14;
constexpr int kTestResultsVersion = 13;

// Supplies the line break after title, so callers pass the title without one. A blank line before
// the block is the caller's part, hence the u'\n' in front of many calls.
QString heading(const QString &title)
{
    return kSeparator + title + u'\n' + kSeparator;
}

// printf's %0NX: upper-case hexadecimal, at least width digits.
QString hex(quint32 value, int width)
{
    // rightJustified pads but does not cut: 10 with width 2 gives "0A", while 511 gives "1FF". A
    // negative integer cast to quint32 by a caller comes out with eight digits, for example
    // FFFFFFFF for -1.
    return QString::number(value, 16).toUpper().rightJustified(width, u'0');
}

// Keeps only the low 16 bits before swapWord sees the value, so 65537 is treated like 1. The
// result therefore fits the four digits that the word lines ask hex for.
quint16 swappedWord(int value)
{
    return swapWord(quint16(value));
}

// The match is exact: "(NULL)" or a single blank counts as a project name.
bool isEmptyProject(const QString &text)
{
    return text.isEmpty() || text == QLatin1String("(null)");
}

// The connection string as the report shows it: a password's value left out.
QString withoutPassword(const QString &connectionString)
{
    static const QRegularExpression password(QStringLiteral("((?:^|;)\\s*(?:Password|PWD)\\s*=)[^;]*"),
                                             QRegularExpression::CaseInsensitiveOption);
    // replace() changes its string in place, so it works on a copy of the argument. "\\1" puts
    // back the captured key and its equals sign: "Uid=a;PWD=b;Db=c" becomes "Uid=a;PWD=;Db=c".
    return QString(connectionString).replace(password, QStringLiteral("\\1"));
}

// Byte prints "0x" and at least two digits, Word passes through swappedWord and prints four, and
// Text prints the column as it is stored.
enum class ParameterForm { Byte, Word, Text };

// One NVR parameter: its line label, its column after "NVR1_" or "NVR2_",
// and how it is shown.
struct NvrParameter {
    // Carries its own colon and tabs, which line up the values; parameterLines adds nothing
    // between label and value.
    const char *label;
    const char *column;
    ParameterForm form;
    bool nvr2NeedsText; // the NVR2 line needs a non-empty text, not only a value
    // The column may be absent from the table; parameterLines then asks has() first and skips the
    // line.
    bool optionalColumn;
};

// The order here is the order of the lines in the report, for both areas. Label and column can
// differ: "VER" is read from the column ending in "REV".
constexpr NvrParameter kParameters[] = {
    {"VER:\t\t\t", "REV", ParameterForm::Byte, false, false},
    {"PINS:\t\t\t", "PINS", ParameterForm::Byte, false, false},
    {"CCAL:\t\t\t", "CCAL", ParameterForm::Byte, false, false},
    {"NVMCS:\t\t\t", "NVMCS", ParameterForm::Byte, false, false},
    {"NVMT:\t\t\t", "NVMT", ParameterForm::Byte, true, false},
    {"NVMS:\t\t\t", "NVMS", ParameterForm::Word, false, false},
    {"NVMP:\t\t\t", "NVMP", ParameterForm::Word, false, false},
    {"UUID:\t\t\t", "UUID", ParameterForm::Text, false, false},
    {"VID:\t\t\t", "VID", ParameterForm::Word, false, false},
    {"PID:\t\t\t", "PID", ParameterForm::Word, false, false},
    {"SAWB:\t\t\t", "SAWB", ParameterForm::Word, false, false},
    {"SAWC:\t\t\t", "SAWC", ParameterForm::Word, false, false},
    {"TXCAL1:\t\t\t", "TXCAL1", ParameterForm::Byte, false, false},
    {"TXCAL2:\t\t\t", "TXCAL2", ParameterForm::Byte, false, false},
    {"HVER:\t\t\t", "HVER", ParameterForm::Byte, false, true},
    {"CRC16:\t\t\t", "CRC16", ParameterForm::Word, false, false},
    {"CRC16 STATUS:\t\t", "CRC16_STATUS", ParameterForm::Text, true, false},
};

// The change rows in their order: name, column after "NVRn_", width.
struct NvrChange {
    const char *name;
    const char *column;
    // Chooses the comparison in AddEntryIfChnaged: 2 compares whole integers, 4 compares the low
    // 16 bits, and any other value, here the -1 of UUID, compares the texts.
    int width;
};

// HVER is missing on purpose of the loop in writeSigma, which handles it separately because its
// column is optional.
constexpr NvrChange kChanges[] = {
    {"VER", "REV", 2},     {"PINS", "PINS", 2},     {"CCAL", "CCAL", 2},     {"NVMCS", "NVMCS", 2},
    {"NVMT", "NVMT", 2},   {"NVMS", "NVMS", 4},     {"NVMP", "NVMP", 4},     {"UUID", "UUID", -1},
    {"VID", "VID", 4},     {"PID", "PID", 4},       {"SAWB", "SAWB", 4},     {"SAWC", "SAWC", 4},
    {"TXCAL1", "TXCAL1", 2}, {"TXCAL2", "TXCAL2", 2}, {"CRC16", "CRC16", 4},
};

// The parameter lines of one NVR area (1 or 2).
QString parameterLines(const TDBRow &sigma, int area)
{
    const QString prefix = QStringLiteral("NVR%1").arg(area);
    QString out;
    for (const NvrParameter &parameter : kParameters) {
        // Area 2 with column "REV" reads "NVR2_REV", while the printed line starts with "NVR2
        // VER:".
        const QString column = prefix + u'_' + QLatin1String(parameter.column);
        if (parameter.optionalColumn && !sigma.has(column))
            continue;
        // The && binds before the ?:, so the text test applies only to area 2 and only to flagged
        // parameters. An empty but non-null CRC16_STATUS thus gives a line in area 1 and none in
        // area 2.
        const bool shown = area == 2 && parameter.nvr2NeedsText ? !sigma.text(column).isEmpty() : !sigma.isNull(column);
        if (!shown)
            continue;
        QString value;
        switch (parameter.form) {
        case ParameterForm::Byte:
            value = QStringLiteral("0x") + hex(quint32(sigma.integer(column)), 2);
            break;
        case ParameterForm::Word:
            value = QStringLiteral("0x") + hex(swappedWord(sigma.integer(column)), 4);
            break;
        case ParameterForm::Text:
            value = sigma.text(column);
            break;
        }
        out += prefix + u' ' + QLatin1String(parameter.label) + value + u'\n';
    }
    return out;
}

// "label" and the byte value of column, when it holds one.
QString byteLine(const TDBRow &row, const char *label, const char *column)
{
    // A null column gives an empty string, a stored 0 gives "0x00", so the report keeps "no value"
    // and "zero" apart.
    const QString name = QLatin1String(column);
    if (row.isNull(name))
        return {};
    return QLatin1String(label) + QStringLiteral("0x") + hex(quint32(row.integer(name)), 2) + u'\n';
}

// needsText decides what an empty, non-null text does: with true the line is dropped, with false
// the label is printed with nothing after it.
QString textLine(const TDBRow &row, const char *label, const char *column, bool needsText)
{
    const QString name = QLatin1String(column);
    if (needsText ? row.text(name).isEmpty() : row.isNull(name))
        return {};
    return QLatin1String(label) + row.text(name) + u'\n';
}

// The automatic project lines of project 1 or 2.
QString autoProjectLines(const TDBRow &progInfo, int project)
{
    // Both label texts hold the %1 that takes the value. The column is only a stem ending in "_",
    // to which the project number is added.
    struct Line {
        const char *first;
        const char *second;
        const char *column;
    };
    static constexpr Line lines[] = {
        {"Pre Current 1:\t\t\t%1 mA\n", "Pre Current 2:\t\t\t%1 mA\n", "Pre_Current_"},
        {"Supply Current 1:\t\t%1 mA\n", "Supply Current 2:\t\t%1 mA\n", "Supply_Current_"},
        {"Flash Time 1:\t\t\t%1 ms\n", "Flash Time 2:\t\t\t%1 s\n", "Flash_Time_"},
        {"Worst Flash Time 1:\t\t%1 ms\n", "Worst Flash Time 2:\t\t%1 ss\n", "W_Flash_Time_"},
        {"Eeprom Time 1:\t\t\t%1 ms\n", "Eeprom Time 2:\t\t\t%1 ms\n", "Eeprom_Time_"},
        {"Worst Eeprom Time 1:\t\t%1 ms\n", "Worst Eeprom Time 2:\t\t%1 ms\n", "W_Eeprom_Time_"},
        {"Total Eeprom Time 1:\t\t%1 ms\n", "Total Eeprom Time 2:\t\t%1 ms\n", "Total_Time_"},
        {"Auto Prog Retry 1:\t\t%1\n", "Auto Prog Retry 2:\t\t%1\n", "Auto_Prog_Retry_"},
        {"Auto Flash Retry 1:\t\t%1\n", "Auto Flash Retry 2:\t\t%1\n", "Auto_Flash_Retry_"},
        {"Auto Eeprom Retry 1:\t\t%1\n", "Auto Eeprom Retry 2:\t\t%1\n", "Auto_Eeprom_Retry_"},
    };
    QString out;
    for (const Line &line : lines) {
        // "Flash_Time_" and project 2 give the column "Flash_Time_2". The label is chosen by
        // comparing with 1, so any other project number would get the second text.
        const QString column = QLatin1String(line.column) + QString::number(project);
        out += QString::fromLatin1(project == 1 ? line.first : line.second).arg(progInfo.text(column));
    }
    return out;
}

// Script_Time as a time of day in the short time form.
QString scriptTime(const TDBRow &progInfo)
{
    const QString name = QStringLiteral("Script_Time");
    const TDBColumn &column = progInfo.table().requireColumn(name);
    // 30 December 1899 is day zero of Delphi and OLE dates. A null Script_Time keeps this start
    // value and is formatted as midnight.
    QDateTime moment(QDate(1899, 12, 30), QTime(0, 0));
    if (!progInfo.isNull(name)) {
        const std::optional<QVariant> value = column.FromText(progInfo.text(name));
        // Covers both a text that FromText cannot convert and a result that is no valid date. The
        // exception is not caught in writeRecord, so it ends the record part: the Total Script
        // Time line and the Auto Program sections are then missing, and the test results still
        // follow.
        if (!value || !value->toDateTime().isValid())
            throw TDatabaseError(QStringLiteral("'%1' is not a valid date and time").arg(progInfo.text(name)));
        moment = value->toDateTime();
    }
    return platform::FormatDateTime(QStringLiteral("t"), moment);
}

} // namespace

// writeHeader runs outside the try blocks, so a database error there reaches the caller and no
// report is returned. Errors in the two later parts are swallowed, but only those of type
// TDatabaseError; other exceptions pass through.
QString TCycleReport::Text(int recordId, const TReportChannel &channel, const TReportHeader &header)
{
    QString out;
    writeHeader(out, recordId, header);
    try {
        writeRecord(out, recordId, channel);
    } catch (const TDatabaseError &) {
        // the record part ends here; the test results follow all the same
    }
    try {
        writeTestResults(out, recordId);
    } catch (const TDatabaseError &) {
        // the rest of the test results is left out
    }
    return out;
}

void TCycleReport::writeHeader(QString &out, int recordId, const TReportHeader &header)
{
    out += QStringLiteral("Vexdesk: Programming Script - Single Iteration Diagnostic Report.\n");
    out += QStringLiteral("Vextron\n");
    out += header.applicationTitle + QStringLiteral(" - ") + header.applicationVersion + u'\n';
    out += QStringLiteral("Created: ") + platform::FormatDateTime(QStringLiteral("c"), header.created) + u'\n';
    out += u'\n';
    out += heading(QStringLiteral("Database Info:"));
    // With an empty connection string the type and path lines are left out, but the record id line
    // at the end is still written.
    const QString connectionString = m_dm.ado.ConnectionString();
    if (!connectionString.isEmpty()) {
        TDBInfo info;
        GetDatabaseInfo(connectionString, info);
        // The Access name of the embedded database stands for its SQLite file.
        if (const QString file = EmbeddedDatabaseFile(info); !file.isEmpty()) {
            out += QStringLiteral("Database Type:\t\t\tSQLite\n");
            out += QStringLiteral("Database Path:\t\t\t") + file + u'\n';
        } else if (info.ProviderName.contains(QLatin1String("Jet"))) {
            // Reached only when EmbeddedDatabaseFile gave no file name, so an embedded database is
            // listed as SQLite even if its provider name contains "Jet". Keep the two tests in
            // this order.
            out += QStringLiteral("Database Type:\t\t\t") + info.ProviderName + u'\n';
            out += QStringLiteral("Database Path:\t\t\t") + info.DataSource + u'\n';
        } else {
            // For any other provider there is no single path to show, so the connection string
            // itself is printed, after withoutPassword.
            out += QStringLiteral("Database Alias:\t\t") + withoutPassword(connectionString) + u'\n';
        }
    }
    out += QStringLiteral("Database Record ID:\t\t****%1****\n").arg(recordId);
}

// Appends line by line, so the place where a TDatabaseError escapes is where the record part
// stops. Only Batch_id and the Sigma block have a catch of their own; an error elsewhere also
// costs every section after it.
void TCycleReport::writeRecord(QString &out, int recordId, const TReportChannel &channel)
{
    TADOConnection &ado = m_dm.ado;
    const TDBRow record = TDBRow::Read(ado, TDBTable::Read(ado, m_mainTable), QStringLiteral("Id"), recordId);
    const auto text = [&record](const char *column) { return record.text(QLatin1String(column)); };
    // For barcode columns that a table may lack: has() is asked before isNull(), and an absent or
    // null column prints no line. The plain Barcode line, in contrast, is written even when its
    // value is empty.
    const auto givenBarcode = [&](const char *column, const char *label) {
        const QString name = QLatin1String(column);
        if (record.has(name) && !record.isNull(name))
            out += QLatin1String(label) + record.text(name) + u'\n';
    };

    out += QStringLiteral("Update Date:\t\t\t") + text("Update_date") + u'\n';
    out += u'\n' + heading(QStringLiteral("Script Info:"));
    out += QStringLiteral("Script Name:\t\t\t") + text("Script_Name") + u'\n';
    out += QStringLiteral("Script Status:\t\t\t") + text("Status") + u'\n';
    out += QStringLiteral("Base Project:\t\t\t") + channel.baseProject + u'\n';
    // text() is evaluated before the append takes place, so an error leaves out unchanged and no
    // half-written label remains.
    try {
        out += QStringLiteral("Batch Id:\t\t\t") + text("Batch_id") + u'\n';
    } catch (const TDatabaseError &) {
        // only this line is left out
    }
    out += QStringLiteral("Barcode Value:\t\t\t") + text("Barcode") + u'\n';
    givenBarcode("Barcode1", "Barcode1 Value:\t\t\t");
    givenBarcode("Barcode2", "Barcode2 Value:\t\t\t");
    givenBarcode("Barcode3", "Barcode3 Value:\t\t\t");
    out += u'\n' + heading(QStringLiteral("Programmer  Info:"));
    out += QStringLiteral("Zeno Name/Channel:\t\t") + channel.machineName + u'\n';
    out += QStringLiteral("Programmer Type::\t\t") + channel.programmerDescription + u'\n';
    out += QStringLiteral("Serial No:\t\t\t") + QString::number(channel.serialNo) + u'\n';
    out += QStringLiteral("Firmware Version:\t\t") + channel.firmwareVersion + u'\n';
    // Kept in variables because the names are needed twice: here as ids and at the end to head the
    // Auto Program sections.
    const QString autoProgram1 = text("AutoProgram1");
    const QString autoProgram2 = text("AutoProgram2");
    out += QStringLiteral("AutoProgram1 Unique ID:\t") + autoProgram1 + u'\n';
    out += QStringLiteral("AutoProgram2 Unique ID:\t") + autoProgram2 + u'\n';
    // Without the column the line is still printed, with an empty value, so the report's layout
    // stays the same.
    const QString autoProgram3 = record.has(QStringLiteral("AutoProgram3")) ? text("AutoProgram3") : QString();
    out += QStringLiteral("AutoProgram3 Unique ID:\t") + autoProgram3 + u'\n';
    out += QStringLiteral("Flash CRC:\t\t\t") + text("Flash_CRC") + u'\n';
    out += QStringLiteral("EEPROM CRC:\t\t\t") + text("EEPROM_CRC") + u'\n';
    out += u'\n' + heading(QStringLiteral("Programmer Status/Error Message:"));
    out += QStringLiteral("Current Script Line:\t\t") + text("Current_Line") + u'\n';
    out += QStringLiteral("System Status:\t\t\t") + text("System_Status") + u'\n';
    out += QStringLiteral("System Error:\t\t\t") + text("System_Error") + u'\n';
    out += u'\n';
    out += QStringLiteral("System Message:\t\t") + text("System_Message") + u'\n';
    out += QStringLiteral("Error Message:\t\t\t") + text("Error_Message") + u'\n';
    out += u'\n';

    // The version is tested before the Sigma table is touched. If writeSigma fails midway, the
    // lines it has already appended stay and the report goes on with the projects.
    if (m_dm.GetDatabaseVersion() >= kSigmaVersion) {
        try {
            writeSigma(out, recordId);
        } catch (const TDatabaseError &) {
            // the rest of the Z-Wave block is left out
        }
    }

    out += u'\n' + heading(QStringLiteral("Programming Projects resident in the programmer FLASH Memory Store:."));
    const TDBTable projects = TDBTable::Read(ado, QStringLiteral("Projects"));
    // Table and column names cannot be bound, so they come from the schema and are quoted, while
    // the machine name is bound to the "?". The lookup uses sqlMachineName, not the machineName
    // printed above. Without an ORDER BY the projects appear in whatever order the database
    // returns them.
    QSqlQuery names = ado.Execute(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(ado.Quoted(projects.requireColumn(QStringLiteral("Project_Name")).name), ado.Quoted(projects.name()),
                 ado.Quoted(projects.requireColumn(QStringLiteral("ZENO")).name)),
        {channel.sqlMachineName});
    while (names.next())
        out += names.value(0).toString() + u'\n';

    // ProgInfo is a side table whose row carries the same id as the cycle record.
    const TDBRow progInfo = TDBRow::Read(ado, TDBTable::Read(ado, QStringLiteral("ProgInfo")), QStringLiteral("Id"),
                                         recordId);
    const auto info = [&progInfo](const char *column) { return progInfo.text(QLatin1String(column)); };
    out += u'\n';
    const QString diagnostics = info("Diagnostic_Info");
    if (!diagnostics.isEmpty())
        out += heading(QStringLiteral("Diagnostic Info:")) + diagnostics + QStringLiteral("\n\n");
    // has() must come first: the && then keeps info() from asking for a column that the table
    // lacks.
    if (progInfo.has(QStringLiteral("Read_Diagnostics")) && !info("Read_Diagnostics").isEmpty())
        out += u'\n' + heading(QStringLiteral("Diagnostic Bytes:")) + info("Read_Diagnostics") + QStringLiteral("\n\n");
    out += heading(QStringLiteral("Signature and Voltage Measurements:"));
    if (progInfo.has(QStringLiteral("Signature"))) {
        const QString signature = info("Signature");
        const qsizetype comma = signature.indexOf(u',');
        // Needs at least one character before the comma. "AB,12" is split into a signature "AB"
        // and a JTAG id, while "AB" (comma -1) and ",12" (comma 0) are printed whole on the
        // signature line.
        if (comma >= 1) {
            out += QStringLiteral("Signature Read:\t") + signature.left(comma) + u'\n';
            const QString jtag = gGetWord(signature, 2, QStringLiteral(","));
            out += QStringLiteral("JTAGID Read:\t0x") + jtag + u'\n';
        } else {
            out += QStringLiteral("Signature Read:\t") + signature + u'\n';
        }
    }
    // The target voltage and current lines depend on their columns being present; the connect and
    // disconnect lines below are written without such a test.
    if (progInfo.has(QStringLiteral("Target_Voltage")))
        out += QStringLiteral("Target Voltage:\t") + info("Target_Voltage") + QStringLiteral(" V\n");
    if (progInfo.has(QStringLiteral("Target_Current")))
        out += QStringLiteral("Target Current:\t") + info("Target_Current") + QStringLiteral(" mA\n");
    out += QStringLiteral("Target Connect Voltage:\t") + info("V_Target_Sense_On") + QStringLiteral(" V\n");
    out += QStringLiteral("Target Disconnect Voltage:\t") + info("V_Target_Sense_Off") + QStringLiteral(" V\n");
    out += u'\n' + heading(QStringLiteral("Programming Times:"));
    out += QStringLiteral("Total Script Time:\t\t") + scriptTime(progInfo) + QStringLiteral(" s\n");

    // Only the first two projects get a section of their own; AutoProgram3 appears solely in its
    // id line above. The array counts from 0 and the projects from 1, hence project - 1.
    const QString projectNames[] = {autoProgram1, autoProgram2};
    for (int project = 1; project <= 2; ++project) {
        const QString &name = projectNames[project - 1];
        out += u'\n' + heading(QStringLiteral("Auto Program %1:").arg(project));
        // An unused project keeps its heading and shows "None", and none of its ProgInfo columns
        // are read.
        if (isEmptyProject(name)) {
            out += QStringLiteral("None\n");
            continue;
        }
        out += QStringLiteral("Project %1 Name:\t\t\t").arg(project) + name + u'\n';
        out += autoProjectLines(progInfo, project);
    }
}

void TCycleReport::writeSigma(QString &out, int recordId)
{
    TADOConnection &ado = m_dm.ado;
    const TDBRow sigma = TDBRow::Read(ado, TDBTable::Read(ado, QStringLiteral("Sigma")), QStringLiteral("id"), recordId);
    // Leaves before the first heading, so a cycle without a Sigma row gets no empty block.
    if (!sigma.found())
        return;
    // Removes carriage returns from the stored summaries, since the report ends its lines with
    // "\n" alone. text() returns a temporary, so the row itself is not changed.
    const auto summary = [&sigma](const char *column) {
        return sigma.text(QLatin1String(column)).remove(u'\r');
    };
    out += heading(QStringLiteral("Sigma NVR Area - Original NVR contents before programming"));
    if (!sigma.text(QStringLiteral("FLASH1_CRC32")).isEmpty())
        out += QStringLiteral("FLASH CRC32:\t\t\t0x") + hex(quint32(sigma.integer(QStringLiteral("FLASH1_CRC32"))), 4)
               + u'\n';
    if (!summary("NVR1_Summary").isEmpty())
        out += QStringLiteral("NVR1\n") + summary("NVR1_Summary") + u'\n';
    out += QStringLiteral("Validated NVR1 parameters:\n");
    out += parameterLines(sigma, 1);
    out += byteLine(sigma, "TX CALIBRATION1:\t\t\t", "TX_CALIBRATION1");
    out += textLine(sigma, "TX CALIBRATION1 STATUS:\t\t", "TX_CALIBRATION1_STATUS", false);
    out += byteLine(sigma, "XTAL_CALIBRATION1:\t\t\t", "XTAL_CALIBRATION1");
    out += textLine(sigma, "XTAL CALIBRATION1 STATUS:\t", "XTAL_CALIBRATION1_STATUS", false);
    // The presence of this one column decides for all three calculated values; each of them is
    // then still skipped when null.
    if (sigma.has(QStringLiteral("CALCULATED_TXCAL1"))) {
        out += u'\n' + kSeparator + QStringLiteral("Calculated Calibration values\n") + kSeparator;
        out += byteLine(sigma, "CALCULATED_TXCAL1:\t\t\t", "CALCULATED_TXCAL1");
        out += byteLine(sigma, "CALCULATED_TXCAL2:\t\t\t", "CALCULATED_TXCAL2");
        out += byteLine(sigma, "CALCULATED_CCAL:\t\t\t", "CALCULATED_CCAL");
    }
    out += u'\n' + kSeparator + QStringLiteral("Sigma NVR Area - Final NVR contents after programming\n") + kSeparator;
    if (!sigma.isNull(QStringLiteral("FLASH2_CRC32")))
        out += QStringLiteral("FLASH CRC32:\t\t\t0x") + hex(quint32(sigma.integer(QStringLiteral("FLASH2_CRC32"))), 8)
               + u'\n';
    // Tests for null, unlike the NVR1 summary above, which tests for empty text: an empty but
    // non-null summary still prints "NVR2" and a blank line.
    if (!sigma.isNull(QStringLiteral("NVR2_Summary")))
        out += QStringLiteral("NVR2\n") + summary("NVR2_Summary") + u'\n';
    out += QStringLiteral("Validated NVR2 parameters:\n");
    out += parameterLines(sigma, 2);
    out += u'\n';
    out += byteLine(sigma, "TX_CALIBRATION2:\t\t\t", "TX_CALIBRATION2");
    // The status lines after programming pass true and so need a non-empty text; those for the
    // original contents pass false and appear for any non-null value.
    out += textLine(sigma, "TX CALIBRATION2 STATUS:\t\t", "TX_CALIBRATION2_STATUS", true);
    out += byteLine(sigma, "XTAL_CALIBRATION2:\t\t\t", "XTAL_CALIBRATION2");
    out += textLine(sigma, "XTAL CALIBRATION2 STATUS:\t", "XTAL_CALIBRATION2_STATUS", true);
    out += u'\n' + kSeparator + QStringLiteral("Sigma NVR Area - Changes\n") + kSeparator
           + QStringLiteral("Param\tNVR1\tNVR2\n");
    // Unchanged parameters return an empty string, so the table lists differences only. When
    // nothing changed, its column headings stand alone.
    for (const NvrChange &change : kChanges)
        out += AddEntryIfChnaged(sigma, QLatin1String(change.name), QStringLiteral("NVR1_") + QLatin1String(change.column),
                                 QStringLiteral("NVR2_") + QLatin1String(change.column), change.width);
    if (sigma.has(QStringLiteral("NVR2_HVER")))
        out += AddEntryIfChnaged(sigma, QStringLiteral("HVER"), QStringLiteral("NVR1_HVER"), QStringLiteral("NVR2_HVER"), 2);
}

// Gives one tab-separated row when the two columns differ, else an empty string. With width 2 and
// the values 10 and 12, VER becomes "VER", "0x0A" and "0x0C".
QString TCycleReport::AddEntryIfChnaged(const TDBRow &sigma, const QString &name, const QString &before,
                                        const QString &after, int width)
{
    try {
        const QString first = sigma.text(before);
        const QString second = sigma.text(after);
        // Skips the row only when both sides are empty; with one side filled the comparison below
        // decides.
        if (first.isEmpty() && second.isEmpty())
            return {};
        if (width == 2) {
            // Compared as integers and not as texts, so two spellings of the same number do not
            // count as a change.
            const int a = sigma.integer(before);
            const int b = sigma.integer(after);
            if (a == b)
                return {};
            return name + QStringLiteral("\t0x") + hex(quint32(a), 2) + QStringLiteral("\t0x") + hex(quint32(b), 2) + u'\n';
        }
        if (width == 4) {
            // The cast drops everything above 16 bits before the comparison, so 65541 and 5 count
            // as equal. swapWord is applied only for printing; both sides go through it, so the
            // rows match the form of the word lines above.
            const quint16 a = quint16(sigma.integer(before));
            const quint16 b = quint16(sigma.integer(after));
            if (a == b)
                return {};
            return name + QStringLiteral("\t0x") + hex(swapWord(a), 4) + QStringLiteral("\t0x") + hex(swapWord(b), 4)
                   + u'\n';
        }
        if (first == second)
            return {};
        return name + u'\t' + first + u'\t' + second + u'\n';
    } catch (const TDatabaseError &) {
        // A database error costs this one row, and the loop in writeSigma goes on with the next
        // parameter.
        return {};
    }
}

void TCycleReport::writeTestResults(QString &out, int recordId)
{
    // The version check comes before the table is used, so an older database ends here without an
    // error.
    if (m_dm.GetDatabaseVersion() < kTestResultsVersion)
        return;
    const QList<TTestResultRow> rows = TTestResultsTable(m_dm.ado).Rows(recordId);
    // A cycle without results gets neither the heading nor a summary of zeros.
    if (rows.isEmpty())
        return;
    const TTestResultCounts counts = CountResults(rows);
    out += u'\n' + heading(QStringLiteral("Test Results."));
    out += QStringLiteral("Summary:  Passed:%1, Failed:%2, Skipped:%3\n").arg(counts.passed).arg(counts.failed).arg(counts.skipped);
    // join() keeps the tab of an empty field, so each row has four separators and its columns stay
    // in place. Line breaks or tabs inside a comment are written as they are.
    for (const TTestResultRow &row : rows)
        out += QStringList{row.testNumber, row.result, row.valueDescription, row.valueEntered, row.comments}.join(u'\t')
               + u'\n';
}
