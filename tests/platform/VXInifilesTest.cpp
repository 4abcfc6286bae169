/*
 * Exercises an ini file that is loaded when the object is made, edited in memory and written back
 * by UpdateFile. The cases cover files of other writers, the order, comments and encoding kept on
 * a rewrite, names that would not read back, number formats, and saves that fail. Tests that save
 * work on a copy or a new file in a private folder, while others only edit a fixture in memory and
 * must not call UpdateFile, which would change the fixture. Results are checked as raw bytes or
 * through a second object on the same path, so that memory alone cannot make a test pass.
 */
#include "platform/VXInifiles.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

using vextest::fixturePath;
using vextest::readAll;

namespace {

class VXInifiles : public ::testing::Test
{
protected:
    // A writable copy of a fixture in a private folder.
    QString copyOf(const QString &fixture)
    {
        // The fixture is looked up in the ini folder and keeps its file name in the private one.
        const QString path = dir.filePath(fixture);
        vextest::writeFile(path, readAll(fixturePath(QStringLiteral("ini/") + fixture)));
        return path;
    }

    QTemporaryDir dir;
};

// Entries of a section as "name=value" in file order, with repeated names included.
QStringList sectionOf(const TVXIniFile &ini, const QString &section)
{
    QStringList values;
    ini.ReadSectionValues(section, values);
    return values;
}

} // namespace

TEST_F(VXInifiles, ReadsFileOfAnotherWriter)
{
    const TVXIniFile ini(fixturePath(QStringLiteral("ini/other-writer.ini")));

    // Section and key names are found whatever their case.
    EXPECT_EQ(ini.ReadString("GENERAL", "device name", "?"), "ATmega328P");
    EXPECT_EQ(ini.ReadString("General", "Script Path", "?"), "C:\\Scripts\\line 1.vsf");
    EXPECT_EQ(ini.ReadString("General", "Time: Start", "?"), "12:30:05");
    EXPECT_EQ(ini.ReadString("General", "Caption", "?"), "\"quoted, with comma\"");
    // A key with nothing after "=" is present, so it gives empty text and not the default.
    EXPECT_EQ(ini.ReadString("General", "Empty", "?"), "");
    EXPECT_EQ(ini.ReadString("General", "Missing", "?"), "?");
    EXPECT_EQ(ini.ReadString("Nowhere", "Size", "?"), "?");
    EXPECT_EQ(ini.ReadInteger("General", "Retries", 0), 3); // last line, no line break

    QStringList sections;
    ini.ReadSections(sections);
    // Sections are listed in file order, each under the spelling of its first header.
    EXPECT_EQ(sections, QStringList({"General", "EEPROM", "Voltages"}));

    // "[Eeprom]" continues "[EEPROM]"; the first "size" is the one read.
    EXPECT_EQ(sectionOf(ini, "eeprom"), QStringList({"Size=1024", "Fill=0xFF", "Start=0", "size=2048"}));
    EXPECT_EQ(ini.ReadInteger("EEPROM", "SIZE", 0), 1024);
    QStringList idents;
    ini.ReadSection("General", idents);
    EXPECT_EQ(idents, QStringList({"Device Name", "Script Path", "Time: Start", "Caption", "Empty", "Retries"}));

    EXPECT_TRUE(ini.ValueExists("eeprom", "fill"));
    // 0xFF is the value of Fill; values do not count as names.
    EXPECT_FALSE(ini.ValueExists("eeprom", "0xFF"));
    EXPECT_TRUE(ini.SectionExists("voltages"));
    EXPECT_FALSE(ini.SectionExists("Missing"));
}

TEST_F(VXInifiles, RewriteKeepsEntriesCommentsAndLineBreaks)
{
    const QString path = copyOf("other-writer.ini");
    {
        TVXIniFile ini(path);
        // Only the value changes: the file keeps its own spelling, so the line becomes Fill=0x00
        // and not FILL=0x00.
        ini.WriteString("eeprom", "FILL", "0x00");
        ini.WriteString("New Section", "Key: One", "a=b");
        ASSERT_TRUE(ini.UpdateFile()) << ini.errorString().toStdString();
    }
    const QByteArray written = readAll(path);
    // The repeated size line is not the one that is read, yet the rewrite has to keep it in its
    // place.
    EXPECT_TRUE(written.contains("[EEPROM]\r\nSize=1024\r\nFill=0x00\r\nStart=0\r\nsize=2048\r\n\r\n"));
    EXPECT_TRUE(written.contains("; memories\r\n"));
    // A line is split at its first "=", so "Key: One=a=b" reads back as the name "Key: One" and
    // the value "a=b".
    EXPECT_TRUE(written.endsWith("[New Section]\r\nKey: One=a=b\r\n\r\n"));

    const TVXIniFile again(path);
    EXPECT_EQ(again.ReadString("New Section", "key: one", ""), "a=b");
    EXPECT_EQ(again.ReadString("General", "Device Name", ""), "ATmega328P");
    EXPECT_EQ(again.ReadString("general", "Retries", ""), "3");
}

TEST_F(VXInifiles, EncodingIsDetectedAndKept)
{
    struct Case
    {
        const char *fixture;
        QByteArray start; // first bytes of the rewritten file
    };
    // The UTF-16 entries give a length of 6 because their text holds zero bytes, at which a plain
    // literal would end. The utf8.ini case has no byte order mark and plain \n line breaks, and
    // must keep both traits. In ansi.ini the byte FC is "ü" and 80 is the euro sign.
    const Case cases[] = {
        {"utf8-bom.ini", "\xEF\xBB\xBF[Notes]\r\n"},
        {"utf16le.ini", QByteArray("\xFF\xFE[\0N\0", 6)},
        {"utf16be.ini", QByteArray("\xFE\xFF\0[\0N", 6)},
        {"utf8.ini", "[Notes]\nAuthor=J\xC3\xBC"},
        {"ansi.ini", "[Notes]\r\nAuthor=J\xFCrgen \x80\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString path = copyOf(c.fixture);
        TVXIniFile ini(path);
        EXPECT_EQ(ini.ReadString("Notes", "Author", ""), QString::fromUtf8("Jürgen €"));
        // A change of plain ASCII text fits each of the encodings, so nothing forces a switch.
        ini.WriteString("Notes", "Checked", "1");
        ASSERT_TRUE(ini.UpdateFile());
        EXPECT_TRUE(readAll(path).startsWith(c.start));
        const TVXIniFile again(path);
        EXPECT_EQ(again.ReadString("Notes", "Author", ""), QString::fromUtf8("Jürgen €"));
        EXPECT_EQ(again.ReadString("Notes", "Checked", ""), "1");
    }
}

TEST_F(VXInifiles, TextBeyondCodePageSwitchesAnsiFileToUtf8)
{
    const QString path = copyOf("ansi.ini");
    TVXIniFile ini(path);
    // These characters have no place in the 8-bit code page, so the file has to change to UTF-8,
    // with a mark at its start that tells readers so.
    ini.WriteString("Notes", "Line", QString::fromUtf8("中文"));
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_TRUE(readAll(path).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(TVXIniFile(path).ReadString("Notes", "Line", ""), QString::fromUtf8("中文"));
}

TEST_F(VXInifiles, WhatIsWrittenReadsBackTheSame)
{
    // Each text is fine in the 8-bit code page, but its bytes would read as
    // UTF-8 ("Ã©" is C3 A9) or as UTF-16 (a file starting "ÿþ" is FF FE).
    struct Case {
        const char *what;
        QStringList lines;
        QString section;
    };
    const Case cases[] = {
        {"section name valid as UTF-8", {QString::fromUtf8("[Ã©]"), "Key=v"}, QString::fromUtf8("Ã©")},
        {"value valid as UTF-8", {"[S]", QString::fromUtf8("Key=Ã©")}, "S"},
        {"text before the first section like a UTF-16 mark", {QString::fromUtf8("ÿþ note"), "[S]", "Key=v"}, "S"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("readback.ini");
        // Each case starts without a file; otherwise the text and encoding saved by the case
        // before would be loaded.
        QFile::remove(path);
        TVXIniFile ini(path);
        ini.SetStrings(c.lines);
        ASSERT_TRUE(ini.UpdateFile()) << ini.errorString().toStdString();
        EXPECT_TRUE(readAll(path).startsWith("\xEF\xBB\xBF"));

        const TVXIniFile again(path);
        QStringList written;
        QStringList read;
        ini.GetStrings(written);
        again.GetStrings(read);
        EXPECT_EQ(read, written);
        // The two defaults differ so that a key missing from both objects cannot pass as equal.
        EXPECT_EQ(again.ReadString(c.section, "Key", "?"), ini.ReadString(c.section, "Key", "!"));
    }

    // Plain 8-bit text that cannot be mistaken stays 8-bit.
    const QString path = dir.filePath("ansi-kept.ini");
    TVXIniFile ini(path);
    ini.WriteString("S", "Key", QString::fromUtf8("Jürgen"));
    ASSERT_TRUE(ini.UpdateFile());
    // The byte FC cannot occur in UTF-8, so this file can only be read as 8-bit text and needs no
    // mark.
    EXPECT_EQ(readAll(path), "[S]\r\nKey=J\xFCrgen\r\n\r\n");
}

TEST_F(VXInifiles, KeysThatWouldNotReadBackAreRefused)
{
    const QString path = copyOf("ansi.ini");
    const QByteArray before = readAll(path);
    // A name with "=" would be split too early, one starting with ";" would read as a comment, and
    // one starting with "[" could read as a section header. A blank in front does not help, as the
    // third case shows.
    const std::pair<const char *, const char *> refused[] = {
        {"a=b", "holds \"=\""},
        {";a", "starts with \";\""},
        {" ;a", "starts with \";\""},
        {"[a", "starts with \"[\""},
    };
    for (const auto &[key, reason] : refused) {
        SCOPED_TRACE(key);
        TVXIniFile ini(path);
        // With the value "x]" the last name would give the line "[a=x]", which looks just like a
        // section header.
        EXPECT_FALSE(ini.WriteString("Notes", key, "x]"));
        EXPECT_TRUE(ini.errorString().contains(reason)) << ini.errorString().toStdString();
        EXPECT_FALSE(ini.ValueExists("Notes", key));
        // A good write after a refused one must not hide the refusal: the next UpdateFile still
        // fails and leaves the file alone.
        EXPECT_TRUE(ini.WriteInteger("Notes", "Fine", 1));
        EXPECT_FALSE(ini.UpdateFile());
        EXPECT_TRUE(ini.errorString().contains(reason)) << ini.errorString().toStdString();
        EXPECT_EQ(readAll(path), before);
        // Reported once; the rest is written after that.
        EXPECT_TRUE(ini.UpdateFile()) << ini.errorString().toStdString();
        EXPECT_EQ(TVXIniFile(path).ReadInteger("Notes", "Fine", 0), 1);
        // Puts the first content back, so that the next name starts from the same file.
        vextest::writeFile(path, before);
    }

    // Such characters elsewhere in a key are fine.
    TVXIniFile ini(path);
    EXPECT_TRUE(ini.WriteString("Notes", "a;b[c]", "1"));
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(TVXIniFile(path).ReadString("Notes", "a;b[c]", ""), "1");
}

TEST_F(VXInifiles, ReadOnlyChangesNothing)
{
    const QString path = copyOf("other-writer.ini");
    const QByteArray before = readAll(path);
    TVXIniFile ini(path);
    ini.setReadOnly(true);

    // While the object is read-only, edits are dropped at once and not kept for later, so the
    // reads below still give the file's values.
    ini.WriteString("General", "Device Name", "x");
    ini.WriteInteger("General", "Retries", 9);
    ini.WriteBool("New", "Flag", true);
    ini.WriteFloat("Voltages", "Vcc", 3.3);
    ini.EraseSection("EEPROM");
    ini.DeleteKey("General", "Caption");
    // The save itself also fails with an error text, so a caller can tell that nothing was stored.
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_FALSE(ini.errorString().isEmpty());

    EXPECT_EQ(ini.ReadString("General", "Device Name", ""), "ATmega328P");
    EXPECT_EQ(ini.ReadInteger("General", "Retries", 0), 3);
    EXPECT_FALSE(ini.SectionExists("New"));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Voltages", "Vcc", 0), 5.0);
    EXPECT_TRUE(ini.SectionExists("EEPROM"));
    EXPECT_TRUE(ini.ValueExists("General", "Caption"));
    EXPECT_EQ(readAll(path), before);

    // The same object can be edited and saved again after the switch back.
    ini.setReadOnly(false);
    ini.DeleteKey("General", "Caption");
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_FALSE(TVXIniFile(path).ValueExists("General", "Caption"));
}

TEST_F(VXInifiles, EditsInMemoryUntilUpdateFile)
{
    const QString path = dir.filePath("new.zeno");
    TVXIniFile ini(path); // a missing file is an empty ini
    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_TRUE(sections.isEmpty());

    ini.WriteString("B", "one", "1");
    ini.WriteString("A", "two", "2");
    ini.WriteString("b", "ONE", "uno"); // same key, replaced in place
    ini.WriteString("B", "three", "3");
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(ini.UpdateFile());
    // Sections and keys stand in the order of their first write. The replaced key keeps the
    // spelling "one", and each section ends with an empty line.
    EXPECT_EQ(readAll(path), "[B]\r\none=uno\r\nthree=3\r\n\r\n[A]\r\ntwo=2\r\n\r\n");

    ini.DeleteKey("B", "One");
    // Deleting a key or section that does not exist does nothing.
    ini.DeleteKey("B", "absent");
    ini.EraseSection("a");
    ini.EraseSection("absent");
    ini.ReadSections(sections);
    EXPECT_EQ(sections, QStringList({"B"}));
    EXPECT_EQ(sectionOf(ini, "B"), QStringList({"three=3"}));

    ini.DeleteKey("B", "three");
    EXPECT_FALSE(ini.SectionExists("B")); // an empty section counts as absent
}

TEST_F(VXInifiles, DeleteKeyRemovesEveryEntryOfTheName)
{
    TVXIniFile ini(fixturePath(QStringLiteral("ini/other-writer.ini")));
    // The section holds Size=1024 and size=2048. Taking out only the first would bring the second
    // to light as the value read.
    ini.DeleteKey("Eeprom", "Size");
    EXPECT_FALSE(ini.ValueExists("EEPROM", "size"));
    EXPECT_EQ(ini.ReadString("EEPROM", "Start", ""), "0");
}

TEST_F(VXInifiles, LineBreaksCannotSplitAnEntry)
{
    const QString path = dir.filePath("notes.ini");
    TVXIniFile ini(path);
    ini.WriteString("Notes", "Text", "first\r\n[General]\nKey=evil");
    ASSERT_TRUE(ini.UpdateFile());
    const TVXIniFile again(path);
    QStringList sections;
    again.ReadSections(sections);
    EXPECT_EQ(sections, QStringList({"Notes"}));
    // Each line break character becomes one blank: \r\n leaves two after "first", and the single
    // \n after "[General]" leaves one. The text stays on one line and cannot open a section.
    EXPECT_EQ(again.ReadString("Notes", "Text", ""), "first  [General] Key=evil");
}

TEST_F(VXInifiles, IntegersAndBooleans)
{
    struct Case
    {
        const char *text;
        int integer; // read with default -7
    };
    // A "$", "0x" or "x" in front means hex, so $10 is 16. Hex may fill all 32 bits, which makes
    // $FFFFFFFF read as -1, while decimal 2147483648 is past the range and gives the default. No
    // valid case has the value -7, so it marks text that was refused.
    const Case cases[] = {
        {"12", 12},          {"-5", -5},          {"+5", 5},
        {"0x1F", 31},        {"$10", 16},         {"-$10", -16},
        {"$FFFFFFFF", -1},   {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", -7},  {"$100000000", -7},  {"abc", -7},
        {"12abc", -7},       {"", -7},            {"0x", -7},
        {"--1", -7},         {"1.5", -7},         {"- 5", -7},
        {"$0x10", -7},       {"x1F", 31},
    };
    TVXIniFile ini(dir.filePath("numbers.ini"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ini.WriteString("N", "Value", c.text);
        EXPECT_EQ(ini.ReadInteger("N", "Value", -7), c.integer);
    }

    ini.WriteBool("N", "On", true);
    ini.WriteBool("N", "Off", false);
    ini.WriteInteger("N", "Int", -42);
    // The first entry is skipped because it is the Value key left over from the loop.
    EXPECT_EQ(sectionOf(ini, "N").mid(1), QStringList({"On=1", "Off=0", "Int=-42"}));
    EXPECT_TRUE(ini.ReadBool("N", "On", false));
    EXPECT_FALSE(ini.ReadBool("N", "Off", true));
    ini.WriteString("N", "Word", "True"); // not an integer: the default
    EXPECT_TRUE(ini.ReadBool("N", "Word", true));
    EXPECT_FALSE(ini.ReadBool("N", "Word", false));
    // Any integer other than 0 should count as true, and 2 stands for those that WriteBool does
    // not write.
    ini.WriteString("N", "Two", "2");
    EXPECT_TRUE(ini.ReadBool("N", "Two", false));
}

TEST_F(VXInifiles, FloatsReadWithEitherSeparator)
{
    struct Case
    {
        const char *text;
        double value; // read with default -1
    };
    // One comma may stand for the decimal point, so "2,5" is 2.5. A comma is not taken as a
    // thousands separator: "1,234.5" gives the default, as do "inf", "nan" and a number followed
    // by a unit.
    const Case cases[] = {
        {"2.5", 2.5},    {"2,5", 2.5},     {"-0.125", -0.125}, {"1E3", 1000},
        {"1,5e-3", 0.0015}, {"7", 7},      {".5", 0.5},
        {"abc", -1},     {"", -1},         {"1,234.5", -1},    {"1.2.3", -1},
        {"inf", -1},     {"nan", -1},      {"2.5V", -1},
    };
    // Changed in memory only, so the fixture on disk stays as it is.
    TVXIniFile ini(fixturePath(QStringLiteral("ini/other-writer.ini")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ini.WriteString("F", "Value", c.text);
        EXPECT_DOUBLE_EQ(ini.ReadFloat("F", "Value", -1), c.value);
    }
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Voltages", "Vpp", 0), 12.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Voltages", "Missing", 3.25), 3.25);
}

TEST_F(VXInifiles, FloatsWrittenWithPoint)
{
    struct Case
    {
        double value;
        const char *text;
    };
    // At most 15 significant digits are written. The 16 digits of 1234567890123456 are therefore
    // rounded to 1.23456789012346E15, while 15 digits still come out in full. Small numbers change
    // to an exponent between 0.0001 and 0.00001.
    const Case cases[] = {
        {2.5, "2.5"},        {100, "100"},           {-0.1, "-0.1"},
        {0, "0"},            {1.0 / 3, "0.333333333333333"},
        {0.0001, "0.0001"},   {0.00001, "1E-5"},     {1.5e-7, "1.5E-7"},   {1e20, "1E20"},
        {123456789012345.0, "123456789012345"},     {1234567890123456.0, "1.23456789012346E15"},
    };
    TVXIniFile ini(dir.filePath("floats.ini"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ini.WriteFloat("F", "Value", c.value);
        EXPECT_EQ(ini.ReadString("F", "Value", ""), c.text);
        // The tolerance grows with the value, since rounding to 15 digits costs a relative error:
        // 1/3 may be off by about 3.3E-15. For 0 it is 0, so that value must come back exactly.
        EXPECT_NEAR(ini.ReadFloat("F", "Value", -1), c.value, std::abs(c.value) * 1e-14);
    }
}

TEST_F(VXInifiles, WriteFailureIsReportedAndUnreadableFileIsNotOverwritten)
{
    TVXIniFile nowhere(dir.filePath("missing-folder/file.ini"));
    // The edit itself is fine, since the missing folder matters only when the file is saved.
    nowhere.WriteString("S", "K", "V");
    EXPECT_FALSE(nowhere.UpdateFile());
    EXPECT_TRUE(nowhere.errorString().contains("missing-folder/file.ini"));

    const QString folder = dir.filePath("a-folder.ini");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Unlike a missing file, a path that exists but cannot be read sets an error on loading.
    // Saving then has to fail, or content that was never seen would be replaced.
    TVXIniFile unreadable(folder);
    EXPECT_TRUE(unreadable.errorString().contains("a-folder.ini"));
    unreadable.WriteString("S", "K", "V");
    EXPECT_FALSE(unreadable.UpdateFile());
    EXPECT_TRUE(QFileInfo(folder).isDir());

    const QString settings = dir.filePath("settings.ini");
    vextest::writeFile(settings, "[S]\r\nK=old\r\n");
    TVXIniFile full(settings);
    // The 8000 characters are more than the limit of 4096 bytes set below, so the save cannot be
    // completed.
    full.WriteString("S", "K", QString(8000, u'v'));
    {
        const vextest::FileSizeLimit limit(4096);
        EXPECT_FALSE(full.UpdateFile());
    }
    EXPECT_TRUE(full.errorString().contains("settings.ini"));
    // The failed save left the old content whole, not cut off at the limit.
    EXPECT_EQ(readAll(settings), "[S]\r\nK=old\r\n");
}

TEST_F(VXInifiles, StringsRoundTrip)
{
    // Passes the whole text from one object to another as lines, and does not save either of them.
    TVXIniFile ini(fixturePath(QStringLiteral("ini/other-writer.ini")));
    QStringList lines;
    ini.GetStrings(lines);
    TVXIniFile copy(dir.filePath("copy.ini"));
    copy.SetStrings(lines);
    QStringList copied;
    copy.GetStrings(copied);
    EXPECT_EQ(copied, lines);
    EXPECT_EQ(copy.ReadString("Eeprom", "Start", ""), "0");
    // Emptying the object in memory leaves no section to list.
    copy.Clear();
    copy.ReadSections(copied);
    EXPECT_TRUE(copied.isEmpty());
}

// Blanks at a text's ends survive a save, between quotes as Windows ini
// files keep them; values of files written before read as they always did.
TEST_F(VXInifiles, BlanksAtTheEndsOfATextSurviveASave)
{
    // Mixes texts with blanks at their ends and texts that hold quotes themselves, since the
    // quotes added around the first kind must not be confused with the user's own.
    const QString texts[] = {"  Scan the board [label]  ", " lead", "trail\t", "   ", "\" quoted \"",
                             "\"\" twice \"\"", "\"plain\"", "\"", "", "inner  blanks"};
    const QString path = dir.filePath("blanks.ini");
    TVXIniFile ini(path);
    // The index serves as the key, so entry 0 is the text with two blanks at each end.
    for (int i = 0; i < int(std::size(texts)); ++i)
        ini.WriteString("Notes", QString::number(i), texts[i]);
    ASSERT_TRUE(ini.UpdateFile());
    const TVXIniFile again(path);
    for (int i = 0; i < int(std::size(texts)); ++i)
        EXPECT_EQ(again.ReadString("Notes", QString::number(i), "?"), texts[i]) << i;
    // Blanks at the ends cause quotes to be added around the text. Text 6 already has quotes and
    // no blanks at its ends, so it is stored unchanged and its quotes remain part of the value.
    EXPECT_TRUE(readAll(path).contains("0=\"  Scan the board [label]  \"\r\n"));
    EXPECT_TRUE(readAll(path).contains("6=\"plain\"\r\n"));

    struct Old {
        const char *line;
        QString read;
    };
    // Blanks outside quotes are trimmed, so "  padded  " reads as "padded". Quotes stay part of
    // the value when there is no blank just inside them, when they are empty, or when they do not
    // enclose the whole text.
    const Old old[] = {
        {"Key=  padded  ", "padded"},
        {"Key=\"quoted, with comma\"", "\"quoted, with comma\""},
        {"Key=\"a b\",c", "\"a b\",c"},
        {"Key=\"\"", "\"\""},
        {"Key=say \"hi \"", "say \"hi \""},
    };
    for (const Old &o : old) {
        // Written as raw bytes and not through the class, so the line keeps the form an older file
        // would have.
        vextest::writeFile(path, QByteArray("[S]\r\n") + o.line + "\r\n");
        TVXIniFile file(path);
        EXPECT_EQ(file.ReadString("S", "Key", "?"), o.read) << o.line;
        // Rewritten untouched, the file reads the same again.
        ASSERT_TRUE(file.UpdateFile());
        EXPECT_EQ(TVXIniFile(path).ReadString("S", "Key", "?"), o.read) << o.line;
    }
}
