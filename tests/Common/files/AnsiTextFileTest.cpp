// Text files as reports and labels use them: read by their byte-order mark
// or as Windows-1252, written as Windows-1252 with CR LF line ends.
#include "Common/files/AnsiTextFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(AnsiTextFile, ReadsByTheByteOrderMarkOrAsAnsi)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("template.txt"));
    // Each case below spells these same three lines. The empty one in the middle shows that CR LF
    // counts as one break while LF followed by CR counts as two, and a final break adds no fourth
    // line.
    const QStringList expected{QStringLiteral("caf\u00e9"), QString(), QStringLiteral("end")};
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"ANSI, CR LF", QByteArray("caf\xE9\r\n\r\nend\r\n")},
        {"ANSI, LF and CR, no final break", QByteArray("caf\xE9\n\rend")},
        {"UTF-8 mark", QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9\n\nend\n")},
        {"UTF-16LE mark", QByteArray("\xFF\xFE" "c\0a\0f\0\xE9\0\n\0\n\0e\0n\0d\0", 20)},
        {"UTF-16BE mark", QByteArray("\xFE\xFF" "\0c\0a\0f\0\xE9\0\n\0\n\0e\0n\0d", 20)},
    };
    // The UTF-16 cases carry an explicit length of 20, two mark bytes and nine characters, because
    // their zero bytes would end a plain C string.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vextest::writeFile(path, c.bytes);
        QString error;
        const std::optional<QStringList> lines = AnsiTextFile::ReadLines(path, error);
        ASSERT_TRUE(lines);
        EXPECT_EQ(*lines, expected);
    }
    QString error;
    EXPECT_FALSE(AnsiTextFile::ReadLines(folder.filePath(QStringLiteral("missing.txt")), error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(AnsiTextFile, WritesAnsiLinesEndedByCrLf)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("label.txt"));
    QString error;
    ASSERT_TRUE(AnsiTextFile::WriteLines(path, {QStringLiteral("25\u00b0C"), QString(), QStringLiteral("\u4e2d")}, error));
    // The degree sign has the single byte B0 in Windows-1252, while the Chinese character has none
    // and becomes a question mark. The empty line is a bare CR LF, and the last line gets its
    // break too.
    EXPECT_EQ(vextest::readAll(path), QByteArray("25\xB0" "C\r\n\r\n?\r\n"));
    EXPECT_FALSE(AnsiTextFile::Write(folder.path(), QStringLiteral("x"), error)) << "a folder stands at the name";
    EXPECT_FALSE(error.isEmpty());
}
