// What the builder's pickers store: the base project found beside the
// chosen compiled project, the collection (extension without case), the
// database fields of the field buttons, the projects of the collection and
// the main table, checked on the shipped database.
#include "Common/database/DataModule.h"
#include "Common/scriptbuilder/GeneratorFixture.h"
#include "Common/scriptbuilder/ScriptBuilderChoices.h"
#include "support/ProductionTestDatabase.h"

namespace {

using generatortest::GeneratorTest;

// Drives the choices object against a builder opened on the demo project, then compares what the
// builder holds in memory with what reached the work copy on disk. A refused choice is checked for
// its return value, and a later look at the same key shows that the earlier value still stands.
class ScriptBuilderChoicesTest : public GeneratorTest {
protected:
    QString work(const QString &section, const QString &key) const
    {
        return TVXIniFile(path("Board.VS~")).ReadString(section, key, QStringLiteral("<none>"));
    }
};

// The chosen name is that of a compiled project, so its suffix has to go: Motor_v2 leads to
// Motor.ZENO, while Pump, which has none, is looked for as Pump.ZENO.
TEST_F(ScriptBuilderChoicesTest, TheBaseProjectIsTheSourceBesideTheChosenProject)
{
    TScriptBuilder &b = open();
    TScriptBuilderChoices choices(b, host);
    writeBase("ATmega328P");
    // The source must lie in the folder before the choice is made, because ChooseBaseProject
    // refuses a name whose source it cannot find.
    QFile::copy(path("Board.ZENO"), path("Motor.ZENO"));
    ASSERT_TRUE(choices.ChooseBaseProject("Motor_v2", folder.path()));
    EXPECT_EQ(b.FBaseProjectFile, path("Motor.ZENO"));
    EXPECT_EQ(work("Base Project", "Relative Name"), "Motor.ZENO");
    EXPECT_EQ(work("Base Project", "Name"), path("Motor.ZENO"));
    // A missing source changes nothing.
    EXPECT_FALSE(choices.ChooseBaseProject("Pump", folder.path()));
    EXPECT_EQ(host.LastMessage(), "Failed to find source file '" + path("Pump.ZENO") + "'");
    EXPECT_EQ(b.FBaseProjectFile, path("Motor.ZENO"));
}

// The ticks follow what the work copy stores; a task that starts ticked
// and was never cleared keeps its tick and its page.
TEST_F(ScriptBuilderChoicesTest, ChoosingTheBaseProjectKeepsTheTicksShown)
{
    TScriptBuilder &b = open(QStringLiteral("[tsAutoProg]\r\nEnable=0\r\n[tsChipErase]\r\nEnable=1\r\n"));
    // A task counts as ticked when its box is checked and its page is shown as well; a page
    // without any task in the list gives false.
    const auto ticked = [&b](TBuilderControl page) {
        for (const TScriptTask &task : b.lbOptions)
            if (task.Page == page)
                return task.Checked && b.S(task.Page).Shown;
        return false;
    };
    ASSERT_TRUE(ticked(sbctl::tsCheckSignature)) << "on by default";
    ASSERT_TRUE(TScriptBuilderChoices(b, host).ChooseBaseProject("Board_1", folder.path()));
    EXPECT_TRUE(ticked(sbctl::tsCheckSignature));
    EXPECT_TRUE(ticked(sbctl::tsChipErase));
    EXPECT_FALSE(ticked(sbctl::tsAutoProg)) << "cleared by the user";
    EXPECT_FALSE(ticked(sbctl::tsBarcode));
}

// Line.znc has to pass although its extension is in lower case. Board.hex fails by its extension
// and Gone.ZNC by its absence, both with the same message.
TEST_F(ScriptBuilderChoicesTest, ACollectionIsTakenWhateverTheCaseOfItsExtension)
{
    TScriptBuilder &b = open();
    TScriptBuilderChoices choices(b, host);
    QFile::copy(path("Board.ZNC"), path("Line.znc"));
    ASSERT_TRUE(choices.ChooseCollection(path("Line.znc")));
    EXPECT_EQ(b.FBaseCollectionFile, path("Line.znc"));
    EXPECT_EQ(work("Project Collection", "Relative Name"), "Line.znc");
    for (const QString &bad : {path("Board.hex"), path("Gone.ZNC")}) {
        // Emptied for each file, so that the message of the first refusal cannot stand in for the
        // second.
        host.Messages.clear();
        EXPECT_FALSE(choices.ChooseCollection(bad));
        EXPECT_EQ(host.LastMessage(), "Invalid File Type");
    }
    EXPECT_EQ(b.FBaseCollectionFile, path("Line.znc"));
}

TEST_F(ScriptBuilderChoicesTest, FieldButtonsWriteTheirKeys)
{
    TScriptBuilder &b = open();
    TScriptBuilderChoices choices(b, host);
    struct Case {
        const char *button;
        TBuilderControl edit;
        const char *section, *key, *field, *stored;
    };
    // The order of the rows matters. The last two press the same button: the first leaves "@A.B",
    // and the second appends to it, giving "@A.B @C.D".
    const Case cases[] = {
        {"sbtnJoinTable", sbctl::edJoinTable, "Connection", "SetFieldID Table", "Units.Id", "Units.Id"},
        {"sbtnFlashCRCField", sbctl::edFlashCRCField, "Flash CRC", "DB Field", "ProgStatus.Crc", "ProgStatus.Crc"},
        {"sbtnSetMUXChannel", sbctl::edSetMUXChannel, "MUX Options", "Channel Database", "Mux.Ch", "Mux.Ch"},
        {"btnAddCommandLine", sbctl::edConsoleDatabaseParam, "Custom Console", "Database Field", "A.B", "@A.B"},
        {"btnAddCommandLine", sbctl::edConsoleDatabaseParam, "Custom Console", "Database Field", "C.D", "@A.B @C.D"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(choices.ChooseField(c.button, c.field));
        EXPECT_EQ(b.S(c.edit).Text, c.stored);
        EXPECT_EQ(work(c.section, c.key), c.stored);
    }
    // An empty field name and an unknown button are both refused.
    EXPECT_FALSE(choices.ChooseField("sbtnJoinTable", QString()));
    EXPECT_FALSE(choices.ChooseField("btnNothing", "A.B"));
    ASSERT_TRUE(choices.ChooseProject("sbtnBrowseRunTarget", "Runner"));
    EXPECT_EQ(work("Run Target", "Name"), "Runner");
    EXPECT_EQ(b.S(sbctl::edAutoProgProjTargetRun).Text, "Runner");
}

TEST_F(ScriptBuilderChoicesTest, TheMainTableIsStoredOnlyWhenItCanServeAsOne)
{
    vextest::ProductionTestDatabase database(vextest::DatabaseEngine::SQLite);
    SKIP_WITHOUT_DATABASE(database);
    Tdm dm;
    dm.ado.SetConnectionString(database.connectionString());
    vextest::createMainTable(dm.ado, "Line2");
    // The host borrows this pointer to a local object, so it must be cleared before dm goes out of
    // scope.
    host.Dm = &dm;
    TScriptBuilder &b = open();
    TScriptBuilderChoices choices(b, host);
    ASSERT_TRUE(choices.ChooseMainTable("Line2"));
    EXPECT_TRUE(host.Messages.isEmpty()) << host.LastMessage().toStdString();
    EXPECT_EQ(b.S(sbctl::edMainTable).Text, "Line2");
    EXPECT_EQ(work("DB", "Main table"), "Line2");
    // A table without the main table's columns is refused with the fault.
    EXPECT_FALSE(choices.ChooseMainTable("Version"));
    EXPECT_EQ(host.LastMessage(), "Invalid interface table!\nNo 'Id' field found in table.");
    EXPECT_EQ(host.Messages.last().Type, mtError);
    EXPECT_EQ(work("DB", "Main table"), "Line2");
    // Without a data module no table can be checked, so the choice is refused and Line2 stays
    // stored.
    host.Dm = nullptr;
    EXPECT_FALSE(choices.ChooseMainTable("ProgStatus"));
    EXPECT_EQ(work("DB", "Main table"), "Line2");
}

} // namespace
