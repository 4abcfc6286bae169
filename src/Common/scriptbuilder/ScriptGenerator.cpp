// The generator's order of the file, its checks, the header and banner, the
// Setup Section and the set-up task sections.
#include "Common/scriptbuilder/ScriptGenerator.h"

#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
#include "Common/project/ProgSigFrame.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"
#include "components/UtilsText.h"
#include "platform/DelphiFormat.h"
#include "platform/FileResolver.h"
#include "platform/VXInifiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kPutInNIMBModeComment = QStringLiteral(
    ";PutInNIMBMode - This command checks to see if the target device is in 'programming mode' and if it is "
    "already then does nothing.");
const QString kBanner = QStringLiteral(";################################################");

QString now()
{
    return platform::FormatDateTime(QStringLiteral("c"), QDateTime::currentDateTime());
}

QString q(const char *text)
{
    return QLatin1String(text);
}

// Doubles inner quotes in the Pascal manner, so the end of the name stays clear in a message:
// it's.map becomes 'it''s.map'. The text is copied first because replace changes the string it is
// called on.
QString quoted(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

// Each data frame gets a raw pointer back to this generator. The builder is kept by reference and
// used again in the destructor, so it has to outlive the generator.
TScriptGenerator::TScriptGenerator(TScriptBuilder &builder, TScriptBuilderHost &host) : Builder(builder), m_host(host)
{
    for (const QString &name : Builder.DataFrameNames())
        Builder.DataFrame(name)->ModeLines = this;
}

// Clears the pointer only where it still refers to this object. If another generator has since
// been attached to the same builder, its hook stays in place.
TScriptGenerator::~TScriptGenerator()
{
    for (const QString &name : Builder.DataFrameNames())
        if (Builder.DataFrame(name)->ModeLines == this)
            Builder.DataFrame(name)->ModeLines = nullptr;
}

const TSettingEntry &TScriptGenerator::S(TBuilderControl name) const
{
    return Builder.S(name);
}

bool TScriptGenerator::On(TBuilderControl name) const
{
    return S(name).Checked;
}

bool TScriptGenerator::Shown(TBuilderControl name) const
{
    return S(name).Shown;
}

// A tick can remain set on a page that is hidden at present, so the tick alone doesn't decide
// whether a section is written; the page must be shown as well.
bool TScriptGenerator::Enabled(TBuilderControl page, TBuilderControl check) const
{
    return Shown(page) && On(check);
}

QString TScriptGenerator::Caption(TBuilderControl page) const
{
    return S(page).Caption;
}

// Also answers false for a frame name the builder doesn't know, which lets callers use the frame
// without a null check once this has returned true.
bool TScriptGenerator::FrameHasItems(const QString &frame) const
{
    const TDataFrame *list = Builder.DataFrame(frame);
    return list && list->Enabled && !list->Rows.isEmpty();
}

// Fetches a control's text for use inside a script line and checks its form on the way. Bad text
// is still returned: the refusal is only recorded through Fail, the sections run on, and
// BuildScript discards the result at the end. Callers therefore need no error branch of their own.
QString TScriptGenerator::Field(TBuilderControl page, TBuilderControl control, TFieldKind kind)
{
    const QString text = S(control).Text;
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression location(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\.[A-Za-z_][A-Za-z0-9_]*$"));
    QString problem;
    // Script lines use '#', '|' and '@' to part their values, so one of these inside a text would
    // shift the values after it. Table and field names are held to a stricter pattern:
    // "units.serial" passes as a database field but not as a table, and "units" the other way
    // round. An empty name passes here, so a caller that needs a value must test for it.
    if (kind == fkText) {
        static const QRegularExpression separators(QStringLiteral("[#|@\\r\\n]"));
        if (text.contains(separators))
            problem = QStringLiteral("may not hold '#', '|', '@' or a line break");
    } else if (!text.isEmpty() && !text.contains(kind == fkTable ? identifier : location)) {
        problem = kind == fkTable ? QStringLiteral("must be a table name (letters, digits and '_')")
                                  : QStringLiteral("must be a database field written table.field");
    }
    if (!problem.isEmpty())
        Fail(QStringLiteral("Page '") + Caption(page) + QStringLiteral("', control ") + control + QStringLiteral(": '")
                 + text + QStringLiteral("' ") + problem + QStringLiteral(".\nPlease correct it and compile again."),
             page);
    return text;
}

void TScriptGenerator::Fail(const QString &message, std::optional<TBuilderControl> page)
{
    // The first refusal wins. Later ones are often met while the remaining sections are still
    // being built, and must not replace the message or the page the user is sent to.
    if (m_refused)
        return;
    m_refused = message;
    m_refusedPage = page;
}

void TScriptGenerator::showPage(TBuilderControl page)
{
    m_host.ActivatePage(page);
}

// Puts a line near the top of the script although the sections below may already be written. The
// index moves on with each call, so prompts appear in the order they were added rather than
// reversed. The bound keeps the insert inside the list when it is still shorter than the index.
void TScriptGenerator::InsertPrompt(const QString &line)
{
    Lines.insert(std::min<qsizetype>(PromptInsertIndex, Lines.size()), line);
    ++PromptInsertIndex;
}

// Searches from the top and places the line directly below the command found. False means the
// command is not in the script yet and nothing was changed.
bool TScriptGenerator::InsertAfterCommand(const QString &command, const QString &line)
{
    const int index = FindCommandInList(0, Lines, command);
    if (index < 0)
        return false;
    Lines.insert(index + 1, line);
    return true;
}

// The folder and name are joined as they stand, so the project folder must already end with a
// separator.
QString TScriptGenerator::ScriptFile() const
{
    return Builder.FProjectFolder + Builder.FProjectName + QStringLiteral(".VSF");
}

// Runs one compile from start to end: clear the state of the last run, check the settings, work
// out shared values, write the sections in script order, then save. It returns true only when the
// file was saved. A refusal by the checks ends it early with FailReason left empty, while a
// refusal recorded by Fail during the sections is copied into FailReason.
bool TScriptGenerator::BuildScript(QString &warning)
{
    Lines.clear();
    FailReason.clear();
    m_refused.reset();
    m_refusedPage.reset();
    IncrementList.clear();
    Collecting.clear();
    // The header is nine lines long, eight from the banner block and one put on top of it, so
    // index 9 is the place right after the Setup Section line. If addHeader gains or loses a line,
    // this number has to follow.
    PromptInsertIndex = 9;
    warning.clear();
    m_checkRefused = !checks(warning);
    if (m_checkRefused)
        return false;
    // Must come before the sections, which read the project reference, connection method and
    // signature list set here. The header comes next because its first line is inserted at index 0
    // and the prompt index counts on it.
    workOutValues();
    addHeader();
    addSetupSection();
    addConnectionSection();
    addMUXSection();
    addBarcodeSection();
    addSerialNumberSection();
    addSignatureSection();
    TaskWarnings.clear();
    const bool tasks = AddTaskSections();
    // Task warnings are added to those from the checks, parted by a blank line, and reach the
    // caller even when the compile fails afterwards.
    if (!TaskWarnings.isEmpty())
        warning += (warning.isEmpty() ? QString() : QStringLiteral("\n\n")) + TaskWarnings.join(QStringLiteral("\n\n"));
    if (tasks && !m_refused)
        addDisconnectSection();
    // The refusal is told once, by the compile's report.
    if (m_refused) {
        FailReason = *m_refused;
        if (m_refusedPage)
            showPage(*m_refusedPage);
    }
    // The order of the conditions matters: save is reached only if the task sections succeeded and
    // no field was refused, so a refused compile doesn't get as far as writing the script.
    const bool saved = tasks && !m_refused && save();
    Lines.clear();
    return saved;
}

// Conditions that block the compile come first and stop at the first failure. Warnings are
// gathered only once all of them have passed, and they don't affect the result.
bool TScriptGenerator::checks(QString &warning)
{
    if (!baseProjectNamed())
        return false;
    for (int task = 0; task < int(kAutoProgPages.size()); ++task)
        if (Enabled(kAutoProgPages[task].Page, kAutoProgPages[task].Auto) && !checkAutoProg(task))
            return false;
    if (!checkCollection())
        return false;
    if (Enabled(sbctl::tsRunTarget, sbctl::chRunTarget) && S(sbctl::edAutoProgDescTargetRun).Text.isEmpty()) {
        m_host.ShowMessage(
            QStringLiteral("Run Target - missing Project Description.\nPlease enter a description for this project."),
            mtError, {mbOK});
        showPage(sbctl::tsRunTarget);
        return false;
    }
    QStringList warnings;
    for (const QString &text : {mapWarning(), eepromWarning()})
        if (!text.isEmpty())
            warnings << text;
    warning = warnings.join(QStringLiteral("\n\n"));
    return true;
}

QString TScriptGenerator::mapWarning() const
{
    if (!On(sbctl::chMapFile))
        return {};
    const QString map = Builder.FMapFileName;
    // The path is resolved before the test, and a folder of that name counts as missing because
    // only a regular file is accepted.
    if (!map.isEmpty() && QFileInfo(platform::resolveFileName(map)).isFile())
        return {};
    return QStringLiteral("Warning ! - 'Use Map file' is ticked but the map file ")
           + quoted(map.isEmpty() ? QStringLiteral("(none chosen)") : map)
           + QStringLiteral(" cannot be found.\nThe task lists were compiled as they are, without merging the map.");
}

// Every script line that names the base project carries its compiled name;
// without it each cycle fails to find the project's image.
bool TScriptGenerator::baseProjectNamed()
{
    if (!S(sbctl::edUniqueId).Text.isEmpty())
        return true;
    m_host.ShowMessage(QStringLiteral("Base project ") + quoted(QFileInfo(Builder.FBaseProjectFile).fileName())
                           + QStringLiteral(" has no compiled project name: [Project Header] key 'Unique Id Hint' is "
                                            "missing.\nPlease save the base project in the project editor and "
                                            "compile again."),
                       mtError, {mbOK});
    showPage(sbctl::tsBase);
    return false;
}

// Checks one auto-program task and reports just the first problem found. The index counts from 0
// and the label from 1, so task 0 is reported as "Target AutoProg1".
bool TScriptGenerator::checkAutoProg(int task)
{
    const TAutoProgControls &def = kAutoProgPages[task];
    const QString label = QStringLiteral("Target AutoProg%1 - ").arg(task + 1);
    // Only the first task can also take its project from the signature, so its by-name choice
    // counts only together with the fixed-project choice. The other tasks have no such second
    // switch.
    const bool byName = task == 0 ? On(def.ByName) && On(sbctl::radFixedProject) : On(def.ByName);
    QString problem;
    if (S(def.Description).Text.isEmpty())
        problem = QStringLiteral("missing Project Description.\nPlease enter a description for this project.");
    else if (byName && S(def.Project).Text.isEmpty())
        problem = QStringLiteral("missing Project Unique ID.\nPlease reselect project from Project Collection.");
    else if (On(def.ByDB) && S(def.Field).Text.isEmpty())
        problem = QStringLiteral("missing Database field to retrieve project Unique ID.\nPlease reselect a field "
                                 "from the interface database.");
    if (!problem.isEmpty()) {
        m_host.ShowMessage(label + problem, mtError, {mbOK});
        showPage(def.Page);
        return false;
    }
    // Choosing a project by signature needs a signature that was read earlier in the script, hence
    // the dependence on a tick belonging to another page.
    if (task == 0 && On(sbctl::radProgBySig) && !On(sbctl::chReadSignature)) {
        m_host.ShowMessage(label + QStringLiteral("To Autoprog based on signature, must perform a signature read "
                                                  "first, please enable 'Read Signature' option"),
                           mtError, {mbOK});
        return false;
    }
    return true;
}

// The collection matters only if some task names its project directly; with no such task the check
// passes without looking for the file. Otherwise the file must exist, and the names used by the
// script are checked against it and written back.
bool TScriptGenerator::checkCollection()
{
    const bool byName1 = On(sbctl::chAutoProg1) && On(sbctl::radProgByName1);
    const bool byName2 = Enabled(sbctl::tsAutoProg2, sbctl::chAutoProg2) && On(sbctl::radProgByName2);
    const bool byName3 = Enabled(sbctl::tsAutoProg3, sbctl::chAutoProg3) && On(sbctl::radProgByName3);
    if (!byName1 && !byName2 && !byName3)
        return true;
    const QString collection = Builder.FBaseCollectionFile;
    if (!QFileInfo(platform::resolveFileName(collection)).isFile()) {
        m_host.ShowMessage(QStringLiteral("Failed to find project Collection ") + quoted(collection)
                               + QStringLiteral("\nPlease reselect."),
                           mtError, {mbOK});
        showPage(sbctl::tsAutoProg);
        return false;
    }
    // The collection opens for the user to see, behind the builder whose
    // compile goes on (and whose check may stop it).
    m_host.OpenFile(collection);
    m_host.BringToFront();

    // Both arrays follow the order of kProjectTasks. An unused slot keeps an empty name, and its
    // flag stops writeProjectNames from wiping the name stored for that task.
    QString names[4];
    bool used[4];
    for (int task = 0; task < 4; ++task) {
        const TProjectTask &def = kProjectTasks[task];
        used[task] = Shown(def.Project) && Enabled(def.Page, def.Box);
        if (used[task])
            names[task] = S(def.Project).Text;
    }
    QString report;
    // The arguments are not in array order: slot 1 goes last, after slots 2 and 3. Reordering
    // kProjectTasks means changing this call too. The names may come back updated, which is why
    // they are stored afterwards.
    if (!CheckProjects(collection, names[0], names[2], names[3], names[1], report))
        return false;
    if (!report.isEmpty())
        m_host.ShowMessage(QStringLiteral("Operation: Checking Project Names referenced in the script\nResult:\tPASS\n\n"
                                          "The following Project Names have been updated in the Script File.\n")
                               + report,
                           mtInformation, {mbOK});
    writeProjectNames(names, used);
    return true;
}

// Updates the settings in memory as well as the work file, since the sections built next read the
// project names from the settings. A failed file write is reported but doesn't stop the compile,
// which already has the new names.
void TScriptGenerator::writeProjectNames(const QString names[4], const bool used[4])
{
    TVXIniFile &work = *Builder.FWorkFile;
    for (int i = 0; i < 4; ++i) {
        if (!used[i])
            continue;
        const TProjectTask &task = kProjectTasks[i];
        Builder.S(task.Project).Text = names[i];
        work.WriteString(q(task.Section), q(task.ProjectKey), names[i]);
    }
    if (!work.UpdateFile())
        m_host.ShowMessage(QStringLiteral("Failed to write the work copy '") + work.FileName() + QStringLiteral("'\n")
                               + work.errorString(),
                           mtError, {mbOK});
}

QString TScriptGenerator::eepromWarning() const
{
    // The pointer may be null at this point. It is used only after FrameHasItems has confirmed
    // that the frame exists, so that test has to stay ahead of the loop.
    const TDataFrame *writes = Builder.DataFrame(QStringLiteral("dfEepromWrite"));
    if (S(sbctl::edFlashAlign).Text != QLatin1String("1") || !Shown(sbctl::tsEEPROMWrite)
        || !FrameHasItems(QStringLiteral("dfEepromWrite")))
        return {};
    // Only switched-on rows count, and one starting at address 0 is enough. A row starting at 1
    // gives no warning.
    for (const TDataRow &row : writes->Rows)
        if (row.Enabled && HexToInt(row.Columns[TDataFrame::colStart], 0) == 0)
            return QStringLiteral("Warning ! - Byte 0 of EEPROM of this device is prone to corruption due to "
                                  "brownouts.\nPlease do not write to this byte.");
    return {};
}

void TScriptGenerator::workOutValues()
{
    // Gives the collection's path relative to the project folder, then '#' and the compiled name.
    // For a project in C:/Jobs/A, a collection C:/Jobs/Lib/all.col and the name X1, this is
    // "../Lib/all.col#X1". Commands put another '#' in front.
    ProjectRef = QDir(Builder.FProjectFolder).relativeFilePath(Builder.FBaseCollectionFile) + QLatin1Char('#')
                 + S(sbctl::edUniqueId).Text;
    ConnectionMethod = S(sbctl::coConnectMethod).SelectedCode(4);
    // Codes 0 and 3 are the ones addConnectionSection writes as Auto and RemoteAppAuto.
    AutoConnect = ConnectionMethod == 0 || ConnectionMethod == 3;
    QStringList signatures;
    // Zero entries are skipped, so they don't end up as a signature to compare with. If all are
    // zero, the text is empty.
    for (quint64 signature : Builder.FBaseSignatures)
        if (signature != 0)
            signatures << gIntToHex(QStringLiteral("0x"), 12, qint64(signature));
    SignatureText = signatures.join(QLatin1Char(' '));
}

void TScriptGenerator::addHeader()
{
    const QString name = Builder.FProjectName;
    Add({kBanner, QStringLiteral(";This script file has been automatically generated by Vextron Script Builder"),
         QStringLiteral(";DO NOT MODIFY this file as any changes will be overwritten by Script Builder!!"), QString(),
         QStringLiteral(";Generated from ") + name + QStringLiteral(".VSW file on ") + now(), QString(), kBanner,
         QStringLiteral(":---------Setup Section---------")});
    // Inserted last but placed first, above the banner. This makes the header nine lines long,
    // which the starting value of the prompt index relies on.
    Lines.insert(0, QStringLiteral(";VSFHeader|") + name + QStringLiteral("|1.0|") + now()
                        + QStringLiteral("|Script Builder"));
}

// Writes the commands that prepare the whole run: title, notes, project validation, database
// version, main table, byte order and power. The last line it writes itself is only a heading for
// the base project's configuration, so whatever follows in the script belongs under it.
void TScriptGenerator::addSetupSection()
{
    const QString title = S(sbctl::edTitle).Text;
    if (!title.isEmpty())
        Add(QStringLiteral("ScriptTitle ") + title);
    if (On(sbctl::chNotes))
        Add(QStringLiteral("DisplayNotes ON"));
    AddNotes(sbctl::tsFirst, Lines);
    AddNotes(sbctl::tsBase, Lines);
    Add(QStringLiteral(";Validate any projects used by the script"));
    for (int task = 0; task < int(kAutoProgPages.size()); ++task) {
        const TAutoProgControls &def = kAutoProgPages[task];
        // For the first task, a project chosen by signature is not known yet when the script is
        // written, so it can't be named in a flash test here. Later tasks need only their by-name
        // choice.
        const bool fixed = task != 0 || On(sbctl::radFixedProject);
        if (Enabled(def.Page, def.Auto) && fixed && On(def.FlashTest) && On(def.ByName))
            Add({QStringLiteral("FlashTest $") + S(def.Project).Text, QStringLiteral("Wait State=WAITING")});
    }
    AddNotes(sbctl::tsDatabase, Lines);
    Add({QStringLiteral(";Set the base project used for connect/disconnect"),
         QStringLiteral("SetBaseProject #") + ProjectRef,
         QStringLiteral(";Set the programming project, defaults to same as Base Project"),
         QStringLiteral("SetProgProject #") + ProjectRef, QStringLiteral(";Validate the base project"),
         QStringLiteral("Validate #") + ProjectRef});
    const TBuilderControl database = sbctl::tsDatabase;
    // "ValidateDBVersion ###" would let any database pass.
    if (On(sbctl::chValidateDB) && S(sbctl::edDBVersionID).Text.trimmed().isEmpty())
        Fail(QStringLiteral("Page '") + Caption(database) + QStringLiteral("', control chValidateDB: '")
                 + S(sbctl::chValidateDB).Caption
                 + QStringLiteral("' is ticked, but no database version is set.\nPlease press Update to read the "
                                  "version of the interface database, or clear the tick, and compile again."),
             database);
    // Runs even when the check above has just refused the compile. The incomplete line does no
    // harm, because a recorded refusal keeps the script from being saved.
    if (On(sbctl::chValidateDB))
        Add({QStringLiteral(";Validate Interface Database Version"),
             QStringLiteral("ValidateDBVersion #") + Field(database, sbctl::edDBVersionID) + QLatin1Char('#')
                 + Field(database, sbctl::edDBDescription) + QLatin1Char('#') + Field(database, sbctl::edDBDate)});
    Add({QString(), QStringLiteral(";Set main interface db tablename"),
         QStringLiteral("SetMainTable ") + Field(database, sbctl::edMainTable, fkTable)});
    Add({QString(), QStringLiteral(";Set Flash Alignment for use with NIMB FLash read/writes..."),
         QStringLiteral("SetFlashAlign ") + S(sbctl::edFlashAlign).Text});
    Add({QString(), QStringLiteral(";For certain micros need to swap flash bytes around for Intel format")});
    // The builder must have a device by now, as the pointer is used without a test. A swap line is
    // written only if the device has that memory at all, whatever its swap flag says.
    const TDevice &device = *Builder.FDevice;
    if (device.FlashSize > 0 && device.SwapFlashBytes)
        Add(QStringLiteral("SwapFlashBytes YES"));
    if (device.EepromSize > 0 && device.SwapEepromBytes)
        Add(QStringLiteral("SwapEepromBytes YES"));
    Add(On(sbctl::chTargetPoweredByZeno) ? QStringLiteral("CanPowerTarget YES") : QStringLiteral("CanPowerTarget NO"));
    Add({QString(), QStringLiteral(";Reset the Zeno and wait until returns to Waiting"), QStringLiteral("ResetZeno"),
         QStringLiteral("Wait State=WAITING"), QString(), QStringLiteral(";Load base project configuration")});
    AddNotes(sbctl::tsConnection, Lines, memConnectionNotes);
}

void TScriptGenerator::addConnectionSection()
{
    const TBuilderControl page = sbctl::tsConnection;
    AddNotes(page, Lines);
    if (Shown(sbctl::tsZebra) && On(sbctl::chPrintLabelFail))
        Add({QStringLiteral(";Print a Label using a Zebra Barcode Printer on Failure"),
             QStringLiteral("OnErrorPrintOptions #") + Field(sbctl::tsZebra, sbctl::edLabelTemplateFail)
                 + QStringLiteral("#@") + Field(sbctl::tsZebra, sbctl::edSerialFieldFail1, fkDbField) + QLatin1Char('@')
                 + Field(sbctl::tsZebra, sbctl::edSerialFieldFail2, fkDbField)});
    // These three codes are the remote application methods, and only they carry a status to wait
    // for. With method 2, status READY and the flush tick, the line becomes "ConnectionType
    // RemoteApp #READY#Flush". For the other methods the suffix stays empty.
    const bool waits = ConnectionMethod == 2 || ConnectionMethod == 3 || ConnectionMethod == 12;
    QString wait;
    if (waits)
        wait = QLatin1Char('#') + Field(page, sbctl::coWaitStatus)
            + (On(sbctl::chFlush) ? QStringLiteral("#Flush") : QString());
    // Method 11 writes no connection lines at all. A code that the table doesn't list gets the
    // comment line but no command.
    if (ConnectionMethod != 11) {
        Add(QStringLiteral(";Connection Method"));
        static const QHash<int, QString> types = {
            {0, QStringLiteral("Auto")},          {1, QStringLiteral("Button")},
            {2, QStringLiteral("RemoteApp ")},    {3, QStringLiteral("RemoteAppAuto ")},
            {4, QStringLiteral("None")},          {5, QStringLiteral("GlobalDefined")},
            {7, QStringLiteral("JigSwitch")},     {9, QStringLiteral("PushButtonSwitch")},
            {12, QStringLiteral("RemoteAppDebug")},
        };
        if (types.contains(ConnectionMethod))
            Add(QStringLiteral("ConnectionType ") + types.value(ConnectionMethod) + wait);
    }
    if (On(sbctl::chJoinTable) && !S(sbctl::edJoinTable).Text.isEmpty())
        Add({QStringLiteral(";SetFieldID set the ID in another table, so can join to this session"),
             QStringLiteral("SetFieldID $") + Field(page, sbctl::edJoinTable, fkDbField)});
    Add(QStringLiteral("SETDB @Status=IN PROGRESS"));
    // The tick counts only while the control itself is shown, as it may stay set after the option
    // has been hidden.
    if (On(sbctl::chGenerateS2KeyPair) && Shown(sbctl::chGenerateS2KeyPair))
        Add({QString(), QStringLiteral(";Genertae S2 Key Pair and store in Sigma Table"),
             QStringLiteral("GenerateS2KeyPair")});
}

void TScriptGenerator::addMUXSection()
{
    const TBuilderControl page = sbctl::tsMUXOptions;
    if (!Enabled(page, sbctl::chSetMUXChannel))
        return;
    AddNotes(page, Lines);
    // Fetched once for both the comment and the command, so the two can't name different fields.
    const QString field = Field(page, sbctl::edSetMUXChannel, fkDbField);
    Add({QStringLiteral(";Set MUX Channel from value in the database field ") + field, QStringLiteral("AutoMUX 0"),
         QStringLiteral("SetMUXChannel @") + field});
}

void TScriptGenerator::addBarcodeSection()
{
    const TBuilderControl page = sbctl::tsBarcode;
    if (!Enabled(page, sbctl::chScanBarcode))
        return;
    AddNotes(page, Lines);
    Add(QStringLiteral("SETDB @Status=BARCODE"));
    if (On(sbctl::chPromptBarcode)) {
        auto number = [this](TBuilderControl spin) { return QString::number(qint64(S(spin).Value)); };
        // The values of this line are told apart by position, so each option that is off still
        // writes a placeholder. For description Unit, message Scan, integers only and a fixed
        // length of 8, the result is "PromptBarcode #Unit#Scan#INTEGER#8#-1#-1#-1#-1#%s". Leaving
        // a placeholder out would shift everything behind it.
        QString line = QStringLiteral("PromptBarcode #") + Field(page, sbctl::edPromptBarcodeDescription)
            + QLatin1Char('#') + Field(page, sbctl::edPromptBarcodeMessage);
        line += On(sbctl::radBarcodeIntegersOnly) ? QStringLiteral("#INTEGER")
            : On(sbctl::radBarcodeHexOnly)        ? QStringLiteral("#HEX")
                                                  : QStringLiteral("#ALL");
        line += On(sbctl::chBarcodeFixedLength) ? QLatin1Char('#') + number(sbctl::spBarcodeFixedLength)
                                                : QStringLiteral("#-1");
        line += On(sbctl::chBarcodeTrim)
            ? QLatin1Char('#') + number(sbctl::spBarcodeFrom) + QLatin1Char('#') + number(sbctl::spBarcodeLength)
            : QStringLiteral("#-1#-1");
        // The range box can be ticked and yet disabled; its limits are then ignored and the two
        // placeholders are written instead.
        const TSettingEntry &range = S(sbctl::chBarcodeRange);
        line += range.Checked && range.Enabled ? QLatin1Char('#') + S(sbctl::heBarcodeRangeFrom).Text
                                                     + QLatin1Char('#') + S(sbctl::heBarcodeRangeTo).Text
                                               : QStringLiteral("#-1#-1");
        line += On(sbctl::chPromptBarcodeFormat) ? QLatin1Char('#') + Field(page, sbctl::edPromptBarcodeFormat)
                                                 : QStringLiteral("#%s");
        // Needs no placeholder because it is the last value: when it is missing, nothing after it
        // can shift.
        if (On(sbctl::chPromptBarcodeUnique))
            line += QStringLiteral("#CHECK");
        Add({QStringLiteral(";Prompt for Barcode"), line});
    } else {
        Add({QStringLiteral(";Get Barcode from Target device"), QStringLiteral("ScanBarcode"),
             QStringLiteral("Wait Barcode")});
    }
    Add(QString());
    // Holds the script until another application sets the status to the chosen value, so it has to
    // follow the barcode command.
    if (On(sbctl::chValidateBarcode))
        Add({QStringLiteral(";RA to validate the scanned barcode"),
             QStringLiteral("WaitDB @Status=") + Field(page, sbctl::coBarcode), QString()});
}

void TScriptGenerator::addSerialNumberSection()
{
    const TBuilderControl page = sbctl::tsGetSerialNumber;
    if (!Enabled(page, sbctl::chGenerateSerialNumber))
        return;
    const QString repository = S(sbctl::cbRepository).Text;
    // Checked even if the number is not to be stored, so a badly formed location refuses the
    // compile in either case.
    const QString field = Field(page, sbctl::edSeialNumberDatabaseLocation, fkDbField);
    AddNotes(page, Lines);
    Add(QStringLiteral(";Get Serial Number from Repository"));
    // With repository SN and field units.serial the line is "GetSerialNumber SN @units.serial";
    // without storing it ends after the repository.
    Add(On(sbctl::chStoreSerialNumber) ? QStringLiteral("GetSerialNumber ") + repository + QStringLiteral(" @") + field
                                       : QStringLiteral("GetSerialNumber ") + repository);
    if (On(sbctl::chCheckUnique))
        Add(QStringLiteral("CheckSerialNumber @") + field);
    // Set only when a serial number is drawn, and emptied at the start of each compile. For
    // repository SN it holds "#SN,".
    IncrementList = QLatin1Char('#') + repository + QLatin1Char(',');
}

void TScriptGenerator::addSignatureSection()
{
    const TBuilderControl page = sbctl::tsCheckSignature;
    const bool read = On(sbctl::chReadSignature);
    const TSettingEntry &check = S(sbctl::chCheckSignature);
    // Any one of the four options is enough to open the section, but a hidden page writes nothing
    // even if they are ticked.
    if (!Shown(page) || !(read || check.Checked || On(sbctl::chCheckJTAGID) || On(sbctl::chSetBaseProjBySig)))
        return;
    AddNotes(page, Lines);
    // A ticked check takes the place of the plain read, so with both ticked only CheckSignature is
    // written. In the read-only case, the check's enabled state decides which of the two read
    // commands is used.
    if (read && !check.Checked) {
        Add({QStringLiteral("SETDB @Status=CHECK_SIG"), QStringLiteral(";Read Target Signature"),
             kPutInNIMBModeComment, QStringLiteral("PutInNIMBMode"),
             check.Enabled ? QStringLiteral("NIMBSignatureRead") : QStringLiteral("DisplaySignature"), QString()});
    } else if (check.Checked && check.Enabled) {
        Add({QStringLiteral("SETDB @Status=CHECK_SIG"), QStringLiteral(";Check Target Signature"),
             kPutInNIMBModeComment, QStringLiteral("PutInNIMBMode"), QStringLiteral("CheckSignature ") + SignatureText,
             QString()});
    }
    if (Shown(sbctl::chCheckJTAGID) && On(sbctl::chCheckJTAGID))
        Add({QStringLiteral(";Check JTAG ID"),
             QStringLiteral("CheckJTAGID ") + gIntToHex(QStringLiteral("0x"), 8, S(sbctl::heJTAGID).Number)});
    // Must stay last in this section: it picks the programming project, resets, waits and loads
    // that project's configuration. The mode command is then repeated, since the one written
    // earlier came before the reset.
    if (On(sbctl::chSetBaseProjBySig))
        Add({QStringLiteral("SetProgProjectBySig ") + Builder.fBaseProgSigFrame->GetSignatures(),
             QStringLiteral("ResetZeno"), QStringLiteral("Wait State=WAITING"),
             QStringLiteral(";Load Prog project configuration"), QStringLiteral("LoadConfig #PROGPROJECT"),
             kPutInNIMBModeComment, QStringLiteral("PutInNIMBMode"), QString()});
}

// Appends to the list it is given rather than to the script itself, so a section can be put
// together separately. With the debug option on, it adds a signature check ending in the caption,
// for example "#NO_RETRY#Chip Erase", which ties the line to its task.
void TScriptGenerator::AddPutInNIMBMode(QStringList &lines, const QString &caption)
{
    lines << kPutInNIMBModeComment << QStringLiteral("PutInNIMBMode");
    if (Shown(sbctl::chSigmaDebug) && On(sbctl::chSigmaDebug))
        lines << QStringLiteral(";Extra DEBUG Check") << QStringLiteral("NimbSignatureRead")
              << QStringLiteral("CheckSignature ") + SignatureText + QStringLiteral(" #NO_RETRY#") + caption;
}

bool TScriptGenerator::NeedToAddAPutInNIMBAfterTargetRun() const
{
    // The frame is used without a null test below, so the builder must always provide one under
    // this name.
    const TDataFrame *run = Builder.DataFrame(QStringLiteral("dfTargetRun"));
    if (On(sbctl::chIgnoreError) && !run->Rows.isEmpty())
        return true;
    // The pages with memory work that may follow the target run, each paired with the frame
    // holding its rows. A new page of this kind has to be added here, or its rows alone won't make
    // the answer true.
    static constexpr std::pair<TBuilderControl, const char *> later[] = {
        {sbctl::tsPostFlashRead, "dfPostRunFlashRead"},
        {sbctl::tsPostEepromRead, "dfPostRunEepromRead"},
        {sbctl::tsFlashWrite, "dfFlashWrite"},
        {sbctl::tsEEPROMWrite, "dfEepromWrite"},
        {sbctl::tsFinalFlashRead, "dfFinalFlashRead"},
        {sbctl::tsFinalEepromRead, "dfFinalEepromRead"},
        {sbctl::tsFinalReadFromFile, "dfFinalReadFromFile"},
    };
    // A page counts only if it is shown and its frame is enabled and has rows, so an empty page
    // doesn't cause an extra mode command.
    for (const auto &[page, frame] : later)
        if (Shown(page) && FrameHasItems(q(frame)))
            return true;
    return false;
}
