/*
 * Keeps rows of signature and project name and converts them to and from the comma text of one ini
 * key. Add and Edit look for a clash with RowOf before they change a row, and every change ends in
 * SaveOptions, which needs IniFile to be set. Auto gathers pairs from a collection file through
 * AddSigToList and passes them to SetSignatures as comma text, so a rebuilt list goes through the
 * same parser as a given one.
 */
#include "Common/project/ProgSigFrame.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "Common/files/ZNCReader.h"
#include "components/CommaText.h"
#include "platform/VXInifiles.h"

namespace {

const QString kKey = QStringLiteral("Sig Mapping");

// The project name at the start of a configuration image.
QString projectNameOf(const NEW_CONFIG_IMAGE &image)
{
    // The name ends at the first zero byte; without one, the length stops at the size of the
    // image.
    const auto *bytes = reinterpret_cast<const char *>(&image);
    return QString::fromLatin1(bytes, qstrnlen(bytes, sizeof image));
}

} // namespace

// Repeated signatures stay as separate rows but share the first project: "1E=x,1e=y" gives 1E with
// x and 1e with x.
void TProgSigFrame::SetSignatures(const QString &commaText)
{
    const QStringList entries = CommaTextItems(commaText);
    m_rows.clear();
    for (const QString &entry : entries) {
        const QString name = entry.section(u'=', 0, 0);
        QString project;
        for (const QString &first : entries)
            if (first.section(u'=', 0, 0).compare(name, Qt::CaseInsensitive) == 0) {
                // Takes everything after the first '=', so "1E=a=b" yields the project "a=b".
                project = first.section(u'=', 1);
                break;
            }
        m_rows.append({name, project});
    }
}

QString TProgSigFrame::GetSignatures() const
{
    QStringList entries;
    for (const TSignatureRow &row : m_rows)
        entries << row.Signature + u'=' + row.Project;
    return CommaText(entries);
}

bool TProgSigFrame::SaveOptions(QString &error)
{
    if (!IniFile) {
        error = QStringLiteral("No work file to store the signature list in");
        return false;
    }
    // UpdateFile runs only when WriteString has succeeded.
    if (!IniFile->WriteString(SectionName, kKey, GetSignatures()) || !IniFile->UpdateFile()) {
        error = IniFile->errorString();
        return false;
    }
    return true;
}

int TProgSigFrame::RowOf(qint64 signature, int exceptRow) const
{
    const QString text = FormatSignature(signature);
    // The default exceptRow of -1 matches no row, so the whole list is searched.
    for (int row = 0; row < m_rows.size(); ++row)
        if (row != exceptRow && m_rows.at(row).Signature.compare(text, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

QString TProgSigFrame::refusal(qint64 signature, int row) const
{
    return QStringLiteral("The signature %1 is already assigned to the project '%2'")
        .arg(FormatSignature(signature), m_rows.at(row).Project);
}

bool TProgSigFrame::Add(qint64 signature, const QString &project, QString &error)
{
    if (const int listed = RowOf(signature); listed >= 0) {
        error = refusal(signature, listed);
        return false;
    }
    m_rows.append({FormatSignature(signature), project});
    return SaveOptions(error);
}

bool TProgSigFrame::Edit(int row, qint64 signature, const QString &project, QString &error)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    // Leaving out the edited row lets it keep its signature while its project changes.
    if (const int listed = RowOf(signature, row); listed >= 0) {
        error = refusal(signature, listed);
        return false;
    }
    m_rows[row] = {FormatSignature(signature), project};
    return SaveOptions(error);
}

bool TProgSigFrame::Delete(int row, QString &error)
{
    // A row out of range removes nothing, but the list is still saved.
    if (row >= 0 && row < m_rows.size())
        m_rows.removeAt(row);
    return SaveOptions(error);
}

// Tests the formatted text against seen, so later projects with the same signature are dropped.
void TProgSigFrame::AddSigToList(qint64 signature, const QString &project, QStringList &pairs, QSet<QString> &seen)
{
    const QString text = FormatSignature(signature);
    if (seen.contains(text))
        return;
    seen.insert(text);
    pairs << text + u'=' + project;
}

bool TProgSigFrame::Auto(QString &error)
{
    TZNCReader collection;
    if (!collection.LoadFromFile(CollectionFileName, true)) {
        error.clear(); // the reader has said why
        return false;
    }
    QStringList pairs;
    QSet<QString> seen;
    for (int index = 0; index < collection.GetNumProjects(); ++index) {
        const NEW_CONFIG_IMAGE *image = collection.GetConfigImage(index);
        // Projects without a configuration image add no row.
        if (!image)
            continue;
        // The call requires this argument; its result is not used here.
        qint32 extra = -1;
        AddSigToList(qint64(GetSignatureFromConfigData(*image, extra)), projectNameOf(*image), pairs, seen);
    }
    SetSignatures(CommaText(pairs));
    return SaveOptions(error);
}
