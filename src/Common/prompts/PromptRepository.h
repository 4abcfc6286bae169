#pragma once
// The repository choice prompt of PROMPTFORREPOSITORY: the slots offered,
// the selected one, and whether it may be chosen (not at its maximum).

#include "Common/engine/OperatorPrompts.h"

#include <QObject>

class TPromptRepository : public QObject {
    Q_OBJECT
public:
    // The proposed slot (exact caption) is selected when it is listed.
    explicit TPromptRepository(const TRepositoryRequest &request, QObject *parent = nullptr);

    const TRepositoryRequest &Request() const { return m_request; }
    QString Caption() const { return RepositoryPromptCaption(m_request.parameterName); }
    QString Text() const { return RepositoryPromptText(m_request.parameterName); }

    int Selected() const { return m_selected; }
    // -1: none.
    void Select(int row);
    bool AtMaximum() const;
    bool OkEnabled() const { return m_selected >= 0 && !AtMaximum(); }
    // The selected slot's caption once it may be chosen; empty otherwise.
    QString Chosen() const;

signals:
    void changed();

private:
    TRepositoryRequest m_request;
    int m_selected = -1;
};
