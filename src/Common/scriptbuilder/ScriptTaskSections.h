#pragma once
// TTaskSections: the task sections of a generated script between the Read
// Signature section and the Disconnect Section, in the order of the file:
// erase, reads, writes and fuses before AutoProgram (ScriptGeneratorTasks),
// AutoProgram, Power Cycle 2 and Run Target (ScriptGeneratorRunTasks), the
// sections after the target ran (ScriptGeneratorLateTasks). One object
// serves one generation: the fuse text and verify bytes of the latest fuse
// section pass on to the verify and read sections after it.

#include "Common/scriptbuilder/ScriptBuilderSettings.h"

#include <QString>
#include <QStringList>

#include <array>

class TDataFrame;
class TFuseFrame;
class TScriptGenerator;

class TTaskSections
{
public:
    explicit TTaskSections(TScriptGenerator &generator);

    // False when the compile ends here (a cancelled or failed fuse entry).
    bool AddAll();

    bool AddBeforeAutoProgram();
    void AddAutoProgram(int task);
    void AddPowerCycle(int member);
    void AddRunTarget();
    bool AddAfterRunTarget();
    void AddProjectChecks();

private:
    // A data-map task: header and the frame's lines, through the user
    // data page for an area that has one. withoutItems: the header comes
    // also when the frame holds no item.
    void addDataTask(TBuilderControl page, const QString &frame, const QString &keyword, const QString &status,
                     bool withoutItems, bool increments);
    void addUserDataPage(TDataFrame &frame, const QString &caption, bool increments);
    void checkDataRows(TBuilderControl page, const TDataFrame &frame);
    // Incremental values of a write list, each repository once, to be
    // incremented when the cycle passed.
    void addIncrements(const QString &collected);
    void addNvrBackup();
    void addCheckDatabase(bool final);
    void addChipErase(bool second);
    void addRestoreOnError();
    bool addSpecialOptions();
    // The fuse text and verify bytes of frame; false when its entry failed.
    bool readFuses(TFuseFrame &frame, TBuilderControl page);
    bool addFuseWrite(TBuilderControl page, TFuseFrame &frame, const QString &comment, const QString &command);
    bool addFuseVerify(TBuilderControl page, TFuseFrame &ownFrame);
    bool addFuseReadToDB();
    void addChecksums();
    void addAccessLockedDevice();
    // The prompt line of a task whose project is asked for.
    QString promptLine(TBuilderControl page, const TProjectPromptControls &prompt, const QString &description);
    void addConsole(bool duringRun);
    void addCustomCommands();
    void addSuccessMessage();

    TScriptGenerator &g;
    QString m_fuseText;
    std::array<quint8, 4> m_fuseVerify{};
    bool m_fusesRead = false;
    bool m_preLockVerified = false;
};
