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

// The AutoProgram task's page, box and controls, by task number.
struct TAutoProgDef
{
    const char *Page;
    const char *Check;
    const char *Description;
    const char *ByName;
    const char *Project;
    const char *ByDB;
    const char *Field;
    const char *FlashTest;
    const char *Section;
};

const TAutoProgDef kAutoProgs[] = {
    {"tsAutoProg", "chAutoProg1", "edAutoProgDesc1", "radProgByName1", "edAutoProgProj1", "radProgByDB1",
     "edAutoProgField1", "chFlashTest", "AutoProg 1"},
    {"tsAutoProg2", "chAutoProg2", "edAutoProgDesc2", "radProgByName2", "edAutoProgProj2", "radProgByDB2",
     "edAutoProgField2", "chFlashTest2", "AutoProg 2"},
    {"tsAutoProg3", "chAutoProg3", "edAutoProgDesc3", "radProgByName3", "edAutoProgProj3", "radProgByDB3",
     "edAutoProgField3", "chFlashTest3", "AutoProg 3"},
};

QString now()
{
    return platform::FormatDateTime(QStringLiteral("c"), QDateTime::currentDateTime());
}

QString q(const char *text)
{
    return QLatin1String(text);
}

QString quoted(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

TScriptGenerator::TScriptGenerator(TScriptBuilder &builder, TScriptBuilderHost &host) : Builder(builder), m_host(host)
{
    for (const QString &name : Builder.DataFrameNames())
        Builder.DataFrame(name)->ModeLines = this;
}

TScriptGenerator::~TScriptGenerator()
{
    for (const QString &name : Builder.DataFrameNames())
        if (Builder.DataFrame(name)->ModeLines == this)
            Builder.DataFrame(name)->ModeLines = nullptr;
}

const TSettingEntry &TScriptGenerator::S(const QString &name) const
{
    return Builder.S(name);
}

bool TScriptGenerator::On(const QString &name) const
{
    return S(name).Checked;
}

bool TScriptGenerator::Shown(const QString &name) const
{
    return S(name).Shown;
}

bool TScriptGenerator::Enabled(const QString &page, const QString &check) const
{
    return Shown(page) && On(check);
}

QString TScriptGenerator::Caption(const QString &page) const
{
    return S(page).Caption;
}

bool TScriptGenerator::FrameHasItems(const QString &frame) const
{
    const TDataFrame *list = Builder.DataFrame(frame);
    return list && list->Enabled && !list->Rows.isEmpty();
}

QString TScriptGenerator::Field(const QString &page, const QString &control, TFieldKind kind)
{
    const QString text = S(control).Text;
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression location(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\.[A-Za-z_][A-Za-z0-9_]*$"));
    QString problem;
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

void TScriptGenerator::Fail(const QString &message, const QString &page)
{
    if (m_refused)
        return;
    m_refused = message;
    m_refusedPage = page;
}

void TScriptGenerator::showPage(const QString &page)
{
    if (!page.isEmpty())
        m_host.ActivatePage(page);
}

void TScriptGenerator::InsertPrompt(const QString &line)
{
    Lines.insert(std::min<qsizetype>(PromptInsertIndex, Lines.size()), line);
    ++PromptInsertIndex;
}

bool TScriptGenerator::InsertAfterCommand(const QString &command, const QString &line)
{
    const int index = FindCommandInList(0, Lines, command);
    if (index < 0)
        return false;
    Lines.insert(index + 1, line);
    return true;
}

QString TScriptGenerator::ScriptFile() const
{
    return Builder.FProjectFolder + Builder.FProjectName + QStringLiteral(".VSF");
}

bool TScriptGenerator::BuildScript(QString &warning)
{
    Lines.clear();
    FailReason.clear();
    m_refused.reset();
    m_refusedPage.clear();
    IncrementList.clear();
    Collecting.clear();
    PromptInsertIndex = 9;
    warning.clear();
    if (!checks(warning))
        return false;
    workOutValues();
    addHeader();
    addSetupSection();
    addConnectionSection();
    addMUXSection();
    addBarcodeSection();
    addSerialNumberSection();
    addSignatureSection();
    const bool tasks = AddTaskSections();
    if (tasks && !m_refused)
        addDisconnectSection();
    if (m_refused) {
        FailReason = *m_refused;
        m_host.ShowMessage(*m_refused, mtError, {mbOK});
        showPage(m_refusedPage);
    }
    const bool saved = tasks && !m_refused && save();
    Lines.clear();
    return saved;
}

bool TScriptGenerator::checks(QString &warning)
{
    for (int task = 0; task < 3; ++task)
        if (Enabled(q(kAutoProgs[task].Page), q(kAutoProgs[task].Check)) && !checkAutoProg(task))
            return false;
    if (!checkCollection())
        return false;
    if (Enabled(QStringLiteral("tsRunTarget"), QStringLiteral("chRunTarget"))
        && S(sbctl::edAutoProgDescTargetRun).Text.isEmpty()) {
        m_host.ShowMessage(
            QStringLiteral("Run Target - missing Project Description.\nPlease enter a description for this project."),
            mtError, {mbOK});
        showPage(QStringLiteral("tsRunTarget"));
        return false;
    }
    warning = eepromWarning();
    return true;
}

bool TScriptGenerator::checkAutoProg(int task)
{
    const TAutoProgDef &def = kAutoProgs[task];
    const QString label = QStringLiteral("Target AutoProg%1 - ").arg(task + 1);
    const bool byName = task == 0 ? On(q(def.ByName)) && On(QStringLiteral("radFixedProject")) : On(q(def.ByName));
    QString problem;
    if (S(q(def.Description)).Text.isEmpty())
        problem = QStringLiteral("missing Project Description.\nPlease enter a description for this project.");
    else if (byName && S(q(def.Project)).Text.isEmpty())
        problem = QStringLiteral("missing Project Unique ID.\nPlease reselect project from Project Collection.");
    else if (On(q(def.ByDB)) && S(q(def.Field)).Text.isEmpty())
        problem = QStringLiteral("missing Database field to retrieve project Unique ID.\nPlease reselect a field "
                                 "from the interface database.");
    if (!problem.isEmpty()) {
        m_host.ShowMessage(label + problem, mtError, {mbOK});
        showPage(q(def.Page));
        return false;
    }
    if (task == 0 && On(QStringLiteral("radProgBySig")) && !On(QStringLiteral("chReadSignature"))) {
        m_host.ShowMessage(label + QStringLiteral("To Autoprog based on signature, must perform a signature read "
                                                  "first, please enable 'Read Signature' option"),
                           mtError, {mbOK});
        return false;
    }
    return true;
}

bool TScriptGenerator::checkCollection()
{
    const bool byName1 = On(QStringLiteral("chAutoProg1")) && On(QStringLiteral("radProgByName1"));
    const bool byName2 = Enabled(QStringLiteral("tsAutoProg2"), QStringLiteral("chAutoProg2"))
                         && On(QStringLiteral("radProgByName2"));
    const bool byName3 = Enabled(QStringLiteral("tsAutoProg3"), QStringLiteral("chAutoProg3"))
                         && On(QStringLiteral("radProgByName3"));
    if (!byName1 && !byName2 && !byName3)
        return true;
    const QString collection = Builder.FBaseCollectionFile;
    if (!QFileInfo(platform::resolveFileName(collection)).isFile()) {
        m_host.ShowMessage(QStringLiteral("Failed to find project Collection ") + quoted(collection)
                               + QStringLiteral("\nPlease reselect."),
                           mtError, {mbOK});
        showPage(QStringLiteral("tsAutoProg"));
        return false;
    }
    m_host.OpenFile(collection);

    QString names[4];
    bool used[4];
    for (int task = 0; task < 3; ++task) {
        const TAutoProgDef &def = kAutoProgs[task];
        used[task] = Shown(q(def.Project)) && Enabled(q(def.Page), q(def.Check));
        if (used[task])
            names[task] = S(q(def.Project)).Text;
    }
    used[3] = On(QStringLiteral("chRunTarget")) && Shown(QStringLiteral("tsRunTarget"));
    if (used[3])
        names[3] = S(sbctl::edAutoProgProjTargetRun).Text;
    QString report;
    if (!CheckProjects(collection, names[0], names[1], names[2], names[3], report)) {
        m_host.BringToFront();
        return false;
    }
    if (!report.isEmpty())
        m_host.ShowMessage(QStringLiteral("Operation: Checking Project Names referenced in the script\nResult:\tPASS\n\n"
                                          "The following Project Names have been updated in the Script File.\n")
                               + report,
                           mtInformation, {mbOK});
    writeProjectNames(names, used);
    return true;
}

void TScriptGenerator::writeProjectNames(const QString names[4], const bool used[4])
{
    static const char *const edits[4] = {"edAutoProgProj1", "edAutoProgProj2", "edAutoProgProj3",
                                         "edAutoProgProjTargetRun"};
    static const char *const sections[4] = {"AutoProg 1", "AutoProg 2", "AutoProg 3", "Run Target"};
    TVXIniFile &work = *Builder.FWorkFile;
    for (int i = 0; i < 4; ++i) {
        if (!used[i])
            continue;
        Builder.S(q(edits[i])).Text = names[i];
        work.WriteString(q(sections[i]), i == 3 ? QStringLiteral("Name") : QStringLiteral("Target Project"), names[i]);
    }
    if (!work.UpdateFile())
        m_host.ShowMessage(QStringLiteral("Failed to write the work copy '") + work.FileName() + QStringLiteral("'\n")
                               + work.errorString(),
                           mtError, {mbOK});
}

QString TScriptGenerator::eepromWarning() const
{
    const TDataFrame *writes = Builder.DataFrame(QStringLiteral("dfEepromWrite"));
    if (S(sbctl::edFlashAlign).Text != QLatin1String("1") || !Shown(QStringLiteral("tsEEPROMWrite"))
        || !FrameHasItems(QStringLiteral("dfEepromWrite")))
        return {};
    for (const TDataRow &row : writes->Rows)
        if (row.Enabled && HexToInt(row.Columns[TDataFrame::colStart], 0) == 0)
            return QStringLiteral("Warning ! - Byte 0 of EEPROM of this device is prone to corruption due to "
                                  "brownouts.\nPlease do not write to this byte.");
    return {};
}

void TScriptGenerator::workOutValues()
{
    ProjectRef = QDir(Builder.FProjectFolder).relativeFilePath(Builder.FBaseCollectionFile) + QLatin1Char('#')
                 + S(sbctl::edUniqueId).Text;
    ConnectionMethod = S(sbctl::coConnectMethod).SelectedCode(4);
    AutoConnect = ConnectionMethod == 0 || ConnectionMethod == 3;
    QStringList signatures;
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
    Lines.insert(0, QStringLiteral(";VSFHeader|") + name + QStringLiteral("|1.0|") + now()
                        + QStringLiteral("|Script Builder"));
}

void TScriptGenerator::addSetupSection()
{
    const QString title = S(sbctl::edTitle).Text;
    if (!title.isEmpty())
        Add(QStringLiteral("ScriptTitle ") + title);
    if (On(QStringLiteral("chNotes")))
        Add(QStringLiteral("DisplayNotes ON"));
    AddNotes(QStringLiteral("tsFirst"), Lines);
    AddNotes(QStringLiteral("tsBase"), Lines);
    Add(QStringLiteral(";Validate any projects used by the script"));
    for (int task = 0; task < 3; ++task) {
        const TAutoProgDef &def = kAutoProgs[task];
        const bool fixed = task != 0 || On(QStringLiteral("radFixedProject"));
        if (Enabled(q(def.Page), q(def.Check)) && fixed && On(q(def.FlashTest)) && On(q(def.ByName)))
            Add({QStringLiteral("FlashTest $") + S(q(def.Project)).Text, QStringLiteral("Wait State=WAITING")});
    }
    AddNotes(QStringLiteral("tsDatabase"), Lines);
    Add({QStringLiteral(";Set the base project used for connect/disconnect"),
         QStringLiteral("SetBaseProject #") + ProjectRef,
         QStringLiteral(";Set the programming project, defaults to same as Base Project"),
         QStringLiteral("SetProgProject #") + ProjectRef, QStringLiteral(";Validate the base project"),
         QStringLiteral("Validate #") + ProjectRef});
    const QString database = QStringLiteral("tsDatabase");
    if (On(QStringLiteral("chValidateDB")))
        Add({QStringLiteral(";Validate Interface Database Version"),
             QStringLiteral("ValidateDBVersion #") + Field(database, QStringLiteral("edDBVersionID"))
                 + QLatin1Char('#') + Field(database, QStringLiteral("edDBDescription")) + QLatin1Char('#')
                 + Field(database, QStringLiteral("edDBDate"))});
    Add({QString(), QStringLiteral(";Set main interface db tablename"),
         QStringLiteral("SetMainTable ") + Field(database, QStringLiteral("edMainTable"), fkTable)});
    Add({QString(), QStringLiteral(";Set Flash Alignment for use with NIMB FLash read/writes..."),
         QStringLiteral("SetFlashAlign ") + S(sbctl::edFlashAlign).Text});
    Add({QString(), QStringLiteral(";For certain micros need to swap flash bytes around for Intel format")});
    const TDevice &device = *Builder.FDevice;
    if (device.FlashSize > 0 && device.SwapFlashBytes)
        Add(QStringLiteral("SwapFlashBytes YES"));
    if (device.EepromSize > 0 && device.SwapEepromBytes)
        Add(QStringLiteral("SwapEepromBytes YES"));
    Add(On(QStringLiteral("chTargetPoweredByZeno")) ? QStringLiteral("CanPowerTarget YES")
                                                    : QStringLiteral("CanPowerTarget NO"));
    Add({QString(), QStringLiteral(";Reset the Zeno and wait until returns to Waiting"), QStringLiteral("ResetZeno"),
         QStringLiteral("Wait State=WAITING"), QString(), QStringLiteral(";Load base project configuration")});
    AddNotes(QStringLiteral("tsConnection"), Lines, memConnectionNotes);
}

void TScriptGenerator::addConnectionSection()
{
    const QString page = QStringLiteral("tsConnection");
    AddNotes(page, Lines);
    if (Shown(QStringLiteral("tsZebra")) && On(QStringLiteral("chPrintLabelFail")))
        Add({QStringLiteral(";Print a Label using a Zebra Barcode Printer on Failure"),
             QStringLiteral("OnErrorPrintOptions #") + Field(QStringLiteral("tsZebra"), QStringLiteral("edLabelTemplateFail"))
                 + QStringLiteral("#@") + Field(QStringLiteral("tsZebra"), QStringLiteral("edSerialFieldFail1"), fkDbField)
                 + QLatin1Char('@') + Field(QStringLiteral("tsZebra"), QStringLiteral("edSerialFieldFail2"), fkDbField)});
    const bool waits = ConnectionMethod == 2 || ConnectionMethod == 3 || ConnectionMethod == 12;
    QString wait;
    if (waits)
        wait = QLatin1Char('#') + Field(page, QStringLiteral("coWaitStatus"))
               + (On(QStringLiteral("chFlush")) ? QStringLiteral("#Flush") : QString());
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
    if (On(QStringLiteral("chJoinTable")) && !S(sbctl::edJoinTable).Text.isEmpty())
        Add({QStringLiteral(";SetFieldID set the ID in another table, so can join to this session"),
             QStringLiteral("SetFieldID $") + Field(page, QStringLiteral("edJoinTable"), fkTable)});
    Add(QStringLiteral("SETDB @Status=IN PROGRESS"));
    if (On(QStringLiteral("chGenerateS2KeyPair")) && Shown(QStringLiteral("chGenerateS2KeyPair")))
        Add({QString(), QStringLiteral(";Genertae S2 Key Pair and store in Sigma Table"),
             QStringLiteral("GenerateS2KeyPair")});
}

void TScriptGenerator::addMUXSection()
{
    const QString page = QStringLiteral("tsMUXOptions");
    if (!Enabled(page, QStringLiteral("chSetMUXChannel")))
        return;
    AddNotes(page, Lines);
    const QString field = Field(page, QStringLiteral("edSetMUXChannel"), fkDbField);
    Add({QStringLiteral(";Set MUX Channel from value in the database field ") + field, QStringLiteral("AutoMUX 0"),
         QStringLiteral("SetMUXChannel @") + field});
}

void TScriptGenerator::addBarcodeSection()
{
    const QString page = QStringLiteral("tsBarcode");
    if (!Enabled(page, QStringLiteral("chScanBarcode")))
        return;
    AddNotes(page, Lines);
    Add(QStringLiteral("SETDB @Status=BARCODE"));
    if (On(QStringLiteral("chPromptBarcode"))) {
        auto number = [this](const char *spin) { return QString::number(qint64(S(q(spin)).Value)); };
        QString line = QStringLiteral("PromptBarcode #") + Field(page, QStringLiteral("edPromptBarcodeDescription"))
                       + QLatin1Char('#') + Field(page, QStringLiteral("edPromptBarcodeMessage"));
        line += On(QStringLiteral("radBarcodeIntegersOnly")) ? QStringLiteral("#INTEGER")
                : On(QStringLiteral("radBarcodeHexOnly"))     ? QStringLiteral("#HEX")
                                                              : QStringLiteral("#ALL");
        line += On(QStringLiteral("chBarcodeFixedLength")) ? QLatin1Char('#') + number("spBarcodeFixedLength")
                                                           : QStringLiteral("#-1");
        line += On(QStringLiteral("chBarcodeTrim"))
                    ? QLatin1Char('#') + number("spBarcodeFrom") + QLatin1Char('#') + number("spBarcodeLength")
                    : QStringLiteral("#-1#-1");
        const TSettingEntry &range = S(sbctl::chBarcodeRange);
        line += range.Checked && range.Enabled ? QLatin1Char('#') + S(sbctl::heBarcodeRangeFrom).Text
                                                     + QLatin1Char('#') + S(sbctl::heBarcodeRangeTo).Text
                                               : QStringLiteral("#-1#-1");
        line += On(QStringLiteral("chPromptBarcodeFormat"))
                    ? QLatin1Char('#') + Field(page, QStringLiteral("edPromptBarcodeFormat"))
                    : QStringLiteral("#%s");
        if (On(QStringLiteral("chPromptBarcodeUnique")))
            line += QStringLiteral("#CHECK");
        Add({QStringLiteral(";Prompt for Barcode"), line});
    } else {
        Add({QStringLiteral(";Get Barcode from Target device"), QStringLiteral("ScanBarcode"),
             QStringLiteral("Wait Barcode")});
    }
    Add(QString());
    if (On(QStringLiteral("chValidateBarcode")))
        Add({QStringLiteral(";RA to validate the scanned barcode"),
             QStringLiteral("WaitDB @Status=") + Field(page, QStringLiteral("coBarcode")), QString()});
}

void TScriptGenerator::addSerialNumberSection()
{
    const QString page = QStringLiteral("tsGetSerialNumber");
    if (!Enabled(page, QStringLiteral("chGenerateSerialNumber")))
        return;
    const QString repository = S(sbctl::cbRepository).Text;
    const QString field = Field(page, QStringLiteral("edSeialNumberDatabaseLocation"), fkDbField);
    AddNotes(page, Lines);
    Add(QStringLiteral(";Get Serial Number from Repository"));
    Add(On(QStringLiteral("chStoreSerialNumber")) ? QStringLiteral("GetSerialNumber ") + repository
                                                        + QStringLiteral(" @") + field
                                                  : QStringLiteral("GetSerialNumber ") + repository);
    if (On(QStringLiteral("chCheckUnique")))
        Add(QStringLiteral("CheckSerialNumber @") + field);
    IncrementList = QLatin1Char('#') + repository + QLatin1Char(',');
}

void TScriptGenerator::addSignatureSection()
{
    const QString page = QStringLiteral("tsCheckSignature");
    const bool read = On(QStringLiteral("chReadSignature"));
    const TSettingEntry &check = S(sbctl::chCheckSignature);
    if (!Shown(page)
        || !(read || check.Checked || On(QStringLiteral("chCheckJTAGID")) || On(QStringLiteral("chSetBaseProjBySig"))))
        return;
    AddNotes(page, Lines);
    if (read && !check.Checked) {
        Add({QStringLiteral("SETDB @Status=CHECK_SIG"), QStringLiteral(";Read Target Signature"),
             kPutInNIMBModeComment, QStringLiteral("PutInNIMBMode"),
             check.Enabled ? QStringLiteral("NIMBSignatureRead") : QStringLiteral("DisplaySignature"), QString()});
    } else if (check.Checked && check.Enabled) {
        Add({QStringLiteral("SETDB @Status=CHECK_SIG"), QStringLiteral(";Check Target Signature"),
             kPutInNIMBModeComment, QStringLiteral("PutInNIMBMode"), QStringLiteral("CheckSignature ") + SignatureText,
             QString()});
    }
    if (Shown(QStringLiteral("chCheckJTAGID")) && On(QStringLiteral("chCheckJTAGID")))
        Add({QStringLiteral(";Check JTAG ID"),
             QStringLiteral("CheckJTAGID ") + gIntToHex(QStringLiteral("0x"), 8, S(sbctl::heJTAGID).Number)});
    if (On(QStringLiteral("chSetBaseProjBySig")))
        Add({QStringLiteral("SetProgProjectBySig ") + Builder.fBaseProgSigFrame->GetSignatures(),
             QStringLiteral("ResetZeno"), QStringLiteral("Wait State=WAITING"),
             QStringLiteral(";Load Prog project configuration"), QStringLiteral("LoadConfig #PROGPROJECT"),
             kPutInNIMBModeComment, QStringLiteral("PutInNIMBMode"), QString()});
}

void TScriptGenerator::AddPutInNIMBMode(QStringList &lines, const QString &caption)
{
    lines << kPutInNIMBModeComment << QStringLiteral("PutInNIMBMode");
    if (Shown(QStringLiteral("chSigmaDebug")) && On(QStringLiteral("chSigmaDebug")))
        lines << QStringLiteral(";Extra DEBUG Check") << QStringLiteral("NimbSignatureRead")
              << QStringLiteral("CheckSignature ") + SignatureText + QStringLiteral(" #NO_RETRY#") + caption;
}

bool TScriptGenerator::NeedToAddAPutInNIMBAfterTargetRun() const
{
    const TDataFrame *run = Builder.DataFrame(QStringLiteral("dfTargetRun"));
    if (On(QStringLiteral("chIgnoreError")) && !run->Rows.isEmpty())
        return true;
    static const char *const later[][2] = {
        {"tsPostFlashRead", "dfPostRunFlashRead"},   {"tsPostEepromRead", "dfPostRunEepromRead"},
        {"tsFlashWrite", "dfFlashWrite"},            {"tsEEPROMWrite", "dfEepromWrite"},
        {"tsFinalFlashRead", "dfFinalFlashRead"},    {"tsFinalEepromRead", "dfFinalEepromRead"},
        {"tsFinalReadFromFile", "dfFinalReadFromFile"},
    };
    for (const auto &task : later)
        if (Shown(q(task[0])) && FrameHasItems(q(task[1])))
            return true;
    return false;
}
