#pragma once
// The state of the connection dialog: a connection string parsed into the
// dialog's six items (provider, data source, catalog, integrated security,
// user name, password) and built back from them. Items of the string that
// have no box (a PostgreSQL "Port", ODBC items) are kept and written after
// the six, so a rebuilt string still reaches the same server. Also reads and
// writes data-link files (.udl).

#include <QString>
#include <QStringList>

namespace vexdbview {

// What the dialog's boxes hold.
struct TLoginBoxes {
    QString provider; // name part of the selected provider item; empty: none selected
    QString source;
    QString catalog;
    bool sspi = false;
    QString userName;
    QString password;
};

class TLogin {
public:
    TLogin();

    // Lines "name=description" of the provider list, in list order.
    const QStringList &Providers() const { return m_providers; }
    void SetProviders(const QStringList &providers) { m_providers = providers; }

    // Parses S when it differs from ConnectionString.
    void SetConnectionString(const QString &S);
    void ParseConnectionString(const QString &S);
    // Builds the string from the boxes and keeps it as ConnectionString.
    QString GetConnectionString();

    // Why the boxes give no connection string: a data-link file that could
    // not be read, a provider this build does not know, or none chosen.
    QString MissingStringReason() const;

    // The text of the selected provider item ("name=description"); empty when none.
    QString SelectedProviderText() const;

    // Reads a data-link file as the dialog's Load does and parses it; false
    // with the reason when it cannot be read.
    bool LoadFromUDL(const QString &path, QString &error);
    // Writes the built string, without its password, to a data-link file:
    // written beside it and renamed over, so an old file survives a failure.
    bool SaveToUDL(const QString &path, QString &error);

    TLoginBoxes Boxes;

    QString ConnectionString;
    QString ResolvedString;
    QString Provider;
    QString DataSource;
    QString Catalog;
    QString UserID;
    QString Password;
    bool IntegratedSecurity = false;
    // The items of ResolvedString that no box holds, as written, each with its ";".
    QString OtherItems;
    // Why ResolvedString is empty although ConnectionString is not.
    QString DataLinkError;

private:
    QString providerItemFor(const QString &name) const;

    QStringList m_providers;
};

// The text a data-link file holds: UTF-16LE with its byte-order mark, the
// section line, the comment line and the string.
QByteArray DataLinkFileBytes(const QString &connectionString);

} // namespace vexdbview
