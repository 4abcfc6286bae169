// The script-file envelope: checksum line and scrambling.
#include "Common/UtilsVCL.h"

#include "platform/Ansi.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

const QString badCrc = "The selected file is an Invalid Vextron Script File.\nThe script CRC is bad.\n"
                       "Please review this file then save!";
const QString noCrc = "The selected file is an Invalid Vextron Script File.\nFailed to find a CRC entry.\n"
                      "Please review this file, then save!";

// A string list's text: every line followed by CR LF.
QString textOf(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + "\r\n";
    return text;
}

// A string list's lines of a file's text.
QStringList linesOf(const QString &text)
{
    QStringList lines = text.split("\r\n");
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

const QStringList script = {";VSFHeader", "[Settings]", "BAUD=38400", "\tTARGETON", "TARGETPROG #FLASH"};

} // namespace

TEST(ScriptChecksum, SetCRCAppendsTheTwosComplementOfTheSum)
{
    QStringList lines = {"A"};
    SetCRC(lines);
    EXPECT_EQ(lines, QStringList({"A", "CRC 168"})); // 0x41 + 0x0D + 0x0A = 0x58
}

TEST(ScriptChecksum, SetCRCRenewsTheChecksumLine)
{
    struct Case {
        const char *what;
        QStringList lines;
        QStringList expected;
    };
    const Case cases[] = {
        {"trailing blank lines", {"A", "", "  ", "\t"}, {"A", "CRC 168"}},
        {"an old checksum line", {"A", "CRC 12"}, {"A", "CRC 168"}},
        {"an old checksum line after blank lines", {"A", "CRC 12", ""}, {"A", "CRC 168"}},
        {"a command holding \"CRC \"", {"A", "CALCCRC 5"}, {"A", "CRC 168"}},
        {"\"CRC\" without the blank", {"A", "CRC"}, {"A", "CRC", "CRC 185"}},
        {"a single blank line", {""}, {"", "CRC 233"}},
    };
    for (const Case &c : cases) {
        QStringList lines = c.lines;
        SetCRC(lines);
        EXPECT_EQ(lines, c.expected) << c.what;
        SetCRC(lines);
        EXPECT_EQ(lines, c.expected) << c.what << ", renewed";
    }
}

TEST(ScriptChecksum, ValidateScriptFindsTheLastChecksumLine)
{
    QStringList lines = script;
    SetCRC(lines);
    const QString good = textOf(lines);
    const QString crcLine = lines.last();
    const QString body = textOf(script);

    struct Case {
        const char *what;
        QString text;
        bool valid;
        QString message;
    };
    const Case cases[] = {
        {"as written", good, true, "Script CRC OK"},
        {"lines after it without CRC", good + "TARGETOFF\r\n\x10\x1F", true, "Script CRC OK"},
        {"a comment with CRC after it", good + "; CRC checked\r\n", false, badCrc},
        {"no checksum line", body, false, noCrc},
        {"a changed line", QString(good).replace("38400", "38401"), false, badCrc},
        {"CRC 300", body + "CRC 300\r\n", false, badCrc},
        {"CRC -1", body + "CRC -1\r\n", false, badCrc},
        {"CRC x", body + "CRC x\r\n", false, badCrc},
        {"two blanks", body + QString(crcLine).replace(" ", "  ") + "\r\n", false, badCrc},
        {"no line break after it", body + crcLine, true, "Script CRC OK"},
        {"CRC only after a NUL", body + QChar(0) + crcLine, false, noCrc},
    };
    for (const Case &c : cases) {
        QString message = "unset";
        EXPECT_EQ(ValidateScript(c.text, message), c.valid) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
    }
}

TEST(ScriptScrambling, EncodeDecodeIsItsOwnInverse)
{
    QStringList lines = script;
    EncodeDecode(lines);
    ASSERT_EQ(lines.size(), 1) << "scrambled line breaks break no line";
    EXPECT_EQ(lines.first().size(), textOf(script).size());
    EncodeDecode(lines);
    // The line break the list adds after its one line comes back scrambled,
    // as one more line.
    EXPECT_EQ(lines, script + QStringList{QString(QChar(u'\r' ^ 0x15)) + QChar(u'\n' ^ 0x15)});
}

TEST(ScriptScrambling, TheKeyKeepsTheLineStructureAndTheCodePage)
{
    // Every character a script holds, each on a line of its own.
    QStringList lines = {"\t"};
    for (char16_t c = 0x20; c < 0x7F; ++c)
        lines.append(QString(QChar(c)));
    QStringList scrambled = lines;
    EncodeDecode(scrambled);
    ASSERT_EQ(scrambled.size(), 1) << "the line breaks stay characters of one line";
    const QString text = scrambled.first();
    ASSERT_EQ(text.size(), 2 * lines.size() + lines.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        EXPECT_TRUE(c != 0 && c != u'\r' && c != u'\n' && c < 0x80) << "at " << i << ": " << int(c);
    }
}

TEST(ScriptScrambling, AWrittenScriptReadsBackValid)
{
    // Written and read as the string list does: ANSI text, CR LF after each line.
    QStringList lines = script;
    SetCRC(lines);
    const QStringList written = lines;
    EncodeDecode(lines);
    QTemporaryDir dir;
    const QString file = dir.filePath("TEST.VSF");
    vextest::writeFile(file, platform::stringToAnsi(textOf(lines)));

    QStringList read = linesOf(platform::ansiToString(vextest::readAll(file)));
    EncodeDecode(read);
    ASSERT_EQ(read.size(), written.size() + 1);
    EXPECT_EQ(read.mid(0, written.size()), written);
    EXPECT_EQ(read.last().size(), 2);
    QString message;
    EXPECT_TRUE(ValidateScript(textOf(read), message));
    EXPECT_EQ(message, "Script CRC OK");
}

TEST(ScriptFileWriter, WritesAnsiWhenItReadsBackElseUtf8WithBom)
{
    QStringList scrambled = script;
    SetCRC(scrambled);
    EncodeDecode(scrambled);
    struct Case {
        const char *what;
        QStringList lines;
        bool ansi;
    };
    const Case cases[] = {
        {"a scrambled script", scrambled, true},
        {"Windows-1252 letters", {"Größe €5"}, true},
        {"a character outside the code page", {"A", "\u0416"}, false},
        {"U+0080, which the code page has no byte for", {QString(QChar(0x80))}, false},
        {"text that would read as a byte-order mark", {"\u00EF\u00BB\u00BFA"}, false},
        {"no lines", {}, true},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath("TEST.VSF");
    for (const Case &c : cases) {
        QString error;
        ASSERT_TRUE(WriteScriptFile(file, c.lines, &error)) << c.what << ": " << error.toStdString();
        const QByteArray bytes = vextest::readAll(file);
        EXPECT_EQ(ScriptFileLines(bytes), c.lines) << c.what;
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), !c.ansi) << c.what;
        if (c.ansi) {
            EXPECT_EQ(bytes, platform::stringToAnsi(textOf(c.lines))) << c.what;
        }
    }

    // A name in other case means the file that is there.
    ASSERT_TRUE(WriteScriptFile(dir.filePath("test.vsf"), {"B"}, nullptr));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"TEST.VSF"});
    EXPECT_EQ(vextest::readAll(file), "B\r\n");
}

TEST(ScriptFileWriter, AFailureNamesTheFileAndLeavesTheOldOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("TEST.VSF");
    vextest::writeFile(file, "old\r\n");
    QString error;
    EXPECT_FALSE(WriteScriptFile(file, {"A", "B\rC"}, &error));
    EXPECT_TRUE(error.contains("TEST.VSF")) << error.toStdString();
    EXPECT_TRUE(error.contains("line 2 holds a line break")) << error.toStdString();
    EXPECT_EQ(vextest::readAll(file), "old\r\n");

    const QString missing = dir.filePath("no such folder/TEST.VSF");
    error.clear();
    EXPECT_FALSE(WriteScriptFile(missing, {"A"}, &error));
    EXPECT_TRUE(error.contains("no such folder")) << error.toStdString();
    EXPECT_FALSE(WriteScriptFile(missing, {"A"}, nullptr));
}
