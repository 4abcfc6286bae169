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
// answers read as lines through the console's one input. Every prompt with a
// Cancel button in its window is cancelled by typing Cancel; Confirm asks as
// every Yes/No box at the console does, No its default.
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
    // folder as the window does.
    QString ChooseNVRFile(const TFileRequest &request) override;
    // Takes a collection file that exists and a project it holds, as the
    // window does.
    bool ChooseCollection(TCollectionRequest &request) override;
    // Lists the collection's projects and takes one by its number or unique id.
    QString ChooseProject(const QString &caption, const QString &collectionFile) override;
    // Asks again after an invalid entry; Cancel and Abort answer as the
    // window's buttons.
    TBarcodeAnswer AskBarcode(const TBarcodeRequest &request) override;
    // Lists the slots; Enter takes the proposed one.
    QString ChooseRepository(const TRepositoryRequest &request) override;
    bool Confirm(const QString &text) override;
    int Unanswered() const override;

private:
    void write(const QString &text);
    void writeText(const QString &text, bool rtf);
    // A line of input, trimmed; false at the end of the input or when the
    // run's ending cut the wait.
    bool readAnswer(const QString &prompt, QString &answer);
    // As readAnswer, with "(or Cancel)" said after question (alsoSay: other
    // words the prompt takes, said before it); false also when the operator
    // typed Cancel.
    bool readOrCancel(const QString &question, QString &answer, const QString &alsoSay = {});
    // One of choices (matched case-insensitively by its first letters); false
    // as readAnswer.
    bool choose(const QStringList &choices, QString &chosen);
    // Lists the collection's projects, numbered from 1; their unique ids.
    QStringList writeProjects(const QString &collectionFile);

    platform::ConsoleInput *m_input;
    QIODevice *m_output;
    bool m_ownsDevices = false;
};
