// The script editor's document: reading a script through its envelope and
// writing it back with header and checksum.
#include "Common/engine/ScriptEdit.h"

#include "Common/UtilsVCL.h"
#include "platform/Ansi.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kInvalid = QStringLiteral("Invalid Vextron Script File, please make required modifications and save!");

class ScriptEditTest : public ::testing::Test {
protected:
    // A file holding lines as a script writer stores them.
    QString store(const QString &name, QStringList lines, bool withChecksum = true, bool scramble = true)
    {
        if (withChecksum)
            SetCRC(lines);
        if (scramble)
            EncodeDecode(lines);
        const QString path = dir.filePath(name);
        vextest::writeFile(path, platform::stringToAnsi(ScriptText(lines)));
        return path;
    }
    TScriptEdit::TLoaded read(const QString &path)
    {
        edit.SetFileName(path);
        return edit.Read();
    }

    QTemporaryDir dir;
    TScriptEdit edit;
};

TEST_F(ScriptEditTest, WrittenScriptReadsBackWithHeaderAndAFreshChecksum)
{
    edit.SetFileName(dir.filePath("Line1.vsf"));
    TScriptHeader header;
    header.Description = QStringLiteral("Board test");
    header.Version = QStringLiteral("1.2");
    header.UpdateDate = QDateTime(QDate(2026, 12, 17), QTime(9, 30, 5));
    header.Author = QStringLiteral("Ann");
    QString error;
    // The memo's last line is the checksum shown after loading: editing it changes nothing.
    ASSERT_TRUE(edit.Write({"  WAIT   100  ", "DELAY 5", "CRC 12"}, header, &error)) << error.toStdString();

    const TScriptEdit::TLoaded loaded = edit.Read();
    ASSERT_TRUE(loaded.exists);
    EXPECT_TRUE(loaded.messages.isEmpty()) << loaded.messages.join('\n').toStdString();
    EXPECT_FALSE(loaded.changed);
    ASSERT_EQ(loaded.lines.size(), 3);
    EXPECT_EQ(loaded.lines[0], QStringLiteral("WAIT 100"));
    EXPECT_EQ(loaded.lines[1], QStringLiteral("DELAY 5"));
    QStringList expected{header.Line(), "WAIT 100", "DELAY 5"};
    SetCRC(expected);
    EXPECT_EQ(loaded.lines[2], expected.last());
    EXPECT_EQ(loaded.header.Description, header.Description);
    EXPECT_EQ(loaded.header.Version, header.Version);
    EXPECT_EQ(loaded.header.UpdateDate, header.UpdateDate);
    EXPECT_EQ(loaded.header.Author, header.Author);
    EXPECT_EQ(header.Title(), QStringLiteral("Board test  Version - 1.2 updated 17/12/2026 by Ann"));

    // The stored text is scrambled.
    EXPECT_FALSE(QString::fromLatin1(vextest::readAll(edit.FileName())).contains(QStringLiteral("WAIT")));
}

TEST_F(ScriptEditTest, ChecksumAndHeaderFaultsSayWhatIsWrong)
{
    QStringList bad{";VSFHeader|a|1|17/12/2026|b", "WAIT 1"};
    SetCRC(bad);
    bad[1] = QStringLiteral("WAIT 2");
    EncodeDecode(bad);
    const TScriptEdit::TLoaded wrong = read(store("bad.vsf", bad, false, false));
    ASSERT_EQ(wrong.messages.size(), 1);
    EXPECT_TRUE(wrong.messages[0].contains(QStringLiteral("The script CRC is bad."))) << wrong.messages[0].toStdString();
    // Scrambled, it cannot be read: shown as stored, read-only, and not changed.
    EXPECT_TRUE(wrong.messages[0].contains(TScriptEdit::kUnreadable));
    EXPECT_TRUE(wrong.unreadable);
    EXPECT_TRUE(wrong.readOnly);
    EXPECT_FALSE(wrong.changed);

    // A plain script without header whose checksum is right shows unscrambled.
    const TScriptEdit::TLoaded headerless = read(store("plain.vsf", {"WAIT 1"}));
    EXPECT_EQ(headerless.messages, QStringList{kInvalid});
    EXPECT_FALSE(headerless.changed);
    ASSERT_EQ(headerless.lines.size(), 2);
    EXPECT_EQ(headerless.lines[0], QStringLiteral("WAIT 1"));
    EXPECT_TRUE(headerless.lines[1].startsWith(QStringLiteral("CRC ")));

    // A date the reader cannot take loads as now.
    const TScriptEdit::TLoaded undated = read(store("undated.vsf", {";VSFHeader|a|1|12/31/2026 1 PM|b", "WAIT 1"}));
    EXPECT_TRUE(undated.messages.isEmpty());
    EXPECT_LE(qAbs(undated.header.UpdateDate.secsTo(QDateTime::currentDateTime())), 60);

    EXPECT_FALSE(read(dir.filePath("none.vsf")).exists);
}

TEST_F(ScriptEditTest, TheFileGivenIsTheFileWritten)
{
    // A name with two dots is opened and saved as given, not as its first part.
    const QString dotted = store("L.v2.vsf", {";VSFHeader|a|1|17/12/2026|b", "WAIT 1"});
    const TScriptEdit::TLoaded loaded = read(dotted);
    EXPECT_EQ(loaded.lines.first(), QStringLiteral("WAIT 1"));
    EXPECT_EQ(edit.ScriptName(), QStringLiteral("L"));
    QString error;
    ASSERT_TRUE(edit.Write({"WAIT 2"}, loaded.header, &error));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("L.VSF")));
    EXPECT_EQ(read(dotted).lines.first(), QStringLiteral("WAIT 2"));

    // A file found without regard to case keeps its own name.
    store("Mixed.VSF", {";VSFHeader|a|1|17/12/2026|b", "WAIT 1"});
    EXPECT_TRUE(read(dir.filePath("mixed.vsf")).exists);
    ASSERT_TRUE(edit.Write({"WAIT 3"}, loaded.header, &error));
    EXPECT_EQ(QDir(dir.path()).entryList({"mixed*", "Mixed*"}, QDir::Files), QStringList{"Mixed.VSF"});
}

TEST_F(ScriptEditTest, SaveAsIsNeededForNewUntitledAndReadOnlyScripts)
{
    EXPECT_TRUE(edit.NeedsSaveAs());
    edit.SetFileName(dir.filePath("Untitled.vsf"));
    EXPECT_TRUE(edit.NeedsSaveAs());
    edit.SetFileName(dir.filePath("Line1.vsf"));
    EXPECT_FALSE(edit.NeedsSaveAs());
    edit.FileReadOnly = true;
    EXPECT_TRUE(edit.NeedsSaveAs());

    // The lock holds only on a read-only file.
    edit.SetReadOnly(true);
    EXPECT_TRUE(edit.EditLock);
    edit.FileReadOnly = false;
    edit.SetReadOnly(true);
    EXPECT_FALSE(edit.EditLock);
}

} // namespace
