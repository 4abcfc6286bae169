// The engine's hand-out of repository values: the prompted slot, the
// operator's note at a limit, the update event, the database store, and the
// check of every slot a script names.
#include "Common/engine/ZenoScript.h"

#include "Common/database/IncrementalRepository.h"
#include "ZenoScriptTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>

namespace {

// The tests fill repository slots with putSlot() and ask the engine for them on channel 0 with
// draw(). The answer lands in value, description and message, while updates collects the channel
// of every update event that fires.
class IncrementalEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removes the stored slots of an earlier test, so a slot that a test does not write is
        // really absent.
        QFile::remove(registry.path());
        engine.SetChannelPanels(0, &kelvo);
        engine.IncrementalFromRegistry = true;
        engine.OnIncRespUpdate = [this](QObject *, int channel) { updates << channel; };
    }

    // A failed ASSERT leaves this helper but not the test that called it; the test would go on
    // with a half-written slot.
    void putSlot(int number, const QString &current, const QString &maximum)
    {
        const QString section = RepositorySlotName(number);
        ASSERT_TRUE(registry.WriteString(section, QStringLiteral("Description"), QStringLiteral("Serial")));
        ASSERT_TRUE(registry.WriteString(section, QStringLiteral("Current Value"), current));
        ASSERT_TRUE(registry.WriteString(section, QStringLiteral("Max"), maximum));
    }

    // description goes in as the name the script line uses and may come back as the slot's own.
    // With advance false the slot is checked but nothing is handed out.
    bool draw(const QString &slot, bool advance = true)
    {
        description = QStringLiteral("'Serial Number'");
        return engine.GetIncrementalData(0, advance, false, slot, description, value, message);
    }

    platform::TRegIniFile registry{kIncrementalRegistryKey};
    // Declared before kelvo, which receives its address, and so destroyed after it. In the same
    // way the engine goes before the panel it points to.
    QObject owner;
    TKelvo kelvo{&owner};
    TZenoScript engine;
    QList<int> updates;
    QString description;
    QString value;
    QString message;
};

TEST_F(IncrementalEngineTest, HandOutReportsTheSlotAndFiresTheUpdate)
{
    // A value equal to the maximum is still handed out. The stored value then moves to 11, which
    // is past 10, so the next request fails.
    putSlot(1, QStringLiteral("10"), QStringLiteral("10"));
    ASSERT_TRUE(draw(QStringLiteral("INC1")));
    EXPECT_EQ(value, QStringLiteral("10"));
    EXPECT_EQ(description, QStringLiteral("Serial"));
    EXPECT_EQ(message, QStringLiteral("Got data from repository with a value of 10"));
    EXPECT_EQ(updates, QList<int>{0});

    // A check fires nothing; the slot at its limit leaves the operator a note.
    EXPECT_FALSE(draw(QStringLiteral("INC1"), false));
    EXPECT_EQ(value, QStringLiteral("11"));
    // The slot's own description names it, whatever the line called the value.
    EXPECT_EQ(message, QStringLiteral("'The 'Maximum Value' of Serial (INC1) has been reached '11'. This batch is now complete!"));
    EXPECT_EQ(kelvo.OnErrorNote, QStringLiteral("Batch is now complete\nLogin and increase the batch size to continue"));
    EXPECT_EQ(updates, QList<int>{0});
}

TEST_F(IncrementalEngineTest, PromptedSlotMustHaveBeenChosen)
{
    EXPECT_FALSE(draw(QStringLiteral("INC_PROMPT")));
    EXPECT_EQ(message, QStringLiteral("ERROR - INC_PROMPT not set"));
}

TEST_F(IncrementalEngineTest, DatabaseStoreWithoutADatabaseFails)
{
    // No data module has been set here, so the engine has no database to open.
    engine.IncrementalFromRegistry = false;
    EXPECT_FALSE(draw(QStringLiteral("INC1")));
    EXPECT_EQ(message, QStringLiteral("Error opening Repository Database."));
}

TEST_F(IncrementalEngineTest, DatabaseStoreHandsOutFromTheTable)
{
    enginetest::RecordDatabase database;
    SKIP_WITHOUT_DATABASE(database.file);
    // The text 0x10 is read as 16 and formatted with %04X as 0010. The increment of 2 then stores
    // 18, in decimal. A Max of 0 does not stop the hand-out.
    database.dm.ado.Execute(QStringLiteral("INSERT INTO Repository (IncNumber, Description, CurrentValue, Increment, "
                                           "Min, Max, Format, IncrementOnSuccess) VALUES (3, 'MAC', '0x10', 2, '0', "
                                           "'0', '%04X', 0)"));
    engine.SetDataModule(&database.dm);
    engine.IncrementalFromRegistry = false;
    ASSERT_TRUE(draw(QStringLiteral("INC3"))) << message.toStdString();
    EXPECT_EQ(value, QStringLiteral("0010"));
    QSqlQuery query = database.dm.ado.Execute(QStringLiteral("SELECT CurrentValue FROM Repository WHERE IncNumber = 3"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("18"));
}

TEST_F(IncrementalEngineTest, ScriptChecksEverySlotItNamesAndOnlyThose)
{
    // Slot 1 is left absent on purpose of the check: reading INC12 as INC1 would meet a missing
    // slot, which counts as exceeded.
    putSlot(12, QStringLiteral("5"), QStringLiteral("100"));
    putSlot(25, QStringLiteral("5"), QStringLiteral("100"));
    // #INC12 names slot 12 alone, and slots past 19 count too.
    engine.LoadScript(0, {QStringLiteral("NIMBEEPROMWRITE 0 4 DWORD #INC12|Serial"),
                          QStringLiteral("NIMBEEPROMWRITE 4 4 DWORD #INC25|Other")});
    EXPECT_FALSE(engine.IncValueExceeded(0));
    // The check must leave the stored value at 5, since it consumes nothing.
    EXPECT_EQ(registry.ReadString(QStringLiteral("INC12"), QStringLiteral("Current Value"), QString()),
              QStringLiteral("5"));

    // Slot 12 is still within its limit, so one exceeded slot is enough to fail the script.
    putSlot(25, QStringLiteral("101"), QStringLiteral("100"));
    EXPECT_TRUE(engine.IncValueExceeded(0));
    engine.LoadScript(0, {QStringLiteral("NIMBEEPROMWRITE 0 4 DWORD #INC7|Missing")});
    EXPECT_TRUE(engine.IncValueExceeded(0));
    EXPECT_TRUE(updates.isEmpty());
}

} // namespace
