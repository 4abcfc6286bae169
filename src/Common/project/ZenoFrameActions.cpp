// The editor's project commands: new, close or finish, the build log, the
// compiled project, the two collection commands and the hand-over to the
// development suite; the modified and age tests and the connection wizard.
#include "Common/project/ZenoFrame.h"

#include "Common/engine/ZenoScript.h"
#include "Common/project/BuildLog.h"
#include "Common/project/FuseFrame.h"
#include "platform/SaveFile.h"
#include "platform/VXInifiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

namespace {

// What the development suite keeps beside the project while it tests it.
const char *const kSuiteCaches[] = {".EE", ".FL"};

} // namespace

QString TZenoFrame::companionFile(const QString &extension) const
{
    return FProjectFolder + FProjectName + extension;
}

void TZenoFrame::hideReport()
{
    if (OnHideReport)
        OnHideReport();
}

void TZenoFrame::closeHost()
{
    if (OnCloseHost)
        OnCloseHost();
}

void TZenoFrame::actNewExecute()
{
    if (IsModified()) {
        const int answer = CustomMessageDlg(QStringLiteral("Configuration file has changed!\nDo you want to save ?"),
                                            mtConfirmation, {mbYes, mbNo, mbCancel}, HelpContext);
        if (answer == mrCancel)
            return;
        if (answer == mrYes)
            btnSaveClick();
    }
    FFileName.clear();
    FProjectFolder = FTempFolder;
    FProjectName = QStringLiteral("Default");
    FWizardMode = true;
    SetViewType();
    ReadData(false);
}

void TZenoFrame::actCloseAppExecute()
{
    const QString caption = S(ectl::btnClose).Caption;
    if (caption != QLatin1String("&Finish") && caption != QLatin1String("&Test")) {
        closeHost();
        return;
    }
    if (!FVDSMode) {
        // A cancelled or failed save stays on the finish page with the entries.
        if (!Save())
            return;
        FWizardMode = false;
        SetViewType();
        ReadData(true);
        return;
    }
    if (FWorkFile)
        FWorkFile->UpdateFile();
    if (SaveAs().isEmpty())
        return;
    TSettingEntry &close = S(ectl::btnClose);
    close.Enabled = false;
    actSaveAndCompileExecute();
    actTestInVDSExecute();
    close.Enabled = true;
    closeHost();
}

void TZenoFrame::actViewLogFileExecute()
{
    hideReport();
    const QString log = companionFile(QStringLiteral(".RTF"));
    if (QFileInfo::exists(log))
        OpenFile(log);
    else
        CustomMessageDlg(QStringLiteral("Specified log file does not exist"), mtError, {mbOK}, 0);
}

void TZenoFrame::actInspectExecute()
{
    const QString image = companionFile(QStringLiteral(".PRJ"));
    if (QFileInfo::exists(image))
        OpenFile(image);
}

void TZenoFrame::actAddToCollectionExecute()
{
    hideReport();
    if (OnAddToCollection)
        OnAddToCollection(QString(), FFileName, QString());
}

void TZenoFrame::actUpdateCollectionExecute()
{
    hideReport();
    if (!FOpenDialog)
        return;
    const QString chosen = FOpenDialog->ChooseFileToOpen(QStringLiteral("Select an Vextron file to Open"),
                                                         QStringLiteral("Project Collections (*.ZNC)|*.ZNC"),
                                                         QString(), FProjectFolder);
    if (chosen.isEmpty())
        return;
    // Only a collection that exists is handed on; anything else stops here.
    const QFileInfo file(chosen);
    if (file.suffix().compare(QLatin1String("ZNC"), Qt::CaseInsensitive) != 0 || !file.isFile()) {
        CustomMessageDlg(QStringLiteral("Invalid File Type."), mtError, {mbOK}, HelpContext);
        return;
    }
    if (OnAddToCollection)
        OnAddToCollection(chosen, FFileName, FImageName);
}

void TZenoFrame::actTestInVDSExecute()
{
    hideReport();
    const QString suiteFile = companionFile(QStringLiteral(".VDS"));
    for (const char *cache : kSuiteCaches)
        QFile::remove(companionFile(QLatin1String(cache)));

    // The suite renames and rebuilds the project it tests: it gets a copy of
    // its own beside the user's, so that BOARD.ZENO and BOARD.PRJ stay as they are.
    const QString userProject = FFileName.isEmpty() ? companionFile(QStringLiteral(".ZENO")) : FFileName;
    const QString source = companionFile(QStringLiteral("-VDS.ZENO"));
    QString copyError;
    if (!platform::copyWholeFile(userProject, source, copyError)) {
        CustomMessageDlg(QStringLiteral("Failed to save ") + source + QStringLiteral("\n") + copyError, mtError,
                         {mbOK}, HelpContext);
        return;
    }
    struct TSuiteKey
    {
        QString Section;
        QString Key;
        QString Value;
    };
    const TSuiteKey keys[] = {
        {QStringLiteral("Base Project"), QStringLiteral("Name"), source},
        {QStringLiteral("Base Project"), QStringLiteral("Relative Name"),
         QDir(FProjectFolder).relativeFilePath(source)},
        {QStringLiteral("Flash"), QStringLiteral("Binary Offset"), QString::number(FFlashData.Offset)},
        {QStringLiteral("Eeprom"), QStringLiteral("Binary Offset"), QString::number(FEepromData.Offset)},
    };
    TVXIniFile suite(suiteFile);
    for (const TSuiteKey &key : keys) {
        if (suite.ValueExists(key.Section, key.Key) && suite.ReadString(key.Section, key.Key, QString()) == key.Value)
            continue;
        suite.WriteString(key.Section, key.Key, key.Value);
        if (!suite.UpdateFile()) {
            // A development project that was not written is not handed on.
            CustomMessageDlg(QStringLiteral("Failed to save ") + suiteFile + QStringLiteral("\n") + suite.errorString(),
                             mtError, {mbOK}, HelpContext);
            return;
        }
    }
    if (OnNewVDSProject)
        OnNewVDSProject(suiteFile, source);
    if (QFileInfo::exists(suiteFile) && OnAddMRUEntry)
        OnAddMRUEntry(suiteFile);
    Timer1->start();
}

void TZenoFrame::tbVDSClick()
{
    FQuietCompile = true;
    const auto loud = qScopeGuard([this] { FQuietCompile = false; });
    if (actSaveAndCompileExecute())
        actTestInVDSExecute();
}

void TZenoFrame::Timer1Timer()
{
    Timer1->stop();
    closeHost();
}

bool TZenoFrame::IsModified()
{
    return DataChanged(FProjectFolder + FProjectName);
}

bool TZenoFrame::IsZenoNewerThanPRJ() const
{
    const QFileInfo image(companionFile(QStringLiteral(".PRJ")));
    if (!image.exists())
        return true;
    // 0.00002 day: the image counts as older only when 1.728 s older.
    constexpr qint64 kToleranceMs = 1728;
    const QFileInfo source(companionFile(QStringLiteral(".ZENO")));
    return image.lastModified().msecsTo(source.lastModified()) > kToleranceMs;
}

TEditorControl TZenoFrame::GetDefaultFuseTab(int microType)
{
    return microType == 7 || microType == 8 ? ectl::tsPreLock : ectl::tsPostErase;
}

void TZenoFrame::sbtnWizClick()
{
    if (!FScript)
        return;
    // A programmer that does not answer is left to the wizard, which says so.
    TProgTypes model = ptUnknownProgrammer;
    FScript->GetFirmwareVersion(0, model);
    if (model == ptKodo1A) {
        CustomMessageDlg(QStringLiteral("Target Connect/Disconnect is not available in the Kodo1A."), mtError, {mbOK},
                         0);
        return;
    }
    double connect = 0;
    double disconnect = 0;
    if (!OnConnectWizard || !OnConnectWizard(connect, disconnect))
        return;
    S(ectl::spTargetSenseOn).SetValue(connect);
    SPISettingChange(ectl::spTargetSenseOn);
    S(ectl::spTargetSenseOff).SetValue(disconnect);
    SPISettingChange(ectl::spTargetSenseOff);
}
