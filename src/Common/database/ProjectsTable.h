#pragma once
// The production database's record of the projects each programmer holds:
// table `projects`, one row per project and station (ZENO), so a console run
// with many programmers can start without reading every programmer's store.
// Failures raise TDatabaseError.

#include "Common/database/AdoConnection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct TStoredProject {
    QString name;        // the project id
    int startPage = 0;   // where the project begins in the programmer's store
    QDateTime buildDate; // invalid: unknown, stored as null
};

class TProjectsTable {
public:
    explicit TProjectsTable(TADOConnection &connection);

    // The station's projects as "id=start page", in the order stored.
    QStringList Load(const QString &machineName);
    // Replaces the station's rows by projects in one transaction, so a
    // failure leaves the rows as they were.
    void Replace(const QString &machineName, const QList<TStoredProject> &projects);
    // Deletes the rows without a station and those of the stations named.
    void ClearStations(const QStringList &machineNames);
    // Appends a test row and takes it back, so a database that cannot be
    // written to raises TDatabaseError.
    void ProbeWrite();

private:
    TADOConnection &m_connection;
};
