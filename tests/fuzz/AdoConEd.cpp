// Connection strings: split into their parts and items, passwords masked and
// removed, and the provider and the SQLite file they name.
#include "FuzzSupport.h"

#include "Common/database/AdoConEd.h"
#include "Common/database/ConnectionItems.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TDBInfo info;
    GetDatabaseInfo(text, info);
    FindProvider(info.ProviderName);
    SQLiteDatabaseFile(info.DataSource);
    ExtractProperty(text, QStringLiteral("PORT="));
    MaskPasswordItems(text);
    RemovePasswordItems(text);
    return 0;
}
