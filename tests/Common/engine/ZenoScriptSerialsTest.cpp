// Serial numbers over whole cycles on both database engines: each cycle draws
// the next value into its record, checks it is unique, takes its label's
// barcode, prints it on a label to a port file and advances the passed-parts slot; no value goes out twice
// and a slot at its maximum stops the line. The operator's barcodes, slot
// choices and duplicate confirmations come from the test prompts.
#include "Common/engine/ZenoScriptTestSupport.h"

#include "Common/database/IncrementalRepository.h"
#include "Common/engine/OperatorPrompts.h"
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

    // The record's barcode; "-" for none.
    QString storedBarcode() { return field(QStringLiteral("ProgStatus"), QStringLiteral("COALESCE(Barcode, '-')")); }
    // Whether a row of the channel panel shows the value.
    bool panelShows(const QString &value) const
    {
        for (int row = 0; row < kelvo.InfoRowCount(); ++row)
            if (kelvo.InfoRow(row).values.contains(value))
                return true;
        return false;
    }

    platform::TRegIniFile registry{kIncrementalRegistryKey};
    platform::TRegIniFile tools{QStringLiteral("Software\\Vextron\\Tools")};
    QString port;
    TTestOperatorPrompts prompts;
    ScopedOperatorPrompts scopedPrompts{prompts};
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
        ASSERT_TRUE(run(QStringLiteral("CHECKSERIALNUMBER @ProgStatus.Barcode1"))) << message.toStdString();
        // The label's barcode is scanned back; the previous cycle's is refused.
        const QString barcodeLine = QStringLiteral("PROMPTBARCODE #Label#Scan the label#INTEGER#3#-1#-1#-1#-1#%08X#CHECK");
        if (!drawn.isEmpty()) {
            prompts.queueBarcode(mrOk, drawn.last());
            EXPECT_FALSE(run(barcodeLine));
            EXPECT_TRUE(message.startsWith(QStringLiteral("Duplicate Serial Number detected in field "))) << message.toStdString();
        }
        prompts.queueBarcode(mrOk, value);
        ASSERT_TRUE(run(barcodeLine)) << message.toStdString();
        EXPECT_EQ(storedBarcode(), QStringList({QStringLiteral("00000064"), QStringLiteral("00000065"),
                                                QStringLiteral("00000066")})
                                       .value(cycle));
        QFile::remove(port);
        ASSERT_TRUE(run(QStringLiteral("ZEBRAPRINT #label.zpl#@ProgStatus.Barcode1"))) << message.toStdString();
        EXPECT_FALSE(stay);
        vextest::writeFile(port + QStringLiteral(".expected"), "^XA^FD" + value.toLatin1() + "^XZ\r\n");
        if (vextest::hasTool(QStringLiteral("cmp"))) {
            EXPECT_TRUE(vextest::runTool(QStringLiteral("cmp"), {port, port + QStringLiteral(".expected")}));
        }
        drawn << value;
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

// INC_PROMPT names the slot the operator chose on every line that takes a
// slot: the write's source (which names its parameter), GETSERIALNUMBER and
// INCREMENTREPOSITORY (which name none); a list advances each of its slots.
TEST_P(SerialsTest, ThePromptedSlotIsTheChosenOneOnEveryLine)
{
    EXPECT_FALSE(run(QStringLiteral("INCREMENTREPOSITORY #INC_PROMPT,")));
    EXPECT_EQ(message, QStringLiteral("ERROR - INC_PROMPT not set"));

    prompts.queueRepository(QStringLiteral("INC2"));
    ASSERT_TRUE(run(QStringLiteral("PROMPTFORREPOSITORY #Item 0"))) << message.toStdString();
    QString description = QStringLiteral("Item 0");
    QString value;
    ASSERT_TRUE(engine.GetIncrementalData(0, true, false, QStringLiteral("INC_PROMPT"), description, value, message));
    EXPECT_EQ(value, QStringLiteral("7"));
    ASSERT_TRUE(run(QStringLiteral("GETSERIALNUMBER INC_PROMPT"))) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("Got data from repository with a value of 7"));
    EXPECT_EQ(current(QStringLiteral("INC2")), QStringLiteral("7"));
    ASSERT_TRUE(run(QStringLiteral("INCREMENTREPOSITORY #INC_PROMPT,"))) << message.toStdString();
    EXPECT_EQ(current(QStringLiteral("INC2")), QStringLiteral("8"));
    EXPECT_EQ(current(QStringLiteral("INC1")), QStringLiteral("100"));

    // The builder's list of two slots, the prompted one among them, advances both, each once.
    slot(QStringLiteral("INC1"), QStringLiteral("100"), QStringLiteral("0"), true);
    slot(QStringLiteral("INC2"), QStringLiteral("7"), QStringLiteral("0"), true);
    ASSERT_TRUE(run(QStringLiteral("INCREMENTREPOSITORY #INC1,#INC_PROMPT,#INC2,"))) << message.toStdString();
    EXPECT_EQ(current(QStringLiteral("INC1")), QStringLiteral("101"));
    EXPECT_EQ(current(QStringLiteral("INC2")), QStringLiteral("8"));

    // Two parameters on two slots: a line that names no parameter cannot tell which.
    prompts.queueRepository(QStringLiteral("INC1"));
    ASSERT_TRUE(run(QStringLiteral("PROMPTFORREPOSITORY #Item 1"))) << message.toStdString();
    EXPECT_FALSE(run(QStringLiteral("GETSERIALNUMBER INC_PROMPT")));
    EXPECT_EQ(message, QStringLiteral("ERROR - INC_PROMPT stands for more than one chosen repository (INC2, INC1)"));
    ASSERT_TRUE(run(QStringLiteral("INCREMENTREPOSITORY #INC_PROMPT,"))) << message.toStdString();
    EXPECT_EQ(current(QStringLiteral("INC1")), QStringLiteral("102"));
    EXPECT_EQ(current(QStringLiteral("INC2")), QStringLiteral("9"));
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

TEST_P(SerialsTest, PromptedBarcodesAreFormattedAndStoredInTheRecord)
{
    const struct {
        const char *fields; // from field 4, the value type
        TModalResult result;
        const char *entry;
        const char *stored; // nullptr: the line fails and the record keeps no barcode
        const char *message;
    } cases[] = {
        {"INTEGER#3#-1#-1#0#999#%08X", mrOk, "255", "000000FF", nullptr},
        {"ALL#-1#-1#-1#-1#-1#", mrOk, "ab 12", "ab 12", nullptr},
        {"ALL#-1#-1#-1#-1#-1#SN-%s-X", mrOk, "7", "SN-7-X", nullptr},
        {"ALL#-1#-1#-1#-1#-1#%s", mrOk, "%n%s%d", "%n%s%d", nullptr}, // the entry is never a format
        {"HEX#-1#-1#-1#-1#-1#%Lu", mrOk, "FF", "255", nullptr},
        {"HEX#-1#-1#-1#-1#-1#%08X", mrOk, "10", "00000010", nullptr}, // read as the prompt checked it
        {"INTEGER#-1#-1#-1#-1#-1#%Lu", mrOk, "0x10", "16", nullptr},
        {"ALL#-1#-1#-1#-1#-1#%08X", mrOk, "ABC", nullptr,
         "Error - The barcode 'ABC' is not a number, as the format '%08X' needs"},
        {"ALL#-1#-1#-1#-1#-1#%s", mrCancel, "", nullptr, "Error Barcode was entered"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields);
        newCycle();
        prompts.queueBarcode(c.result, QLatin1String(c.entry));
        const bool passed = run(QStringLiteral("PROMPTBARCODE #Serial#Scan\\nthe label#") + QLatin1String(c.fields));
        EXPECT_EQ(passed, c.stored != nullptr) << message.toStdString();
        EXPECT_EQ(storedBarcode(), c.stored ? QLatin1String(c.stored) : QLatin1String("-"));
        if (c.message) {
            EXPECT_EQ(message, QLatin1String(c.message));
        } else {
            EXPECT_TRUE(panelShows(QLatin1String(c.stored)));
            EXPECT_EQ(kelvo.GetOverrideError(), oeNone);
        }
    }
    ASSERT_EQ(prompts.barcodes.size(), std::size(cases));
    const TBarcodeRequest &asked = prompts.barcodes.first();
    EXPECT_EQ(asked.description, QStringLiteral("Scan\nthe label"));
    EXPECT_EQ(asked.valueType, QStringLiteral("INTEGER"));
    EXPECT_EQ(asked.requiredLength, 3);
    EXPECT_EQ(asked.partStart, -1);
    EXPECT_EQ(asked.minimum, 0);
    EXPECT_EQ(asked.maximum, 999);

    // A format the entry cannot safely go through is refused before anyone is asked.
    for (const char *format : {"%d%d", "%s%s", "%s-%d", "%f", "%n", "%*d", "%c", "serial", "%", "%08X%"}) {
        SCOPED_TRACE(format);
        EXPECT_FALSE(run(QStringLiteral("PROMPTBARCODE #Serial#Scan#ALL#-1#-1#-1#-1#-1#") + QLatin1String(format)));
        EXPECT_TRUE(message.startsWith(QStringLiteral("Invalid barcode format '") + QLatin1String(format) + u'\''))
            << message.toStdString();
    }
    EXPECT_EQ(prompts.barcodes.size(), std::size(cases));

    prompts.queueBarcode(mrAbort);
    EXPECT_FALSE(run(QStringLiteral("PROMPTBARCODE #Serial#Scan#ALL#-1#-1#-1#-1#-1#%s")));
    EXPECT_TRUE(kelvo.GetCurrentErrorMessage().startsWith(QStringLiteral("Operator Aborted")));
}

TEST_P(SerialsTest, ACheckedBarcodeThatAnotherRecordHoldsIsRefused)
{
    dm.ado.Execute(QStringLiteral("UPDATE ProgStatus SET Barcode = ? WHERE Id = ?"), {QStringLiteral("000000FF"), kelvo.ID()});
    newCycle();
    const QString line = QStringLiteral("PROMPTBARCODE #Serial#Scan#INTEGER#-1#-1#-1#-1#-1#%08X#check");
    prompts.queueBarcode(mrOk, QStringLiteral("255"));
    EXPECT_FALSE(run(line));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Duplicate Serial Number detected in field "))) << message.toStdString();
    EXPECT_EQ(storedBarcode(), QStringLiteral("-"));
    prompts.queueBarcode(mrOk, QStringLiteral("256"));
    EXPECT_TRUE(run(line)) << message.toStdString();
    EXPECT_EQ(storedBarcode(), QStringLiteral("00000100"));
}

TEST_P(SerialsTest, TheProgrammersSerialNumberMustBeUniqueUnlessTheOperatorLetsItThrough)
{
    ASSERT_TRUE(run(QStringLiteral("GETPROGRAMMERSERIALNUMBER"))) << message.toStdString();
    ASSERT_EQ(kelvo.SerialNo, 12345);
    EXPECT_TRUE(run(QStringLiteral("CHECKSERIALNUMBERISUNIQUE"))) << message.toStdString();
    dm.ado.Execute(QStringLiteral("INSERT INTO ProgInfo (Id, Serial) VALUES (?, ?)"), {kelvo.ID(), 12345});
    newCycle();

    const struct {
        const char *line;
        std::optional<bool> answer; // queued for the question
        bool passes;
    } cases[] = {
        {"CHECKSERIALNUMBERISUNIQUE", std::nullopt, false},
        {"CHECKSERIALNUMBERISUNIQUE PROMPT", true, true},
        {"checkserialnumberisunique prompt", false, false},
        {"CHECKSERIALNUMBERISUNIQUE PROMPT", std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        prompts.confirms.clear();
        if (c.answer)
            prompts.queueConfirm(*c.answer);
        EXPECT_EQ(run(QLatin1String(c.line)), c.passes);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Duplicate Serial Number detected in field 'SERIAL'")))
            << message.toStdString();
        const bool asks = QString::fromLatin1(c.line).toUpper().endsWith(QStringLiteral("PROMPT"));
        ASSERT_EQ(prompts.confirms.size(), asks ? 1 : 0);
        if (asks) {
            EXPECT_EQ(prompts.confirms.first(), QStringLiteral("Warning - ") + message
                                                    + QStringLiteral("\n\nDo you want to ignore this duplicate and "
                                                                     "re-test this DUT?"));
        }
    }

    // A check that cannot run is no duplicate to let through.
    prompts.confirms.clear();
    kelvo.SetId(-1);
    prompts.queueConfirm(true);
    EXPECT_FALSE(run(QStringLiteral("CHECKSERIALNUMBERISUNIQUE PROMPT")));
    EXPECT_EQ(message, QStringLiteral("Error no record has been created to check the value of field ProgInfo.Serial"));
    EXPECT_TRUE(prompts.confirms.isEmpty());
}

TEST_P(SerialsTest, TheOperatorChoosesASlotOncePerRun)
{
    registry.WriteString(QStringLiteral("INC3"), QStringLiteral("Current Value"), QStringLiteral("9"));
    registry.WriteString(QStringLiteral("INC3"), QStringLiteral("Max"), QStringLiteral("8"));
    // A count above the slots there are lists no slot the hand-out cannot find.
    registry.WriteInteger(QStringLiteral("Incrementals"), QStringLiteral("Count"), 5);
    tools.DeleteKey(QStringLiteral("Startup"), QStringLiteral("Inc Source Serial"));
    const QString line = QStringLiteral("PROMPTFORREPOSITORY # Serial ");

    EXPECT_FALSE(run(line));
    EXPECT_EQ(message, QStringLiteral("ERROR - No Incremental Repository Chosen"));
    ASSERT_EQ(prompts.repositories.size(), 1);
    const TRepositoryRequest asked = prompts.repositories.first();
    EXPECT_EQ(asked.parameterName, QStringLiteral("Serial"));
    EXPECT_EQ(asked.proposed, QString());
    ASSERT_EQ(asked.rows.size(), 3);
    EXPECT_EQ(asked.rows[0].Caption, QStringLiteral("INC1"));
    EXPECT_EQ(asked.rows[0].SubItems,
              (QStringList{QStringLiteral("Serial"), QStringLiteral("0x64"), QStringLiteral("100"), QStringLiteral("NO")}));
    EXPECT_EQ(asked.rows[2].Caption, QStringLiteral("INC3"));
    EXPECT_TRUE(IsShortRowAtMaximum(asked.rows[2]));

    prompts.queueRepository(QStringLiteral("INC1"));
    ASSERT_TRUE(run(line)) << message.toStdString();
    EXPECT_EQ(tools.ReadString(QStringLiteral("Startup"), QStringLiteral("Inc Source Serial"), QString()),
              QStringLiteral("INC1"));
    ASSERT_TRUE(run(line)) << message.toStdString();
    EXPECT_EQ(prompts.repositories.size(), 2) << "the run's choice holds";
    EXPECT_EQ(message, QStringLiteral("Got data from repository with a value of 100"));
    QString description = QStringLiteral("Serial");
    QString value;
    ASSERT_TRUE(engine.GetIncrementalData(0, true, false, QStringLiteral("INC_PROMPT"), description, value, message));
    EXPECT_EQ(value, QStringLiteral("100"));

    // The chosen slot runs out: the line fails with the repository's message.
    registry.WriteString(QStringLiteral("INC1"), QStringLiteral("Current Value"), QStringLiteral("103"));
    EXPECT_FALSE(run(line));
    EXPECT_TRUE(message.contains(QStringLiteral("Maximum Value"))) << message.toStdString();

    // A new run asks again, proposing the last choice; the table's slots when the repository lives there.
    engine.SetAutoProgram(false);
    engine.SetAutoProgram(true);
    engine.IncrementalFromRegistry = false;
    dm.ado.Execute(QStringLiteral("DELETE FROM Repository"));
    for (int number : {7, 5})
        dm.ado.Execute(QStringLiteral("INSERT INTO Repository (IncNumber, Description, CurrentValue, Increment, Min, "
                                      "Max, Format, IncrementOnSuccess) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {number, QStringLiteral("Board"), QStringLiteral("255"), 1, QStringLiteral("0"),
                        QStringLiteral("0"), QStringLiteral("B%04d"), false});
    prompts.queueRepository(QStringLiteral("INC5"));
    ASSERT_TRUE(run(line)) << message.toStdString();
    ASSERT_EQ(prompts.repositories.size(), 3);
    EXPECT_EQ(prompts.repositories.last().proposed, QStringLiteral("INC1"));
    QStringList captions;
    for (const TIncrementalItem &row : prompts.repositories.last().rows)
        captions << row.Caption;
    EXPECT_EQ(captions, (QStringList{QStringLiteral("INC5"), QStringLiteral("INC7")}));
    EXPECT_EQ(prompts.repositories.last().rows[0].SubItems.value(2), QStringLiteral("B0255"));
    description = QStringLiteral("Serial");
    ASSERT_TRUE(engine.GetIncrementalData(0, false, false, QStringLiteral("INC_PROMPT"), description, value, message));
    EXPECT_EQ(value, QStringLiteral("B0255"));

    // Without the database that holds the slots there is nothing to offer.
    engine.SetAutoProgram(false);
    engine.SetAutoProgram(true);
    engine.SetDataModule(nullptr);
    EXPECT_FALSE(run(line));
    EXPECT_EQ(message, QStringLiteral("Error opening Repository Database."));
    EXPECT_EQ(prompts.repositories.size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, SerialsTest, ::testing::Values(DatabaseEngine::SQLite, DatabaseEngine::PostgreSQL),
                         vextest::engineName);

} // namespace
