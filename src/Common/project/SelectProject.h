#pragma once
// The project choice: the projects of one collection file as rows of the
// choice list, the preselection by unique id, the Target Run rule and what a
// confirmed choice hands back. The dialog (TfSelectProject) shows it; the
// console asks at the terminal over the same rows.

#include <QList>
#include <QString>
#include <QStringList>

class TSelectProject {
public:
    struct Row {
        QStringList texts; // the columns of Columns()
        int status = 0;    // ProjectRows status image
        bool targetRun = false;
    };

    struct Choice {
        QString uniqueId;
        QString folder; // of the project source, with its trailing separator
        bool endsInProgrammingMode = false;
        quint64 signature = 0;
    };

    static const QStringList &Columns();
    static constexpr int UniqueIdColumn = 1;
    static constexpr int SignatureColumn = 6;
    static constexpr int PathColumn = 15;
    static constexpr int ProgrammingModeColumn = 16;

    // Loads the collection; a file that does not load leaves no rows (the
    // reader has said why).
    void GetProjects(const QString &collectionFile);
    const QList<Row> &Rows() const { return m_rows; }

    // The first row whose unique id has the same first "_"-separated word
    // (exact case), -1 when none has.
    int SelectProject(const QString &uniqueId) const;

    // The refusal text when the row may not be chosen, empty when it may.
    static QString Refusal(const Row &row, bool targetRunOnly, bool anyProjectType);
    static Choice ChoiceOf(const Row &row);

    // The device name of a project source: its Target section's Device Name,
    // empty when the file is missing.
    static QString GetDeviceName(const QString &sourcePath);

private:
    QList<Row> m_rows;
};
