#pragma once
// The dialogs a running script opens that return a choice, a file or an
// entry: the test prompt, the pass/fail question, the file prompts, the
// barcode entry, the repository choice and the questions whose unanswered
// default must be No. Like the notifier (which keeps the plain message boxes
// and yes/no questions) one implementation is current for the process: the
// GUI programs install their dialogs, the console asks at the terminal, tests
// answer from a queue. The console reads its answers as lines of its input,
// a terminal's or a pipe's; the end of the input answers Cancel, so an
// unattended line fails with its message and never waits on a hidden dialog.

#include "Common/UtilsVCL.h"
#include "platform/Notifier.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

// The test prompt's modal results (the pass/fail question returns the first two).
constexpr TModalResult mrTestPass = mrOk;
constexpr TModalResult mrTestFail = mrCancel;
constexpr TModalResult mrTestAbort = mrAbort;
constexpr TModalResult mrTestSkip = mrIgnore;

struct TTestPromptRequest {
    QString caption; // the test name
    bool instructionsOnly = false;
    bool rtf = false;
    QString text;
    QString channelName;
    QString parameterName; // empty: no value is asked for
    QString valueLabel;
    double minimum = -1;
    double maximum = -1;
};

struct TTestPromptAnswer {
    TModalResult result = mrTestFail;
    QString value;
    QString comments;
};

struct TPassFailRequest {
    QString caption;
    bool rtf = false;
    QString passCaption;
    QString failCaption;
    QString channelName;
    QString text;
};

// A file to choose: the prompt shows caption, the script and the
// description, and proposes a file; the open dialog behind it has a title,
// a default extension, a start folder and a filter ("Name|*.A;*.B|...").
struct TFileRequest {
    QString caption;
    QString scriptName;
    QString description;
    QString dialogTitle;
    QString defaultExtension;
    QString initialFolder;
    QString filter;
    QString proposed;
};

// A collection file and a project in it, proposing the remembered ones.
struct TCollectionRequest {
    QString caption;
    QString scriptName;
    QString collectionLabel;
    QString projectLabel;
    TFileRequest file;
    QString collection;
    QString project;
};

// A barcode for the operator to type or scan. The prompt takes an entry only
// once it passes BarcodeEntryError, and returns the part of it kept.
struct TBarcodeRequest {
    QString description; // the script's message
    QString valueType;   // "HEX" or "INTEGER" limit the characters; any other text does not
    qint32 requiredLength = 0; // of the trimmed entry; 0 or less: any
    qint32 partStart = 0;      // from 1; with partLength, both above 0: only that part is kept
    qint32 partLength = 0;
    qint64 minimum = -1; // limits of the entry's value; -1 or less: none
    qint64 maximum = -1;
};

struct TBarcodeAnswer {
    TModalResult result = mrCancel; // mrOk, mrCancel or mrAbort
    QString barcode;                // with mrOk: the part kept
};

// The value of a HEX barcode entry: up to 16 hexadecimal digits, all 64 bits
// used; nothing for any other text.
std::optional<quint64> HexBarcodeValue(const QString &entry);

// The barcode prompt's check of an entry: empty when it is accepted, with
// *kept the part returned; otherwise the error shown before asking again,
// with *badCharacters set when the entry held characters its format does
// not allow (the prompt then empties it).
QString BarcodeEntryError(const TBarcodeRequest &request, const QString &entry, QString *kept,
                          bool *badCharacters = nullptr);

// The slots offered for a parameter, as the repository list's short rows
// (caption "INC"n, Description, Current Value in hexadecimal, Preview, the
// at-maximum flag). A slot at its maximum cannot be chosen.
struct TRepositoryRequest {
    QString parameterName;
    TIncrementalItems rows;
    QString proposed; // preselected when it is listed
};

QString RepositoryPromptCaption(const QString &parameterName);
QString RepositoryPromptText(const QString &parameterName);
extern const QString kRepositoryAtMaximumText;

// Whether the test prompt checks the entered value: a value is asked for and
// both limits are above -1.
bool TestPromptChecksValue(const TTestPromptRequest &request);
// The error the test prompt shows for an entered value outside its limits;
// empty when the value passes (or is not checked). A value that is no number
// is never accepted by the prompt, so it counts as outside.
QString TestPromptRangeError(const TTestPromptRequest &request, const QString &value);

class TOperatorPrompts {
public:
    virtual ~TOperatorPrompts() = default;

    virtual TTestPromptAnswer AskTest(const TTestPromptRequest &request) = 0;
    virtual TModalResult AskPassFail(const TPassFailRequest &request) = 0;
    // The chosen file; empty when the operator cancelled.
    virtual QString ChooseFile(const TFileRequest &request) = 0;
    // An NVR parameter file (.NEF) of the script folder, showing the
    // parameters it imports; empty when the operator cancelled.
    virtual QString ChooseNVRFile(const TFileRequest &request) = 0;
    // True with both chosen; the request's collection and project take them.
    virtual bool ChooseCollection(TCollectionRequest &request) = 0;
    // A project of the collection file; empty when none was chosen.
    virtual QString ChooseProject(const QString &caption, const QString &collectionFile) = 0;
    virtual TBarcodeAnswer AskBarcode(const TBarcodeRequest &request) = 0;
    // The chosen slot's caption; empty when none was chosen.
    virtual QString ChooseRepository(const TRepositoryRequest &request) = 0;
    // A Yes/No question whose answer lets something doubtful through (or
    // deletes, or overwrites): true only for Yes, so nobody answering means No.
    virtual bool Confirm(const QString &text) = 0;
    // How many questions went unanswered because the run was ending while
    // they waited; a line that asked one is left to the run's own ending.
    virtual int Unanswered() const { return 0; }
};

// Records every request and answers from queues; with a queue empty it
// answers Cancel (FAIL, no file, no slot, No).
class TTestOperatorPrompts final : public TOperatorPrompts {
public:
    TTestPromptAnswer AskTest(const TTestPromptRequest &request) override;
    TModalResult AskPassFail(const TPassFailRequest &request) override;
    QString ChooseFile(const TFileRequest &request) override;
    // Answered from the file queue, recorded in nvrFiles.
    QString ChooseNVRFile(const TFileRequest &request) override;
    bool ChooseCollection(TCollectionRequest &request) override;
    QString ChooseProject(const QString &caption, const QString &collectionFile) override;
    TBarcodeAnswer AskBarcode(const TBarcodeRequest &request) override;
    QString ChooseRepository(const TRepositoryRequest &request) override;
    bool Confirm(const QString &text) override;

    void queueConfirm(bool yes) { m_confirms.append(yes); }
    void queueBarcode(TModalResult result, const QString &barcode = QString()) { m_barcodes.append({result, barcode}); }
    // An empty slot chooses none.
    void queueRepository(const QString &slot) { m_repositories.append(slot); }

    // A collection answer: both names, or an empty collection to cancel.
    void queueCollection(const QString &collection, const QString &project) { m_collections.append({collection, project}); }
    void queueProject(const QString &project) { m_projects.append(project); }

    void queueTestAnswer(const TTestPromptAnswer &answer) { m_testAnswers.append(answer); }
    void queuePassFail(TModalResult answer) { m_passFailAnswers.append(answer); }
    void queueFile(const QString &file) { m_files.append(file); }

    QList<TTestPromptRequest> tests;
    QList<TPassFailRequest> passFails;
    QList<TFileRequest> files;
    QList<TFileRequest> nvrFiles;
    QList<TCollectionRequest> collections;
    QList<QPair<QString, QString>> projectChoices; // caption, collection file
    QList<TBarcodeRequest> barcodes;
    QList<TRepositoryRequest> repositories;
    QStringList confirms;

private:
    QList<bool> m_confirms;
    QList<TBarcodeAnswer> m_barcodes;
    QStringList m_repositories;
    QList<QPair<QString, QString>> m_collections;
    QStringList m_projects;
    QList<TTestPromptAnswer> m_testAnswers;
    QList<TModalResult> m_passFailAnswers;
    QStringList m_files;
};

// The prompts the engine asks through; the console's unless one was set.
TOperatorPrompts &currentOperatorPrompts();
// The console's prompts, the default of currentOperatorPrompts (defined with
// the console's prompts, which use the prompt windows' rules).
TOperatorPrompts &consoleOperatorPrompts();
// Makes prompts current (nullptr: the console again) and returns the one it
// replaces (nullptr when that was the console). The caller keeps ownership.
TOperatorPrompts *setCurrentOperatorPrompts(TOperatorPrompts *prompts);

class ScopedOperatorPrompts {
public:
    explicit ScopedOperatorPrompts(TOperatorPrompts &prompts) : m_previous(setCurrentOperatorPrompts(&prompts)) {}
    ~ScopedOperatorPrompts() { setCurrentOperatorPrompts(m_previous); }
    ScopedOperatorPrompts(const ScopedOperatorPrompts &) = delete;
    ScopedOperatorPrompts &operator=(const ScopedOperatorPrompts &) = delete;

private:
    TOperatorPrompts *m_previous;
};
