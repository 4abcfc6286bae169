// The project compiler's driver: the stages in their order, what a stop
// leaves, and the editor's two compile actions with their reports.
#include "Common/project/ZenoFrame.h"

#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
#include "Common/project/BuildLog.h"
#include "Common/project/CompileRules.h"
#include "Common/project/ProjectImageWriter.h"
#include "platform/VXInifiles.h"
#include "platform/DelphiFormat.h"
#include "platform/Errors.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include <exception>

namespace {

const QString kFailReport = QStringLiteral("Operation:\tProject Compilation\nResult:\t\tFAIL\n\n");

QString numberedWarnings(const QString &warnings)
{
    QStringList lines = warnings.split(u'\n');
    if (warnings.endsWith(u'\n'))
        lines.removeLast();
    QString text = QStringLiteral("Warning(s):\t") + QString::number(lines.size()) + QStringLiteral("\n\n");
    // A blank line after each warning, the last one too.
    for (int n = 0; n < lines.size(); ++n)
        text += QString::number(n + 1) + QStringLiteral(".  ") + lines[n] + QStringLiteral("\n\n");
    return text;
}

} // namespace

bool TZenoFrame::BuildImage(QString &errors, QString &warnings)
{
    TImageData data;
    data.PageSize = FDevice->GetProgrammerFlashPageSize();
    // A bad number or a file error inside a stage is a failed compile, never
    // an exception that reaches the host.
    try {
        TCompileRules rules(*this);
        if (!rules.Check(errors, warnings) || !BuildConfigImage(errors, warnings) || !BuildFuseImage(errors)
            || !LoadImageData(data, errors, warnings)) {
            data.Release();
            return false;
        }
        FinishImageBlocks();
        writeBuildLog(data, warnings);
        return WriteImage(data, errors, QDateTime::currentDateTime());
    } catch (const platform::EConvertError &error) {
        errors += error.message();
    } catch (const std::exception &error) {
        errors += QString::fromLocal8Bit(error.what());
    }
    data.Release();
    return false;
}

void TZenoFrame::writeBuildLog(TImageData &data, const QString &warnings)
{
    TBuildLogInput input;
    input.Warnings = warnings;
    input.VersionText = QString::fromLatin1(FConfigImage.VersionText, qstrnlen(FConfigImage.VersionText,
                                                                               sizeof FConfigImage.VersionText));
    input.ProgramFlags[0] = FConfigImage.ProgramFlags[0];
    input.ProgramFlags[1] = FConfigImage.ProgramFlags[1];
    input.PsuError = FConfigImage.PsuError;
    if (!S(ectl::radFlashNone).Checked && !data.Flash.Buffer.empty()) {
        input.FlashImage = data.Flash.Buffer.data();
        input.FlashLoadedEnd = int(data.Flash.LoadedEnd);
        input.FlashProgramStart = int(data.Flash.Start);
    }
    TBuildLog log(*this, *FDevice);
    log.Fill(input);
    // Written whole over the old log, so a failed save leaves the last one.
    QString error;
    if (!log.Document().SaveToFile(TBuildLog::LogFileName(FFileName), error))
        CustomMessageDlg(QStringLiteral("Error failed to save log file to disk.\n") + error, mtError, {mbOK},
                         HelpContext);
}

bool TZenoFrame::actBuildExecute()
{
    // With no device chosen the compile's own check names what is missing.
    const bool deviceChosen = FDevice->UniqueId != 0;
    if (deviceChosen && !(FDevice->ProgrammerSupport & (1u << (FProgrammer & 31)))) {
        CustomMessageDlg(QStringLiteral("The selected device ") + FDevice->DeviceName
                             + QStringLiteral(" is not supported by the chosen programmer (")
                             + S(ectl::cbTargetProgrammer).Text
                             + QStringLiteral(").\nPlease re-select device or programmer!"),
                         mtError, {mbOK}, HelpContext);
        return false;
    }
    if (!FVDSMode && S(ectl::panWelcome).Shown) {
        FWizardMode = false;
        SetViewType();
        ReadData(true);
    }
    QString errors;
    QString warnings;
    if (!BuildImage(errors, warnings)) {
        CustomMessageDlg(kFailReport + errors, mtError, {mbOK}, HelpContext);
        return false;
    }
    if (!FVDSMode && !FQuiet)
        Save();
    const bool imageWritten = QFileInfo::exists(ImageFileName());
    for (const TEditorControl action :
         {ectl::actAddToCollection, ectl::actUpdateCollection, ectl::actTestInVDS, ectl::actInspect})
        S(action).Enabled = imageWritten;
    S(ectl::actViewLogFile).Enabled = QFileInfo::exists(TBuildLog::LogFileName(FFileName));
    if (FVDSMode || FQuietCompile)
        return true;

    QString report = QStringLiteral("Operation:\tProject Compilation\nResult:\t\tPASS\n\n");
    QString folder = FProjectFolder;
    if (warnings.isEmpty())
        folder.chop(1);
    else
        report += numberedWarnings(warnings);
    report += QStringLiteral("Source file:\t") + FProjectName + QStringLiteral(".ZENO\nCompiled file:\t") + FProjectName
        + QStringLiteral(".PRJ\n") + QStringLiteral("Path:\t\t") + folder;
    if (!FQuiet && OnBuildReport)
        OnBuildReport(report);
    else
        CustomMessageDlg(report, mtInformation, {mbOK}, HelpContext);
    return true;
}

bool TZenoFrame::actSaveAndCompileExecute()
{
    TSettingEntry &buildDate = S(ectl::edBuildDate);
    buildDate.Text = platform::FormatDateTime(QStringLiteral("mmddyy"), QDateTime::currentDateTime());
    SPISettingChange(ectl::edBuildDate);
    if (S(ectl::chAutoInc).Checked) {
        TSettingEntry &build = S(ectl::spBuildVersion);
        if (build.Value >= 255) {
            build.Value = 0;
            TSettingEntry &release = S(ectl::spReleaseVersion);
            release.SetValue(release.Value + 1);
            spVersionChange(ectl::spReleaseVersion);
        } else {
            build.Value += 1;
        }
        spVersionChange(ectl::spBuildVersion);
    }
    if (!FQuiet && !FVDSMode) {
        if (!Save() || !ReadData(false))
            return false;
    }
    bool passed = false;
    if (S(ectl::actBuild).Enabled)
        passed = actBuildExecute();
    S(ectl::actViewLogFile).Enabled = QFileInfo::exists(TBuildLog::LogFileName(FFileName));
    return passed;
}
