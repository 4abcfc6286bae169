#pragma once
// The file prompt of PROMPTFORFILE: the chosen file and whether OK may be
// pressed.

#include "Common/engine/OperatorPrompts.h"

#include <QObject>

class TPromptFileDialog : public QObject {
    Q_OBJECT
public:
    explicit TPromptFileDialog(const TFileRequest &request, QObject *parent = nullptr);

    const TFileRequest &Request() const { return m_request; }
    const QString &Path() const { return m_path; }
    void SetPath(const QString &path);
    bool OkEnabled() const { return !m_path.isEmpty(); }

signals:
    void changed();

private:
    TFileRequest m_request;
    QString m_path;
};
