// Readable progress lines for the script steps the console runs: which memory
// is read, written or verified, from or to which file, at which address and
// for how many bytes. Runs just before the engine runs a channel's line.
#include "console/Consolemain.h"

#include "Common/UtilsVCL.h"
#include "components/channel/KelvoFrame.h"
#include "platform/TextTrim.h"

namespace {

enum class Step { None, Signature, ReadFlash, ReadEeprom, FuseWrite, Erase, AutoProgram, WriteFlash, VerifyFlash,
                  VerifyEeprom, WriteEeprom, LockWrite, LockRead };

// A rule for Step::None ends the search like any other, so a line that holds its keyword prints no
// step, even if a later keyword is in it too.
struct StepRule {
    const char *keyword; // found anywhere in the line, same case
    Step step;
};

// The first rule whose keyword the line holds wins.
constexpr StepRule kRules[] = {
    {"NIMBSignatureRead", Step::None},      {"CheckSignature", Step::Signature},
    {"NIMBFlashRead", Step::ReadFlash},     {"NIMBEepromRead", Step::ReadEeprom},
    {"NIMBFuseWrite", Step::FuseWrite},     {"TargetErase", Step::Erase},
    {"TargetAutoProg", Step::AutoProgram},  {"GoImmediateProg", Step::AutoProgram},
    {"NIMBFlashWrite", Step::WriteFlash},   {"VDSFlashVerify", Step::VerifyFlash},
    {"VDSEepromVerify", Step::VerifyEeprom}, {"NIMBEepromWrite", Step::WriteEeprom},
    {"NIMBLockWrite", Step::LockWrite},     {"NIMBLockRead", Step::LockRead},
};

// A memory line: keyword, start, count, kind, then the value (after a
// "NoVerify" word on a written line); a file after "#", a database field
// after "@". Its numbers read as the engine reads them.
class MemoryLine {
public:
    // The line is parsed once here. The words are later cut from m_line, while the file, field and
    // value come from m_parts.
    MemoryLine(const QString &line, bool wordAddress)
        : m_line(line), m_parts(TZenoScript::WriteLineParts::Parse(line)), m_wordAddress(wordAddress)
    {
    }

    // Words count from 1 and are separated by blanks, so word 1 is the keyword and word 4 the
    // kind.
    QString word(int n) const { return platform::trimBlanksAndControls(gGetWord(m_line, n, QStringLiteral(" "))); }
    QString kind() const { return word(4); }
    QString file() const { return m_parts.hashArgument; }
    // This tests the raw line, so a bare "@" counts as a field even when no name follows it.
    bool hasField() const { return m_line.contains(QLatin1Char('@')); }
    QString field() const { return m_parts.atArgument; }

    // "Reading from address 0x000100, 512 bytes" and its word-address form.
    QString addressLine(const QString &verb) const
    {
        // A start of 512 prints as 0x000200, or as word address 0x000100 when m_wordAddress is
        // set.
        const qint64 start = number(word(2));
        const qint64 count = number(word(3));
        if (m_wordAddress)
            return QStringLiteral("%1 from WORD address %2, %3 WORDS").arg(verb, gIntToHex(QStringLiteral("0x"), 6, start / 2)).arg(count);
        return QStringLiteral("%1 from address %2, %3 bytes").arg(verb, gIntToHex(QStringLiteral("0x"), 6, start)).arg(count);
    }

    QString value() const { return m_parts.valueWord; }

    // A missing or unreadable number shows as 0. These lines describe the step, they do not check
    // it.
    static qint64 number(const QString &text) { return TZenoScript::ScriptNumber64(text).value_or(0); }

private:
    QString m_line;
    TZenoScript::WriteLineParts m_parts;
    bool m_wordAddress;
};

// The name is taken by value because replace changes it in place. A quote inside is doubled:
// it's.hex prints as 'it''s.hex'.
QString quoted(QString file)
{
    return QLatin1Char('\'') + file.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The comparison is exact, case included. Any other kind reads as binary in readDestination, while
// writeSource and verifyFile also ask for FILE before they print.
bool isHexFile(const QString &kind)
{
    return kind == QLatin1String("HEXFILE");
}

} // namespace

bool TfVexconsole::isComPortLine(const QString &line)
{
    // Trimming first keeps leading blanks from shifting word 1. Only the first word is compared,
    // in any case, so SETCOMPORT further along the line does not count.
    return gGetWord(platform::trimBlanksAndControls(line), 1, QStringLiteral(" "))
               .compare(QLatin1String("SETCOMPORT"), Qt::CaseInsensitive) == 0;
}

// Two things happen here in order: the channel's progress handler is set or dropped to suit the
// line, then the step is printed. A channel without a panel does neither.
void TfVexconsole::DescribeScriptStep(QObject *, int Channel)
{
    TKelvo *kelvo = ScriptEngine->ChannelPanels(Channel);
    if (!kelvo)
        return;
    const QString line = ScriptEngine->GetLine(Channel, ScriptEngine->ChannelLineIndex(Channel));
    // The echo runs from an auto-programming line up to its wait, and while
    // a SETCOMPORT line waits for its port.
    if (isComPortLine(line)) {
        // The handler captures this object and stays on the panel until a later line or
        // showResultTable drops it.
        kelvo->OnProgressMess = [this](QObject *sender, int channel, const QString &message) {
            Kelvo1ProgressMess(sender, channel, message);
        };
        return;
    }
    // In script mode a handler once set survives the lines that follow. Otherwise each line but
    // the auto-program wait clears it, an auto-program line too, which sets it again in its own
    // case below.
    if (!line.contains(QLatin1String("Wait STATE=AUTO_PROG_FINISH")) && !ScriptMode)
        kelvo->OnProgressMess = nullptr;

    Step step = Step::None;
    for (const StepRule &rule : kRules) {
        if (line.contains(QLatin1String(rule.keyword))) {
            step = rule.step;
            break;
        }
    }
    const MemoryLine memory(line, WordAddress);
    auto print = [this, Channel](const QString &text) { OutputLine(text, Channel, false, true); };

    auto readDestination = [&](bool flashForm) {
        // DISPLAY stands in the place of a file but names none, so no destination is printed for
        // it.
        const QString file = memory.file();
        if (file == QLatin1String("DISPLAY"))
            return;
        if (!file.isEmpty())
            print((isHexFile(memory.kind()) ? QStringLiteral("Writing to hex file ") : QStringLiteral("Writing to binary file "))
                  + quoted(file));
        else
            print((flashForm ? QStringLiteral("Writing to field ") : QStringLiteral("Writng to field ")) + memory.field());
    };
    // The source is looked for in a fixed order: a file, then a field, then a literal value. A
    // file of a kind other than HEXFILE or FILE prints nothing, and so does a value that is no
    // number.
    auto writeSource = [&] {
        const QString file = memory.file();
        const QString kind = memory.kind();
        if (!file.isEmpty()) {
            if (isHexFile(kind))
                print(QStringLiteral("Writing from hex file ") + quoted(file));
            else if (kind == QLatin1String("FILE"))
                print(QStringLiteral("Writing from binary file ") + quoted(file));
        } else if (memory.hasField()) {
            print(QStringLiteral("Writing from field ") + memory.field());
        } else if (const auto value = TZenoScript::ScriptNumber64(memory.value())) {
            // The digits follow the kind: 18 prints as 0x12 for BYTE and as 0x0012 for WORD. Other
            // kinds show the value as the line spells it.
            const QString shown = kind == QLatin1String("BYTE")   ? gIntToHex(QStringLiteral("0x"), 2, *value)
                                  : kind == QLatin1String("WORD") ? gIntToHex(QStringLiteral("0x"), 4, *value)
                                                                  : memory.value();
            print(QStringLiteral("Writing ") + kind + QStringLiteral(" Value of ") + shown);
        }
    };
    auto verifyFile = [&] {
        const QString file = memory.file();
        // Without a file there is nothing to name, and the caller goes straight on to the address
        // line.
        if (file.isEmpty())
            return;
        if (isHexFile(memory.kind()))
            print(QStringLiteral("Verifying hex file ") + quoted(file));
        else if (memory.kind() == QLatin1String("FILE"))
            print(QStringLiteral("Verifying binary file ") + quoted(file));
    };

    switch (step) {
    case Step::None:
        break;
    case Step::Signature:
        // The signature ends at a "#" if there is one, so "123#abc" gives 123. A word without "#"
        // is taken whole.
        print(QStringLiteral("Checking signature is ") + FormatSignature(MemoryLine::number(memory.word(2).section(u'#', 0, 0))));
        break;
    case Step::ReadFlash:
    case Step::ReadEeprom:
        print(step == Step::ReadFlash ? QStringLiteral("Read Target Flash") : QStringLiteral("Read Target EEPROM"));
        print(memory.addressLine(QStringLiteral("Reading")));
        readDestination(step == Step::ReadFlash);
        break;
    case Step::FuseWrite:
        print(QStringLiteral("Fuse Bytes - Program / Verify"));
        break;
    case Step::Erase:
        print(QStringLiteral("Erasing target"));
        break;
    case Step::AutoProgram:
        // Set before the project line is printed, so that the progress messages that follow are
        // echoed until a line other than the wait is reached.
        kelvo->OnProgressMess = [this](QObject *sender, int channel, const QString &message) {
            Kelvo1ProgressMess(sender, channel, message);
        };
        // The name lies between the first "$" and the next "_": from "$DEMO_12" the first cut
        // gives "DEMO_12" and the second "DEMO".
        print(QStringLiteral("Autoprogram project : ")
              + gGetWord(gGetWord(line, 2, QStringLiteral("$")), 1, QStringLiteral("_")));
        break;
    case Step::WriteFlash:
    case Step::WriteEeprom:
        print(step == Step::WriteFlash ? QStringLiteral("Writing data to Flash") : QStringLiteral("Writing data to EEPROM"));
        writeSource();
        print(memory.addressLine(QStringLiteral("Writing")));
        break;
    case Step::VerifyFlash:
    case Step::VerifyEeprom:
        print(step == Step::VerifyFlash ? QStringLiteral("Reading data from Flash") : QStringLiteral("Reading data from EEPROM"));
        verifyFile();
        print(memory.addressLine(QStringLiteral("Verifying")));
        break;
    case Step::LockWrite:
        print(QStringLiteral("Writing security fuses"));
        break;
    case Step::LockRead:
        print(QStringLiteral("Reading security fuses"));
        break;
    }
}
