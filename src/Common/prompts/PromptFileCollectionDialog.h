#pragma once
// The collection and project prompt of PROMPTFORCOLLECTION: the chosen
// collection file, the project in it, and the build date and version that
// the project's name carries ("Board_031516_1.2": built 15 March 2016,
// version 1.2).

#include "Common/engine/OperatorPrompts.h"

#include <QDate>
#include <QObject>

class TPromptFileCoillectionDialog : public QObject {
    Q_OBJECT
public:
    // The proposed project is taken only when the proposed collection holds it.
    explicit TPromptFileCoillectionDialog(const TCollectionRequest &request, QObject *parent = nullptr);

    static const QString kDescription;

    const TCollectionRequest &Request() const { return m_request; }
    const QString &Collection() const { return m_collection; }
    const QString &Project() const { return m_project; }

    // Another collection drops the project.
    void SetCollection(const QString &collection);
    // A collection named without the browser: empty when it is taken,
    // otherwise the refusal (no such file, a file that is no collection or
    // one without projects).
    QString Choose(const QString &typed);
    void SetProject(const QString &project);

    bool SelectEnabled() const { return !m_collection.isEmpty(); }
    bool OkEnabled() const { return !m_project.isEmpty(); }
    QString SelectProjectCaption() const;

    // The build date of the project's name; invalid (not shown) when there
    // is none or its digits are no calendar date.
    QDate BuildDate() const;
    // Empty (not shown) when the name has no third part.
    QString Version() const;

    // Whether a project of the collection has exactly that name.
    static bool IsProjectInCollection(const QString &collection, const QString &project);

signals:
    void changed();

private:
    TCollectionRequest m_request;
    QString m_collection;
    QString m_project;
};
