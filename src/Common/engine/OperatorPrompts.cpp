/*
 * Checks what an operator enters, words the error texts, and gives the engine one current set of
 * prompts. The check functions return an empty string for an accepted entry and the text to show
 * otherwise. TTestOperatorPrompts stands in for a real operator: each question is recorded, then
 * answered from a queue filled beforehand, with a fixed fallback once the queue is empty.
 * currentOperatorPrompts returns the installed object, or the console prompts when none is
 * installed.
 */
#include "Common/engine/OperatorPrompts.h"

#include "Common/UtilsVCL.h"
#include "platform/DelphiFormat.h"
#include "platform/IntegerText.h"
#include "platform/TextTrim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <tuple>
#include <cstdio>

namespace {

// Not owned: an installed object must stay alive until it is replaced here. Null selects the
// console prompts.
std::atomic<TOperatorPrompts *> g_current{nullptr};

// Answers leave the queue in the order they were added, one per question; an empty queue gives the
// fallback.
template <typename T>
T takeOr(QList<T> &queue, T fallback)
{
    return queue.isEmpty() ? fallback : queue.takeFirst();
}

} // namespace

// A limit of -1 or lower counts as not given, and one such limit is enough to switch the whole
// check off.
bool TestPromptChecksValue(const TTestPromptRequest &request)
{
    return !request.parameterName.isEmpty() && request.minimum > -1 && request.maximum > -1;
}

QString TestPromptRangeError(const TTestPromptRequest &request, const QString &value)
{
    if (!TestPromptChecksValue(request))
        return {};
    // Tries a decimal point first and then a comma, so both 2.5 and 2,5 are read.
    std::optional<double> v = textToFloat(value.trimmed(), u'.');
    if (!v)
        v = textToFloat(value.trimmed(), u',');
    // Both limits are allowed values. Text that is no number fails here too and gets the same
    // error as a value out of range.
    if (v && *v >= request.minimum && *v <= request.maximum)
        return {};
    const QString entered = QStringLiteral("Parameter:\t") + request.parameterName + QStringLiteral("\nValue entered:\t")
        + value;
    // Equal limits mean one expected value: with 5 and 5 the text names a single valid value
    // instead of a range.
    if (request.minimum != request.maximum)
        return QStringLiteral("ERROR - The entered value is outside of the specified range for this parameter.\n\n")
            + entered + QStringLiteral("\n\nParameter allowed limits:\nMinimum value:\t")
            + platform::FloatToStr(request.minimum) + QStringLiteral("\nMaximum value:\t")
            + platform::FloatToStr(request.maximum);
    return QStringLiteral("ERROR - The entered value does not match the one expected for this parameter.\n\n") + entered
        + QStringLiteral("\n\nParameter expected value:\nValid value:\t") + platform::FloatToStr(request.minimum);
}

std::optional<quint64> HexBarcodeValue(const QString &entry)
{
    bool read = false;
    // More than 16 digits would not fit 64 bits, so such an entry gives no value, as does an empty
    // one.
    const quint64 number = entry.size() <= 16 ? entry.toULongLong(&read, 16) : 0;
    return read ? std::optional<quint64>(number) : std::nullopt;
}

// Checks in a fixed order: whole length, part, characters, then range. The first failure returns
// its text, and kept is written only when the entry passes. badCharacters is cleared at the start
// and set only for a wrong character, so a caller can tell that case from a wrong length or range.
// Both pointers may be null.
QString BarcodeEntryError(const TBarcodeRequest &request, const QString &entry, QString *kept, bool *badCharacters)
{
    if (badCharacters)
        *badCharacters = false;
    const auto badCharacter = [badCharacters] {
        if (badCharacters)
            *badCharacters = true;
    };
    const auto invalid = [](const QString &reason, const QString &shown) {
        return QStringLiteral("Error: Invalid barcode value entered.\n") + reason + shown
               + QStringLiteral("\nPlease try again!");
    };
    const QString trimmed = platform::trimBlanksAndControls(entry);
    // The required length applies to the whole trimmed entry, not to the part cut out below; 0 or
    // less means any length.
    if (request.requiredLength > 0 && trimmed.size() != request.requiredLength)
        return invalid(QStringLiteral("The barcode length must be ") + QString::number(request.requiredLength)
                           + QStringLiteral(" characters.\n\nEntered barcode value:\t"),
                       trimmed);
    // partStart counts from 1: with start 3 and length 4, AB1234 gives 1234. Unless both are above
    // 0, the whole entry is used.
    const QString part = request.partStart > 0 && request.partLength > 0
                             ? trimmed.mid(request.partStart - 1, request.partLength)
                             : trimmed;
    // Stands for "no number read". An empty part passes the character tests but keeps -1, so a
    // minimum of 0 or more refuses it as out of range.
    qint64 value = -1;
    if (request.valueType == QLatin1String("HEX")) {
        if (!std::all_of(part.begin(), part.end(), [](QChar c) { return platform::hexDigitValue(c) >= 0; })) {
            badCharacter();
            return invalid(QStringLiteral("Only Hexadecimal characters are allowed.\n\nEntered barcode value:\t"),
                           part);
        }
        // 16 digits use every bit, as the class library reads them
        value = qint64(HexBarcodeValue(part).value_or(quint64(-1)));
    } else if (request.valueType == QLatin1String("INTEGER")) {
        // Plain digits only, so a sign is refused as a bad character before the conversion could
        // accept it.
        if (!std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            badCharacter();
            return invalid(QStringLiteral("Only Integer values are allowed.\n\nEntered barcode value:\t"), part);
        }
        bool read = false;
        const qint64 number = part.toLongLong(&read, 10);
        // Digits too large for 64 signed bits fail to convert and also become -1.
        value = read ? number : -1;
    }
    // The bounds are shown in the number base the operator types.
    const auto bound = [&request](qint64 limit) {
        return request.valueType == QLatin1String("INTEGER") ? QString::number(limit)
                                                              : gIntToHex(QStringLiteral("0x"), 8, limit);
    };
    // A negative limit leaves its side open. With HEX, minimum 16 and maximum -1, the entry 0F is
    // 15 and refused, while 10 is 16 and accepted.
    if ((request.minimum >= 0 && value < request.minimum) || (request.maximum >= 0 && value > request.maximum))
        return invalid(QStringLiteral("The barcode is out of range\n\nEntered value:\t"),
                       part + QStringLiteral("\nAllowed range:\t") + bound(request.minimum) + QStringLiteral(" to ")
                           + bound(request.maximum));
    if (kept)
        *kept = part;
    return {};
}

const QString kRepositoryAtMaximumText = QStringLiteral("Maximum Value has been reached for chosen Incremental Source");

QString RepositoryPromptCaption(const QString &parameterName)
{
    return QStringLiteral("Select the required Incremental Source to use for the ") + parameterName
           + QStringLiteral(" parameter");
}

QString RepositoryPromptText(const QString &parameterName)
{
    return QStringLiteral("This script requires the use of an ' Incremental Source' to generate the ") + parameterName
           + QStringLiteral(" parameter\nPlease select the required 'Incremental Source' from the list below....");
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
    // With no answer queued the test counts as failed, so a forgotten answer cannot look like a
    // pass.
    return takeOr(m_passFailAnswers, mrTestFail);
}

QString TTestOperatorPrompts::ChooseFile(const TFileRequest &request)
{
    files.append(request);
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString TTestOperatorPrompts::ChooseNVRFile(const TFileRequest &request)
{
    nvrFiles.append(request);
    // Takes from the same queue as ChooseFile, so a test must queue both kinds of file in the
    // order they will be asked for.
    return takeOr(m_files, QString());
}

bool TTestOperatorPrompts::ChooseCollection(TCollectionRequest &request)
{
    // Recorded before the answer is written into request, so the list holds what was asked.
    collections.append(request);
    // A queued pair with an empty collection name plays a cancelled choice: it is used up, request
    // stays as it was and the result is false.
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

TBarcodeAnswer TTestOperatorPrompts::AskBarcode(const TBarcodeRequest &request)
{
    barcodes.append(request);
    return takeOr(m_barcodes, TBarcodeAnswer{});
}

QString TTestOperatorPrompts::ChooseRepository(const TRepositoryRequest &request)
{
    repositories.append(request);
    return takeOr(m_repositories, QString());
}

bool TTestOperatorPrompts::Confirm(const QString &text)
{
    confirms.append(text);
    // Without a queued answer the question is declined.
    return takeOr(m_confirms, false);
}

// ---------------------------------------------------------------------------

TOperatorPrompts &currentOperatorPrompts()
{
    TOperatorPrompts *prompts = g_current.load();
    return prompts ? *prompts : consoleOperatorPrompts();
}

TOperatorPrompts *setCurrentOperatorPrompts(TOperatorPrompts *prompts)
{
    // Returns the previous object, so a caller can put it back afterwards; passing null brings the
    // console prompts back.
    return g_current.exchange(prompts);
}
