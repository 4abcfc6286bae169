#pragma once
// TScriptGenerator: turns the ticked tasks and page settings of a script
// builder's state into a production script (.VSF): header and banner, Setup
// Section, one section per task, Disconnect Section and "CRC " line, saved
// scrambled beside the builder project. It reads the builder's entries,
// frames and work copy, never widgets; messages, page switches and opening
// the collection go through the builder's host.
//
// The line list grows at its end, with three exceptions: the header line
// goes to index 0, operator prompts to PromptInsertIndex (which then
// advances), and some lines right after the first line that begins with a
// given command ("SetBaseProject", "ConnectionType").

#include "Common/datamap/DataFrame.h"
#include "Common/scriptbuilder/ScriptBuilderSettings.h"

#include <QString>
#include <QStringList>

#include <optional>

class TScriptBuilder;
class TScriptBuilderHost;
struct TSettingEntry;

// The tasks that name a project, in the order of the script's project
// table: AutoProgram 1, Run Target, AutoProgram 2 and 3.
struct TProjectTask
{
    const char *Section, *ProjectKey;
    TBuilderControl Page, Box, Description, ByName, Project, ByDB, Field;
};
inline constexpr TProjectTask kProjectTasks[] = {
    {"AutoProg 1", "Target Project", sbctl::tsAutoProg, sbctl::chAutoProg1, sbctl::edAutoProgDesc1,
     sbctl::radProgByName1, sbctl::edAutoProgProj1, sbctl::radProgByDB1, sbctl::edAutoProgField1},
    {"Run Target", "Name", sbctl::tsRunTarget, sbctl::chRunTarget, sbctl::edAutoProgDescTargetRun,
     sbctl::radRunTargetBaseCollection, sbctl::edAutoProgProjTargetRun, sbctl::radProgByDBTargetRun,
     sbctl::edAutoProgFieldTargetRun},
    {"AutoProg 2", "Target Project", sbctl::tsAutoProg2, sbctl::chAutoProg2, sbctl::edAutoProgDesc2,
     sbctl::radProgByName2, sbctl::edAutoProgProj2, sbctl::radProgByDB2, sbctl::edAutoProgField2},
    {"AutoProg 3", "Target Project", sbctl::tsAutoProg3, sbctl::chAutoProg3, sbctl::edAutoProgDesc3,
     sbctl::radProgByName3, sbctl::edAutoProgProj3, sbctl::radProgByDB3, sbctl::edAutoProgField3},
};

class TScriptGenerator : public TProgrammingModeLines
{
public:
    // The three notes memos: the one shared by the task pages, and the
    // connection and disconnection notes of the connection page.
    enum TNotesMemo { memNotes, memConnectionNotes, memDisconnectionNotes };
    // What a text from an edit may be when it goes into a script line.
    enum TFieldKind {
        fkText,     // no "#", "|", "@" or line break, which split fields
        fkDbField,  // "table.field", or empty
        fkTable     // a table name, or empty
    };

    TScriptGenerator(TScriptBuilder &builder, TScriptBuilderHost &host);
    ~TScriptGenerator() override;

    // The Compile action: generates and saves the script, then reports PASS
    // (with the warning) or FAIL (with the reason) through the host.
    bool actBuildExecute();
    // Generates the script and saves it as ScriptFile(); false after a
    // message when a check fails or the file cannot be written, and no
    // file is then written (an old one stays as it was).
    bool BuildScript(QString &warning);
    QString ScriptFile() const;
    // Why the last BuildScript failed, when it was not a refused check.
    QString FailReason;

    // A section's header, its conditions and its display note.
    void AddNotes(TBuilderControl page, QStringList &lines, TNotesMemo memo = memNotes);
    void AddPutInNIMBMode(QStringList &lines, const QString &caption) override;
    bool NeedToAddAPutInNIMBAfterTargetRun() const;
    // Confirms that the named projects are in the collection, following a
    // project whose unique id changed after its prefix; false after a
    // message when one is missing or the collection does not load.
    bool CheckProjects(const QString &collection, QString &autoProg1, QString &autoProg2, QString &autoProg3,
                       QString &runTarget, QString &report);

    // Values worked out once and shared by the sections.
    QString ProjectRef;
    int ConnectionMethod = 4;
    bool AutoConnect = false;
    QString SignatureText;
    int PromptInsertIndex = 9;
    QString IncrementList;
    // Incremental values of the lists whose repositories are not
    // incremented at the end of the cycle.
    QString Collecting;
    QStringList Lines;
    // Warnings the task sections found, added to the compile's report.
    QStringList TaskWarnings;

    // Appending and the insertion points.
    void Add(const QString &line) { Lines.append(line); }
    void Add(const QStringList &lines) { Lines.append(lines); }
    void InsertPrompt(const QString &line);
    // Inserts right after the first line that begins with command; false
    // (and nothing written) when there is none.
    bool InsertAfterCommand(const QString &command, const QString &line);

    // Reading the builder's state.
    TScriptBuilder &Builder;
    const TSettingEntry &S(TBuilderControl name) const;
    bool On(TBuilderControl name) const;
    bool Shown(TBuilderControl name) const;
    // The page is shown and its box ticked.
    bool Enabled(TBuilderControl page, TBuilderControl check) const;
    QString Caption(TBuilderControl page) const;
    // The text of an edit checked as kind; a refused text fails the
    // compile (the first one found is reported, naming page and control).
    QString Field(TBuilderControl page, TBuilderControl control, TFieldKind kind = fkText);
    // The frame is enabled and holds items.
    bool FrameHasItems(const QString &frame) const;
    // Refuses the compile with a message after the section that found it,
    // showing the page to correct when there is one.
    void Fail(const QString &message, std::optional<TBuilderControl> page = std::nullopt);

private:
    // The task sections between Read Signature and the Disconnect Section.
    bool AddTaskSections();

    bool checks(QString &warning);
    bool checkAutoProg(int task);
    bool checkCollection();
    // names and used: one per entry of kProjectTasks.
    void writeProjectNames(const QString names[4], const bool used[4]);
    bool baseProjectNamed();
    QString mapWarning() const;
    QString eepromWarning() const;
    void workOutValues();
    void addHeader();
    void addSetupSection();
    void addConnectionSection();
    void addMUXSection();
    void addBarcodeSection();
    void addSerialNumberSection();
    void addSignatureSection();
    void addDisconnectSection();
    bool save();
    void showPage(TBuilderControl page);
    QString taskText(TBuilderControl page) const;

    TScriptBuilderHost &m_host;
    // The last BuildScript stopped at a check, which told the user why.
    bool m_checkRefused = false;
    std::optional<QString> m_refused;
    std::optional<TBuilderControl> m_refusedPage;
};
