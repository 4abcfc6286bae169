/*
 * Runs the operator prompts as a dialogue of lines: texts are written, a line is read, and the
 * question is repeated until the answer is valid, is cancelled or no further line comes. For
 * tests, files and collections a prompt object holds the state and the rules: a typed answer is
 * handed to it, it accepts or refuses, and the result is read back from it. Barcodes, repositories
 * and plain project choices are checked directly against the request or the printed list. Answers
 * come through readAnswer, on which readOrCancel and choose build; Confirm alone leaves the asking
 * to askAtConsole.
 */
#include "Common/prompts/ConsoleOperatorPrompts.h"

#include "Common/files/RtfText.h"
#include "Common/files/ZNCReader.h"
#include "Common/prompts/PromptDialog.h"
#include "Common/prompts/PromptFileCollectionDialog.h"
#include "Common/prompts/PromptFileDialog.h"
#include "Common/prompts/PromptNEFFileDialog.h"
#include "platform/ConsoleInput.h"
#include "platform/Notifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

const QString kCancel = QStringLiteral("Cancel");

QString proposal(const QString &text)
{
    return text.isEmpty() ? QString() : QStringLiteral(" [") + text + u']';
}

// The caller owns the returned file. It wraps the descriptor of an already open stream, and QFile
// by default leaves such a descriptor open when it is deleted, so stdout outlives the object.
QIODevice *openStandard(FILE *stream, QIODevice::OpenMode mode)
{
    auto *file = new QFile;
    // Unbuffered, so that a question without a newline is visible before the wait for its answer
    // begins.
    file->open(::fileno(stream), mode | QIODevice::Unbuffered);
    return file;
}

// The listed project an answer names, by its number in the list or by its
// name in any case; empty when it names none.
QString listedProject(const QStringList &ids, const QString &answer)
{
    bool isNumber = false;
    const int number = answer.toInt(&isNumber);
    // An answer that parses as an integer is taken as a list number only: with three projects "3"
    // gives ids[2], while "0" and "4" give nothing and are not tried as names.
    if (isNumber)
        return number >= 1 && number <= ids.size() ? ids[number - 1] : QString();
    for (const QString &id : ids)
        if (id.compare(answer, Qt::CaseInsensitive) == 0)
            return id;
    return {};
}

} // namespace

TOperatorPrompts &consoleOperatorPrompts()
{
    // Built on the first call and shared by every later caller.
    static TConsoleOperatorPrompts console;
    return console;
}

// The input belongs to the process and is only borrowed; the output file is created here, so it
// alone is freed by the destructor.
TConsoleOperatorPrompts::TConsoleOperatorPrompts()
    : m_input(&platform::processConsoleInput())
    , m_output(openStandard(stdout, QIODevice::WriteOnly))
    , m_ownsDevices(true)
{
}

// The reverse ownership: both devices stay the caller's and must outlive this object, while the
// ConsoleInput wrapped around the input is its own. m_ownsDevices keeps its default of false.
TConsoleOperatorPrompts::TConsoleOperatorPrompts(QIODevice *input, QIODevice *output, bool interactive)
    : m_input(new platform::ConsoleInput(input, interactive)), m_output(output)
{
}

TConsoleOperatorPrompts::~TConsoleOperatorPrompts()
{
    // Exactly one of the two pointers is owned, depending on the constructor used; deleting the
    // other would free an object that belongs to someone else.
    if (m_ownsDevices)
        delete m_output;
    else
        delete m_input;
}

int TConsoleOperatorPrompts::Unanswered() const
{
    return m_input->StoppedReads();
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
    write(prompt);
    // Any outcome but a complete line counts as no answer, so callers leave their loops instead of
    // asking an ended input for ever.
    if (m_input->ReadLine(answer) != platform::ConsoleInput::Read::Line) {
        write(QStringLiteral("\n")); // what follows starts a line of its own
        return false;
    }
    // A line of blanks becomes empty here, which the callers treat like a bare Enter.
    answer = answer.trimmed();
    return true;
}

// With question "Enter Barcode here" and alsoSay "Abort" the operator sees "Enter Barcode here (or
// Abort, Cancel): ". False covers both a typed Cancel and a missing line, so callers cannot tell
// the two apart.
bool TConsoleOperatorPrompts::readOrCancel(const QString &question, QString &answer, const QString &alsoSay)
{
    const QString others = alsoSay.isEmpty() ? QString() : alsoSay + QStringLiteral(", ");
    return readAnswer(question + QStringLiteral(" (or ") + others + kCancel + QStringLiteral("): "), answer)
           && answer.compare(kCancel, Qt::CaseInsensitive) != 0;
}

// The first choice in list order that begins with the answer wins: of PASS/FAIL/SKIP/ABORT, "s"
// gives SKIP, and "px" matches nothing and asks again. An empty answer is excluded because every
// string starts with it. chosen receives the full choice, never the typed abbreviation, so callers
// can compare it with their captions.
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
    // Used without a window, for its decisions on what to ask and whether a value may pass.
    TPromptDialog prompt(request);
    write(request.channelName + QStringLiteral(" - ") + request.caption + u'\n');
    writeText(request.text, request.rtf);
    TTestPromptAnswer answer;
    // A value the window could not validate is asked again.
    while (prompt.ValueShown()) {
        if (!readAnswer(request.valueLabel + u' ', answer.value))
            return answer;
        // The value must be in the prompt before PassEnabled is asked, since that and the later
        // Pass judge the stored value. An unchecked value makes PassEnabled true at once, so any
        // text is accepted then.
        prompt.SetValue(answer.value);
        if (prompt.PassEnabled())
            break;
        write(QStringLiteral("The value ") + answer.value + QStringLiteral(" is no number\n"));
    }
    const QStringList choices = prompt.FailAndSkipShown()
        ? QStringList{QStringLiteral("PASS"), QStringLiteral("FAIL"), QStringLiteral("SKIP"), QStringLiteral("ABORT")}
        : QStringList{QStringLiteral("OK"), QStringLiteral("ABORT")};
    QString chosen;
    // Without a choice the result keeps the default it was constructed with; a value already typed
    // is still returned.
    if (!choose(choices, chosen))
        return answer;
    // Optional: a comment not given is an empty one.
    if (prompt.CommentsShown())
        readAnswer(QStringLiteral("Comments: "), answer.comments);
    if (chosen == QLatin1String("ABORT")) {
        answer.result = mrTestAbort;
    } else if (chosen == QLatin1String("FAIL")) {
        answer.result = mrTestFail;
    } else if (chosen == QLatin1String("SKIP")) {
        answer.result = mrTestSkip;
    } else {
        // Reached for both PASS and OK. Choosing PASS does not guarantee a pass: a checked value
        // outside its limits turns the result into mrTestFail, and the message is written for the
        // operator.
        QString error;
        answer.result = prompt.Pass(error);
        if (!error.isEmpty())
            write(error + u'\n');
    }
    return answer;
}

TModalResult TConsoleOperatorPrompts::AskPassFail(const TPassFailRequest &request)
{
    write(request.channelName + QStringLiteral(" - ") + request.caption + u'\n');
    writeText(request.text, request.rtf);
    QString chosen;
    // No answer counts as a failure, so an ended input can never pass a test.
    if (!choose({request.passCaption, request.failCaption}, chosen))
        return mrTestFail;
    return chosen == request.passCaption ? mrTestPass : mrTestFail;
}

QString TConsoleOperatorPrompts::ChooseFile(const TFileRequest &request)
{
    TPromptFileDialog prompt(request);
    write(request.caption + QStringLiteral(" (") + request.scriptName + QStringLiteral(")\n") + request.description
          + u'\n');
    QString answer;
    while (readOrCancel(request.dialogTitle + proposal(prompt.Path()), answer)) {
        // Enter takes the path shown in brackets; with no path to propose the question is
        // repeated.
        if (answer.isEmpty()) {
            if (prompt.OkEnabled())
                return prompt.Path();
            continue;
        }
        // A refusal leaves the prompt's path as it was, so the next round proposes the same file
        // again.
        const QString refusal = prompt.Choose(answer);
        if (refusal.isEmpty())
            return prompt.Path();
        write(refusal + u'\n');
    }
    return {};
}

QString TConsoleOperatorPrompts::ChooseNVRFile(const TFileRequest &request)
{
    TPromptNEFFiledialog prompt(request);
    write(request.caption + QStringLiteral(" (") + request.scriptName + QStringLiteral(")\n"));
    // A typed file is not returned at once: it is loaded, its parameters are listed on the next
    // round, and only Enter then confirms it. The operator thus sees what will be merged before
    // accepting.
    for (;;) {
        write(QStringLiteral("NVR Parameter File (*.NEF): ") + prompt.File() + u'\n');
        if (prompt.Parameters().isEmpty()) {
            write(prompt.EmptyLines().join(u'\n') + u'\n');
        } else {
            write(QStringLiteral("The following NVR parameters will be merged into the NVR Area of the target device\n"));
            for (const TNvrParameter &parameter : prompt.Parameters())
                write(QStringLiteral("  ") + parameter.name + u'\t' + parameter.value + u'\n');
        }
        QString answer;
        if (!readOrCancel(request.dialogTitle + proposal(QFileInfo(prompt.File()).fileName()), answer))
            return {};
        if (answer.isEmpty()) {
            if (prompt.OkEnabled())
                return prompt.File();
            continue;
        }
        QString refusal;
        // Two checks in sequence: TypedFile finds the file, then prompt.Choose tests its folder.
        // refusal carries the message of whichever failed and is empty when both passed; the
        // former file stays loaded after a refusal.
        const QString file = TypedFile(answer, request.initialFolder, refusal);
        if (!file.isEmpty())
            refusal = prompt.Choose(file);
        if (!refusal.isEmpty())
            write(refusal + u'\n');
    }
}

bool TConsoleOperatorPrompts::ChooseCollection(TCollectionRequest &request)
{
    TPromptFileCoillectionDialog prompt(request);
    write(request.caption + QStringLiteral(" (") + request.scriptName + QStringLiteral(")\n")
          + TPromptFileCoillectionDialog::kDescription + u'\n');
    QString answer;
    // The collection: Enter keeps the proposed one, a name must be a
    // collection that holds projects.
    for (;;) {
        if (!readOrCancel(request.collectionLabel + proposal(prompt.Collection()), answer))
            return false;
        if (answer.isEmpty() && prompt.SelectEnabled())
            break;
        if (answer.isEmpty())
            continue;
        // Taking a typed collection also drops the proposed project, so the project question below
        // then has no proposal in brackets.
        const QString refusal = prompt.Choose(answer);
        if (refusal.isEmpty())
            break;
        write(refusal + u'\n');
    }
    // The project: one the collection holds, by its number or its name;
    // Enter keeps the proposed one.
    const QStringList ids = writeProjects(prompt.Collection());
    for (;;) {
        if (!readOrCancel(request.projectLabel + proposal(prompt.Project()), answer))
            return false;
        if (answer.isEmpty() && prompt.OkEnabled())
            break;
        if (answer.isEmpty())
            continue;
        const QString project = listedProject(ids, answer);
        if (!project.isEmpty()) {
            // Stores the id as the collection spells it, not as it was typed, because
            // listedProject ignores letter case.
            prompt.SetProject(project);
            break;
        }
        write(QStringLiteral("No project ") + answer + QStringLiteral(" in the collection\n"));
    }
    // The request is changed only here, after both answers are settled; a Cancel at either
    // question leaves it untouched.
    request.collection = prompt.Collection();
    request.project = prompt.Project();
    return true;
}

QStringList TConsoleOperatorPrompts::writeProjects(const QString &collectionFile)
{
    TZNCReader collection;
    QStringList ids;
    // A file that cannot be loaded ends up like one without projects: the list stays empty and the
    // message below is written.
    if (collection.LoadFromFile(collectionFile, false))
        for (int i = 0; i < collection.NumProjects(); ++i)
            ids << collection.UniqueId(i);
    if (ids.isEmpty())
        write(QStringLiteral("The collection holds no projects\n"));
    // Printed numbers are the index plus one, which listedProject reverses; ids must therefore
    // keep this order.
    for (int i = 0; i < ids.size(); ++i)
        write(QStringLiteral("%1. %2\n").arg(i + 1).arg(ids[i]));
    return ids;
}

QString TConsoleOperatorPrompts::ChooseProject(const QString &caption, const QString &collectionFile)
{
    write(caption + QStringLiteral(" (") + collectionFile + QStringLiteral(")\n"));
    const QStringList ids = writeProjects(collectionFile);
    if (ids.isEmpty())
        return {};
    // A project is chosen by its number or its unique id.
    QString answer;
    while (readOrCancel(QStringLiteral("Project (number or name)"), answer)) {
        if (answer.isEmpty())
            continue;
        const QString project = listedProject(ids, answer);
        if (!project.isEmpty())
            return project;
        write(QStringLiteral("No project ") + answer + QStringLiteral(" in the collection\n"));
    }
    return {};
}

TBarcodeAnswer TConsoleOperatorPrompts::AskBarcode(const TBarcodeRequest &request)
{
    write(QStringLiteral("Prompt for Barcode\n") + request.description + u'\n');
    QString entry;
    // An empty entry cannot be confirmed; the window's Abort is a word too.
    while (readOrCancel(QStringLiteral("Enter Barcode here"), entry, QStringLiteral("Abort"))) {
        // Abort is tested before the entry is checked as a barcode, so that word cannot be entered
        // as one. Cancel, like an ended input, leaves the loop and gives mrCancel.
        if (entry.compare(QLatin1String("Abort"), Qt::CaseInsensitive) == 0)
            return {mrAbort, {}};
        if (entry.isEmpty())
            continue;
        TBarcodeAnswer answer{mrOk, {}};
        // The check also fills answer.barcode, the part of the entry to keep; the answer is
        // returned only when there is no error.
        const QString error = BarcodeEntryError(request, entry, &answer.barcode);
        if (error.isEmpty())
            return answer;
        write(error + u'\n');
    }
    return {mrCancel, {}};
}

QString TConsoleOperatorPrompts::ChooseRepository(const TRepositoryRequest &request)
{
    write(RepositoryPromptCaption(request.parameterName) + u'\n' + RepositoryPromptText(request.parameterName) + u'\n');
    // The texts are passed to a single arg call, which replaces all markers in one pass, so a "%2"
    // inside a caption is not expanded. value() yields an empty string for a missing column.
    for (const TIncrementalItem &row : request.rows)
        write(QStringLiteral("  %1\t%2\t%3\t%4%5\n")
                  .arg(row.Caption, row.SubItems.value(0), row.SubItems.value(1), row.SubItems.value(2),
                       IsShortRowAtMaximum(row) ? QStringLiteral("\t(maximum reached)") : QString()));
    // The pointer refers into request.rows, so it is valid only as long as the request.
    const auto listed = [&request](const QString &caption) -> const TIncrementalItem * {
        for (const TIncrementalItem &row : request.rows)
            if (row.Caption.compare(caption, Qt::CaseInsensitive) == 0)
                return &row;
        return nullptr;
    };
    // A proposed name that is not among the rows is dropped, and Enter then just repeats the
    // question. This local hides the helper function proposal, hence the brackets built by hand
    // below.
    const TIncrementalItem *proposal = request.proposed.isEmpty() ? nullptr : listed(request.proposed);
    const QString prompt = QStringLiteral("Incremental Source") + (proposal ? QStringLiteral(" [") + proposal->Caption + u']' : QString());
    QString answer;
    // With no rows nothing is asked and the result is empty, the same as after Cancel.
    while (!request.rows.isEmpty() && readOrCancel(prompt, answer)) {
        const TIncrementalItem *row = answer.isEmpty() ? proposal : listed(answer);
        if (!row) {
            // A row at its maximum is refused even when it is the proposed one taken with Enter.
            if (!answer.isEmpty())
                write(QStringLiteral("No Incremental Source ") + answer + QStringLiteral(" is listed.\n"));
        } else if (IsShortRowAtMaximum(*row)) {
            write(kRepositoryAtMaximumText + u'\n');
        } else {
            return row->Caption;
        }
    }
    return {};
}

bool TConsoleOperatorPrompts::Confirm(const QString &text)
{
    write(platform::dialogCaption(mtConfirmation) + QStringLiteral(": ") + text + u'\n');
    // Anything but Yes is false.
    return platform::askAtConsole(*m_input, m_output, mtConfirmation, {mbYes, mbNo}) == mrYes;
}
