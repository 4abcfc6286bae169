/*
 * Answers questions about a stored argument list by scanning it afresh on each call, and decodes
 * the text of single switch values. Lookups by key go through Switch, which Number builds on. The
 * static decoders take value text that the caller has already fetched and touch no object state.
 */
#include "uploader/core/VexuploadCommandLine.h"

#include "Common/UtilsVCL.h"
#include "platform/IntegerText.h"

#include <QFileInfo>

TVexuploadCommandLine::TVexuploadCommandLine(const QStringList &arguments) : m_arguments(arguments) {}

std::optional<QString> TVexuploadCommandLine::Switch(const QString &key) const
{
    QString value;
    if (!FindSwitch(key.toUpper(), value, m_arguments))
        return std::nullopt;
    return value;
}

bool TVexuploadCommandLine::DownloadMode() const
{
    for (const QString &argument : m_arguments) {
        if ((argument.startsWith(u'-') || argument.startsWith(u'/'))
            && argument.mid(1).compare(QLatin1String("DOWNLOAD"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TVexuploadCommandLine::lastWithExtension(const QString &extension) const
{
    QString found;
    for (const QString &argument : m_arguments) {
        // The suffix is upper-cased before the comparison, so extension has to be passed in
        // capitals.
        if (QFileInfo(argument).suffix().toUpper() == extension)
            found = argument;
    }
    return found;
}

QString TVexuploadCommandLine::CollectionFile() const
{
    return lastWithExtension(QStringLiteral("ZNC"));
}

QString TVexuploadCommandLine::SetupFile() const
{
    return lastWithExtension(QStringLiteral("KMP"));
}

std::optional<int> TVexuploadCommandLine::Number(const QString &key) const
{
    const std::optional<QString> value = Switch(key);
    if (!value)
        return std::nullopt;
    return platform::textToInt(value->trimmed(), platform::HexMarkers::Dollar);
}

int TVexuploadCommandLine::NodeAddressOf(const QString &value)
{
    // Only one capital letter takes this branch: "A" gives 10, "C" gives 12 and "V" gives 31. A
    // lower-case letter goes on to the number parse.
    if (value.size() == 1 && value[0] >= u'A' && value[0] <= u'V')
        return 10 + (value[0].unicode() - u'A');
    return platform::textToInt(value, platform::HexMarkers::Dollar).value_or(0);
}

QList<int> TVexuploadCommandLine::SelectedIndexes(const QString &value)
{
    QList<int> indexes;
    for (const QString &field : value.split(u',')) {
        const std::optional<int> index = platform::textToInt(field, platform::HexMarkers::Dollar);
        // A bad field ends the list but keeps what came before it: "0,2,?,5" gives 0 and 2.
        if (!index)
            break;
        indexes << *index;
    }
    return indexes;
}

std::optional<quint8> TVexuploadCommandLine::MuxOptionsOf(const QString &value)
{
    if (value.size() != 9)
        return std::nullopt;
    int count = value[0].isDigit() ? value[0].digitValue() : 8;
    // Cutting the count to 8 keeps 1 + k inside the nine characters checked above. A first
    // character that is no digit means 8 as well.
    count = qMin(count, 8);
    quint8 options = 0;
    for (int k = 0; k < count; ++k) {
        // Character 1 sets bit 0. "410100000" has a count of 4 and the flags 1, 0, 1, 0, which
        // gives 5.
        if (value[1 + k] == u'1')
            options |= quint8(1u << k);
    }
    return options;
}
