// The incremental repository as the scripts use it: a slot's value handed
// out or checked, from the registry or the production database, the slot
// the operator chooses for a parameter, and the check of every slot a script
// names before a run.

#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "Common/database/DataModule.h"
#include "Common/database/IncrementalRepository.h"
#include "Common/engine/OperatorPrompts.h"
#include "platform/RegIniFile.h"

#include <QRegularExpression>

#include <set>

namespace {

const QString kPromptedSlot = QStringLiteral("INC_PROMPT");
const QString kStoreError = QStringLiteral("Error opening Repository Database.");

const QString kPromptedSlotMark = QStringLiteral("PROMPT_FOR_REPOSITORY_");

// The run's choice of slot for a parameter, in the run-time list.
QString promptedSlotKey(const QString &parameter)
{
    return (kPromptedSlotMark + parameter).trimmed();
}

// Where the chosenSlots live; none without a database to hold them.
std::unique_ptr<TIncrementalStore> openStore(bool fromRegistry, Tdm *dm, platform::TRegIniFile &registry)
{
    if (fromRegistry)
        return std::make_unique<TRegistryIncrementalStore>(registry);
    if (dm)
        return std::make_unique<TDatabaseIncrementalStore>(dm->ado);
    return nullptr;
}

} // namespace

bool TZenoScript::GetIncrementalData(int channel, bool advance, bool atSuccess, const QString &slotName,
                                     QString &description, QString &value, QString &message)
{
    const TIncrementalDraw draw = drawIncremental(channel, advance, atSuccess, slotName, description);
    value = draw.value;
    if (!draw.dateStamp)
        message = draw.message;
    return draw.ok();
}

QStringList TZenoScript::RepositorySlots(const QString &name, const QString &parameter) const
{
    QString slot = name.trimmed();
    if (slot.startsWith(u'#'))
        slot.remove(0, 1);
    if (slot.compare(kPromptedSlot, Qt::CaseInsensitive) != 0)
        return {slot};
    const QString named = StripQuotes(parameter).trimmed();
    if (!named.isEmpty()) {
        const QString chosen = valueNamed(FRunTimeList, promptedSlotKey(named));
        return chosen.isEmpty() ? QStringList() : QStringList{chosen};
    }
    QStringList chosen;
    for (const QString &entry : FRunTimeList) {
        const QString value = entry.section(u'=', 1);
        if (entry.startsWith(kPromptedSlotMark, Qt::CaseInsensitive) && !value.isEmpty()
            && !chosen.contains(value, Qt::CaseInsensitive))
            chosen << value;
    }
    return chosen;
}

TIncrementalDraw TZenoScript::drawIncremental(int channel, bool advance, bool atSuccess, const QString &slotName,
                                              QString &description)
{
    TIncrementalDraw refused;
    const QStringList chosenSlots = RepositorySlots(slotName, description);
    if (chosenSlots.size() != 1) {
        refused.message = chosenSlots.isEmpty()
                              ? QStringLiteral("ERROR - INC_PROMPT not set")
                              : QStringLiteral("ERROR - INC_PROMPT stands for more than one chosen repository (")
                                    + chosenSlots.join(QStringLiteral(", ")) + u')';
        return refused;
    }
    const QString &slot = chosenSlots.first();

    platform::TRegIniFile registry(kIncrementalRegistryKey);
    const std::unique_ptr<TIncrementalStore> store = openStore(IncrementalFromRegistry, m_dm, registry);
    if (!store) {
        refused.message = kStoreError;
        return refused;
    }

    // Another station may be handed the same value before either passes:
    // the success advances only from the value this cycle was given.
    QHash<QString, quint64> *held = isChannel(channel) ? &m_heldForSuccess[size_t(channel)] : nullptr;
    const QString heldKey = slot.toUpper();
    const std::optional<quint64> given =
        held && advance && atSuccess && held->contains(heldKey) ? std::optional(held->take(heldKey)) : std::nullopt;
    const TIncrementalDraw draw = DrawIncrementalValue(*store, slot, description, advance, atSuccess, given);
    if (held && draw.heldForSuccess)
        held->insert(heldKey, draw.number);
    if (draw.outcome != TIncrementalDraw::Outcome::NotFound && draw.outcome != TIncrementalDraw::Outcome::StoreError)
        description = draw.description;
    if (draw.outcome == TIncrementalDraw::Outcome::LimitReached && isChannel(channel) && FKelvo[size_t(channel)])
        FKelvo[size_t(channel)]->OnErrorNote =
            QStringLiteral("Batch is now complete\nLogin and increase the batch size to continue");
    if (draw.ok() && advance && OnIncRespUpdate)
        OnIncRespUpdate(nullptr, channel);
    return draw;
}

bool TZenoScript::promptForRepositoryCommand(int channel, const TScriptLine &line, QString &message)
{
    const QString parameter = line.unchangedField(2, u'#').trimmed();
    const QString key = promptedSlotKey(parameter);
    if (!valueNamed(FRunTimeList, key).isEmpty()) {
        // Chosen earlier in this run: the slot must still deliver a value.
        QString description = parameter;
        QString value;
        return GetIncrementalData(channel, false, false, kPromptedSlot, description, value, message);
    }

    platform::TRegIniFile registry(kIncrementalRegistryKey);
    const std::unique_ptr<TIncrementalStore> store = openStore(IncrementalFromRegistry, m_dm, registry);
    QList<RepositoryEntry> entries;
    if (!store || !store->List(entries)) {
        message = store ? kStoreError + u'\n' + store->ErrorText() : kStoreError;
        return false;
    }
    platform::TRegIniFile tools(QStringLiteral("Software\\Vextron\\Tools"));
    const QString lastChoice = QStringLiteral("Inc Source ") + parameter;
    TRepositoryRequest request{parameter, {}, tools.ReadString(QStringLiteral("Startup"), lastChoice, QString())};
    for (const RepositoryEntry &entry : std::as_const(entries))
        request.rows.append(RepositoryListItem(entry, true, false));
    const QString chosen = currentOperatorPrompts().ChooseRepository(request);
    if (chosen.isEmpty()) {
        message = QStringLiteral("ERROR - No Incremental Repository Chosen");
        return false;
    }
    FRunTimeList << key + u'=' + chosen;
    tools.WriteString(QStringLiteral("Startup"), lastChoice, chosen);
    return true;
}

bool TZenoScript::IncValueExceeded(int channel)
{
    return IncValueShortfall(channel).has_value();
}

std::optional<TIncrementalShortfall> TZenoScript::IncValueShortfall(int channel)
{
    static const QRegularExpression reference(QStringLiteral("#INC([0-9]+)"));
    const QString script = ChannelLines(channel).join(u'\n');
    std::set<quint64> checked;
    for (auto match = reference.globalMatch(script); match.hasNext();) {
        bool ok = false;
        const quint64 number = match.next().captured(1).toULongLong(&ok);
        if (!ok || !checked.insert(number).second)
            continue;
        const QString slot = QStringLiteral("INC") + QString::number(number);
        QString description;
        const TIncrementalDraw draw = drawIncremental(channel, false, false, slot, description);
        if (draw.ok())
            continue;
        TIncrementalShortfall shortfall{slot, draw.outcome == TIncrementalDraw::Outcome::NotFound, false};
        if (shortfall.missing) {
            platform::TRegIniFile registry(kIncrementalRegistryKey);
            const std::unique_ptr<TIncrementalStore> store = openStore(IncrementalFromRegistry, m_dm, registry);
            QList<RepositoryEntry> entries;
            shortfall.repositoryEmpty = store && store->List(entries) && entries.isEmpty();
        }
        return shortfall;
    }
    return std::nullopt;
}
