#pragma once
// The data module: the one connection `ado` to the production database, and
// the small database services that every database operation builds on:
// re-opening the connection and the schema version that database messages
// carry. A program creates one and hands it to the engine; without one the
// engine runs without a database.
//
// Each operation runs its own statements on `ado` and keeps no result
// between calls, so no operation relies on what another left behind.

#include "Common/database/AdoConnection.h"

#include <QString>

class Tdm {
public:
    Tdm() { ado.SetProductionStore(); }

    TADOConnection ado;

    // Closes `ado` and opens it again with connectionString. On failure the
    // text "Unable to open database connection." and the database's message
    // are shown as an error box unless noDialogs is set.
    bool CheckDBConnection(const QString &connectionString, bool noDialogs);

    // MAX(VersionID) of the table Version, read once and kept; -1 when it
    // cannot be read, in which case the next call reads again.
    int GetDatabaseVersion();
    // The version that a version check read, kept for later calls.
    void SetDatabaseVersion(int version) { m_databaseVersion = version; }
    // "\nDatabase Version " and the version, or empty when it is unknown.
    QString GetDatabaseVersonString();

private:
    int m_databaseVersion = -1;
};
