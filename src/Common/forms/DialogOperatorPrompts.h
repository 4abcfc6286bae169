#pragma once
// The engine's prompts as the windows of the programs with a display. A
// program installs them for its lifetime with one ScopedDialogOperatorPrompts
// beside its notifier.

#include "Common/engine/OperatorPrompts.h"

class TDialogOperatorPrompts final : public TOperatorPrompts {
public:
    TTestPromptAnswer AskTest(const TTestPromptRequest &request) override;
    TModalResult AskPassFail(const TPassFailRequest &request) override;
    QString ChooseFile(const TFileRequest &request) override;
    QString ChooseNVRFile(const TFileRequest &request) override;
    bool ChooseCollection(TCollectionRequest &request) override;
    QString ChooseProject(const QString &caption, const QString &collectionFile) override;
    TBarcodeAnswer AskBarcode(const TBarcodeRequest &request) override;
    QString ChooseRepository(const TRepositoryRequest &request) override;
    // A Yes/No box; closing it is No.
    bool Confirm(const QString &text) override;
};

class ScopedDialogOperatorPrompts {
public:
    ScopedDialogOperatorPrompts() = default;
    ScopedDialogOperatorPrompts(const ScopedDialogOperatorPrompts &) = delete;
    ScopedDialogOperatorPrompts &operator=(const ScopedDialogOperatorPrompts &) = delete;

private:
    TDialogOperatorPrompts m_prompts;
    ScopedOperatorPrompts m_scope{m_prompts};
};
