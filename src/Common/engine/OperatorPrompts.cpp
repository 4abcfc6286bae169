#include "Common/engine/OperatorPrompts.h"

#include "Common/UtilsVCL.h"
#include "Common/files/RtfText.h"
#include "platform/DelphiFormat.h"

#include <QFile>

#include <atomic>
#include <tuple>
#include <cstdio>
#include <unistd.h>

namespace {

std::atomic<TOperatorPrompts *> g_current{nullptr};

QIODevice *openStandard(FILE *stream, QIODevice::OpenMode mode)
{
    auto *file = new QFile;
    file->open(::fileno(stream), mode | QIODevice::Unbuffered);
    return file;
}

template <typename T>
T takeOr(QList<T> &queue, T fallback)
{
    return queue.isEmpty() ? fallback : queue.takeFirst();
}

} // namespace

bool TestPromptChecksValue(const TTestPromptRequest &request)
{
    return !request.parameterName.isEmpty() && request.minimum > -1 && request.maximum > -1;
}

QString TestPromptRangeError(const TTestPromptRequest &request, const QString &value)
{
    if (!TestPromptChecksValue(request))
        return {};
    std::optional<double> v = textToFloat(value.trimmed(), u'.');
    if (!v)
        v = textToFloat(value.trimmed(), u',');
    if (v && *v >= request.minimum && *v <= request.maximum)
        return {};
    const QString entered = QStringLiteral("Parameter:\t") + request.parameterName + QStringLiteral("\nValue entered:\t")
        + value;
    if (request.minimum != request.maximum)
        return QStringLiteral("ERROR - The entered value is outside of the specified range for this parameter.\n\n")
            + entered + QStringLiteral("\n\nParameter allowed limits:\nMinimum value:\t")
            + platform::FloatToStr(request.minimum) + QStringLiteral("\nMaximum value:\t")
            + platform::FloatToStr(request.maximum);
    return QStringLiteral("ERROR - The entered value does not match the one expected for this parameter.\n\n") + entered
        + QStringLiteral("\n\nParameter expected value:\nValid value:\t") + platform::FloatToStr(request.minimum);
}

// ---------------------------------------------------------------------------
// Console

TConsoleOperatorPrompts::TConsoleOperatorPrompts()
    : m_input(openStandard(stdin, QIODevice::ReadOnly))
    , m_output(openStandard(stdout, QIODevice::WriteOnly))
    , m_interactive(::isatty(STDIN_FILENO) == 1)
    , m_ownsDevices(true)
{
}

TConsoleOperatorPrompts::TConsoleOperatorPrompts(QIODevice *input, QIODevice *output, bool interactive)
    : m_input(input), m_output(output), m_interactive(interactive)
{
}

TConsoleOperatorPrompts::~TConsoleOperatorPrompts()
{
    if (m_ownsDevices) {
        delete m_input;
        delete m_output;
    }
}

void TConsoleOperatorPrompts::write(const QString &text)
{
    m_output->write(text.toLocal8Bit());
}

void TConsoleOperatorPrompts::writeText(const QString &text, bool rtf)
{
    write((rtf ? RtfToPlainText(text) : text) + u'\n');
}

bool TConsoleOperatorPrompts::readAnswer(const QString &prompt, QString &answer)
{
    if (!m_interactive)
        return false;
    write(prompt);
    const QByteArray line = m_input->readLine();
    if (line.isEmpty())
        return false;
    answer = QString::fromLocal8Bit(line).trimmed();
    return true;
}

bool TConsoleOperatorPrompts::choose(const QStringList &choices, QString &chosen)
{
    QString answer;
    while (readAnswer(choices.join(u'/') + QStringLiteral(": "), answer)) {
        for (const QString &choice : choices)
            if (!answer.isEmpty() && choice.startsWith(answer, Qt::CaseInsensitive)) {
                chosen = choice;
                return true;
            }
    }
    return false;
}

TTestPromptAnswer TConsoleOperatorPrompts::AskTest(const TTestPromptRequest &request)
{
    write(request.channelName + QStringLiteral(" - ") + request.caption + u'\n');
    writeText(request.text, request.rtf);
    TTestPromptAnswer answer;
    if (!request.parameterName.isEmpty() && !readAnswer(request.valueLabel + u' ', answer.value))
        return answer;
    const QStringList choices = request.instructionsOnly
        ? QStringList{QStringLiteral("OK"), QStringLiteral("ABORT")}
        : QStringList{QStringLiteral("PASS"), QStringLiteral("FAIL"), QStringLiteral("SKIP"), QStringLiteral("ABORT")};
    QString chosen;
    if (!choose(choices, chosen))
        return answer;
    if (!request.instructionsOnly && !readAnswer(QStringLiteral("Comments: "), answer.comments))
        return answer;
    if (chosen == QLatin1String("ABORT")) {
        answer.result = mrTestAbort;
    } else if (chosen == QLatin1String("FAIL")) {
        answer.result = mrTestFail;
    } else if (chosen == QLatin1String("SKIP")) {
        answer.result = mrTestSkip;
    } else {
        const QString error = TestPromptRangeError(request, answer.value);
        if (!error.isEmpty())
            write(error + u'\n');
        answer.result = error.isEmpty() ? mrTestPass : mrTestFail;
    }
    return answer;
}

TModalResult TConsoleOperatorPrompts::AskPassFail(const TPassFailRequest &request)
{
    write(request.channelName + QStringLiteral(" - ") + request.caption + u'\n');
    writeText(request.text, request.rtf);
    QString chosen;
    if (!choose({request.passCaption, request.failCaption}, chosen))
        return mrTestFail;
    return chosen == request.passCaption ? mrTestPass : mrTestFail;
}

QString TConsoleOperatorPrompts::ChooseFile(const TFileRequest &request)
{
    write(request.caption + QStringLiteral(" (") + request.scriptName + QStringLiteral(")\n") + request.description
          + u'\n');
    QString answer;
    const QString proposal = request.proposed.isEmpty() ? QString() : QStringLiteral(" [") + request.proposed + u']';
    if (!readAnswer(request.dialogTitle + proposal + QStringLiteral(": "), answer))
        return {};
    return answer.isEmpty() ? request.proposed : answer;
}

bool TConsoleOperatorPrompts::ChooseCollection(TCollectionRequest &request)
{
    write(request.caption + QStringLiteral(" (") + request.scriptName + QStringLiteral(")\n"));
    QString collection;
    QString project;
    const auto proposal = [](const QString &text) { return text.isEmpty() ? QString() : QStringLiteral(" [") + text + u']'; };
    if (!readAnswer(request.collectionLabel + proposal(request.collection) + QStringLiteral(": "), collection)
        || !readAnswer(request.projectLabel + proposal(request.project) + QStringLiteral(": "), project))
        return false;
    request.collection = collection.isEmpty() ? request.collection : collection;
    request.project = project.isEmpty() ? request.project : project;
    return !request.collection.isEmpty() && !request.project.isEmpty();
}

QString TConsoleOperatorPrompts::ChooseProject(const QString &caption, const QString &collectionFile)
{
    write(caption + QStringLiteral(" (") + collectionFile + QStringLiteral(")\n"));
    QString project;
    readAnswer(QStringLiteral("Project: "), project);
    return project;
}

// ---------------------------------------------------------------------------
// Test

TTestPromptAnswer TTestOperatorPrompts::AskTest(const TTestPromptRequest &request)
{
    tests.append(request);
    return takeOr(m_testAnswers, TTestPromptAnswer{});
}

TModalResult TTestOperatorPrompts::AskPassFail(const TPassFailRequest &request)
{
    passFails.append(request);
    return takeOr(m_passFailAnswers, mrTestFail);
}

QString TTestOperatorPrompts::ChooseFile(const TFileRequest &request)
{
    files.append(request);
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

bool TTestOperatorPrompts::ChooseCollection(TCollectionRequest &request)
{
    collections.append(request);
    if (m_collections.isEmpty() || m_collections.first().first.isEmpty()) {
        if (!m_collections.isEmpty())
            m_collections.removeFirst();
        return false;
    }
    std::tie(request.collection, request.project) = m_collections.takeFirst();
    return true;
}

QString TTestOperatorPrompts::ChooseProject(const QString &caption, const QString &collectionFile)
{
    projectChoices.append({caption, collectionFile});
    return m_projects.isEmpty() ? QString() : m_projects.takeFirst();
}

// ---------------------------------------------------------------------------

TOperatorPrompts &currentOperatorPrompts()
{
    static TConsoleOperatorPrompts console;
    TOperatorPrompts *prompts = g_current.load();
    return prompts ? *prompts : console;
}

TOperatorPrompts *setCurrentOperatorPrompts(TOperatorPrompts *prompts)
{
    return g_current.exchange(prompts);
}
