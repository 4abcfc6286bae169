#pragma once
// The cycle text report: one production record (one script cycle on one
// channel) for an operator or an engineer: the database, the script, the
// barcodes, the programmer, the checksums, the final status and errors, the
// Z-Wave NVR areas before and after programming with their changes, the
// projects held in the programmer, the diagnostics and measurements, the
// times of the automatic projects and the cycle's test results. Records are
// read from the main table in force. The text has "\n" line ends; the
// engine writes it to the report file.

#include <QDateTime>
#include <QString>

class TDBRow;
class Tdm;

// What the report shows of the channel that ran the cycle.
struct TReportChannel {
    QString baseProject;
    QString machineName; // the channel's name up to its first "@", trimmed
    QString sqlMachineName;
    QString programmerDescription;
    int serialNo = 0;
    QString firmwareVersion;
};

// The report's header: the program that wrote it and when.
struct TReportHeader {
    QString applicationTitle;
    QString applicationVersion;
    QDateTime created;
};

class TCycleReport {
public:
    TCycleReport(Tdm &dm, const QString &mainTable) : m_dm(dm), m_mainTable(mainTable) {}

    // The report of the record. A part whose table or mandatory column is
    // missing is left out from there to its end, as the report's blocks
    // have their own guards.
    QString Text(int recordId, const TReportChannel &channel, const TReportHeader &header);

    // The change row of one NVR parameter of a Sigma row: width 2 a byte, 4 a
    // word shown with its bytes exchanged, -1 a text; empty when the two
    // areas agree or a column is missing.
    static QString AddEntryIfChnaged(const TDBRow &sigma, const QString &name, const QString &before,
                                     const QString &after, int width);

private:
    void writeHeader(QString &out, int recordId, const TReportHeader &header);
    void writeRecord(QString &out, int recordId, const TReportChannel &channel);
    void writeSigma(QString &out, int recordId);
    void writeTestResults(QString &out, int recordId);

    Tdm &m_dm;
    QString m_mainTable;
};
