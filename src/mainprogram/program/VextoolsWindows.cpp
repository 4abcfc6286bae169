#include "mainprogram/program/VextoolsWindows.h"

#include "mainprogram/ScriptWizard/ScriptWizard.h"
#include "mainprogram/devsuite/Atrium.h"
#include "mainprogram/devsuite/MDIHexView.h"
#include "mainprogram/mainwindow/ProgrammerMenu.h"
#include "mainprogram/projectmanager/ProjectManagerWindows.h"
#include "mainprogram/scriptbuilder/ScriptBuilderForm.h"
#include "mainprogram/tools/About.h"
#include "mainprogram/tools/AnalyseDatabase.h"
#include "mainprogram/tools/EditForm.h"
#include "mainprogram/tools/ProgrammerToolWindows.h"
#include "mainprogram/tools/ScriptEdit.h"
#include "mainprogram/tools/Terminal.h"
#include "mainprogram/tools/Welcome.h"
#include "mainprogram/tools/ZenoConfig.h"

void RegisterVextoolsWindows()
{
    RegisterProjectManagerWindows();
    RegisterHexViewWindows();
    RegisterAtriumWindows();
    RegisterScriptWizardWindows();
    RegisterProjectBuilderWindows();
    RegisterTextEditorWindows();
    RegisterWelcomeWindow();
    RegisterAboutWindow();
    RegisterAnalyseDatabaseWindow();
    RegisterScriptWindows();
    RegisterProgrammerMenu();
    RegisterTerminalWindow();
    RegisterProgrammerToolWindows();
    RegisterScriptBuilderWindows();
}
