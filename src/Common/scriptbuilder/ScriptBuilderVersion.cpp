// The interface database's version details on the Database page.
#include "Common/scriptbuilder/ScriptBuilder.h"

#include "Common/database/DataModule.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"
#include "platform/DelphiFormat.h"
#include "platform/VXInifiles.h"

#include <QSqlQuery>
#include <QVariant>

// Reads the whole Version table first and touches the settings only afterwards, so a failed read
// leaves the three fields as they were.
void TScriptBuilder::btnSetVersionClick()
{
    // A host without an interface database has no version to offer.
    Tdm *dm = m_host.DataModule();
    if (!dm)
        return;
    QString id, description, date;
    bool read = false;
    {
        try {
            QSqlQuery query = dm->ado.Execute(QStringLiteral("SELECT * from Version"));
            // An inactive query means the statement failed without throwing. An empty table still
            // counts as read, and then clears the three fields.
            read = query.isActive();
            // The last record is the current version.
            while (query.next()) {
                id = query.value(QStringLiteral("VersionID")).toString();
                description = query.value(QStringLiteral("Description")).toString();
                const QVariant value = query.value(QStringLiteral("Update_date"));
                QDateTime updated = value.toDateTime();
                // Swapping the space for a T gives the ISO form: "2024-03-05 10:20:30" is parsed
                // as 2024-03-05T10:20:30 and shown as 03/05/2024.
                if (!updated.isValid()) // a SQLite file keeps it as text
                    updated = QDateTime::fromString(value.toString().replace(QLatin1Char(' '), QLatin1Char('T')),
                                                    Qt::ISODate);
                date = updated.isValid() ? platform::FormatDateTime(QStringLiteral("mm'/'dd'/'yyyy"), updated) : QString();
            }
        } catch (const TDatabaseError &) {
            // The error may come after some rows were copied; this drops those partial values.
            read = false;
        }
    }
    if (!read) {
        message(QStringLiteral("Failed to open Version table from interface database."), mtError);
        return;
    }
    const struct {
        TBuilderControl Edit;
        QString Text;
    } fields[] = {{sbctl::edDBVersionID, id}, {sbctl::edDBDescription, description}, {sbctl::edDBDate, date}};
    // Without a work file the settings still change in memory, and just the storing is skipped.
    for (const auto &field : fields) {
        S(field.Edit).Text = field.Text;
        if (FWorkFile)
            Controls.Store(field.Edit, *FWorkFile);
    }
    flush();
}
