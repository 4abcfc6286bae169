#pragma once
// What the script builder asks of the program that hosts it: the per-user
// data folder, the device library, messages, the save dialog, the recent
// files and the script editor. Vextools' main window serves it; the tests
// use a stand-in.

#include "Common/scriptbuilder/ScriptBuilderSettings.h"
#include "platform/Notifier.h"

#include <QString>

class TDeviceList;
class Tdm;

class TScriptBuilderHost
{
public:
    virtual ~TScriptBuilderHost() = default;

    // The per-user data folder, where "Default.VSW" lives.
    virtual QString DataFolder() const = 0;
    // Null when no library is loaded: every base project then has no device.
    virtual const TDeviceList *DeviceLibrary() const = 0;
    virtual TModalResult ShowMessage(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    // The save dialog, which leaves an existing file to the builder; an
    // empty answer means cancelled.
    virtual QString ChooseSaveFile(const QString &title, const QString &filter, const QString &defaultExt) = 0;
    virtual void AddMRUEntry(const QString &path) = 0;
    // Opens the script in the script editor, and with test set runs it there.
    virtual void OpenScriptFile(const QString &path, bool test) = 0;
    // The generator's calls on the window: make a page the current one,
    // bring the builder forward, open a file (the collection) in the main
    // window. A host without windows has nothing to do for them.
    virtual void ActivatePage(TBuilderControl page) { (void)page; }
    virtual void BringToFront() {}
    virtual void OpenFile(const QString &path) { (void)path; }
    // The data module on the interface database; null when there is none.
    virtual Tdm *DataModule() { return nullptr; }
};
