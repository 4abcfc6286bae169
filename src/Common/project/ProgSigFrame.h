#pragma once
// A script builder's list of signature-to-project pairs: one row per pair
// (the signature as FormatSignature writes it, and the project name), kept
// in the builder's ini work file under "Sig Mapping" of its section in
// comma-text form, "signature=project" per entry. Every change is written
// to the work file at once. A signature is listed once: adding or editing
// to one already listed is refused.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class TVXIniFile;

struct TSignatureRow {
    QString Signature;
    QString Project;
};

class TProgSigFrame {
public:
    bool IsEnabled = true;
    QString SectionName = QStringLiteral("AutoProg 1");
    quint8 ProjectKind = 0;
    int ProgrammerType = 0;
    QString CollectionFileName;
    TVXIniFile *IniFile = nullptr;

    const QList<TSignatureRow> &Rows() const { return m_rows; }
    // Replaces the rows; an entry takes the project of the first entry of
    // the same signature (any case).
    void SetSignatures(const QString &commaText);
    QString GetSignatures() const;
    // Writes the list to the work file; false with the reason when it fails.
    bool SaveOptions(QString &error);

    // The row that lists the signature, other than exceptRow; -1 when none.
    int RowOf(qint64 signature, int exceptRow = -1) const;
    // Append, change and remove rows, then save. Add and Edit refuse a
    // signature already listed: false with the refusal in error.
    bool Add(qint64 signature, const QString &project, QString &error);
    bool Edit(int row, qint64 signature, const QString &project, QString &error);
    bool Delete(int row, QString &error);
    // Rebuilds the list from the collection's projects, the first project of
    // a signature winning; false (rows unchanged, the reader has shown why)
    // when the collection does not load.
    bool Auto(QString &error);

    static void AddSigToList(qint64 signature, const QString &project, QStringList &pairs, QSet<QString> &seen);

private:
    QString refusal(qint64 signature, int row) const;

    QList<TSignatureRow> m_rows;
};
