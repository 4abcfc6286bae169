#include "Common/files/NvrParameterFile.h"

#include "platform/VXInifiles.h"

#include <QFileInfo>

QList<TNvrParameter> LoadParameters(const QString &fileName, int missingCount)
{
    QList<TNvrParameter> parameters;
    if (!QFileInfo(fileName).isFile())
        return parameters;
    const TVXIniFile nef(fileName);
    const bool counted = nef.ValueExists(QStringLiteral("NVR"), QStringLiteral("Count"));
    const int count = nef.ReadInteger(QStringLiteral("NVR"), QStringLiteral("Count"), missingCount);
    for (int n = 0; n < count; ++n) {
        const QString section = QStringLiteral("NVR Param ") + QString::number(n);
        // A count the file gives may be anything: its sections end the list.
        if (counted && !nef.SectionExists(section))
            break;
        parameters.append({nef.ReadString(section, QStringLiteral("Name"), QString()),
                           nef.ReadString(section, QStringLiteral("Value"), QString()),
                           nef.ValueExists(section, QStringLiteral("Value")),
                           nef.ReadString(section, QStringLiteral("Type"), QString()),
                           nef.ReadInteger(section, QStringLiteral("Location"), -1),
                           nef.ReadBool(section, QStringLiteral("Import"), false),
                           nef.ValueExists(section, QStringLiteral("Import"))});
    }
    return parameters;
}

QList<TNvrParameter> ImportedParameters(const QList<TNvrParameter> &parameters)
{
    QList<TNvrParameter> imported;
    for (const TNvrParameter &parameter : parameters)
        if (parameter.import)
            imported.append(parameter);
    return imported;
}
