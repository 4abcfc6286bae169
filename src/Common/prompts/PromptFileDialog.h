#pragma once
// The file prompt of PROMPTFORFILE: the chosen file and whether OK may be
// pressed.

#include "Common/engine/OperatorPrompts.h"

#include <QObject>

// A file name typed where an open dialog would be browsed, taken as that
// dialog takes it: from folder when relative, letter case aside as for every
// name the suite is given. The file; empty, with refusal the dialog's text,
// when there is no such file.
QString TypedFile(const QString &typed, const QString &folder, QString &refusal);

class TPromptFileDialog : public QObject {
    Q_OBJECT
public:
    explicit TPromptFileDialog(const TFileRequest &request, QObject *parent = nullptr);

    const TFileRequest &Request() const { return m_request; }
    const QString &Path() const { return m_path; }
    void SetPath(const QString &path);
    // A typed name: empty when its file is taken, otherwise the refusal.
    QString Choose(const QString &typed);
    bool OkEnabled() const { return !m_path.isEmpty(); }

signals:
    void changed();

private:
    TFileRequest m_request;
    QString m_path;
};
