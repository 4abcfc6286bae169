#include "Common/database/AdoConEd.h"

#include "Common/database/ConnectionItems.h"

#include "platform/VXInifiles.h"
#include "platform/FileResolver.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>

#include <array>

namespace {

const std::array<TDBProvider, 5> &knownProviders()
{
    static const std::array<TDBProvider, 5> providers{{
        {QStringLiteral("Microsoft.Jet.OLEDB.4.0"),
         QStringLiteral("Microsoft Jet 4.0 OLE DB Provider (SQLite file of the same name)"), QStringLiteral("QSQLITE")},
        {QStringLiteral("Microsoft.ACE.OLEDB.12.0"),
         QStringLiteral("Microsoft Office 12.0 Access Database Engine OLE DB Provider (SQLite file of the same name)"),
         QStringLiteral("QSQLITE")},
        {QStringLiteral("SQLite"), QStringLiteral("SQLite database file"), QStringLiteral("QSQLITE")},
        {QStringLiteral("PostgreSQL"), QStringLiteral("PostgreSQL server"), QStringLiteral("QPSQL")},
        {QStringLiteral("MSDASQL"), QStringLiteral("Microsoft OLE DB Provider for ODBC Drivers (PostgreSQL data sources)"),
         QStringLiteral("QPSQL")},
    }};
    return providers;
}

QString withoutVersions(const QString &name)
{
    return IgnoreVersion(IgnoreVersion(name));
}

// "Microsoft.ACE.OLEDB.16.0" and "Microsoft.ACE.OLEDB.12.0" name one provider.
QString withoutVersionNumber(const QString &name)
{
    static const QRegularExpression version(QStringLiteral("(\\.\\d+)+$"));
    return QString(name).remove(version);
}

const QString kDataLinkPrefix = QStringLiteral("FILE NAME=");

// A data-link file holds a section header, comment lines and the string.
bool readDataLinkFile(const QString &name, QString &connectionString, QString &error)
{
    const QString path = platform::resolveFileName(name);
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("Data link file '%1' not found.").arg(name);
        return false;
    }
    TVXIniFile file(path);
    if (!file.errorString().isEmpty()) {
        error = QStringLiteral("Data link file '%1' cannot be read: %2").arg(name, file.errorString());
        return false;
    }
    QStringList lines;
    file.GetStrings(lines);
    for (const QString &line : std::as_const(lines)) {
        const QString text = line.trimmed();
        if (!text.isEmpty() && !text.startsWith(u'[') && !text.startsWith(u';')) {
            connectionString = text;
            return true;
        }
    }
    error = QStringLiteral("Data link file '%1' holds no connection string.").arg(name);
    return false;
}

} // namespace

QString ExtractProperty(const QString &S, const QString &key)
{
    // Compared letter by letter: upper-casing the whole string would move the
    // positions after a letter such as "ß" that becomes two.
    const qsizetype at = S.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const qsizetype start = at + key.size();
    const qsizetype end = S.mid(start, 255).indexOf(u';');
    return end < 0 ? S.mid(start) : S.mid(start, end);
}

QString ReadProperty(const QString &S, const QString &key)
{
    return ConnectionItemValue(S, key.endsWith(u'=') ? key.chopped(1) : key);
}

QString IgnoreVersion(const QString &name)
{
    if (name.size() > 3 && name.at(name.size() - 2) == u'.')
        return name.left(name.size() - 2);
    return name;
}

void GetCustomProviderNames(QStringList &list)
{
    list.clear();
    for (const TDBProvider &provider : knownProviders()) {
        if (QSqlDatabase::isDriverAvailable(provider.driver))
            list.append(provider.name + u'=' + provider.description);
    }
}

const TDBProvider *FindProvider(const QString &name)
{
    for (const TDBProvider &provider : knownProviders()) {
        if (provider.name.compare(name, Qt::CaseInsensitive) == 0)
            return &provider;
    }
    const QString bare = withoutVersionNumber(name);
    for (const TDBProvider &provider : knownProviders()) {
        if (withoutVersionNumber(provider.name).compare(bare, Qt::CaseInsensitive) == 0)
            return &provider;
    }
    return nullptr;
}

bool ExpandDataLink(const QString &text, QString &connectionString, QString &error)
{
    if (!text.startsWith(kDataLinkPrefix)) {
        connectionString = text;
        return true;
    }
    // Trailing blanks are no part of a file name (Windows drops them too); a
    // string rejoined from the command line ends in one.
    return readDataLinkFile(text.mid(kDataLinkPrefix.size(), 260).trimmed(), connectionString, error);
}

void GetDatabaseInfo(const QString &text, TDBInfo &info)
{
    QString connectionString;
    QString error;
    if (!ExpandDataLink(text, connectionString, error))
        connectionString.clear();

    info = TDBInfo{};
    info.ProviderName = ReadProperty(connectionString, QStringLiteral("PROVIDER="));
    info.UserName = ReadProperty(connectionString, QStringLiteral("USER ID="));
    info.DataSource = ReadProperty(connectionString, QStringLiteral("DATA SOURCE="));
    info.Password = ReadProperty(connectionString, QStringLiteral("PASSWORD="));
    info.Catalogue = ReadProperty(connectionString, QStringLiteral("INITIAL CATALOG="));
    info.SSPI = ReadProperty(connectionString, QStringLiteral("INTEGRATED SECURITY=")) == QLatin1String("SSPI");

    QStringList providers;
    GetCustomProviderNames(providers);
    const auto describe = [&providers](const QString &name) {
        for (const QString &entry : std::as_const(providers)) {
            const qsizetype equals = entry.indexOf(u'=');
            if (entry.left(equals).compare(name, Qt::CaseInsensitive) == 0)
                return entry.mid(equals + 1);
        }
        return QString();
    };
    info.ProviderDescription = describe(info.ProviderName);
    if (info.ProviderDescription.isEmpty())
        info.ProviderDescription = describe(withoutVersions(info.ProviderName));
}

QString SQLiteDatabaseFile(const QString &dataSource)
{
    QString name = dataSource.trimmed();
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("accdb"), Qt::CaseInsensitive) == 0)
        name = name.left(name.size() - suffix.size()) + QLatin1String("db");
    return platform::resolveFileName(name);
}

QString EmbeddedDatabaseFile(const TDBInfo &info)
{
    if (!info.ProviderName.contains(QLatin1String("Jet"), Qt::CaseInsensitive))
        return {};
    const QString file = SQLiteDatabaseFile(info.DataSource);
    return QFileInfo(file).isFile() ? file : QString();
}
