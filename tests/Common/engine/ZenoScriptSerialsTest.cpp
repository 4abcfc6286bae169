// Serial numbers over whole cycles on both database engines: each cycle draws
// the next value into its record, checks it is unique, prints it on a label
// to a port file and advances the passed-parts slot; no value goes out twice
// and a slot at its maximum stops the line.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "Common/database/IncrementalRepository.h"
#include "support/ExternalTools.h"

#include <gtest/gtest.h>

#include <QFile>

using enginetest::EngineRecordOnEngine;
using vextest::DatabaseEngine;

namespace {

class SerialsTest : public EngineRecordOnEngine {
protected:
    void SetUp() override
    {
        EngineRecordOnEngine::SetUp();
        QFile::remove(registry.path());
        slot(QStringLiteral("INC1"), QStringLiteral("100"), QStringLiteral("102"), false);
        slot(QStringLiteral("INC2"), QStringLiteral("7"), QStringLiteral("8"), true);
        engine.IncrementalFromRegistry = true;
        platform::TRegIniFile tools(QStringLiteral("Software\\Vextron\\Tools"));
        tools.EraseSection(QStringLiteral("Global Connection"));
        vextest::writeFile(scriptFolder() + QStringLiteral("/label.zpl"), "^XA^FD%SERIAL%^XZ");
        port = vextest::sandboxRoot() + QStringLiteral("/printer.prn");
        ASSERT_TRUE(tools.WriteString(QStringLiteral("Printers"), QStringLiteral("LPT1"), port));
    }
    void slot(const QString &name, const QString &value, const QString &max, bool onSuccess)
    {
        registry.WriteString(name, QStringLiteral("Current Value"), value);
        registry.WriteString(name, QStringLiteral("Max"), max);
        registry.WriteString(name, QStringLiteral("Description"), QStringLiteral("Serial"));
        registry.WriteBool(name, QStringLiteral("Increment On Success"), onSuccess);
    }
    QString current(const QString &name) const
    {
        return registry.ReadString(name, QStringLiteral("Current Value"), QString());
    }
    void newCycle()
    {
        kelvo.SetId(TCycleRecordStore(dm.ado).Create(QStringLiteral("ProgStatus"), QStringLiteral("Station 1"),
                                                      QString(), std::nullopt));
    }

    platform::TRegIniFile registry{kIncrementalRegistryKey};
    QString port;
};

TEST_P(SerialsTest, CyclesDrawEachValueOnceAndStopAtTheMaximum)
{
    QStringList drawn;
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        newCycle();
        ASSERT_TRUE(run(QStringLiteral("GETSERIALNUMBER INC1 @ProgStatus.Barcode1"))) << message.toStdString();
        const QString value = field(QStringLiteral("ProgStatus"), QStringLiteral("Barcode1"));
        EXPECT_EQ(message, QStringLiteral("Got data from repository with a value of ") + value);
        EXPECT_FALSE(drawn.contains(value));
        drawn << value;
        ASSERT_TRUE(run(QStringLiteral("CHECKSERIALNUMBER @ProgStatus.Barcode1"))) << message.toStdString();
        QFile::remove(port);
        ASSERT_TRUE(run(QStringLiteral("ZEBRAPRINT #label.zpl#@ProgStatus.Barcode1"))) << message.toStdString();
        EXPECT_FALSE(stay);
        vextest::writeFile(port + QStringLiteral(".expected"), "^XA^FD" + value.toLatin1() + "^XZ\r\n");
        if (vextest::hasTool(QStringLiteral("cmp"))) {
            EXPECT_TRUE(vextest::runTool(QStringLiteral("cmp"), {port, port + QStringLiteral(".expected")}));
        }
    }
    EXPECT_EQ(drawn, (QStringList{QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("102")}));
    newCycle();
    EXPECT_FALSE(run(QStringLiteral("GETSERIALNUMBER INC1 @ProgStatus.Barcode1")));
    EXPECT_TRUE(message.contains(QStringLiteral("Maximum Value"))) << message.toStdString();

    // A passed-parts slot keeps its value at the draw and moves on at the end.
    ASSERT_TRUE(run(QStringLiteral("GETSERIALNUMBER INC2"))) << message.toStdString();
    EXPECT_EQ(current(QStringLiteral("INC2")), QStringLiteral("7"));
    ASSERT_TRUE(run(QStringLiteral("INCREMENTREPOSITORY #INC2,,INC1"))) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("Successfully Updated Repository"));
    EXPECT_EQ(current(QStringLiteral("INC2")), QStringLiteral("8"));
    ASSERT_TRUE(run(QStringLiteral("INCREMENTREPOSITORY #INC2")));
    // At the maximum the slot cannot move on: the line fails, nothing repeats.
    EXPECT_FALSE(run(QStringLiteral("INCREMENTREPOSITORY #INC2")));
    EXPECT_TRUE(message.contains(QStringLiteral("Maximum Value"))) << message.toStdString();
}

TEST_P(SerialsTest, ADuplicateFailsTheCheckAndAPrintDelayBecomesADelayLine)
{
    ASSERT_TRUE(run(QStringLiteral("GETSERIALNUMBER INC1 @ProgStatus.Barcode1")));
    newCycle();
    dm.ado.Execute(QStringLiteral("UPDATE ProgStatus SET Barcode1 = ? WHERE Id = ?"), {QStringLiteral("100"), kelvo.ID()});
    EXPECT_FALSE(run(QStringLiteral("CHECKSERIALNUMBER @ProgStatus.Barcode1")));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Duplicate Serial Number detected in field "))) << message.toStdString();
    EXPECT_TRUE(run(QStringLiteral("CHECKSERIALNUMBER")));

    platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools"))
        .WriteInteger(QStringLiteral("Global Connection"), QStringLiteral("Print Delay"), 500);
    load({QStringLiteral("ZEBRAPRINT #label.zpl#SN-1"), QStringLiteral("SUCCESS")});
    ASSERT_TRUE(run(engine.ChannelLines(0).value(0))) << message.toStdString();
    EXPECT_TRUE(stay);
    EXPECT_EQ(engine.ChannelLines(0).value(0), QStringLiteral("DELAY 500"));
    EXPECT_EQ(vextest::readAll(port), QByteArray("^XA^FDSN-1^XZ\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SerialsTest, ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
                         vextest::engineName);

} // namespace
