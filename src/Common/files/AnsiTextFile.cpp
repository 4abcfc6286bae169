#include "Common/files/AnsiTextFile.h"

#include "platform/Ansi.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace AnsiTextFile {

QByteArray Encode(const QString &text)
{
    QString crlf = text;
    crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return platform::stringToAnsi(crlf);
}

QByteArray EncodeLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + u'\n';
    return Encode(text);
}

bool Write(const QString &path, const QString &text, QString &error)
{
    return platform::saveWholeFile(path, Encode(text), error);
}

bool WriteLines(const QString &path, const QStringList &lines, QString &error)
{
    return platform::saveWholeFile(path, EncodeLines(lines), error);
}

std::optional<QStringList> ReadLines(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return std::nullopt;
    }
    QString text;
    if (data.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(data.mid(3));
    else if (data.startsWith("\xFF\xFE"))
        text = QStringDecoder(QStringConverter::Utf16LE).decode(data.mid(2));
    else if (data.startsWith("\xFE\xFF"))
        text = QStringDecoder(QStringConverter::Utf16BE).decode(data.mid(2));
    else
        text = platform::ansiToString(data);
    if (text.isEmpty())
        return QStringList();
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        lines.removeLast();
    return lines;
}

} // namespace AnsiTextFile
