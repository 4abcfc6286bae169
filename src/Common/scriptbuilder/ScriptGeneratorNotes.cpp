// A section's opening: header, the conditions it runs under, its note.
#include "Common/scriptbuilder/ScriptGenerator.h"

#include "Common/scriptbuilder/ScriptBuilder.h"
#include "platform/TextTrim.h"
#include "platform/VXInifiles.h"

#include <QRegularExpression>

QString TScriptGenerator::taskText(TBuilderControl page) const
{
    for (const TScriptTask &task : Builder.lbOptions)
        if (task.Page == page)
            return task.Caption;
    return {};
}

void TScriptGenerator::AddNotes(TBuilderControl page, QStringList &lines, TNotesMemo memo)
{
    const TVXIniFile &work = *Builder.FWorkFile;
    const bool setup = page == sbctl::tsFirst || page == sbctl::tsBase || page == sbctl::tsDatabase;
    if (!setup && memo == memNotes) {
        lines << QString() << QStringLiteral(":---------") + Caption(page) + QStringLiteral(" Section---------");
        const QString section = QStringLiteral("Tab Conditions");
        const QString prefix = taskText(page);
        if (work.ReadBool(section, prefix + QStringLiteral(".Enabled"), false)) {
            const int count = work.ReadInteger(section, prefix + QStringLiteral(".Count"), 0);
            for (int i = 0; i < count; ++i) {
                const int values = work.ReadInteger(section, prefix + QStringLiteral(".ParamCount"), 3);
                QStringList clauses;
                for (int j = 1; j < values; ++j) {
                    const QString clause = platform::trimBlanksAndControls(
                        work.ReadString(section, prefix + QStringLiteral(".Param %1.%2").arg(i).arg(j), QString()));
                    if (!clause.isEmpty())
                        clauses << clause;
                }
                if (clauses.isEmpty())
                    continue;
                if (i == 0)
                    lines << (count <= 1 ? QStringLiteral(";Only execute the following section when the following "
                                                          "condition is TRUE")
                                         : QStringLiteral(";Only execute the following section if any of the "
                                                          "following conditions are TRUE"));
                lines << QStringLiteral("SectionCondition ") + clauses.join(QLatin1Char(','));
            }
        }
    }
    if (!On(sbctl::chNotes))
        return;
    QString name = page;
    QString command = QStringLiteral("SetDisplayNote");
    if (page == sbctl::tsConnection) {
        if (memo == memNotes)
            command = QStringLiteral("OnErrorNote");
        else
            name = memo == memConnectionNotes ? QStringLiteral("Connection") : QStringLiteral("Disconnection");
    }
    const QString section = name + QStringLiteral(" Notes");
    QString note;
    const int count = work.ReadInteger(section, QStringLiteral("Count"), 0);
    for (int i = 0; i < count; ++i)
        note += work.ReadString(section, QString::number(i), QString()) + QStringLiteral("\\n");
    if (platform::trimBlanksAndControls(note).isEmpty())
        return;
    static const QRegularExpression separators(QStringLiteral("[#|@]"));
    if (note.contains(separators)) {
        static const char *const memos[] = {"memNotes", "memConnectionNotes", "memDisconnectionNotes"};
        const QString title = Caption(page).isEmpty() ? QStringLiteral("Script Tasks") : Caption(page);
        Fail(QStringLiteral("Page '") + title + QStringLiteral("', control ") + QLatin1String(memos[memo])
                 + QStringLiteral(": the notes may not hold '#', '|' or '@'.\nPlease correct them and compile again."),
             page);
    }
    lines << command + QStringLiteral(" #") + note;
}
