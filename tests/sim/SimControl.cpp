/*
 * Turns one line of operator text into calls on the simulated programmers and a text answer. apply
 * splits the line into words and hands the whole list to the handler for the first word. Each
 * handler checks its own words, then asks nodesOf which programmers are meant, and only after both
 * succeed touches m_sim, so a refused line leaves the simulation as it was. Nothing is remembered
 * here between lines: the state lives in m_sim, held by reference, which must outlive the
 * SimControl, and m_nodes is the fixed list a line without NODE acts on.
 */
#include "sim/SimControl.h"

#include "platform/IntegerText.h"
#include "platform/SaveFile.h"

#include <QRegularExpression>

#include <map>

namespace vextest {

namespace {

// Pads with zeros to at least the given digits but never cuts: hex(10, 4) gives 0x000A and
// hex(0x12345, 4) gives 0x12345. Upper case is applied before the prefix is joined on, so the x
// stays small.
QString hex(int value, int digits)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

} // namespace

// One string joined from adjacent literals, so each line needs its own \n. A command added to the
// table in apply has to be described here as well, since the answer to an unknown command sends
// the operator to this list.
const char *const SimControl::kHelp =
    "While it runs, vexsim takes these commands on its standard input, one a line\n"
    "(numbers decimal or 0x hexadecimal; without NODE for every programmer):\n"
    "  save store FILE [NODE]                 write that programmer's store (the first without\n"
    "                                         NODE) to FILE now, as page entries of a programmer\n"
    "                                         image, as --save-store does on exit\n"
    "  target in [NODE]                       seat a target in the socket\n"
    "  target out [NODE]                      take the target out of the socket\n"
    "  target locked|unlocked [NODE]          lock the part (its signature reads 0x102) or unlock it\n"
    "  jig closed|open [NODE]                 close or open the fixture's lid switch\n"
    "  current PRE SUPPLY [NODE]              the currents SUPPLY_CURRENT (28) reports, in mA:\n"
    "                                         before programming and now\n"
    "  calibration tvcc|tvpp valid|erased|rising|unequal|bad-sum [NODE]\n"
    "                                         write the programmer's supply calibration table:\n"
    "                                         calibrated, never written, one value rising, the\n"
    "                                         first 12 TVCC values unequal, or its sum one off\n"
    "  oscal BYTE [NODE]                      the part's oscillator calibration byte (0x80)\n"
    "  poke flash|eeprom ADDRESS BYTE [NODE]  change a byte of the target's memory\n"
    "  silent at COMMAND [NODE]               leave every request of that command code\n"
    "                                         unanswered (30: a flash page write)\n"
    "  cordic HEXBYTES [NODE]                 the bytes an AMS sensor answers a CORDIC read (82)\n"
    "                                         with after its ACK, as it sends them (A00F: the\n"
    "                                         angle 0x0FA0, low byte first; status words high\n"
    "                                         byte first); the part is of the family of the\n"
    "                                         project loaded, so an AMS project's makes it a\n"
    "                                         sensor whose eeprom is its register file (the gain\n"
    "                                         at 0x2C, low byte first)\n"
    "and SIGUSR1 makes the programmers fall silent, cutting a firmware update over the\n"
    "modem lines where it is, the next one answer again.\n";

SimControl::Answer SimControl::apply(const QString &line)
{
    // Any run of blanks separates words and there is no quoting, so a file name cannot hold a
    // space: in "save store my file" the word "file" would be read as NODE.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = line.trimmed().split(blanks, Qt::SkipEmptyParts);
    using Command = Answer (SimControl::*)(const QStringList &);
    // Built on the first call and shared by all SimControl objects, which works because it holds
    // member pointers and no object. Keys are compared exactly, so "Target" is not "target".
    static const std::map<QString, Command> commands = {
        {QStringLiteral("save"), &SimControl::saveStore},     {QStringLiteral("target"), &SimControl::target},
        {QStringLiteral("poke"), &SimControl::poke},          {QStringLiteral("silent"), &SimControl::silent},
        {QStringLiteral("cordic"), &SimControl::cordic},      {QStringLiteral("jig"), &SimControl::jig},
        {QStringLiteral("current"), &SimControl::current},    {QStringLiteral("calibration"), &SimControl::calibration},
        {QStringLiteral("oscal"), &SimControl::oscal},
    };
    // value(0) gives an empty string for a blank line where an index would run past the end; no
    // key is empty, so a blank line ends in the unknown command answer.
    if (const auto command = commands.find(words.value(0)); command != commands.end())
        return (this->*command->second)(words);
    return {false, QStringLiteral("unknown command \"%1\" (vexsim --help lists them)").arg(line.trimmed())};
}

// Two different settings share this command: in and out change whether a target is connected,
// locked and unlocked change the state of the part itself.
SimControl::Answer SimControl::target(const QStringList &words)
{
    // A missing word reads as an empty string, which fails the test below and is reported like any
    // wrong word. The other handlers rely on value() in the same way.
    const QString where = words.value(1);
    const bool lock = where == QLatin1String("locked") || where == QLatin1String("unlocked");
    if (where != QLatin1String("in") && where != QLatin1String("out") && !lock)
        return {false, QStringLiteral("target takes in, out, locked or unlocked, not \"%1\"").arg(where)};
    QString error;
    const QList<int> nodes = nodesOf(words, 2, error);
    if (nodes.isEmpty())
        return {false, error};
    if (lock) {
        // Unlocking sets the state to Answers outright, whatever state the part was in before.
        const SimPartState state = where == QLatin1String("locked") ? SimPartState::Locked : SimPartState::Answers;
        for (int node : nodes)
            m_sim.editTarget(node, [state](SimTarget &target) { target.setPartState(state); });
        return {true, QStringLiteral("target ") + where};
    }
    const bool in = where == QLatin1String("in");
    for (int node : nodes)
        m_sim.setTargetConnected(node, in);
    return {true, in ? QStringLiteral("target in the socket") : QStringLiteral("target out of the socket")};
}

// Changes one byte in each chosen target, or in none of them: every range is checked before the
// first write.
SimControl::Answer SimControl::poke(const QStringList &words)
{
    const QString memoryName = words.value(1);
    if (memoryName != QLatin1String("flash") && memoryName != QLatin1String("eeprom"))
        return {false, QStringLiteral("poke takes flash or eeprom, not \"%1\"").arg(memoryName)};
    // Only the two names tested above reach this line, so whatever is not flash is eeprom.
    const SimMemory memory = memoryName == QLatin1String("flash") ? SimMemory::Flash : SimMemory::Second;
    const std::optional<int> address = platform::readNumber(words.value(2), platform::DollarHex::Refused);
    const std::optional<int> value = platform::readNumber(words.value(3), platform::DollarHex::Refused);
    if (!address || *address < 0)
        return {false, QStringLiteral("poke needs an address, not \"%1\"").arg(words.value(2))};
    // The upper limit matters because the value is narrowed to a single char when written; 0x100
    // would otherwise be stored as 0.
    if (!value || *value < 0 || *value > 0xFF)
        return {false, QStringLiteral("poke needs a byte from 0 to 0xFF, not \"%1\"").arg(words.value(3))};
    QString error;
    const QList<int> nodes = nodesOf(words, 4, error);
    if (nodes.isEmpty())
        return {false, error};
    // Targets may differ in memory size, so each is measured first. With 1024 bytes, address 1023
    // is the last one taken and 0x400 is refused; a memory of no bytes refuses every address.
    // Merging this loop with the next would leave some targets changed when a later one is
    // refused.
    for (int node : nodes) {
        const qsizetype size = m_sim.targetBytes(node, memory, 0, -1).size();
        if (*address >= size)
            return {false, QStringLiteral("%1 %2 is past the end of the target's %3 bytes")
                               .arg(memoryName, hex(*address, 4))
                               .arg(size)};
    }
    for (int node : nodes)
        m_sim.setTargetBytes(node, memory, *address, QByteArray(1, char(*value)));
    // For "poke flash 0x10 255" the answer is "flash 0x0010 is 0xFF", whichever notation the
    // numbers were typed in.
    return {true, QStringLiteral("%1 %2 is %3").arg(memoryName, hex(*address, 4), hex(*value, 2))};
}

SimControl::Answer SimControl::silent(const QStringList &words)
{
    // Read before the word "at" is checked, which does no harm as the value is used only once the
    // test below has passed.
    const std::optional<int> command = platform::readNumber(words.value(2), platform::DollarHex::Refused);
    if (words.value(1) != QLatin1String("at") || !command || *command < 0 || *command > 0xFF)
        return {false, QStringLiteral("silent takes at and a command code from 0 to 255, not \"%1\"")
                           .arg(words.mid(1).join(u' '))};
    QString error;
    const QList<int> nodes = nodesOf(words, 3, error);
    if (nodes.isEmpty())
        return {false, error};
    for (int node : nodes)
        m_sim.setSilentOn(node, quint8(*command));
    // Answers in decimal, so "silent at 0x1E" is confirmed as command 30.
    return {true, QStringLiteral("silent at command %1").arg(*command)};
}

SimControl::Answer SimControl::cordic(const QStringList &words)
{
    // fromHex skips characters that are not hexadecimal digits without an error, so the text is
    // checked first. It must be whole pairs, at least one: "A00F" passes, while "A0F" and "0xA00F"
    // are refused.
    static const QRegularExpression hexBytes(QStringLiteral("^(?:[0-9A-Fa-f]{2})+$"));
    const QString text = words.value(1);
    if (!hexBytes.match(text).hasMatch())
        return {false, QStringLiteral("cordic takes bytes as hexadecimal digits, two a byte, not \"%1\"").arg(text)};
    QString error;
    const QList<int> nodes = nodesOf(words, 2, error);
    if (nodes.isEmpty())
        return {false, error};
    // The bytes keep the order they were typed in: "A00F" becomes A0 then 0F, and the answer shows
    // it as "A0 0F".
    const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    for (int node : nodes)
        m_sim.editTarget(node, [&bytes](SimTarget &target) { target.setCordic(bytes); });
    return {true, QStringLiteral("cordic reads answer %1").arg(QString::fromLatin1(bytes.toHex(' ').toUpper()))};
}

SimControl::Answer SimControl::jig(const QStringList &words)
{
    const QString position = words.value(1);
    if (position != QLatin1String("closed") && position != QLatin1String("open"))
        return {false, QStringLiteral("jig takes closed or open, not \"%1\"").arg(position)};
    QString error;
    const QList<int> nodes = nodesOf(words, 2, error);
    if (nodes.isEmpty())
        return {false, error};
    // The position is one of two checked words, so comparing with "closed" alone yields false for
    // "open".
    for (int node : nodes)
        m_sim.setJigSwitch(node, position == QLatin1String("closed"));
    return {true, QStringLiteral("jig switch ") + position};
}

// Both currents are required and words are taken by position: in "current 120 2" the 2 is the
// present current, not a node.
SimControl::Answer SimControl::current(const QStringList &words)
{
    const std::optional<int> before = platform::readNumber(words.value(1), platform::DollarHex::Refused);
    const std::optional<int> now = platform::readNumber(words.value(2), platform::DollarHex::Refused);
    // Also false when the word was no number, so the dereferences further down always have a
    // value. The limit is what quint16 holds; a larger current would wrap round.
    const auto inRange = [](const std::optional<int> &mA) { return mA && *mA >= 0 && *mA <= 0xFFFF; };
    if (!inRange(before) || !inRange(now))
        return {false, QStringLiteral("current takes two currents from 0 to 65535 mA, not \"%1\"")
                           .arg(words.mid(1, 2).join(u' '))};
    QString error;
    const QList<int> nodes = nodesOf(words, 3, error);
    if (nodes.isEmpty())
        return {false, error};
    for (int node : nodes)
        m_sim.setSupplyCurrent(node, quint16(*before), quint16(*now));
    return {true, QStringLiteral("supply current %1 mA before programming, %2 mA now").arg(*before).arg(*now)};
}

SimControl::Answer SimControl::calibration(const QStringList &words)
{
    // The words an operator types, mapped to the table contents the simulator writes. A kind added
    // here also belongs in the refusal text below and in kHelp.
    static const std::map<QString, SimCalibration> kinds = {
        {QStringLiteral("valid"), SimCalibration::Valid},     {QStringLiteral("erased"), SimCalibration::Erased},
        {QStringLiteral("rising"), SimCalibration::Rising},   {QStringLiteral("unequal"), SimCalibration::UnequalStart},
        {QStringLiteral("bad-sum"), SimCalibration::BadSum},
    };
    const QString table = words.value(1);
    // A missing or misspelt kind gives end(), so kind may be dereferenced only after the test that
    // follows.
    const auto kind = kinds.find(words.value(2));
    if ((table != QLatin1String("tvcc") && table != QLatin1String("tvpp")) || kind == kinds.end())
        return {false, QStringLiteral("calibration takes tvcc or tvpp and valid, erased, rising, unequal or "
                                      "bad-sum, not \"%1\"")
                           .arg(words.mid(1, 2).join(u' '))};
    QString error;
    const QList<int> nodes = nodesOf(words, 3, error);
    if (nodes.isEmpty())
        return {false, error};
    // Anything but tvcc means tvpp here, which holds because other table names were refused above.
    for (int node : nodes)
        m_sim.setCalibration(node, table == QLatin1String("tvcc") ? SimCalibrationTable::Tvcc : SimCalibrationTable::Tvpp,
                             kind->second);
    return {true, QStringLiteral("%1 calibration table %2").arg(table, kind->first)};
}

SimControl::Answer SimControl::oscal(const QStringList &words)
{
    // The value is kept as an int until its range is known; the cast to quint8 comes last, so 256
    // is refused and not turned into 0.
    const std::optional<int> value = platform::readNumber(words.value(1), platform::DollarHex::Refused);
    if (!value || *value < 0 || *value > 0xFF)
        return {false, QStringLiteral("oscal takes a byte from 0 to 0xFF, not \"%1\"").arg(words.value(1))};
    QString error;
    const QList<int> nodes = nodesOf(words, 2, error);
    if (nodes.isEmpty())
        return {false, error};
    for (int node : nodes)
        m_sim.editTarget(node, [&value](SimTarget &target) { target.setOscCal(quint8(*value)); });
    return {true, QStringLiteral("oscillator calibration byte %1").arg(hex(*value, 2))};
}

// The argument at is the index where NODE would stand, that is, the number of words the command
// itself takes. For "target in 2" at is 2, so words[2] names node 2; "target in" has just two
// words and means all of m_nodes. The caller must have made sure that the words before at are
// there, or words[at] would lie past the end.
QList<int> SimControl::nodesOf(const QStringList &words, qsizetype at, QString &error) const
{
    if (words.size() > at + 1) {
        error = QStringLiteral("too many words in \"%1\"").arg(words.join(u' '));
        return {};
    }
    if (words.size() == at)
        return m_nodes;
    const std::optional<int> node = platform::readNumber(words[at], platform::DollarHex::Refused);
    // Only nodes given to the constructor count, so a well-formed number outside m_nodes is
    // refused too.
    if (!node || !m_nodes.contains(*node)) {
        error = QStringLiteral("no programmer at node \"%1\"").arg(words[at]);
        return {};
    }
    return {*node};
}

// Unlike the other commands this acts on one programmer even without NODE, as there is a single
// file to write: the first of m_nodes, in the order the constructor received them.
SimControl::Answer SimControl::saveStore(const QStringList &words)
{
    // The count is tested here because words[2] is indexed directly below. It is a file name, so
    // there is no further check on its form that would catch a missing word.
    if (words.value(1) != QLatin1String("store") || words.size() < 3)
        return {false, QStringLiteral("save takes store and a file, not \"%1\"").arg(words.join(u' '))};
    QString error;
    const QList<int> nodes = nodesOf(words, 3, error);
    if (nodes.isEmpty())
        return {false, error};
    const QString &file = words[2];
    // Both texts go into one arg call, so a file name that contains "%2" is not itself filled in
    // with the error. In the answer below the file is put in last for the same reason.
    if (!platform::saveWholeFile(file, m_sim.storeImage(nodes.first()), error))
        return {false, QStringLiteral("cannot write %1: %2").arg(file, error)};
    return {true, QStringLiteral("store of node %1 saved to %2").arg(nodes.first()).arg(file)};
}

} // namespace vextest
