// Draws values from one slot of the incremental repository and prints each
// on its own line, so that tests can run several programs against one slot.
//   repository_draw registry|<connection string> <slot name> <count>
#include "Common/database/AdoConnection.h"
#include "Common/database/IncrementalRepository.h"
#include "platform/RegIniFile.h"

#include <QCoreApplication>
#include <QTextStream>

#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4)
        return 2;
    platform::TRegIniFile registry(kIncrementalRegistryKey);
    TADOConnection connection;
    std::unique_ptr<TIncrementalStore> store;
    if (arguments[1] == QLatin1String("registry")) {
        store = std::make_unique<TRegistryIncrementalStore>(registry);
    } else {
        connection.SetConnectionString(arguments[1]);
        store = std::make_unique<TDatabaseIncrementalStore>(connection);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int count = arguments[3].toInt();
    for (int i = 0; i < count; ++i) {
        const TIncrementalDraw draw =
            DrawIncrementalValue(*store, arguments[2], QStringLiteral("Serial"), true, false);
        if (!draw.ok()) {
            err << draw.message << Qt::endl;
            return 1;
        }
        out << draw.value << '\n';
    }
    return 0;
}
