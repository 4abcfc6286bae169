/*
 * Loads a text document and writes it back in the form it had on disk. OpenFile notes encoding and
 * line end and gives Text plain \n breaks; WritePlainText reverses both, while RTF passes without
 * either step. Writes go to EditFileName, whereas FileName and FileTime describe the opened file
 * that ChangedOnDisk watches. Written has to follow a write, or the form's own save would look
 * like a change by another program.
 */
#include "mainprogram/core/EditForm.h"

#include "platform/Ansi.h"
#include "platform/RegIniFile.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QString kStartup = QStringLiteral("Startup");

// The encoding of a plain file's bytes and the text without its mark.
TEditForm::Encoding detectEncoding(const QByteArray &bytes, QString &text)
{
    using E = TEditForm::Encoding;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
        return E::Utf8Bom;
    }
    for (const auto &[mark, encoding, decoding] :
         {std::tuple{QByteArray("\xFF\xFE", 2), E::Utf16LE, QStringConverter::Utf16LE},
          std::tuple{QByteArray("\xFE\xFF", 2), E::Utf16BE, QStringConverter::Utf16BE}}) {
        if (bytes.startsWith(mark)) {
            QStringDecoder decoder(decoding);
            text = decoder(bytes.mid(2));
            return encoding;
        }
    }
    // Bytes beyond ASCII that read as UTF-8 are taken for it; anything else is ANSI.
    QStringDecoder utf8(QStringConverter::Utf8);
    // Stored in a QString so that the decoding happens here; hasError() below tells nothing before
    // it.
    const QString decoded = utf8(bytes);
    bool ascii = true;
    for (const char c : bytes)
        ascii = ascii && quint8(c) < 0x80;
    // Pure ASCII reads the same both ways and counts as ANSI. The bytes C3 A9 decode and give
    // Utf8; E9 followed by a letter does not and gives Ansi.
    if (!ascii && !utf8.hasError()) {
        text = decoded;
        return E::Utf8;
    }
    text = platform::ansiToString(bytes);
    return E::Ansi;
}

// The first break decides for the whole file. "a\r\nb" has cr 1 and lf 2, so the two are a pair;
// "a\rb\nc" has cr 1 and lf 3 and gives \r. A text without breaks gets \r\n.
QString lineEndOf(const QString &text)
{
    const qsizetype lf = text.indexOf(u'\n');
    const qsizetype cr = text.indexOf(u'\r');
    if (cr >= 0 && (lf < 0 || cr < lf))
        return cr + 1 == lf ? QStringLiteral("\r\n") : QStringLiteral("\r");
    return lf >= 0 ? QStringLiteral("\n") : QStringLiteral("\r\n");
}

} // namespace

bool TEditForm::OpenFile(const QString &path, QString &error)
{
    // No member changes until the file is open, so a failed open leaves the previous document in
    // place.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open file ") + path + QStringLiteral(". ") + file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    EditFileName = path;
    FileName = path;
    m_caption = kCaptionPrefix + path;
    RichText = QFileInfo(path).suffix().toUpper() == QLatin1String("RTF");
    if (RichText) {
        Text = platform::ansiToString(bytes);
    } else {
        TextEncoding = detectEncoding(bytes, Text);
        // Has to come before the replacing below, which removes the evidence. There the pairs go
        // first, or each \r\n would turn into two breaks.
        LineEnd = lineEndOf(Text);
        Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    }
    FileTime = QFileInfo(path).lastModified();
    return true;
}

// Redirects later writes only: FileName and FileTime stay with the file that was opened.
void TEditForm::Rename(const QString &path)
{
    EditFileName = path;
    m_caption = kCaptionPrefix + QFileInfo(path).fileName();
}

bool TEditForm::WritePlainText(const QString &text, QString &error) const
{
    QString lines = text;
    // Expects text with bare \n breaks, as OpenFile leaves it; a \r\n in it would come out as
    // \r\r\n when LineEnd is \r\n.
    if (LineEnd != QLatin1String("\n"))
        lines.replace(u'\n', LineEnd);
    QByteArray bytes;
    switch (TextEncoding) {
    case Encoding::Ansi:
        // A character the code page lacks would be lost: such a text goes out
        // as UTF-8 with its mark, as the suite's ini documents do.
        bytes = platform::isAnsiRepresentable(lines) ? platform::stringToAnsi(lines)
                                                     : "\xEF\xBB\xBF" + lines.toUtf8();
        break;
    case Encoding::Utf8:
        bytes = lines.toUtf8();
        break;
    case Encoding::Utf8Bom:
        bytes = "\xEF\xBB\xBF" + lines.toUtf8();
        break;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const bool little = TextEncoding == Encoding::Utf16LE;
        QStringEncoder encoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        // The encoder adds no mark by default, so the one detectEncoding cut off is put back in
        // front.
        bytes = (little ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2)) + QByteArray(encoder(lines));
        break;
    }
    }
    return platform::saveWholeFile(EditFileName, bytes, error);
}

bool TEditForm::WriteRtf(const QByteArray &rtf, QString &error) const
{
    return platform::saveWholeFile(EditFileName, rtf, error);
}

// Takes the new time only when the write went to the opened file; after a Rename to another path
// the watched time stays.
void TEditForm::Written()
{
    if (QFileInfo(EditFileName) == QFileInfo(FileName))
        FileTime = QFileInfo(FileName).lastModified();
}

// Only a strictly later time counts. A file that has been deleted, or a form without a file, is
// not reported as changed.
bool TEditForm::ChangedOnDisk() const
{
    const QFileInfo info(FileName);
    return !FileName.isEmpty() && info.exists() && info.lastModified() > FileTime;
}

// The current font supplies the default for each value the settings lack, so a partly stored font
// is completed from it.
TEditForm::Font TEditForm::ReadFont(const platform::TRegIniFile &settings, const Font &current)
{
    Font font;
    font.Size = settings.ReadInteger(kStartup, QStringLiteral("Font Size"), current.Size);
    font.Name = settings.ReadString(kStartup, QStringLiteral("Font Name"), current.Name);
    font.Color = settings.ReadInteger(kStartup, QStringLiteral("Font Color"), current.Color);
    return font;
}

void TEditForm::WriteFont(platform::TRegIniFile &settings, const Font &font)
{
    settings.WriteInteger(kStartup, QStringLiteral("Font Size"), font.Size);
    settings.WriteString(kStartup, QStringLiteral("Font Name"), font.Name);
    settings.WriteInteger(kStartup, QStringLiteral("Font Color"), font.Color);
}
