#pragma once
// The test prompt of MANUALTEST and SHOWINSTRUCTIONS: which buttons and
// panels it shows, whether PASS may be pressed, and what PASS answers.

#include "Common/engine/OperatorPrompts.h"

#include <QObject>

class TPromptDialog : public QObject {
    Q_OBJECT
public:
    explicit TPromptDialog(const TTestPromptRequest &request, QObject *parent = nullptr);

    const TTestPromptRequest &Request() const { return m_request; }

    // "PASS", "&OK" for instructions, or "VALIDATE" while the value is checked.
    QString PassCaption() const;
    bool FailAndSkipShown() const { return !m_request.instructionsOnly; }
    bool CommentsShown() const { return !m_request.instructionsOnly; }
    bool ValueShown() const { return !m_request.parameterName.isEmpty(); }
    // A checked value must be a number before it can be validated.
    bool PassEnabled() const;

    const QString &Value() const { return m_value; }
    void SetValue(const QString &value);

    // The answer of the PASS button: mrTestPass, or mrTestFail with error
    // the message to show for a value outside its limits.
    TModalResult Pass(QString &error) const;

signals:
    void changed();

private:
    TTestPromptRequest m_request;
    QString m_value;
};
