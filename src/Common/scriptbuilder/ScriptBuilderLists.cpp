#include "Common/scriptbuilder/ScriptBuilderLists.h"

#include "platform/VXInifiles.h"

namespace {

const QString kEditorCaption = QStringLiteral("Database Validation Parameters");

} // namespace

// ---------------------------------------------------------------------------
// TBuilderList

void TBuilderList::ButtonClick(TButton button)
{
    switch (button) {
    case TButton::Add: {
        const int index = int(Items.size());
        Items << QStringList{QStringLiteral("Item ") + QString::number(index)};
        Selected = index;
        edit(index);
        break;
    }
    case TButton::Remove:
        if (validIndex(Selected))
            Items.removeAt(Selected);
        Selected = -1;
        break;
    case TButton::Edit:
        if (!validIndex(Selected))
            return;
        edit(Selected);
        break;
    }
    Store();
}

void TBuilderList::edit(int index)
{
    QStringList subItems = Items.at(index);
    if (Editor && Editor->EditItem(kEditorCaption, QString::number(index), subItems))
        SetItem(index, subItems);
}

QString TBuilderList::Refusal(const QStringList &subItems) const
{
    for (const QString &value : subItems)
        if (value.contains(m_form.Separator))
            return QStringLiteral("The %1 value \"%2\" holds \"%3\", which separates the values of the list; it was not kept.")
                .arg(QLatin1String(m_form.What), value, m_form.Separator);
    return {};
}

bool TBuilderList::SetItem(int index, const QStringList &subItems)
{
    Error.clear();
    if (!validIndex(index))
        return false;
    Error = Refusal(subItems);
    if (!Error.isEmpty())
        return false;
    Items[index] = subItems;
    return true;
}

QString TBuilderList::CopyText() const
{
    if (!validIndex(Selected))
        return {};
    QString text = QLatin1String(m_form.Mark) + m_form.Separator;
    for (const QString &value : Items.at(Selected))
        text += value + m_form.Separator;
    return text;
}

bool TBuilderList::Paste(const QString &text)
{
    Error.clear();
    const QStringList fields = text.split(m_form.Separator);
    // A copied item: the mark, its values, and the separator after the last.
    if (fields.size() < 2 || fields.first() != QLatin1String(m_form.Mark) || !fields.last().isEmpty())
        return false;
    const QStringList values = fields.mid(1, fields.size() - 2);
    if (values.size() > m_form.PastedColumns)
        return false;
    QStringList subItems;
    for (const QString &value : values)
        if (m_form.KeepEmpty || !value.isEmpty())
            subItems << value;
    if (m_form.KeepEmpty)
        while (subItems.size() < m_form.PastedColumns)
            subItems << QString();
    Error = Refusal(subItems);
    if (!Error.isEmpty())
        return false;
    Items << subItems;
    Selected = int(Items.size()) - 1;
    Store();
    return true;
}

// ---------------------------------------------------------------------------
// TTabConditionList

TTabConditionList::TTabConditionList()
    : TBuilderList({"TfCondition", u',', 10, false, "condition"})
{
}

void TTabConditionList::Bind(TVXIniFile *ini, std::function<bool()> flush)
{
    m_ini = ini;
    m_store.Bind(ini, QStringLiteral("Tab Conditions"));
    m_flush = std::move(flush);
}

void TTabConditionList::Load(const QString &taskText, bool taskAvailable)
{
    Items.clear();
    Selected = -1;
    m_task = taskText;
    BoxEnabled = !taskText.isEmpty() && taskAvailable && m_ini;
    if (!BoxEnabled) {
        if (!taskText.isEmpty() && m_ini && m_ini->ReadBool(section(), enabledKey(), false)) {
            m_ini->WriteBool(section(), enabledKey(), false);
            if (m_flush)
                m_flush();
        }
        Ticked = false;
        return;
    }
    m_store.LoadKeyed(taskText);
    Ticked = m_store.OnlyExecute;
    // Conditions keep their values packed: empty ones are skipped.
    for (QStringList condition : m_store.Conditions) {
        condition.removeAll(QString());
        Items << condition;
    }
}

bool TTabConditionList::Store()
{
    if (!BoxEnabled)
        return false;
    m_store.OnlyExecute = Ticked;
    m_store.Conditions = Items;
    m_store.SaveKeyed(m_task);
    return m_flush ? m_flush() : true;
}

QString TTabConditionList::section()
{
    return QStringLiteral("Tab Conditions");
}

QString TTabConditionList::enabledKey() const
{
    return m_task + QStringLiteral(".Enabled");
}

// ---------------------------------------------------------------------------
// TCheckDBList

TCheckDBList::TCheckDBList(const QString &section)
    : TBuilderList({"TfCheckDB", u'!', 8, true, "database check"}), m_section(section)
{
}

void TCheckDBList::Bind(TVXIniFile *ini, std::function<bool()> flush)
{
    m_ini = ini;
    m_flush = std::move(flush);
}

void TCheckDBList::Load()
{
    Items.clear();
    Selected = -1;
    Ticked = m_ini && m_ini->ReadBool(m_section, QStringLiteral("Enabled"), false);
    if (!m_ini)
        return;
    const int count = m_ini->ReadInteger(m_section, QStringLiteral("Count"), 0);
    for (int i = 0; i < count; ++i) {
        const int values = m_ini->ReadInteger(m_section, QStringLiteral("ParamCount") + QString::number(i), 3);
        QStringList item;
        for (int j = 0; j < values; ++j)
            item << m_ini->ReadString(m_section, QStringLiteral("Param %1.%2").arg(i).arg(j), QString());
        Items << item;
    }
}

bool TCheckDBList::SetTicked(bool ticked)
{
    Ticked = ticked;
    if (!m_ini)
        return false;
    m_ini->WriteBool(m_section, QStringLiteral("Enabled"), ticked);
    return m_flush ? m_flush() : true;
}

bool TCheckDBList::Store()
{
    if (!m_ini)
        return false;
    m_ini->WriteBool(m_section, QStringLiteral("Enabled"), Ticked);
    m_ini->WriteInteger(m_section, QStringLiteral("Count"), int(Items.size()));
    for (int i = 0; i < Items.size(); ++i) {
        m_ini->WriteInteger(m_section, QStringLiteral("ParamCount") + QString::number(i), int(Items.at(i).size()));
        for (int j = 0; j < Items.at(i).size(); ++j)
            m_ini->WriteString(m_section, QStringLiteral("Param %1.%2").arg(i).arg(j), Items.at(i).at(j));
    }
    return m_flush ? m_flush() : true;
}

QString TCheckDBList::Refusal(const QStringList &subItems) const
{
    QString refusal = TBuilderList::Refusal(subItems);
    if (!refusal.isEmpty())
        return refusal;
    // The script line puts "," between the values and "#" before the
    // condition list, which itself holds "," and "|".
    for (int i = 0; i < subItems.size(); ++i) {
        const QString &value = subItems.at(i);
        for (QChar separator : {u'#', u','}) {
            if (separator == u',' && i == colCondition)
                continue;
            if (value.contains(separator))
                return QStringLiteral("The database check value \"%1\" holds \"%2\", which separates the values of "
                                      "its script line; it was not kept.")
                    .arg(value, separator);
        }
    }
    return {};
}

QStringList TCheckDBList::ScriptLines() const
{
    QStringList lines;
    for (const QStringList &item : Items)
        lines << QStringLiteral("CheckUpdateDatabase ") + item.value(colName) + u',' + item.value(colErrorMessage) +
                     QStringLiteral(", ") + item.value(colAction) + QStringLiteral(", ") + item.value(colStoreResult) +
                     QStringLiteral(", ") + item.value(colTrueValue) + QStringLiteral(", ") +
                     item.value(colFalseValue) + QStringLiteral(", #") + item.value(colCondition);
    return lines;
}
