#pragma once
// The production history as the analysis window browses it: the rows of
// ProgStatus joined with their ProgInfo diagnostics, filtered by status,
// script, system error, error text and date, and the grid's column layout
// with what the user changed kept in the settings.
//
// Columns that both tables have are named after their table ("ps.Id",
// "pi.Id", "ps.Update_date", "pi.Update_date"), the others by their own name.

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

class TADOConnection;

namespace platform {
class TRegIniFile;
}

// "<All>" in a list leaves that filter off.
struct TAnalyseFilters {
    static QString All() { return QStringLiteral("<All>"); }

    QString Status = All();
    QString ScriptName = All();
    QString SystemError = All();
    QString ErrorMessage;  // contained, taken literally
    bool ByDate = false;   // From to To, both days whole
    QDate From;
    QDate To;
    bool ByMonth = false;
    int Month = 1;          // 1 to 12
    int Year = 0;
    bool Ascending = true;  // by ps.Id
};

class TAnalyseDatabase {
public:
    explicit TAnalyseDatabase(TADOConnection &connection);

    // The values the filter lists offer; status, script and system error
    // begin with "<All>". TDatabaseError when they cannot be read.
    QStringList StatusList();
    QStringList ScriptNameList();
    QStringList YearList();
    QStringList SystemErrorList();

    // The statement of the filters, values in order.
    QString Statement(const TAnalyseFilters &filters, QVariantList &values);
    // Runs it; TDatabaseError with the database's message when it fails.
    QSqlQuery Run(const TAnalyseFilters &filters);

private:
    QString selectList();
    QStringList distinctValues(const QString &expression, bool withAll);

    TADOConnection &m_connection;
};

// One grid column's layout: widths in characters, as the settings keep them.
struct TAnalyseColumn {
    QString Name;
    QString Title;
    int DisplayWidth = 0; // 0: the grid's own
    bool Visible = true;
};

// The layout of the result's columns: the defaults, then what section
// "Analyse DB" of the settings holds for each position.
QList<TAnalyseColumn> LoadPreferences(const QStringList &columnNames, const platform::TRegIniFile &settings);
// false when the settings could not be written.
bool SavePreferences(const QList<TAnalyseColumn> &columns, platform::TRegIniFile &settings);
