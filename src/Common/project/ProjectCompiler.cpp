/*
 * Hands settings, library and output to a quiet editor before Init and FormShow load the source,
 * then compiles it.
 */
#include "Common/project/ProjectCompiler.h"

#include "Common/project/ZenoFrame.h"

#include <QFileInfo>

bool CompileProjectQuietly(const QString &sourceFile, TDeviceList &library, platform::TRegIniFile *settings,
                           QIODevice *output)
{
    TZenoFrame editor;
    editor.FQuiet = true;
    editor.FMessageOutput = output;
    editor.FSettings = settings;
    editor.FDeviceList = &library;
    editor.Init(QFileInfo(sourceFile).absoluteFilePath(), false);
    editor.FormShow();
    // Without a work file there is nothing to compile.
    if (!editor.FWorkFile)
        return false;
    return editor.actSaveAndCompileExecute();
}
