// RTF texts in the prompt windows: a document LibreOffice wrote shows the
// text unrtf reads from it, with its bold words bold.
#include "Common/forms/RtfDocument.h"
#include "Common/forms/TollenDialog.h"
#include "platform/Ansi.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QRegularExpression>
#include <QTextDocument>

namespace {

// The words of the document and whether each is bold.
QList<QPair<QString, bool>> wordsOf(const QTextDocument &document)
{
    // A fragment is a run of text with one character format, so the weight holds for each word in
    // it. A word whose format changes halfway would be listed as two.
    QList<QPair<QString, bool>> words;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            for (const QString &word : fragment.text().split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts))
                words.append({word, fragment.charFormat().fontWeight() == QFont::Bold});
        }
    return words;
}

TEST(RtfDocumentTest, LibreOfficeDocumentShowsUnrtfsTextWithItsBoldWords)
{
    // Both programs are needed: one writes the document and the other reads it for comparison.
    if (!vextest::hasTool(QStringLiteral("soffice")) || !vextest::hasTool(QStringLiteral("unrtf")))
        GTEST_SKIP() << "LibreOffice or unrtf not installed";
    QTemporaryDir work;
    const QString html = work.filePath(QStringLiteral("steps.html"));
    vextest::writeFile(html, "<html><body><p>Press the <b>red</b> button, then <b>wait</b> for the beep.</p>"
                             "<p align=\"center\">Second <i>line</i> here.</p></body></html>");
    // The profile lies in the temporary folder, so the conversion does not touch or wait for the
    // user's own LibreOffice session.
    const auto converted = vextest::runTool(
        QStringLiteral("soffice"),
        {QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
         QStringLiteral("--headless"), QStringLiteral("--infilter=HTML (StarWriter)"), QStringLiteral("--convert-to"),
         QStringLiteral("rtf:Rich Text Format"), QStringLiteral("--outdir"), work.path(), html},
        120000);
    // The converter names its result after the input, so steps.html becomes steps.rtf in the
    // output folder.
    const QString rtfFile = work.filePath(QStringLiteral("steps.rtf"));
    ASSERT_TRUE(converted && QFile::exists(rtfFile));
    const QByteArray bytes = vextest::readAll(rtfFile);

    const auto unrtf = vextest::runTool(QStringLiteral("unrtf"), {QStringLiteral("--text"), rtfFile});
    ASSERT_TRUE(unrtf);
    QStringList expected;
    // unrtf prints a header with details of the document first and closes it with a line of
    // dashes. Lines count as text from there on.
    bool body = false;
    for (const QByteArray &line : unrtf->split('\n')) {
        if (line.startsWith("-----------------")) {
            body = true;
            continue;
        }
        if (body && !line.trimmed().isEmpty())
            expected << QString::fromUtf8(line).simplified();
    }

    TfTollenDialog form(TPassFailRequest{QStringLiteral("Steps"), true, QStringLiteral("PASS"), QStringLiteral("FAIL"),
                                         QStringLiteral("Station 1"), platform::ansiToString(bytes)});
    QStringList shown;
    // The same clean-up as for the expected lines, dropping empty ones and collapsing spaces, so
    // that the comparison is about the text and not its spacing.
    for (const QString &line : form.rve->toPlainText().split(u'\n'))
        if (!line.trimmed().isEmpty())
            shown << line.simplified();
    EXPECT_EQ(shown, expected);

    QStringList bold;
    for (const auto &[word, isBold] : wordsOf(*form.rve->document()))
        if (isBold)
            bold << word;
    // These are the two words marked bold in the HTML; the italic "line" must not appear.
    EXPECT_EQ(bold, (QStringList{QStringLiteral("red"), QStringLiteral("wait")}));
    vextest::saveSnapshot(&form, QStringLiteral("TollenDialog_rtf"));
}

TEST(RtfDocumentTest, FormatsOfTheReaderReachTheDocument)
{
    QTextDocument document;
    // The empty entry before the first semicolon of the colour table is number 0, so \cf1 means
    // red. \fs counts half points, which makes 36 a size of 18.
    ASSERT_TRUE(FillRtfDocument(document, QStringLiteral("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}"
                                                         "\\qc\\fs36\\cf1 Big red\\par\\pard\\ul under\\ulnone  plain\\line next\\par}")));
    // The closing \par must not add an empty third block, and \line stays inside its block as a
    // line separator.
    ASSERT_EQ(document.blockCount(), 2);
    const QTextBlock first = document.firstBlock();
    EXPECT_EQ(first.blockFormat().alignment(), Qt::AlignHCenter);
    const QTextCharFormat big = first.begin().fragment().charFormat();
    EXPECT_EQ(big.fontPointSize(), 18);
    EXPECT_EQ(big.foreground().color(), QColor(255, 0, 0));
    const QTextBlock second = first.next();
    // \pard resets the paragraph, so the centring of the first one does not carry over.
    EXPECT_EQ(second.blockFormat().alignment(), Qt::AlignLeft);
    EXPECT_TRUE(second.begin().fragment().charFormat().fontUnderline());
    EXPECT_EQ(second.text(), QStringLiteral("under plain") + QChar::LineSeparator + QStringLiteral("next"));
}

} // namespace
