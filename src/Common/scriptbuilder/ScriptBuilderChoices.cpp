#include "Common/scriptbuilder/ScriptBuilderChoices.h"

#include "Common/database/CycleRecord.h"
#include "Common/devices/Device.h"
#include "Common/scriptbuilder/ScriptBuilder.h"
#include "Common/scriptbuilder/ScriptBuilderHost.h"
#include "Common/project/ProgSigFrame.h"
#include "platform/FileResolver.h"
#include "platform/VXInifiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct TFieldButton {
    const char *Button;
    TBuilderControl Edit;
    const char *Section; // empty: the edit's own change handler stores it
    const char *Key;
};

const TFieldButton kFieldButtons[] = {
    {"sbtnJoinTable", sbctl::edJoinTable, "Connection", "SetFieldID Table"},
    {"sbtnAutoProgField1", sbctl::edAutoProgField1, "", ""},
    {"sbtnAutoProgField2", sbctl::edAutoProgField2, "", ""},
    {"sbtnAutoProgField3", sbctl::edAutoProgField3, "", ""},
    {"sbtnFlashCRCField", sbctl::edFlashCRCField, "Flash CRC", "DB Field"},
    {"sbtnCalibrationByteToDB", sbctl::edCalibrationByteToDB, "", ""},
    {"sbtnRunTargetDB", sbctl::edAutoProgFieldTargetRun, "Run Target", "DB Name"},
    {"sbtnLockDevice", sbctl::edLockPasswordViaDatabase, "Lock Device", "Via Database"},
    {"btnSerialFieldPass1", sbctl::edSerialFieldPass1, "Zebra Printer", "Database Field"},
    {"btnSerialFieldPass2", sbctl::edSerialFieldPass2, "Zebra Printer", "Database Field 2"},
    {"btnSerialFieldFail1", sbctl::edSerialFieldFail1, "Zebra Printer", "Fail Database Field"},
    {"btnSerialFieldFail2", sbctl::edSerialFieldFail2, "Zebra Printer", "Fail Database Field 2"},
    {"sbtnSerialNumberDB", sbctl::edSeialNumberDatabaseLocation, "Generate Serial", "Database Field"},
    {"btnAddCommandLine", sbctl::edConsoleDatabaseParam, "Custom Console", "Database Field"},
    {"sbtnNVRDatabase", sbctl::edNVRDatabase, "Chip Erase", "Database Field"},
    {"sbtnEepromCRCField", sbctl::edEepromCRCField, "Eeprom CRC", "DB Field"},
    {"sbtnConsoleRedirectDB", sbctl::edConsoleRedirectDB, "Custom Console", "Redirect Database"},
    {"sbtnSetMUXChannel", sbctl::edSetMUXChannel, "MUX Options", "Channel Database"},
    {"sbtnFuseRead0", sbctl::edFuseReadLoc0, "", ""},
    {"sbtnFuseRead1", sbctl::edFuseReadLoc1, "", ""},
    {"sbtnFuseRead2", sbctl::edFuseReadLoc2, "", ""},
    {"sbtnFuseRead3", sbctl::edFuseReadLoc3, "", ""},
    {"sbtnFuseRead4", sbctl::edFuseReadLoc4, "", ""},
    {"sbtnFuseRead5", sbctl::edFuseReadLoc5, "", ""},
};

const TFieldButton kProjectButtons[] = {
    {"sbtnSelectFromCollection1", sbctl::edAutoProgProj1, "", ""},
    {"sbtnSelectFromCollection2", sbctl::edAutoProgProj2, "", ""},
    {"sbtnSelectFromCollection3", sbctl::edAutoProgProj3, "", ""},
    {"sbtnBrowseRunTarget", sbctl::edAutoProgProjTargetRun, "Run Target", "Name"},
};

template <std::size_t N>
const TFieldButton *find(const TFieldButton (&table)[N], const QString &button)
{
    for (const TFieldButton &row : table)
        if (button == QLatin1String(row.Button))
            return &row;
    return nullptr;
}

} // namespace

template <std::size_t N>
QStringList buttonsOf(const TFieldButton (&table)[N])
{
    QStringList buttons;
    for (const TFieldButton &row : table)
        buttons << QLatin1String(row.Button);
    return buttons;
}

QStringList TScriptBuilderChoices::FieldButtons()
{
    return buttonsOf(kFieldButtons);
}

QStringList TScriptBuilderChoices::ProjectButtons()
{
    return buttonsOf(kProjectButtons);
}

std::optional<TBuilderControl> TScriptBuilderChoices::EditOf(const QString &button)
{
    const TFieldButton *row = find(kFieldButtons, button);
    if (!row)
        row = find(kProjectButtons, button);
    return row ? std::optional(row->Edit) : std::nullopt;
}

bool TScriptBuilderChoices::writeKey(const QString &section, const QString &key, const QString &value)
{
    if (!m_builder.FWorkFile)
        return false;
    if (m_builder.FReadOnly)
        return true;
    m_builder.FWorkFile->WriteString(section, key, value);
    return m_builder.FWorkFile->UpdateFile();
}

bool TScriptBuilderChoices::ChooseBaseProject(const QString &uniqueId, const QString &folder)
{
    const QString name = uniqueId.section(u'_', 0, 0);
    const QString source = QDir(folder).filePath(name + QStringLiteral(".ZENO"));
    if (!QFileInfo(platform::resolveFileName(source)).isFile()) {
        m_host.ShowMessage(QStringLiteral("Failed to find source file '") + source + u'\'', mtError, {mbOK});
        return false;
    }
    m_builder.FBaseProjectFile = QFileInfo(platform::resolveFileName(source)).absoluteFilePath();
    m_builder.SetTargetDetails(true);
    // The pages follow the ticks stored for them; the tasks that start
    // ticked stay so until cleared.
    for (int i = 0; i + 1 < m_builder.lbOptions.size(); ++i) {
        TScriptTask &task = m_builder.lbOptions[i];
        if (task.Fixed)
            continue;
        task.Checked = m_builder.StoredTick(i);
        m_builder.S(task.Page).Shown = task.Checked;
    }
    const QString relative = QDir(m_builder.FProjectFolder).relativeFilePath(m_builder.FBaseProjectFile);
    TSettingEntry &jtag = m_builder.S(sbctl::heJTAGID);
    jtag.SetNumber(m_builder.FDevice ? qint64(m_builder.FDevice->JTAGID) : 0);
    return writeKey(QStringLiteral("Base Project"), QStringLiteral("Name"), m_builder.FBaseProjectFile)
           && writeKey(QStringLiteral("Base Project"), QStringLiteral("Relative Name"), relative)
           && writeKey(QStringLiteral("Check JTAG ID"), QStringLiteral("Value"), QString::number(jtag.Number));
}

bool TScriptBuilderChoices::ChooseCollection(const QString &file)
{
    const QString resolved = platform::resolveFileName(file);
    if (QFileInfo(file).suffix().compare(QLatin1String("ZNC"), Qt::CaseInsensitive) != 0
        || !QFileInfo(resolved).isFile()) {
        m_host.ShowMessage(QStringLiteral("Invalid File Type"), mtError, {mbOK});
        return false;
    }
    m_builder.FBaseCollectionFile = QFileInfo(resolved).absoluteFilePath();
    m_builder.S(sbctl::edCollection).Text = m_builder.FBaseCollectionFile;
    for (TProgSigFrame *frame : {m_builder.fProgSigFrame.get(), m_builder.fBaseProgSigFrame.get()})
        if (frame)
            frame->CollectionFileName = m_builder.FBaseCollectionFile;
    for (TBuilderControl button : {sbctl::sbtnOpenCollection, sbctl::sbtnSelectFromCollection1})
        m_builder.S(button).Enabled = true;
    return writeKey(QStringLiteral("Project Collection"), QStringLiteral("Name"), m_builder.FBaseCollectionFile)
           && writeKey(QStringLiteral("Project Collection"), QStringLiteral("Relative Name"),
                       QDir(m_builder.FProjectFolder).relativeFilePath(m_builder.FBaseCollectionFile));
}

bool TScriptBuilderChoices::ChoosePasswordFile(const QString &file)
{
    const QString resolved = platform::resolveFileName(file);
    if (file.isEmpty() || !QFileInfo(resolved).isFile()) {
        m_host.ShowMessage(QStringLiteral("Invalid File Type"), mtError, {mbOK});
        return false;
    }
    return m_builder.SetPickedValue(sbctl::edLockDeviceFile, QFileInfo(resolved).absoluteFilePath());
}

bool TScriptBuilderChoices::ChooseProjectFile(TBuilderControl edit, const QString &file)
{
    if (file.isEmpty())
        return false;
    const QString full = QFileInfo(platform::resolveFileName(file)).absoluteFilePath();
    const QString relative = QDir(m_builder.FProjectFolder).relativeFilePath(full);
    if (edit == sbctl::edInsertScript)
        if (const QString fault = InsertScriptFault(relative); !fault.isEmpty()) {
            m_host.ShowMessage(fault, mtError, {mbOK});
            return false;
        }
    return m_builder.SetPickedValue(edit, relative);
}

const QList<TBuilderControl> &TScriptBuilderChoices::ProjectFiles()
{
    static const QList<TBuilderControl> edits = {sbctl::edCustomConsole, sbctl::edLabelTemplatePass,
                                                 sbctl::edLabelTemplateFail, sbctl::edInsertScript};
    return edits;
}

QString TScriptBuilderChoices::InsertScriptFault(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("No script file is chosen to insert.");
    if (platform::isPlainFileName(name))
        return {};
    return QStringLiteral("The script to insert, '") + name
           + QStringLiteral("', is not in the folder of this project.\nA script inserts only scripts that lie "
                            "beside it: please copy it there and choose it again.");
}

bool TScriptBuilderChoices::ChooseMainTable(const QString &table)
{
    Tdm *dm = m_host.DataModule();
    if (!dm || table.isEmpty())
        return false;
    QString fault;
    if (!CheckMainTable(*dm, table, fault)) {
        m_host.ShowMessage(QStringLiteral("Invalid interface table!\n") + fault, mtError, {mbOK});
        return false;
    }
    return m_builder.SetPickedValue(sbctl::edMainTable, table);
}

bool TScriptBuilderChoices::ChooseProject(const QString &button, const QString &project)
{
    const TFieldButton *row = find(kProjectButtons, button);
    if (!row || project.isEmpty())
        return false;
    if (!m_builder.SetPickedValue(row->Edit, project))
        return false;
    if (*row->Section)
        return writeKey(QLatin1String(row->Section), QLatin1String(row->Key), project);
    return true;
}

bool TScriptBuilderChoices::ChooseField(const QString &button, const QString &field)
{
    const TFieldButton *row = find(kFieldButtons, button);
    if (!row || field.isEmpty())
        return false;
    const TBuilderControl edit = row->Edit;
    QString text = field;
    if (button == QLatin1String("btnAddCommandLine")) {
        const QString before = m_builder.S(edit).Text;
        text = before.isEmpty() ? u'@' + field : before + QStringLiteral(" @") + field;
    }
    if (!m_builder.SetPickedValue(edit, text))
        return false;
    if (*row->Section)
        return writeKey(QLatin1String(row->Section), QLatin1String(row->Key), text);
    return true;
}
