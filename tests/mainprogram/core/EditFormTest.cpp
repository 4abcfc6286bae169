// The text editor's file: plain files keep their encoding and line ends so an
// unchanged text is written back byte for byte, RTF by its extension in any
// case, a failed write keeps the file, and the font in the settings.
#include "mainprogram/core/EditForm.h"

#include "platform/RegIniFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(EditFormTest, PlainFilesAreWrittenBackAsTheyWereRead)
{
    QTemporaryDir dir;
    // Each entry is compared as raw bytes. The UTF-16 text holds zero bytes, which would end a
    // plain literal early, so its length is given: 2 for the mark and 6 for three characters, 8 in
    // all.
    const QList<std::pair<const char *, QByteArray>> files = {
        {"report.TXT", "Result:\tPASS \x80 5\xB0" "C\r\nLine 2\r\n"},          // Windows-1252, CR LF
        {"unix.log", "caf\xC3\xA9\nend\n"},                                   // UTF-8, LF
        {"marked.txt", "\xEF\xBB\xBFone\r\ntwo"},                             // UTF-8 mark, no last line end
        {"wide.txt", QByteArray("\xFF\xFE" "a\0\r\0\n\0", 8)},                 // UTF-16
        {"old.log", "one\rtwo\r"},                                            // CR
    };
    for (const auto &[name, bytes] : files) {
        const QString path = dir.filePath(QLatin1String(name));
        vextest::writeFile(path, bytes);
        TEditForm form;
        QString error;
        ASSERT_TRUE(form.OpenFile(path, error)) << name;
        EXPECT_FALSE(form.RichText) << name;
        // The text in memory has no CR at all, so the write below can only match if the form
        // remembered the line end it met on opening; "one\rtwo\r" has to get its CRs back.
        EXPECT_FALSE(form.Text.contains(u'\r')) << name;
        EXPECT_EQ(form.Caption(), "Text File - " + path);
        ASSERT_TRUE(form.WritePlainText(form.Text, error)) << name << error.toStdString();
        EXPECT_EQ(vextest::readAll(path), bytes) << name;
    }
}

TEST(EditFormTest, TheRtfExtensionInAnyCaseMeansRichText)
{
    QTemporaryDir dir;
    // The content is RTF in all four files, so the name alone decides. "c.rtf.bak" shows that only
    // the last extension counts.
    for (const auto &[name, rich] : {std::pair{"a.rtf", true}, {"b.RtF", true}, {"c.rtf.bak", false}, {"d.txt", false}}) {
        const QString path = dir.filePath(QLatin1String(name));
        vextest::writeFile(path, "{\\rtf1 x}");
        TEditForm form;
        QString error;
        ASSERT_TRUE(form.OpenFile(path, error));
        EXPECT_EQ(form.RichText, rich) << name;
    }
}

TEST(EditFormTest, ANewCharacterBeyondTheCodePageTurnsTheFileUtf8AndAFailedWriteKeepsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("r.txt");
    vextest::writeFile(path, "abc\r\n");
    TEditForm form;
    QString error;
    ASSERT_TRUE(form.OpenFile(path, error));
    // U+0394 has no place in Windows-1252, so the file is written as UTF-8 with a mark: EF BB BF
    // first, then CE 94 for the letter. The "\n" still becomes CR LF, as the file had when it was
    // opened.
    ASSERT_TRUE(form.WritePlainText("abc \u0394\n", error));
    EXPECT_EQ(vextest::readAll(path), "\xEF\xBB\xBF" "abc \xCE\x94\r\n");

    // The folder "missing" does not exist, so the next write must fail. The caption now shows the
    // bare name, where opening had put the full path.
    form.Rename(dir.filePath("missing/r.txt"));
    EXPECT_EQ(form.Caption(), "Text File - r.txt");
    EXPECT_FALSE(form.WritePlainText("lost", error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/r.txt")));
    EXPECT_EQ(form.FileName, path) << "the window is still known by the file it opened";

    TEditForm missing;
    EXPECT_FALSE(missing.OpenFile(dir.filePath("none.txt"), error));
    EXPECT_EQ(missing.Caption(), "Untitled");
}

TEST(EditFormTest, TheFontIsKeptInTheStartupSettings)
{
    platform::TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
    const TEditForm::Font defaults{"Tahoma", 10, 0};
    // This read expects the default back, so the key must hold no font name when the test begins.
    EXPECT_EQ(TEditForm::ReadFont(settings, defaults).Name, "Tahoma");
    TEditForm::WriteFont(settings, {"Courier New", 12, 0x0000FF});
    const TEditForm::Font read = TEditForm::ReadFont(settings, defaults);
    EXPECT_EQ(read.Name, "Courier New");
    EXPECT_EQ(read.Size, 12);
    EXPECT_EQ(read.Color, 0x0000FF);
    // The size is stored as decimal text, not as a binary number.
    EXPECT_EQ(settings.ReadString("Startup", "Font Size", ""), "12");
}

} // namespace
