#pragma once
// The NVR parameter file prompt of PROMPTFORNVRFILE: the chosen file of the
// script folder, the parameters it imports, and the refusal of a file from
// anywhere else.

#include "Common/engine/OperatorPrompts.h"
#include "Common/files/NvrParameterFile.h"

#include <QObject>
#include <QStringList>

class TPromptNEFFiledialog : public QObject {
    Q_OBJECT
public:
    explicit TPromptNEFFiledialog(const TFileRequest &request, QObject *parent = nullptr);

    const TFileRequest &Request() const { return m_request; }
    const QString &File() const { return m_file; }
    bool OkEnabled() const { return !m_file.isEmpty(); }

    // The parameters the file marks for import; the list is shown exactly
    // when there are any, otherwise EmptyLines.
    const QList<TNvrParameter> &Parameters() const { return m_parameters; }
    QStringList EmptyLines() const;

    // A file the operator browsed to: empty when it is taken, otherwise the
    // refusal to show (the file is not in the script folder itself; folders
    // are compared as the file system resolves them).
    QString Choose(const QString &file);

signals:
    void changed();

private:
    void load(const QString &file);

    TFileRequest m_request;
    QString m_file;
    QList<TNvrParameter> m_parameters;
};
