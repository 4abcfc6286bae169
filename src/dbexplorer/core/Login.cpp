/*
 * Splits a connection string into the values the dialog's boxes edit and builds it again from
 * them. ParseConnectionString resolves a data link, fills the public fields from ResolvedString
 * and copies them into Boxes. GetConnectionString reads Boxes, yet takes the spelling of known
 * items from ResolvedString and the rest from OtherItems, so it depends on the last parse. A
 * successful load ends in a parse and a save starts from a rebuild, so both also set
 * ConnectionString.
 */
#include "dbexplorer/core/Login.h"

#include "Common/database/AdoConEd.h"
#include "Common/database/ConnectionItems.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <array>

namespace vexdbview {

namespace {

// These names must match the items GetConnectionString writes: a name missing here would come out
// twice, once from its box and once from OtherItems.
const std::array<QLatin1String, 6> kBoxItems{QLatin1String("Provider"),        QLatin1String("Data Source"),
                                             QLatin1String("Initial Catalog"), QLatin1String("Integrated Security"),
                                             QLatin1String("User ID"),         QLatin1String("Password")};

bool isBoxItem(const QString &name)
{
    for (const QLatin1String &box : kBoxItems) {
        if (name.compare(box, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString itemsWithoutBoxes(const QString &S)
{
    QList<TConnectionItem> items = SplitConnectionItems(S);
    items.removeIf([](const TConnectionItem &item) { return isBoxItem(item.name); });
    return JoinConnectionItems(items);
}

// The box's item as ResolvedString gave it while the box keeps its value.
QString boxItem(const QString &S, const QString &name, const QString &value)
{
    for (const TConnectionItem &item : SplitConnectionItems(S)) {
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            return WrittenItem(item, value) + u';';
    }
    return name + u'=' + QuotedValue(value) + u';';
}

const QString kPersistItem = QStringLiteral("Persist Security Info");

} // namespace

TLogin::TLogin()
{
    GetCustomProviderNames(m_providers);
}

void TLogin::SetConnectionString(const QString &S)
{
    // Parsing again would overwrite Boxes, so an unchanged string leaves the user's edits alone.
    if (S != ConnectionString)
        ParseConnectionString(S);
}

void TLogin::ParseConnectionString(const QString &S)
{
    ConnectionString = S;
    DataLinkError.clear();
    // A data-link file that cannot be read gives empty boxes.
    if (!ExpandDataLink(S, ResolvedString, DataLinkError))
        ResolvedString.clear();
    Provider = ReadProperty(ResolvedString, QStringLiteral("PROVIDER="));
    UserID = ReadProperty(ResolvedString, QStringLiteral("USER ID="));
    DataSource = ReadProperty(ResolvedString, QStringLiteral("DATA SOURCE="));
    Password = ReadProperty(ResolvedString, QStringLiteral("PASSWORD="));
    Catalog = ReadProperty(ResolvedString, QStringLiteral("INITIAL CATALOG="));
    IntegratedSecurity = ReadProperty(ResolvedString, QStringLiteral("INTEGRATED SECURITY=")) == QLatin1String("SSPI");
    OtherItems = itemsWithoutBoxes(ResolvedString);

    QString item = providerItemFor(Provider);
    // A name the list lacks is tried again after two passes of IgnoreVersion. If that fails too,
    // Boxes.provider stays empty while Provider keeps the name, which is how MissingStringReason
    // tells an unsupported provider from none.
    if (item.isEmpty())
        item = providerItemFor(IgnoreVersion(IgnoreVersion(Provider)));
    Boxes.provider = item.section(u'=', 0, 0);
    Boxes.source = DataSource;
    Boxes.catalog = Catalog;
    Boxes.sspi = IntegratedSecurity;
    Boxes.userName = UserID;
    Boxes.password = Password;
}

QString TLogin::providerItemFor(const QString &name) const
{
    if (name.isEmpty())
        return {};
    for (const QString &item : m_providers) {
        if (item.section(u'=', 0, 0).compare(name, Qt::CaseInsensitive) == 0)
            return item;
    }
    return {};
}

QString TLogin::SelectedProviderText() const
{
    return providerItemFor(Boxes.provider);
}

QString TLogin::MissingStringReason() const
{
    // Tested first, because a data link that failed also leaves Provider empty and would otherwise
    // read as no provider chosen.
    if (!DataLinkError.isEmpty())
        return DataLinkError;
    if (Boxes.provider.isEmpty() && !Provider.isEmpty())
        return QStringLiteral("Provider '%1' is not supported on this platform.").arg(Provider);
    return QStringLiteral("No database provider is selected.");
}

QString TLogin::GetConnectionString()
{
    QString result;
    if (!Boxes.provider.isEmpty()) {
        result = QStringLiteral("Provider=") + Boxes.provider + u';';
        if (!Boxes.source.isEmpty())
            result += boxItem(ResolvedString, QStringLiteral("Data Source"), Boxes.source);
        if (!Boxes.catalog.isEmpty())
            result += boxItem(ResolvedString, QStringLiteral("Initial Catalog"), Boxes.catalog);
        // Integrated security leaves out user name and password even when their boxes are filled.
        if (Boxes.sspi) {
            result += QStringLiteral("Integrated Security=SSPI;");
        } else {
            if (!Boxes.userName.isEmpty())
                result += boxItem(ResolvedString, QStringLiteral("User ID"), Boxes.userName);
            if (!Boxes.password.isEmpty())
                result += boxItem(ResolvedString, QStringLiteral("Password"), Boxes.password);
        }
        result += OtherItems;
    }
    // Without a provider the string is empty, and ConnectionString is emptied with it.
    ConnectionString = result;
    return result;
}

bool TLogin::LoadFromUDL(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Data link file '%1' cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    // Reads at most 128002 bytes, which is 64001 UTF-16 units; what follows is ignored.
    const QByteArray bytes = file.read(64001 * 2);
    QString text = QStringDecoder(QStringDecoder::Utf16LE)(bytes);
    // Text after the first null character is dropped; the part before Provider, such as the
    // section and comment lines, goes next.
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    const qsizetype provider = text.indexOf(QLatin1String("Provider"));
    if (provider >= 0)
        text = text.mid(provider);
    ParseConnectionString(text.trimmed());
    return true;
}

QByteArray DataLinkFileBytes(const QString &connectionString)
{
    const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n")
                       + connectionString + QStringLiteral("\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    // Low byte first whatever the host's byte order: P, U+0050, becomes 50 00.
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

bool TLogin::SaveToUDL(const QString &path, QString &error)
{
    QList<TConnectionItem> items = SplitConnectionItems(RemovePasswordItems(GetConnectionString()));
    // Removed before it is added below, so the item cannot stand twice in the file.
    items.removeIf([](const TConnectionItem &item) { return item.name.compare(kPersistItem, Qt::CaseInsensitive) == 0; });
    QString text = JoinConnectionItems(items);
    if (!Boxes.sspi)
        text += kPersistItem + QStringLiteral("=True;");
    QSaveFile file(path);
    // The tests run left to right, so commit, which replaces the target, is reached only after the
    // write was accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(DataLinkFileBytes(text)) < 0 || !file.commit()) {
        error = QStringLiteral("Data link file '%1' cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace vexdbview
