/*
 * Reads the parts of a command-line parameter through shared text and number helpers; the number
 * readers differ mainly in how they report a failure, by an empty optional, the caller's fallback
 * or -1.
 */
#include "console/ConsoleParameters.h"

#include "Common/UtilsVCL.h"
#include "Common/engine/ZenoScript.h"
#include "platform/IntegerText.h"
#include "platform/TextTrim.h"

#include <QDir>

namespace ConsoleParameters {

QString field(const QString &text, int n)
{
    return platform::trimBlanksAndControls(gGetWord(text, n, QStringLiteral(",")));
}

std::optional<int> number(const QString &text)
{
    return platform::readNumber(text, platform::DollarHex::Allowed);
}

std::optional<qint64> number64(const QString &text)
{
    return platform::readNumber64(text, platform::DollarHex::Allowed);
}

int numberOr(const QString &text, int fallback)
{
    return number(text).value_or(fallback);
}

int valueReading(const QString &text)
{
    // A typed "-1" and a text that is no number look the same to the caller.
    return numberOr(text, -1);
}

int addressReading(const QString &text, int fallback)
{
    return TZenoScript::HexToInt(text, fallback);
}

bool given(const QString &text)
{
    // Unreadable text falls back to -1 and so counts as not given.
    return !text.isEmpty() && addressReading(text, -1) != -1;
}

QString fromCurrentFolder(const QString &name)
{
    // A backslash reads as a separator, so "\\data\\a.hex" is absolute.
    if (name.isEmpty() || QDir::isAbsolutePath(QString(name).replace(u'\\', u'/')))
        return name;
    // The file need not exist. An empty name was returned earlier, as here it would become the
    // folder itself.
    return QDir::current().absoluteFilePath(name);
}

} // namespace ConsoleParameters
