// Every relative link of the README and of docs/ leads to a file of the source
// tree, so a page that moves or is renamed cannot leave a dead link behind.
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The text outside fenced code blocks and code spans: a link written as an
// example is no link.
QString proseOf(const QString &markdown)
{
    QStringList kept;
    bool fenced = false;
    for (const QString &line : markdown.split(u'\n')) {
        if (line.trimmed().startsWith(QStringLiteral("```"))) {
            fenced = !fenced;
            continue;
        }
        if (!fenced)
            kept << line;
    }
    static const QRegularExpression codeSpan(QStringLiteral("(`+)[\\s\\S]*?\\1"));
    return kept.join(u'\n').remove(codeSpan);
}

// The files that a Markdown text's links and images name: anchors and
// queries cut off, percent escapes decoded; addresses with a scheme (http,
// https, mailto) and links within the page itself left out.
QStringList relativeLinkTargets(const QString &markdown)
{
    static const QRegularExpression inlineLink(
        QStringLiteral("\\]\\(\\s*<?([^)\\s>]+)>?(?:\\s+\"[^\"]*\")?\\s*\\)"));
    static const QRegularExpression referenceLink(QStringLiteral("^ {0,3}\\[[^\\]]+\\]:\\s*<?([^\\s>]+)"),
                                                  QRegularExpression::MultilineOption);
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const QString prose = proseOf(markdown);
    QStringList found;
    for (const QRegularExpression *pattern : {&inlineLink, &referenceLink}) {
        for (auto it = pattern->globalMatch(prose); it.hasNext();)
            found << it.next().captured(1);
    }
    QStringList targets;
    for (const QString &link : found) {
        if (scheme.match(link).hasMatch())
            continue;
        const QString path = link.section(u'#', 0, 0).section(u'?', 0, 0);
        if (!path.isEmpty())
            targets << QUrl::fromPercentEncoding(path.toUtf8());
    }
    return targets;
}

QStringList documentationFiles()
{
    const QDir source(QStringLiteral(VEXTRON_SOURCE_DIR));
    QStringList files{source.filePath(QStringLiteral("README.md"))};
    QDirIterator it(source.filePath(QStringLiteral("docs")), {QStringLiteral("*.md")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

TEST(DocLinks, TargetsAreTheRelativeFilesOutsideCode)
{
    const struct {
        const char *markdown;
        QStringList targets;
    } cases[] = {
        {"See [the guide](user/a.md#start) and [b](b.md?plain=1).", {"user/a.md", "b.md"}},
        {"![Picture](../first-project/A.png \"Title\")", {"../first-project/A.png"}},
        {"[a wrapped\nlink text](c.md)", {"c.md"}},
        {"[ref]: d.md\n    [indented]: code.md", {"d.md"}},
        {"[blank](my%20file.md)", {"my file.md"}},
        {"[web](https://example.org/x.md) [web](http://x/y.md) [mail](mailto:a@b.c) [here](#anchor)", {}},
        {"```\n[fenced](missing.md)\n```\n`[span](missing.md)` ``a ` [span](missing.md)``", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(relativeLinkTargets(QString::fromUtf8(c.markdown)).join(u'|').toStdString(),
                  c.targets.join(u'|').toStdString())
            << c.markdown;
}

TEST(DocLinks, EveryRelativeLinkReachesAFile)
{
    const QDir source(QStringLiteral(VEXTRON_SOURCE_DIR));
    const QStringList files = documentationFiles();
    ASSERT_GT(files.size(), 1) << "no pages under docs/";
    QStringList broken;
    int links = 0;
    for (const QString &file : files) {
        const QByteArray text = vextest::readAll(file);
        ASSERT_FALSE(text.isEmpty()) << "cannot read " << file.toStdString();
        const QDir folder = QFileInfo(file).dir();
        for (const QString &target : relativeLinkTargets(QString::fromUtf8(text))) {
            ++links;
            // A leading "/" names the top of the tree, as the repository shows it.
            const QString path = target.startsWith(u'/') ? source.filePath(target.mid(1)) : folder.filePath(target);
            if (!QFileInfo(path).isFile())
                broken << source.relativeFilePath(file) + QStringLiteral(": ") + target;
        }
    }
    EXPECT_GT(links, 0);
    EXPECT_TRUE(broken.isEmpty()) << "links to no file:\n" << broken.join(u'\n').toStdString();
}

} // namespace
