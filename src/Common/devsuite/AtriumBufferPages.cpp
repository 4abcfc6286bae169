// The buffer pages' handlers: the active page's range, the edit switch, the
// swap menu, the reload options, the file information, the leading and
// trailing 0xFF option and Goto Address.
#include "Common/devsuite/Atrium.h"

#include "Common/devsuite/AtriumHost.h"
#include "Common/engine/ZenoScript.h"
#include "Common/project/ZenoFrame.h"
#include "platform/DelphiFormat.h"
#include "platform/RegIniFile.h"
#include "platform/VXInifiles.h"

#include <QFileInfo>

namespace {

constexpr TAtriumControlName kEditBoxes[] = {dsctl::chEditFlash, dsctl::chEditEeprom, dsctl::chEditUserSig};
constexpr TAtriumControlName kAreaButtons[][3] = {
    {dsctl::btnFlashLoad, dsctl::btnFlashErase, dsctl::btnFlashFill},
    {dsctl::btnEepromLoad, dsctl::btnEepromErase, dsctl::btnEepromFill},
    {dsctl::btnUserSigLoad, dsctl::btnUserSigErase, dsctl::btnUserSigFill}};

} // namespace

bool TAtrium::ActiveArea(TAtriumArea &area) const
{
    if (ActivePage == dsctl::tsFlash)
        area = TAtriumArea::Flash;
    else if (ActivePage == dsctl::tsEeprom)
        area = TAtriumArea::Eeprom;
    else if (ActivePage == dsctl::tsUserSignatureRow)
        area = TAtriumArea::UserSig;
    else
        return false;
    return true;
}

void TAtrium::SetRange(qint32 &start, qint32 &count) const
{
    TAtriumArea area = TAtriumArea::UserSig;
    ActiveArea(area);
    const TAtriumBuffer &buffer = Buffer(area);
    if (buffer.SelCount > 0) {
        start = qint32(buffer.SelStart);
        count = qint32(buffer.SelCount);
        return;
    }
    start = 0;
    count = AreaSize(area);
}

void TAtrium::EnableEdit(TAtriumArea area)
{
    TAtriumBuffer &buffer = Buffer(area);
    buffer.ReadOnlyView = !buffer.Edit;
    for (TAtriumControlName button : kAreaButtons[int(area)])
        C(button).Enabled = buffer.Edit;
    C(kEditBoxes[int(area)]).Checked = buffer.Edit;
}

void TAtrium::chEditClick(TAtriumArea area, bool checked)
{
    Buffer(area).Edit = checked;
    EnableEdit(area);
    emit changed();
}

bool TAtrium::SwapEnabled() const
{
    TAtriumArea area = TAtriumArea::UserSig;
    ActiveArea(area);
    return Buffer(area).Edit;
}

void TAtrium::miSwapBytes(bool words)
{
    TAtriumArea area = TAtriumArea::UserSig;
    ActiveArea(area);
    SwapData(words, area, AreaSize(area));
    if (!words)
        SetCheckSum(area);
    Modified = true;
    emit changed();
}

void TAtrium::chReloadClick(TAtriumArea area, bool upload, bool checked)
{
    if (Loading)
        return;
    TAtriumBuffer &buffer = Buffer(area);
    (upload ? buffer.AutoUpload : buffer.Reload) = checked;
    WorkFile->WriteBool(reloadSection(area), upload ? QStringLiteral("Auto Upload") : QStringLiteral("Auto Reload"),
                        checked);
    if (!upload && checked)
        SetTargetDetails(false, true);
    UpdateFileInfo();
    flushWorkFile();
    emit changed();
}

void TAtrium::sbtnReloadClick(TAtriumArea area)
{
    TAtriumBuffer &buffer = Buffer(area);
    const QFileInfo file(buffer.File);
    if (file.isFile()) {
        buffer.FileDate = file.lastModified();
        WorkFile->WriteFloat(reloadSection(area), QStringLiteral("Last Reload"), TZenoFrame::DateTimeToDays(buffer.FileDate));
        flushWorkFile();
        if (LoadBuffer(false, buffer.File, true, area, buffer.Record))
            SetCheckSum(area);
    }
    Modified = true;
    Save();
    emit changed();
}

void TAtrium::chEraseOnLoadClick(TAtriumArea area, bool checked)
{
    Buffer(area).EraseOnLoad = checked;
}

void TAtrium::UpdateFileInfo()
{
    for (TAtriumArea area : {TAtriumArea::Flash, TAtriumArea::Eeprom, TAtriumArea::UserSig}) {
        TAtriumBuffer &buffer = Buffer(area);
        buffer.FileText = buffer.File;
        const QFileInfo file(buffer.File);
        buffer.FilePanelEnabled = !buffer.File.isEmpty() && file.isFile();
        if (buffer.FilePanelEnabled) {
            buffer.FileDate = file.lastModified();
            buffer.UpdatedText = platform::FormatDateTime(QStringLiteral("c"), buffer.FileDate);
        } else {
            buffer.UpdatedText.clear();
            buffer.Edit = true;
            EnableEdit(area);
        }
    }
}

void TAtrium::chSkip0xFFClick(bool checked)
{
    Skip0xFF = checked;
    if (platform::TRegIniFile *settings = m_host.SettingsStore())
        settings->WriteBool(QStringLiteral("Startup"), QStringLiteral("Skip0xFF"), checked);
    if (TZenoScript *engine = m_host.Engine())
        engine->SkipLeadingAndTrailing0xFF = checked;
}

bool TAtrium::actGotoAddressUpdate() const
{
    TAtriumArea area;
    return ActiveArea(area);
}

void TAtrium::actGotoAddressExecute()
{
    TAtriumArea area;
    if (!ActiveArea(area) || !Dialogs.GotoAddress)
        return;
    TAtriumBuffer &buffer = Buffer(area);
    const qint32 offset = qint32(buffer.DisplayOffset);
    qint32 address = qint32(buffer.SelStart) + offset;
    if (!Dialogs.GotoAddress(offset, AreaSize(area) + offset - 1, address))
        return;
    buffer.SelStart = address - offset;
    buffer.SelCount = 1;
    buffer.Cursor = buffer.SelStart;
    heSelectCell(area, buffer.Cursor);
    emit gotoRequested(area, buffer.Cursor);
    emit changed();
}
