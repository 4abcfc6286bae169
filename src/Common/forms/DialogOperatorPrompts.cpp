/*
 * Forwards the engine's prompt requests to the static Display methods of the matching dialogs and
 * returns their answers. The object keeps no state of its own, so a call lasts as long as its
 * dialog.
 */
#include "Common/forms/DialogOperatorPrompts.h"

#include "Common/forms/PromptBarcode.h"
#include "Common/forms/PromptDialog.h"
#include "Common/forms/PromptFileCollectionDialog.h"
#include "Common/forms/PromptFileDialog.h"
#include "Common/forms/PromptNEFFileDialog.h"
#include "Common/forms/PromptRepository.h"
#include "Common/forms/QorMessageDlg.h"
#include "Common/forms/SelectProject.h"
#include "Common/forms/TollenDialog.h"

TTestPromptAnswer TDialogOperatorPrompts::AskTest(const TTestPromptRequest &request)
{
    return TfPromptDialog::Display(request);
}

TModalResult TDialogOperatorPrompts::AskPassFail(const TPassFailRequest &request)
{
    return TfTollenDialog::Display(request);
}

QString TDialogOperatorPrompts::ChooseFile(const TFileRequest &request)
{
    return TfPromptFileDialog::Display(request);
}

QString TDialogOperatorPrompts::ChooseNVRFile(const TFileRequest &request)
{
    return TfPromptNEFFiledialog::Display(request);
}

bool TDialogOperatorPrompts::ChooseCollection(TCollectionRequest &request)
{
    // The request is passed on as a modifiable reference, so the dialog works on the caller's own
    // object; the result is just the yes or no.
    return TfPromptFileCoillectionDialog::Display(request);
}

QString TDialogOperatorPrompts::ChooseProject(const QString &caption, const QString &collectionFile)
{
    // Display reports through these variables, but the engine's prompt has room for the project's
    // id alone, so the others are discarded. A refused dialog gives an empty string.
    QString uniqueId;
    QString folder;
    bool endsInProgrammingMode = false;
    quint64 signature = 0;
    if (!TfSelectProject::Display(caption, collectionFile, uniqueId, folder, endsInProgrammingMode, signature, false,
                                  true))
        return {};
    return uniqueId;
}

TBarcodeAnswer TDialogOperatorPrompts::AskBarcode(const TBarcodeRequest &request)
{
    return TfPromptBarcode::Display(request);
}

QString TDialogOperatorPrompts::ChooseRepository(const TRepositoryRequest &request)
{
    return TfPromptRepository::Display(request);
}

bool TDialogOperatorPrompts::Confirm(const QString &text)
{
    // Comparing with mrYes turns any other result into false.
    return QorMessageDlg(text, mtConfirmation, {mbYes, mbNo}) == mrYes;
}
