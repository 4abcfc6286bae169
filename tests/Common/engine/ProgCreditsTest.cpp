// Programmer credits against the simulated programmer's store and EEPROM:
// the projects listed, their words read and written at 0x0100 low byte
// first, the restriction toggled, a failed write, and an empty store.
#include "Common/engine/ProgCredits.h"

#include "Common/engine/ProgrammerOnSim.h"
#include "Common/engine/StoredProjectsOnSim.h"

using namespace programmertest;

namespace {

class ProgCreditsTest : public ProgrammerOnSim {
protected:
    QList<QByteArray> store(int count)
    {
        QList<QByteArray> ids;
        for (int i = 0; i < count; ++i)
            ids << QByteArray("Board") + QByteArray::number(i);
        enginetest::storeProjects(sim, ids);
        return ids;
    }
};

} // namespace

TEST_F(ProgCreditsTest, ReadsEditsAndWritesEveryProjectsWord)
{
    for (int count : {3, 64}) {
        SCOPED_TRACE(count);
        const QList<QByteArray> ids = store(count);
        sim.setEeprom(0, 0x0100, QByteArray(128, char(0xFF)));
        sim.setEeprom(0, 0x0102, bytes({0x00, 0x00}));
        sim.setEeprom(0, 0x0104, bytes({0x39, 0x30}));
        TProgCredits credits(engine, int(ModelOfVersionLetter('n')));
        ASSERT_TRUE(credits.GetPreview());
        ASSERT_TRUE(credits.ReadEepromCredits());
        EXPECT_TRUE(credits.CanSet);
        EXPECT_EQ(requestsOf(0, EEPROM_READ).constLast().data, bytes({0x01, 0x00, 2 * count}));
        ASSERT_EQ(credits.Rows.size(), count);
        EXPECT_EQ(credits.Rows[1].name, QStringLiteral("  Board1"));
        EXPECT_EQ(credits.Rows[2].number, QStringLiteral("  2"));
        EXPECT_EQ(TProgCredits::CreditsText(credits.Rows[0]), QStringLiteral("Unlimited"));
        EXPECT_FALSE(credits.Rows[0].restricted);
        EXPECT_TRUE(credits.Rows[1].restricted);
        EXPECT_EQ(TProgCredits::CreditsText(credits.Rows[1]), QStringLiteral("0"));
        EXPECT_EQ(credits.Rows[2].credits, 12345);

        credits.ToggleRestriction(0);
        EXPECT_EQ(credits.Rows[0].credits, 1000);
        credits.ToggleRestriction(2);
        credits.Rows[1].credits = 7;
        ASSERT_TRUE(credits.WriteEepromCredits());
        EXPECT_EQ(requestsOf(0, EEPROM_WRITE).constLast().data.size(), 2 * count + 2);
        QByteArray expected = bytes({0xE8, 0x03, 0x07, 0x00, 0xFF, 0xFF});
        expected += QByteArray(2 * (count - 3), char(0xFF));
        EXPECT_EQ(sim.eeprom(0, 0x0100, 2 * count), expected);
        notifier.clear();
    }
    engine.Coms().SetBaud(57600); // the rate the link runs at, not a fixed one
    EXPECT_EQ(TProgCredits(engine, 9).HeadingText(),
              QStringLiteral("Programmer Credit details for attached %1 using:\nCOM Port 31 at 57600, and address 0")
                  .arg(engine.GetProgDescription(9)));
}

TEST_F(ProgCreditsTest, FailuresSayWhyAndKeepTheEdits)
{
    store(3);
    TProgCredits credits(engine, 9);
    ASSERT_TRUE(credits.GetPreview());
    ASSERT_TRUE(credits.ReadEepromCredits());
    credits.ToggleRestriction(1);
    sim.setReply(0, EEPROM_WRITE, bytes({0x15}));
    EXPECT_FALSE(credits.WriteEepromCredits());
    EXPECT_TRUE(credits.Rows[1].restricted);
    EXPECT_EQ(notifier.messages().constLast().text, QStringLiteral("Failed to write new Credits to programmer."));

    sim.setReply(0, EEPROM_READ, bytes({0x15}));
    EXPECT_FALSE(credits.ReadEepromCredits());
    EXPECT_FALSE(credits.CanSet);
    EXPECT_EQ(notifier.messages().constLast().text, QStringLiteral("Failed to read Credits from programmer."));

    sim.setFlashImage(0, QByteArray());
    EXPECT_FALSE(credits.GetPreview());
    EXPECT_TRUE(credits.Rows.isEmpty());
    EXPECT_FALSE(credits.CanSet);
    EXPECT_EQ(notifier.messages().constLast().text, QStringLiteral("No Flash projects found!"));
}

TEST_F(ProgCreditsTest, TheLinkWaitsLongerWhileTheDialogIsOpen)
{
    engine.Coms().SetTimeout(100);
    {
        TProgCredits credits(engine, 9);
        EXPECT_EQ(engine.Coms().Timeout(), 300);
    }
    EXPECT_EQ(engine.Coms().Timeout(), 100);
    engine.Coms().SetTimeout(500);
    TProgCredits credits(engine, 9);
    EXPECT_EQ(engine.Coms().Timeout(), 500);
}
