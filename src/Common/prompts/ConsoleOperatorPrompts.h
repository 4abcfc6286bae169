#pragma once
// The operator prompts asked at the console: the texts on the output, the
// answers read as lines through the console's one input, each checked by the
// same rules as the prompt windows.

#include "Common/engine/OperatorPrompts.h"

#include <QStringList>

class QIODevice;

namespace platform {
class ConsoleInput;
}

// Asks at the console: the texts (RTF as plain text) on the output, the
// answers read as lines through the console's one input. Confirm asks only
// a terminal; without one it answers No.
class TConsoleOperatorPrompts final : public TOperatorPrompts {
public:
    // On the process's input and stdout.
    TConsoleOperatorPrompts();
    TConsoleOperatorPrompts(QIODevice *input, QIODevice *output, bool interactive);
    ~TConsoleOperatorPrompts() override;

    TTestPromptAnswer AskTest(const TTestPromptRequest &request) override;
    TModalResult AskPassFail(const TPassFailRequest &request) override;
    QString ChooseFile(const TFileRequest &request) override;
    // Shows the parameters the file imports; takes a file of the script
    // folder as the window does, "Cancel" chooses none.
    QString ChooseNVRFile(const TFileRequest &request) override;
    // Takes a collection file that exists and a project it holds, as the
    // window does.
    bool ChooseCollection(TCollectionRequest &request) override;
    // Lists the collection's projects and takes one by its number or unique id.
    QString ChooseProject(const QString &caption, const QString &collectionFile) override;
    // Asks again after an invalid entry; an empty line asks whether to
    // retry, cancel or abort.
    TBarcodeAnswer AskBarcode(const TBarcodeRequest &request) override;
    // Lists the slots; Enter takes the proposed one, "Cancel" chooses none.
    QString ChooseRepository(const TRepositoryRequest &request) override;
    bool Confirm(const QString &text) override;
    int Unanswered() const override;

private:
    void write(const QString &text);
    void writeText(const QString &text, bool rtf);
    // A line of input, trimmed; false at the end of the input or when the
    // run's ending cut the wait.
    bool readAnswer(const QString &prompt, QString &answer);
    // One of choices (matched case-insensitively by its first letters); false
    // as readAnswer.
    bool choose(const QStringList &choices, QString &chosen);
    QString existingFile(const QString &typed, const QString &folder);
    // Lists the collection's projects, numbered from 1; their unique ids.
    QStringList writeProjects(const QString &collectionFile);

    platform::ConsoleInput *m_input;
    QIODevice *m_output;
    bool m_ownsDevices = false;
};
