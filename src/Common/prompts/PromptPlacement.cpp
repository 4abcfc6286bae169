/*
 * Loading and saving each open the same key through a new TRegIniFile with an empty section, so a
 * geometry is found again only under the form name it was saved with.
 */
#include "Common/prompts/PromptPlacement.h"

#include "platform/RegIniFile.h"

namespace {

const QString kToolsKey = QStringLiteral("Software\\Vextron\\Tools");

} // namespace

QByteArray LoadPromptPlacement(const QString &formName)
{
    return platform::TRegIniFile(kToolsKey).ReadBinaryData(QString(), formName);
}

void SavePromptPlacement(const QString &formName, const QByteArray &geometry)
{
    platform::TRegIniFile(kToolsKey).WriteBinaryData(QString(), formName, geometry);
}
