// Vexdbview's CSV export of one table as a whole process, for the export
// benchmark that times sqlite3 and psql writing the same rows:
//   ExportProcess TABLE FILE
// The connection string comes in VEXTRON_EXPORT_CONNECTION, so that no
// password stands on a command line.
#include "Common/database/AdoConnection.h"
#include "dbexplorer/core/TableModel.h"
#include "dbexplorer/core/VexdbviewExport.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return 2;
    QString error;
    {
        TADOConnection connection;
        connection.SetConnectionString(qEnvironmentVariable("VEXTRON_EXPORT_CONNECTION"));
        try {
            vexdbview::TTableModel table(connection);
            table.Open(arguments.at(1));
            if (vexdbview::ExportToCSV(table, arguments.at(2), true, error))
                return 0;
        } catch (const TDatabaseError &failure) {
            error = failure.message();
        }
    }
    std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    return 1;
}
