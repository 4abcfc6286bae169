#pragma once
// Exceptions of the class library that the suite raises and catches by name.
// EConvertError stands in for the class library's conversion error: a text
// that is not a valid value of the wanted kind (number, date, ...).

#include <QString>

#include <stdexcept>

namespace platform {

class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace platform
