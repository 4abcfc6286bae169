#include "Common/scriptbuilder/ScriptBuilderCompile.h"

#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"
#include "platform/FileResolver.h"
#include "platform/VXInifiles.h"

#include <QFileInfo>

bool TScriptBuilderCompile::BaseProjectPresent()
{
    const QString base = m_builder.FBaseProjectFile;
    if (!base.isEmpty() && QFileInfo(platform::resolveFileName(base)).isFile())
        return true;
    QString quoted = base;
    quoted.replace(u'\'', QStringLiteral("''"));
    m_host.ShowMessage(QStringLiteral("Error - Cannot find the specified base project file '") + quoted
                           + QStringLiteral("', please re-select."),
                       mtError, {mbOK});
    return false;
}

bool TScriptBuilderCompile::Refused(TRefusal &refusal)
{
    bool detectConnect = false;
    bool detectDisconnect = false;
    {
        const TVXIniFile base(platform::resolveFileName(m_builder.FBaseProjectFile));
        detectConnect = base.ReadBool(QStringLiteral("Config Structure"), QStringLiteral("Detect Traget Connect"), false);
        detectDisconnect =
            base.ReadBool(QStringLiteral("Config Structure"), QStringLiteral("Detect Traget Disconnect"), false);
    }
    const int method = m_builder.S(sbctl::coConnectMethod).SelectedCode(4);
    const bool autoMethod = method == 0 || method == 3;
    const bool detectsBoth = detectConnect && detectDisconnect;
    const QString targetProg = QStringLiteral("tsTargetProg");
    const QString entryExit = QStringLiteral("tsEntryExit");
    if (autoMethod && !detectsBoth && m_builder.FHandHeldBase)
        refusal = {QStringLiteral("In order to use 'Auto ConnectDisconnect' the base project must be set to as a Zeno "
                                  "project, please make the required change."),
                   targetProg};
    else if (autoMethod && !detectsBoth)
        refusal = {QStringLiteral("In order to use 'Auto ConnectDisconnect' the base project must be set to 'Detect "
                                  "Target Connect' and 'Detect Target Disconnect' on the Entry Exit tab, please make "
                                  "the required change."),
                   entryExit};
    else if (!m_builder.FHandHeldBase && method == 1 && (detectConnect || detectDisconnect))
        refusal = {QStringLiteral("In order to use 'Manual Connect' the base project must NOT be set to 'Detect Target "
                                  "Connect' and 'Detect Target Disconnect'on the Entry Exit tab, please make the "
                                  "required change."),
                   entryExit};
    else if (m_builder.FStandaloneBase)
        refusal = {QStringLiteral("In order to use an Kodo1 project in a script the 'Standalone Project' option in the "
                                  "base project must NOT be checked on the Target Programmer Tab, please make the "
                                  "required change."),
                   targetProg};
    else
        return false;
    m_host.ShowMessage(refusal.Message, mtError, {mbOK});
    return true;
}
