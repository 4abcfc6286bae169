/*
 * Answers a compile request with a fixed notice and always returns false.
 */
#include "mainprogram/projecteditor/ProjectBuild.h"

#include "Common/project/ZenoFrame.h"

bool TNoProjectBuild::BuildImage(TZenoFrame &state)
{
    state.CustomMessageDlg(QStringLiteral("Compiling the project: not built yet"), mtError, {mbOK}, state.HelpContext);
    return false;
}
