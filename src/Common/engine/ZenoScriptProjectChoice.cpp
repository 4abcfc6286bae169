// Lines that choose the run's collection and projects, make sure the
// channel's programmer holds them (offering the operator an upload of the
// collection when it does not), keep the panel's selected-projects rows and
// check the programmer model. The operator is asked once a run: the choices
// last until auto-programming is switched.
#include "Common/engine/ZenoScript.h"

#include "components/CommaText.h"

#include "Common/UtilsVCL.h"
#include "Common/engine/OperatorPrompts.h"
#include "components/channel/MUXChannelList.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "platform/TextTrim.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kPreviewAttempts = 3;
const QString kCachedCollectionsKey = QStringLiteral("Software\\Vextron\\Tools\\CachedCollections");
const QString kPreviewFailed = QStringLiteral("Failed to get Flash Project Preview from programmer");
const QString kNotInStore = QStringLiteral("This Programming Project cannot be found in the Programmer FLASH Memory Store.");

QString trimmed(const QString &text)
{
    return platform::trimBlanksAndControls(text);
}

QString quoted(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

bool isFile(const QString &name)
{
    return !name.isEmpty() && QFileInfo(name).isFile();
}

QString notFoundText(const QString &what, const QString &names)
{
    return QStringLiteral("Failed to find ") + what + QStringLiteral(" '") + names
        + QStringLiteral("' in Programmer FLASH Memory.\r\n") + kNotInStore + QStringLiteral("\r\nPlease upload the ")
        + (what == QLatin1String("Project") ? QStringLiteral("project") : QStringLiteral("project(s)"))
        + QStringLiteral(" called '") + names + QStringLiteral("' to the programmer and then try running the script again.");
}

} // namespace

TZenoScript::UploadOutcome TZenoScript::offerUpload(int channel, const QString &projects, bool checkCommand,
                                                    QString &message)
{
    if (!OnRunVexupload)
        return UploadOutcome::Present;
    TKelvo &kelvo = panel(channel);
    QString question;
    if (!NeedToUploadCollection(channel, projects, question))
        return question.isEmpty() ? UploadOutcome::Present : UploadOutcome::Missing;
    if (platform::currentNotifier().showMessage(question, mtConfirmation, {mbYes, mbNo}) != mrYes) {
        if (checkCommand) {
            SetAutoProgram(false);
            if (OnShutdownNetwork)
                OnShutdownNetwork(nullptr);
        }
        return UploadOutcome::Missing;
    }
    QString collection = FCollectionName;
    if (checkCommand && !isFile(collection)) {
        collection = kelvo.BaseCollection;
        if (!collection.isEmpty() && !collection.contains(u'/') && !collection.contains(u'\\'))
            collection = QDir(ScriptPath).filePath(collection);
    }
    if (!isFile(collection)) {
        const QString name = checkCommand && FCollectionName.isEmpty() ? kelvo.BaseCollection : FCollectionName;
        message = QStringLiteral("Failed to find Project Collection '") + name + u'\'';
        kelvo.OnErrorNote = QStringLiteral("Project Collection") + quoted(name) + QStringLiteral(" not found.");
        FCollectionName.clear();
        return UploadOutcome::CollectionMissing;
    }
    OnRunVexupload(collection);
    ProjectList(channel).clear();
    kelvo.SetProjectListText(QString());
    if (!GetPreviewRetry(channel, kPreviewAttempts))
        return UploadOutcome::Missing;
    for (const QString &name : projects.split(u',', Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int start = valueNamed(ProjectList(channel), trimmed(name)).toInt(&isNumber);
        if (!isNumber || start == -1)
            return UploadOutcome::Missing;
    }
    return UploadOutcome::Present;
}

bool TZenoScript::projectUploadCheck(int channel, const QString &project, QString &message)
{
    switch (offerUpload(channel, project, false, message)) {
    case UploadOutcome::Present:
        return true;
    case UploadOutcome::CollectionMissing:
        return false;
    case UploadOutcome::Missing:
        break;
    }
    message = notFoundText(QStringLiteral("Project"), project);
    panel(channel).OnErrorNote = QStringLiteral("Project ") + quoted(project) + QStringLiteral(" not found in Programmer");
    FCollectionName.clear();
    return false;
}

bool TZenoScript::projectChoiceCommand(int channel, TScriptCommand code, const TScriptLine &line, QString &message,
                                       bool &stay)
{
    TKelvo &kelvo = panel(channel);
    switch (code) {
    case scSETBASEPROJECT: case scSETPROGPROJECT: {
        QString file = FCollectionName;
        if (file.isEmpty()) {
            file = trimmed(line.field(2, u'#'));
            if (code == scSETBASEPROJECT)
                kelvo.BaseCollection = file;
        }
        file = GetFileName(file);
        const QString project = trimmed(line.field(3, u'#'));
        (code == scSETBASEPROJECT ? kelvo.BaseProject : kelvo.ProgrammingProject) =
            project.isEmpty() ? file : file + QStringLiteral(" #") + project;
        return true;
    }
    case scSETPROGPROJECTBYSIG: {
        const QString signature = FormatSignature(kelvo.Signature).toUpper();
        QString project;
        for (const QString &entry : CommaTextItems(line.word(2)))
            if (entry.section(u'=', 0, 0).toUpper() == signature) {
                project = entry.section(u'=', 1);
                break;
            }
        if (project.isEmpty()) {
            message = QStringLiteral("Invalid Signature read for project");
            return false;
        }
        kelvo.ProgrammingProject = trimmed(gGetWord(kelvo.BaseProject, 1, QStringLiteral("#"))) + u'#' + project;
        message = QStringLiteral("Set base project to ") + project;
        return true;
    }
    case scPROMPTFORCOLLECTION:
        return promptForCollection(channel, line, message, stay);
    case scPROMPTFORPROJECT:
        return promptForProject(channel, line, message);
    case scCHECKPROJECTINPROGRAMMER:
        return checkProjectInProgrammer(channel, line, message);
    case scGETPROJECTLISTFROMPROGRAMMER:
        if (GetPreviewRetry(channel, kPreviewAttempts)) {
            message = QStringLiteral("Got project list OK");
            return true;
        }
        kelvo.SetProjectListText(kPreviewFailed);
        message = kPreviewFailed;
        return false;
    case scPROJECTDESCRIPTIONS: {
        QString text = line.unchangedField(2, u'|');
        if (text.isEmpty())
            text = kelvo.ProjectDescriptions();
        if (text.contains(QStringLiteral("$GLOBAL"))) {
            QString rebuilt;
            for (int n = 1; n <= 3; ++n) {
                QString entry = trimmed(gGetWord(text, n, QStringLiteral(",")));
                if (entry.contains(QStringLiteral("$GLOBAL"))) {
                    const QString name = trimmed(gGetWord(entry, 1, QStringLiteral("=")));
                    const QString value = valueNamed(FRunTimeList, name);
                    if (!value.isEmpty())
                        entry = name + u'=' + value;
                }
                rebuilt += entry + u',';
            }
            text = rebuilt;
        }
        kelvo.SetProjectDescriptions(text);
        return true;
    }
    case scUPDATEAUTOPROGRAMPROJECT:
        kelvo.AddAutoProgramPass(kelvo.AutoProgramProject());
        kelvo.SetAutoProgramProject(QString());
        return true;
    case scCHECKPROGTYPE: {
        bool isNumber = false;
        int expected = gGetWord(line.unchanged(), 2, QStringLiteral(" ")).toInt(&isNumber);
        if (!isNumber)
            expected = -1;
        if (expected < 0) {
            message = QStringLiteral("No programmer type specified to check");
            return true;
        }
        TProgTypes model = ptUnknownProgrammer;
        if (!GetFirmwareVersion(channel, model)) {
            message = QStringLiteral("Failed to get programmer type");
            return false;
        }
        if (int(model) != expected) {
            message = QStringLiteral("Invalid Programmer Type, expeceted ") + GetProgDescription(expected)
                + QStringLiteral(", but found ") + GetProgDescription(int(model));
            return false;
        }
        kelvo.ProgrammerType = int(model);
        message = QStringLiteral("Programmer Type OK");
        return true;
    }
    default:
        return false;
    }
}

bool TZenoScript::promptForCollection(int channel, const TScriptLine &line, QString &message, bool &stay)
{
    TKelvo &kelvo = panel(channel);
    if (!GetSystemStatus(channel, 1, false, false)) {
        stay = true;
        message = kelvo.GetCurrentStatusCaption();
        TMUXChannelList::Of(kelvo).SetMUXChannelStatus(0, -1, QStringLiteral("IN PROGRESS"), message, kelvo.ID(),
                                                       false);
        return true;
    }
    if (!FCollectionName.isEmpty())
        return true; // chosen once a run
    const QString key = line.unchangedField(2, u'|');
    QString title = line.unchangedField(3, u'|');
    if (title.isEmpty())
        title = QStringLiteral("Open an Vextron Project Collection");
    const QString scriptName = scriptBaseName(channel);
    platform::TRegIniFile cache(kCachedCollectionsKey);
    const QString collectionSection = QStringLiteral("Startup Collection ") + scriptName;
    const QString projectSection = QStringLiteral("Startup Project ") + scriptName;
    TCollectionRequest request;
    request.caption = QStringLiteral("Select a Project Collection and Project Name");
    request.scriptName = scriptName;
    request.collectionLabel = title;
    request.projectLabel = line.unchangedField(4, u'|');
    request.file = {QString(), scriptName, QString(), QStringLiteral("Select the ") + title, QStringLiteral("ZNC"),
                    ScriptPath, QStringLiteral("Project Collection Files (*.ZNC)|*.ZNC"), QString()};
    request.collection = cache.ReadString(collectionSection, key, QString());
    if (!request.collection.isEmpty())
        request.project = cache.ReadString(projectSection, key, QString());
    if (!currentOperatorPrompts().ChooseCollection(request)) {
        message = QStringLiteral("Error no Project Collection and Project Name was chosen.");
        return false;
    }
    FCollectionName = request.collection;
    FRunTimeList << key + u'=' + request.project;
    cache.WriteString(collectionSection, key, request.collection);
    cache.WriteString(projectSection, key, request.project);
    return projectUploadCheck(channel, request.project, message);
}

bool TZenoScript::promptForProject(int channel, const TScriptLine &line, QString &message)
{
    if (FCollectionName.isEmpty())
        FCollectionName = GetGlobalCollectionName(channel);
    const QString key = line.unchangedField(2, u'|');
    if (!valueNamed(FRunTimeList, key).isEmpty()) {
        message = QStringLiteral("Project already selected");
        return true;
    }
    const QString chosen = currentOperatorPrompts().ChooseProject(
        QStringLiteral("Select the ") + line.unchangedField(3, u'|'), FCollectionName);
    if (chosen.isEmpty()) {
        message = QStringLiteral("No project selected to auto-program");
        return false;
    }
    const QString project = chosen.section(u'_', 0, 0);
    FRunTimeList << key + u'=' + project;
    return projectUploadCheck(channel, project, message);
}

bool TZenoScript::checkProjectInProgrammer(int channel, const TScriptLine &line, QString &message)
{
    TKelvo &kelvo = panel(channel);
    if (kelvo.ProjectListText().isEmpty() && !GetPreviewRetry(channel, kPreviewAttempts)) {
        kelvo.SetProjectListText(kPreviewFailed);
        message = kPreviewFailed;
        return false;
    }
    QString names = line.word(2);
    if (names.startsWith(u'@')) {
        const QString references = names.mid(1);
        names.clear();
        for (int n = 1; n <= 3; ++n) {
            const QString reference = trimmed(gGetWord(references, n, QStringLiteral(",")));
            if (reference.isEmpty())
                continue;
            QString value;
            if (!GetWriteData(channel, value, reference, message))
                return false;
            names += value + u',';
        }
    }
    switch (offerUpload(channel, names, true, message)) {
    case UploadOutcome::Present:
        return true;
    case UploadOutcome::CollectionMissing:
        return false;
    case UploadOutcome::Missing:
        break;
    }
    message = notFoundText(QStringLiteral("Project(s)"), names);
    kelvo.OnErrorNote = QStringLiteral("Project(s) ") + quoted(names) + QStringLiteral(" not found in Programmer");
    return false;
}
