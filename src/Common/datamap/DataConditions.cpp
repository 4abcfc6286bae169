/*
 * Keeps the conditions of list rows in an ini section and holds one row's set in memory for
 * editing. Load and Save go between the two, while Swap, RemoveRow and ClearRow work on the stored
 * keys directly so that conditions follow their rows. CommandLines reads the stored keys as well,
 * so edits appear there after a Save. Bind has to come first; without an ini nothing is stored or
 * read.
 */
#include "Common/datamap/DataConditions.h"

#include "platform/VXInifiles.h"

#include <algorithm>

namespace {

const QString kConditionMark = QStringLiteral("TfCondition");
constexpr int kDefaultParamCount = 3;
constexpr int kMostPastedColumns = 10;

QString enabledSuffix() { return QStringLiteral(".Enabled"); }
QString countSuffix() { return QStringLiteral(".Count"); }
QString paramCountSuffix() { return QStringLiteral(".ParamCount"); }
// The condition comes first, then the column: for row 2, the first clause of condition 0 has the
// key "Item2.Param 0.1".
QString paramSuffix(int condition, int column) { return QStringLiteral(".Param %1.%2").arg(condition).arg(column); }

} // namespace

// Just the pointer is kept, so the ini must stay alive as long as the storage methods are called.
void TDataConditions::Bind(TVXIniFile *ini, const QString &section)
{
    m_ini = ini;
    m_section = section;
}

QString TDataConditions::key(int row, const QString &suffix) const
{
    return QStringLiteral("Item") + QString::number(row) + suffix;
}

void TDataConditions::Load(int row)
{
    Conditions.clear();
    OnlyExecute = false;
    if (row >= 0)
        LoadKeyed(key(row, QString()));
}

void TDataConditions::LoadKeyed(const QString &rowKey)
{
    Conditions.clear();
    OnlyExecute = false;
    if (!m_ini)
        return;
    // A row with nothing stored reads as an unticked box and a count of 0, which leaves the list
    // empty.
    OnlyExecute = m_ini->ReadBool(m_section, rowKey + enabledSuffix(), false);
    const int count = m_ini->ReadInteger(m_section, rowKey + countSuffix(), 0);
    const int columns = m_ini->ReadInteger(m_section, rowKey + paramCountSuffix(), kDefaultParamCount);
    for (int c = 0; c < count; ++c) {
        TCondition condition;
        for (int k = 0; k < columns; ++k)
            condition << m_ini->ReadString(m_section, rowKey + paramSuffix(c, k), QString());
        // One count serves every condition: a shorter one ends in empty values.
        while (condition.size() > 1 && condition.last().isEmpty())
            condition.removeLast();
        Conditions << condition;
    }
}

void TDataConditions::Save(int row) const
{
    if (row >= 0)
        SaveKeyed(key(row, QString()));
}

void TDataConditions::SaveKeyed(const QString &rowKey) const
{
    if (!m_ini)
        return;
    m_ini->WriteBool(m_section, rowKey + enabledSuffix(), OnlyExecute);
    m_ini->WriteInteger(m_section, rowKey + countSuffix(), int(Conditions.size()));
    // The count of the longest condition, so no condition loses values.
    qsizetype columns = 0;
    for (const TCondition &condition : Conditions)
        columns = std::max(columns, condition.size());
    // With no conditions the stored column count stays as it was instead of becoming 0.
    if (!Conditions.isEmpty())
        m_ini->WriteInteger(m_section, rowKey + paramCountSuffix(), int(columns));
    for (int c = 0; c < Conditions.size(); ++c)
        for (int k = 0; k < Conditions.at(c).size(); ++k)
            m_ini->WriteString(m_section, rowKey + paramSuffix(c, k), Conditions.at(c).at(k));
}

void TDataConditions::StoreOnlyExecute(int row, bool onlyExecute)
{
    // The shown box changes even when there is no row or ini to store it in.
    OnlyExecute = onlyExecute;
    if (row < 0 || !m_ini)
        return;
    m_ini->WriteBool(m_section, key(row, enabledSuffix()), onlyExecute);
}

int TDataConditions::Add()
{
    const int index = int(Conditions.size());
    Conditions << TCondition{QStringLiteral("Item ") + QString::number(index)};
    return index;
}

void TDataConditions::Remove(int index)
{
    if (index >= 0 && index < Conditions.size())
        Conditions.removeAt(index);
}

QString TDataConditions::CopyText(int index) const
{
    QString text = kConditionMark + u',';
    // An index out of range copies no columns, so the text holds the mark alone.
    for (const QString &column : Conditions.value(index))
        text += column + u',';
    return text;
}

bool TDataConditions::Paste(const QString &text)
{
    const QStringList fields = text.split(u',');
    if (fields.first() != kConditionMark)
        return false;
    TCondition condition;
    // Skipping empty fields also drops the one that follows the closing comma written by CopyText.
    for (int i = 1; i < fields.size() && i <= kMostPastedColumns; ++i)
        if (!fields.at(i).isEmpty())
            condition << fields.at(i);
    Conditions << condition;
    return true;
}

// Requires a bound ini. Absent keys come back as their defaults, so copying a row with nothing
// stored writes "0" for the box and for the count. The column count is listed again for each
// condition, which just stores the same value more than once.
QList<QPair<QString, QString>> TDataConditions::storedKeys(int row) const
{
    QList<QPair<QString, QString>> keys;
    keys.append({enabledSuffix(), m_ini->ReadBool(m_section, key(row, enabledSuffix()), false) ? QStringLiteral("1")
                                                                                               : QStringLiteral("0")});
    const int count = m_ini->ReadInteger(m_section, key(row, countSuffix()), 0);
    keys.append({countSuffix(), QString::number(count)});
    for (int c = 0; c < count; ++c) {
        const int columns = m_ini->ReadInteger(m_section, key(row, paramCountSuffix()), kDefaultParamCount);
        keys.append({paramCountSuffix(), QString::number(columns)});
        for (int k = 0; k < columns; ++k)
            keys.append({paramSuffix(c, k), m_ini->ReadString(m_section, key(row, paramSuffix(c, k)), QString())});
    }
    return keys;
}

void TDataConditions::Swap(int a, int b)
{
    // The panel is emptied as well, so the caller has to load the row it wants shown next.
    Conditions.clear();
    if (!m_ini)
        return;
    // Both rows are read in full before either is written; otherwise row a would get its own
    // values back.
    const auto keysA = storedKeys(a);
    const auto keysB = storedKeys(b);
    for (const auto &[suffix, value] : keysA)
        m_ini->WriteString(m_section, key(b, suffix), value);
    for (const auto &[suffix, value] : keysB)
        m_ini->WriteString(m_section, key(a, suffix), value);
}

void TDataConditions::ClearRow(int row)
{
    if (!m_ini)
        return;
    QStringList keys;
    m_ini->ReadSection(m_section, keys);
    // The dot closes the number: "Item1." finds the keys of row 1 and not those of row 10.
    const QString prefix = key(row, QStringLiteral("."));
    for (const QString &name : keys)
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            m_ini->DeleteKey(m_section, name);
}

void TDataConditions::RemoveRow(int row, int count)
{
    if (!m_ini)
        return;
    // A row is cleared before its successor is copied in, so no key of a longer condition list
    // lingers. The count is the one before the removal: with row 1 of 4, row 2 moves to 1, row 3
    // moves to 2, and row 3 ends up cleared.
    ClearRow(row);
    for (int next = row + 1; next < count; ++next) {
        for (const auto &[suffix, value] : storedKeys(next))
            m_ini->WriteString(m_section, key(next - 1, suffix), value);
        ClearRow(next);
    }
}

// Works from the stored keys, not from Conditions. A condition with the clauses A and B becomes
// "CommandCondition A,B", and one without clauses gives no line.
QStringList TDataConditions::CommandLines(int row) const
{
    if (!m_ini || !m_ini->ReadBool(m_section, key(row, enabledSuffix()), false))
        return {};
    QStringList lines;
    const int count = m_ini->ReadInteger(m_section, key(row, countSuffix()), 0);
    const int columns = m_ini->ReadInteger(m_section, key(row, paramCountSuffix()), kDefaultParamCount);
    for (int c = 0; c < count; ++c) {
        QStringList clauses;
        // Column 0 is the condition's name, which does not belong in the command.
        for (int k = 1; k < columns; ++k) {
            const QString clause = m_ini->ReadString(m_section, key(row, paramSuffix(c, k)), QString()).trimmed();
            if (!clause.isEmpty())
                clauses << clause;
        }
        if (clauses.isEmpty())
            continue;
        if (c == 0)
            lines << (count <= 1
                          ? QStringLiteral(";Only execute the following command when the following condition is TRUE")
                          : QStringLiteral(";Only execute the following command if any of the following conditions are TRUE"));
        lines << QStringLiteral("CommandCondition ") + clauses.join(u',');
    }
    return lines;
}
