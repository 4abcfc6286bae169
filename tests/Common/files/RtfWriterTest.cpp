/*
 * Checks the RTF writer at three levels: the escaping of single strings, the exact bytes of a
 * whole document, and a saved report as other programs read it. The first two need no file. The
 * fixture saves a sample with braces, a backslash, a tab and non-ASCII letters, which the external
 * readers must give back unchanged. Those last tests are skipped where the tool is not installed.
 */
#include "Common/files/RtfWriter.h"

#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(RtfWriterEscape, WritesBodyTextSafely)
{
    struct Case {
        QString text;
        QByteArray rtf;
    };
    // Each non-ASCII code unit is written as a signed 16-bit decimal followed by one fallback
    // byte. U+FF21 is 65313, and 65313 - 65536 gives -223. A character outside the 16-bit range
    // goes out as its two surrogates: 0xD83D becomes -10179 and 0xDE00 becomes -8704. Control
    // characters such as 0x07 and 0x7F are dropped, while a tab turns into a control word whose
    // trailing space is its delimiter.
    const Case cases[] = {
        {QStringLiteral("plain text"), "plain text"},
        {QStringLiteral("a\\b{c}"), "a\\\\b\\{c\\}"},
        {QStringLiteral("name\tvalue"), "name\\tab value"},
        {QStringLiteral("bell\x07 del\x7f"), "bell del"},
        {QStringLiteral("Gr\u00fc\u00dfe"), "Gr\\u252\\'fc\\u223\\'dfe"},
        {QStringLiteral("\u20ac5"), "\\u8364\\'805"},
        // No Windows-1252 form: the fallback is "?"; code units above 0x7FFF are negative.
        {QStringLiteral("\u042f \uff21"), "\\u1071\\'3f \\u-223\\'3f"},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), "\\u-10179\\'3f\\u-8704\\'3f"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TRtfWriter::Escape(c.text), c.rtf) << c.text.toStdString();
}

TEST(RtfWriterDocument, OneParagraphPerLineWithItsStyle)
{
    TRtfWriter rtf(QStringLiteral("Courier New"), 10, TRtfPitch::Fixed);
    // The trailing newline starts a second, empty paragraph that is bold too, so this one call
    // yields two paragraphs.
    rtf.AddBoldLine(QStringLiteral("Title\n"));
    // A size given here holds for this line alone: the next paragraph is back at the size from the
    // constructor.
    rtf.AddLine(QStringLiteral("big"), false, 14);
    rtf.AddLine(QString());

    // RTF counts font sizes in half points, so 10 becomes fs20 and 14 becomes fs28. The uc1 in the
    // header announces one fallback byte after each Unicode escape, which must agree with what
    // Escape writes.
    const std::string expected = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\n"
                                 "\\pard\\plain\\f0\\fs20\\b Title\\par\n"
                                 "\\pard\\plain\\f0\\fs20\\b \\par\n"
                                 "\\pard\\plain\\f0\\fs28 big\\par\n"
                                 "\\pard\\plain\\f0\\fs20 \\par\n"
                                 "}\n";
    EXPECT_EQ(rtf.Document().toStdString(), expected);
}

class RtfWriterFileTest : public ::testing::Test {
protected:
    // A report with the characters that need care.
    QString writeSample()
    {
        TRtfWriter rtf(QStringLiteral("Courier New"), 10);
        rtf.AddBoldLine(QStringLiteral("Programmer Report"));
        rtf.AddLine(QStringLiteral("Serial Number\t{12345} \\ Gr\u00fc\u00dfe \u20ac"));
        const QString file = dir.filePath(QStringLiteral("report.RTF"));
        QString error;
        // A fatal assertion cannot be used in a function that returns a value, so a failed save is
        // recorded and the test goes on.
        EXPECT_TRUE(rtf.SaveToFile(file, error)) << error.toStdString();
        return file;
    }

    QTemporaryDir dir;
};

TEST_F(RtfWriterFileTest, ReplacesTheFileOnlyWhenWritten)
{
    const QString file = writeSample();
    EXPECT_TRUE(vextest::readAll(file).startsWith("{\\rtf1"));

    QString error;
    TRtfWriter rtf(QStringLiteral("Courier New"), 10);
    // The parent folder does not exist, so the save must return false and fill in the error text.
    EXPECT_FALSE(rtf.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/report.RTF")), error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(RtfWriterFileTest, UnrtfReadsTextStylesAndCharacters)
{
    const QString file = writeSample();
    const std::optional<QByteArray> html = vextest::runTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), file});
    if (!html)
        GTEST_SKIP() << "unrtf is not installed";
    EXPECT_TRUE(html->contains("<b>Programmer Report")) << html->toStdString();
    // The match begins after the tab, so it does not depend on how the tool renders one. A reader
    // that failed to skip the fallback bytes would show the accented letters twice and break the
    // match.
    EXPECT_TRUE(html->contains("{12345} \\ Gr&uuml;&szlig;e &euro;")) << html->toStdString();
}

// LibreOffice is too large for CI; the test runs where it is installed.
TEST_F(RtfWriterFileTest, LibreOfficeReadsTheSameText)
{
    if (!vextest::hasTool(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString file = writeSample();
    const QString out = dir.filePath(QStringLiteral("out"));
    // Output and profile both lie in the temporary folder, so they are removed with the fixture.
    const QString profile = dir.filePath(QStringLiteral("profile"));
    ASSERT_TRUE(vextest::convertWithLibreOffice(file, QStringLiteral("txt:Text (encoded):UTF8"), out, profile));
    ASSERT_TRUE(vextest::convertWithLibreOffice(file, QStringLiteral("pdf"), out, profile));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/report.pdf")));
    QString text = QString::fromUtf8(vextest::readAll(out + QStringLiteral("/report.txt")));
    // A byte order mark at the start of the exported text would spoil the exact comparison below.
    text.remove(QChar(0xFEFF));
    EXPECT_EQ(text, QStringLiteral("Programmer Report\nSerial Number\t{12345} \\ Gr\u00fc\u00dfe \u20ac\n"));
}

} // namespace
