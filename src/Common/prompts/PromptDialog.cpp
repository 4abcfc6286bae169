/*
 * Derives the PASS button's caption, availability and answer from the request and the typed value;
 * the caption VALIDATE doubles as the test for a checked value.
 */
#include "Common/prompts/PromptDialog.h"

#include <QLocale>

TPromptDialog::TPromptDialog(const TTestPromptRequest &request, QObject *parent)
    : QObject(parent), m_request(request)
{
}

QString TPromptDialog::PassCaption() const
{
    if (TestPromptChecksValue(m_request))
        return QStringLiteral("VALIDATE");
    return m_request.instructionsOnly ? QStringLiteral("&OK") : QStringLiteral("PASS");
}

bool TPromptDialog::PassEnabled() const
{
    if (PassCaption() != QLatin1String("VALIDATE"))
        return true;
    bool number = false;
    QLocale().toDouble(m_value.trimmed(), &number);
    // The user's locale is tried first, then the C locale, so "1.5" is accepted even where the
    // decimal sign is a comma.
    if (!number)
        QLocale::c().toDouble(m_value.trimmed(), &number);
    return number;
}

void TPromptDialog::SetValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit changed();
}

TModalResult TPromptDialog::Pass(QString &error) const
{
    error.clear();
    if (PassCaption() != QLatin1String("VALIDATE"))
        return mrTestPass;
    error = TestPromptRangeError(m_request, m_value);
    return error.isEmpty() ? mrTestPass : mrTestFail;
}
