// The "Fuses" and "Security" pages: their buttons forward to the fuse
// editors of the base project (the fuse set the device programs with, and
// the lock bits), and are enabled by the editors' program box, programming
// action and file binding.
#include "Common/devsuite/Atrium.h"

#include "Common/project/FuseFrame.h"
#include "Common/project/ZenoFrame.h"

namespace {

// The program action, as GetSelectedProgramAction() reports it, for which the write buttons are
// disabled.
constexpr int kVerifyOnly = 2;

const QString kWriteHint = QStringLiteral("Program/Verify the Fuse values in the \u2018PC Fuse State\u2019 column into the Target Device.");
const QString kWriteOnlyHint = QStringLiteral("Program the Fuse values in the \u2018PC Fuse State\u2019 column into the Target "
                                              "Device.\nVerify is not possible!");

} // namespace

// Sets the buttons of the fuse page. With programOnly the fuses cannot be read, so Read and Verify
// go off while Write stays on. A missing editor counts as neither verify-only nor bound to a file.
void TAtrium::EnableFuseActions(bool program, bool programOnly)
{
    TFuseFrame *fuses = HostedFuseFrame;
    const bool verifyOnly = fuses && fuses->GetSelectedProgramAction() == kVerifyOnly;
    const bool fromFile = fuses && fuses->ReadFromFileChecked();
    C(dsctl::btnReadFuseBytes).Enabled = program && !programOnly;
    C(dsctl::btnFuseVerify).Enabled = program && !programOnly;
    TAtriumControl &write = C(dsctl::btnWriteFuseBytes);
    write.Enabled = program && !verifyOnly;
    // The hint is replaced only while the button is enabled; a disabled button keeps its last one.
    if (write.Enabled)
        write.Hint = programOnly ? kWriteOnlyHint : kWriteHint;
    C(dsctl::btnFuseCopy).Enabled = program;
    C(dsctl::btnFuseExport).Enabled = program;
    // Fuse values bound to a file come from that file, so Default, Edit and Import are disabled
    // for them.
    const bool editable = program && !fromFile;
    for (TAtriumControlName name : {dsctl::btnFuseDefault, dsctl::btnEditFuses, dsctl::btnFuseImport})
        C(name).Enabled = editable;
    // Follows the flash erase button's current state, so that button has to be updated before this
    // runs.
    C(dsctl::btnFuseErase).Enabled = program && C(dsctl::btnTargetFlashErase).Enabled;
}

// Counterpart of EnableFuseActions() for the lock bits, without a program-only case. It also works
// before a lock editor exists: the null checks then treat the action as not verify-only and the
// values as not bound to a file.
void TAtrium::EnableLockRead(bool program)
{
    TFuseFrame *locks = ProjectFrame ? ProjectFrame->fFuseLockBytes : nullptr;
    for (TAtriumControlName name : {dsctl::btnReadLockBytes, dsctl::btnLockVerify, dsctl::btnSecurityErase,
                                    dsctl::btnSecurityCopy, dsctl::btnLockExport})
        C(name).Enabled = program;
    C(dsctl::btnWriteLockBytes).Enabled = program && !(locks && locks->GetSelectedProgramAction() == kVerifyOnly);
    const bool editable = program && !(locks && locks->ReadFromFileChecked());
    for (TAtriumControlName name : {dsctl::btnLockDefault, dsctl::btnEditValue, dsctl::btnLockImport})
        C(name).Enabled = editable;
}

// Recomputes the buttons of both pages from their editors' current state. The hosted fuse editor
// is the precondition for both: without it the lock buttons are left as they were too.
void TAtrium::EnableFusePages()
{
    if (!HostedFuseFrame)
        return;
    EnableFuseActions(HostedFuseFrame->ProgramChecked(), HostedFuseFrame->IsOTPProgramOnlyFuseSet());
    if (ProjectFrame && ProjectFrame->fFuseLockBytes)
        EnableLockRead(ProjectFrame->fFuseLockBytes->ProgramChecked());
}

void TAtrium::btnFuseDefaultClick()
{
    if (!HostedFuseFrame)
        return;
    // SettingUp is held only for the duration of the editor's call. Modified is set afterwards,
    // explicitly, rather than left to whatever the call triggers.
    SettingUp = true;
    HostedFuseFrame->btnDefaultClick(true);
    SettingUp = false;
    Modified = true;
    emit changed();
}

// Same sequence as btnFuseDefaultClick(), applied to the project frame's lock editor, which must
// exist.
void TAtrium::btnLockDefaultClick()
{
    SettingUp = true;
    ProjectFrame->fFuseLockBytes->btnDefaultClick(true);
    SettingUp = false;
    Modified = true;
    emit changed();
}

void TAtrium::btnEditFusesClick()
{
    if (HostedFuseFrame)
        HostedFuseFrame->btnEditValueClick(true);
}

void TAtrium::btnEditValueClick()
{
    ProjectFrame->fFuseLockBytes->btnEditValueClick(true);
}

void TAtrium::btnFuseImportClick()
{
    if (!HostedFuseFrame)
        return;
    HostedFuseFrame->btnImportClick(false);
    Modified = true;
    // The buttons depend on the editor's program box and file binding, so they are worked out
    // again from its state after the import.
    EnableFuseActions(HostedFuseFrame->ProgramChecked(), HostedFuseFrame->IsOTPProgramOnlyFuseSet());
    emit changed();
}

void TAtrium::btnLockImportClick()
{
    ProjectFrame->fFuseLockBytes->btnImportClick(false);
    Modified = true;
    EnableLockRead(ProjectFrame->fFuseLockBytes->ProgramChecked());
    emit changed();
}

// Exporting does not change the project, so Modified is left alone.
void TAtrium::btnFuseExportClick()
{
    if (HostedFuseFrame)
        HostedFuseFrame->btnExportClick();
}

void TAtrium::btnLockExportClick()
{
    ProjectFrame->fFuseLockBytes->btnExportClick();
}

void TAtrium::btnFuseCopyClick()
{
    if (HostedFuseFrame)
        HostedFuseFrame->CopyFromTargetToLocal();
}

void TAtrium::btnSecurityCopyClick()
{
    ProjectFrame->fFuseLockBytes->CopyFromTargetToLocal();
}

// Takes a row selection from either page; lock picks the editor and the matching edit button.
// Without that editor nothing happens.
void TAtrium::FuseSelected(bool lock, int row)
{
    TFuseFrame *fuses = lock ? ProjectFrame->fFuseLockBytes : HostedFuseFrame;
    if (!fuses)
        return;
    // A row the editor has already selected is not selected again.
    if (fuses->SelectedRow() != row)
        fuses->SelectRow(row);
    // Evaluated after SelectRow(), because whether a value can be edited may depend on the row now
    // selected.
    C(lock ? dsctl::btnEditValue : dsctl::btnEditFuses).Enabled =
        fuses->Enables().EditValue && !fuses->ReadFromFileChecked();
    Modified = true;
    emit changed();
}
