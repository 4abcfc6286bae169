// The incremental repository as the scripts use it: a slot's value handed
// out or checked, from the registry or the production database, and the
// check of every slot a script names before a run.

#include "Common/engine/ZenoScript.h"

#include "Common/UtilsVCL.h"
#include "Common/database/DataModule.h"
#include "Common/database/IncrementalRepository.h"
#include "platform/RegIniFile.h"

#include <QRegularExpression>

#include <set>

namespace {

const QString kPromptedSlot = QStringLiteral("INC_PROMPT");

} // namespace

bool TZenoScript::GetIncrementalData(int channel, bool advance, bool atSuccess, const QString &slotName,
                                     QString &description, QString &value, QString &message)
{
    QString slot = slotName;
    if (slot == kPromptedSlot) {
        const QString key = (QStringLiteral("PROMPT_FOR_REPOSITORY_") + StripQuotes(description)).trimmed();
        slot = valueNamed(FRunTimeList, key);
        if (slot.isEmpty()) {
            message = QStringLiteral("ERROR - INC_PROMPT not set");
            return false;
        }
    }

    platform::TRegIniFile registry(kIncrementalRegistryKey);
    std::unique_ptr<TIncrementalStore> store;
    if (IncrementalFromRegistry)
        store = std::make_unique<TRegistryIncrementalStore>(registry);
    else if (m_dm)
        store = std::make_unique<TDatabaseIncrementalStore>(m_dm->ado);
    if (!store) {
        message = QStringLiteral("Error opening Repository Database.");
        return false;
    }

    const TIncrementalDraw draw = DrawIncrementalValue(*store, slot, description, advance, atSuccess);
    if (draw.outcome != TIncrementalDraw::Outcome::NotFound && draw.outcome != TIncrementalDraw::Outcome::StoreError)
        description = draw.description;
    value = draw.value;
    if (!draw.dateStamp)
        message = draw.message;
    if (draw.outcome == TIncrementalDraw::Outcome::LimitReached && isChannel(channel) && FKelvo[size_t(channel)])
        FKelvo[size_t(channel)]->OnErrorNote =
            QStringLiteral("Batch is now complete\nLogin and increase the batch size to continue");
    if (draw.ok() && advance && OnIncRespUpdate)
        OnIncRespUpdate(nullptr, channel);
    return draw.ok();
}

bool TZenoScript::IncValueExceeded(int channel)
{
    static const QRegularExpression reference(QStringLiteral("#INC([0-9]+)"));
    const QString script = ChannelLines(channel).join(u'\n');
    std::set<quint64> checked;
    for (auto match = reference.globalMatch(script); match.hasNext();) {
        bool ok = false;
        const quint64 number = match.next().captured(1).toULongLong(&ok);
        if (!ok || !checked.insert(number).second)
            continue;
        QString description;
        QString value;
        QString message;
        if (!GetIncrementalData(channel, false, false, QStringLiteral("INC") + QString::number(number), description,
                                value, message))
            return true;
    }
    return false;
}
