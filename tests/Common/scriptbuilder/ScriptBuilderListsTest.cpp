// The builder's condition and database check lists on a real work copy:
// what they load, what they store, their buttons and their clipboard texts.
#include "Common/scriptbuilder/ScriptBuilderLists.h"
#include "platform/VXInifiles.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Items = QList<QStringList>;
using Button = TBuilderList::TButton;

// Stands in for the edit dialog: it answers each call with the prepared Result and keeps a record
// of what the list handed over, so a test can check both directions of the exchange.
class FakeEditor : public TListItemEditor {
public:
    QStringList Result;
    bool Accept = true;
    QStringList Opened; // number: sub-items, for each call

    bool EditItem(const QString &caption, const QString &number, QStringList &subItems) override
    {
        EXPECT_EQ(caption, "Database Validation Parameters");
        // Recorded before subItems is overwritten, so the entry shows the item as the list passed
        // it, for example "1: Item 1" for a newly added second item.
        Opened << number + QStringLiteral(": ") + subItems.join(u'|');
        if (Accept)
            subItems = Result;
        return Accept;
    }
};

// Binds three lists to one ini file, so they share its content and its flush counter. The ini is
// declared before the lists and therefore outlives them when the fixture is destroyed.
class ScriptBuilderListsTest : public ::testing::Test {
protected:
    QString file() const { return folder.filePath(QStringLiteral("Line.VS~")); }

    // The work copy with this content, and the lists bound to it.
    void open(const QByteArray &content)
    {
        vextest::writeFile(file(), content);
        // Replacing the ini frees the one the lists were bound to by an earlier call, so all three
        // must be bound again before any of them is used.
        ini = std::make_unique<TVXIniFile>(file());
        // Reads ini through this at the time of the call, so it flushes the current file. The
        // counter lets a test tell a button that stored from one that did nothing.
        const auto flush = [this] {
            ++flushes;
            return ini->UpdateFile();
        };
        conditions.Bind(ini.get(), flush);
        check.Bind(ini.get(), flush);
        finalCheck.Bind(ini.get(), flush);
        // The check lists have fixed sections and can load here. The condition list needs a task
        // text first, so its tests call Load themselves.
        check.Load();
        finalCheck.Load();
    }

    QString stored(const QString &section, const QString &key) const
    {
        // A separate reader on the file sees flushed values, not those still waiting in ini.
        return TVXIniFile(file()).ReadString(section, key, QStringLiteral("<none>"));
    }

    QTemporaryDir folder;
    std::unique_ptr<TVXIniFile> ini;
    int flushes = 0;
    TTabConditionList conditions;
    TCheckDBList check{QStringLiteral("Check DB")};
    TCheckDBList finalCheck{QStringLiteral("Final Check DB")};
};

// Conditions are packed on loading: with ParamCount=4 and values at 0 and 2, the item becomes two
// neighbouring values. Without ParamCount three values are read, so Param 0.3 is left out.
TEST_F(ScriptBuilderListsTest, ConditionsLoadPackedWithThreeValuesUnlessTold)
{
    const struct {
        const char *Name;
        QByteArray Stored;
        Items Expected;
    } rows[] = {
        {"no ParamCount reads the name and two clauses",
         "Count=1\r\nParam 0.0=Serial\r\nParam 0.1=A.B=1\r\nParam 0.2=A.C=2\r\nParam 0.3=A.D=3\r\n",
         {{"Serial", "A.B=1", "A.C=2"}}},
        {"empty values are skipped",
         "Count=2\r\nParamCount=4\r\nParam 0.0=One\r\nParam 0.2=A.B=1\r\nParam 1.0=\r\nParam 1.3=A.C=2\r\n",
         {{"One", "A.B=1"}, {"A.C=2"}}},
        {"one count serves every condition",
         "Count=2\r\nParamCount=5\r\nParam 0.0=Long\r\nParam 0.4=A.E=5\r\nParam 1.0=Short\r\n",
         {{"Long", "A.E=5"}, {"Short"}}},
        {"keys beyond the count stay unread", "Count=0\r\nParam 0.0=Old\r\n", {}},
    };
    for (const auto &row : rows) {
        QByteArray content = "[Tab Conditions]\r\nChip Erase.Enabled=1\r\n";
        // Splitting at the line feed leaves the carriage return on each piece, so "Count=1"
        // becomes "Chip Erase.Count=1" with its full line ending once the feed is added back. The
        // empty piece after the last feed is skipped.
        for (const QByteArray &line : row.Stored.split('\n'))
            if (!line.isEmpty())
                content += "Chip Erase." + line + "\n";
        open(content);
        conditions.Load(QStringLiteral("Chip Erase"), true);
        EXPECT_EQ(conditions.Items, row.Expected) << row.Name;
        EXPECT_TRUE(conditions.Ticked && conditions.BoxEnabled && conditions.CanAdd()) << row.Name;
    }
}

TEST_F(ScriptBuilderListsTest, UnavailableOrNoTaskShowsAnEmptyDisabledListAndStoresTheUntick)
{
    open("[Tab Conditions]\r\nChip Erase.Enabled=1\r\nChip Erase.Count=1\r\nChip Erase.Param 0.0=Kept\r\n");
    // Loading a task as unavailable already writes Enabled=0, without a call to Store, but the
    // condition's own keys survive for later use.
    conditions.Load(QStringLiteral("Chip Erase"), false);
    EXPECT_TRUE(conditions.Items.isEmpty());
    EXPECT_FALSE(conditions.Ticked || conditions.BoxEnabled || conditions.ListEnabled() || conditions.CanAdd());
    EXPECT_EQ(stored("Tab Conditions", "Chip Erase.Enabled"), "0");
    EXPECT_EQ(stored("Tab Conditions", "Chip Erase.Param 0.0"), "Kept");

    // With no task text there is no key to store under, so Store reports false.
    conditions.Load(QString(), true);
    EXPECT_FALSE(conditions.BoxEnabled);
    EXPECT_FALSE(conditions.Store());
}

// Both tasks share one section, and the task text in front of each key keeps them apart. One
// ParamCount serves all conditions of a task, so it takes the longest: Short has two values and
// Long four, hence 4.
TEST_F(ScriptBuilderListsTest, ConditionsStoreTheLongestCountUnderTheTaskText)
{
    open("[Tab Conditions]\r\nPre-Erase NVR Read.Count=1\r\nPre-Erase NVR Read.Param 0.0=Other device\r\n");
    conditions.Load(QStringLiteral("Pre-Erase Eeprom Read"), true);
    conditions.Ticked = true;
    conditions.Items = {{"Short", "A.B=1"}, {"Long", "A.C=1", "A.D<2", "A.E>3"}};
    ASSERT_TRUE(conditions.Store());
    EXPECT_EQ(stored("Tab Conditions", "Pre-Erase Eeprom Read.Enabled"), "1");
    EXPECT_EQ(stored("Tab Conditions", "Pre-Erase Eeprom Read.Count"), "2");
    EXPECT_EQ(stored("Tab Conditions", "Pre-Erase Eeprom Read.ParamCount"), "4");
    EXPECT_EQ(stored("Tab Conditions", "Pre-Erase Eeprom Read.Param 1.3"), "A.E>3");

    // Copied because the next Load replaces Items. The final comparison also shows that the
    // padding up to the longest count does not come back as empty values in Short.
    const Items kept = conditions.Items;
    conditions.Load(QStringLiteral("Pre-Erase NVR Read"), true);
    EXPECT_EQ(conditions.Items, Items{{"Other device"}});
    conditions.Load(QStringLiteral("Pre-Erase Eeprom Read"), true);
    EXPECT_EQ(conditions.Items, kept);
}

TEST_F(ScriptBuilderListsTest, ButtonsEditTheNewOrSelectedItemAndStore)
{
    open("[Check DB]\r\nEnabled=1\r\nCount=1\r\nParamCount0=7\r\nParam 0.0=First\r\n");
    FakeEditor editor;
    check.Editor = &editor;
    check.Select(0);
    // Seven values, so ParamCount1 becomes 7. The commas in the fourth are accepted, unlike the
    // '#' tried in the first value further down.
    editor.Result = {"SERIAL", "Bad", "FAIL_ON_FALSE", "Item 0,ProgStatus.Serial>0,,|", "", "PASS", "FAIL"};
    check.ButtonClick(Button::Add);
    EXPECT_EQ(editor.Opened, QStringList{"1: Item 1"});
    EXPECT_EQ(check.Selected, 1);
    EXPECT_EQ(stored("Check DB", "Count"), "2");
    EXPECT_EQ(stored("Check DB", "ParamCount1"), "7");
    EXPECT_EQ(stored("Check DB", "Param 1.3"), "Item 0,ProgStatus.Serial>0,,|");

    // A refused edit keeps the item; the list is stored as it stands.
    editor.Result = {"SER#IAL"};
    check.ButtonClick(Button::Edit);
    EXPECT_EQ(check.Items.at(1).first(), "SERIAL");
    EXPECT_NE(check.Error.indexOf("SER#IAL"), -1) << check.Error.toStdString();

    // Edit with nothing selected opens nothing and stores nothing.
    check.Select(-1);
    // Taken after the selection is cleared, so the difference counts the flushes of the clicks
    // alone.
    const int before = flushes;
    check.ButtonClick(Button::Edit);
    EXPECT_EQ(flushes, before);
    EXPECT_FALSE(check.CanEdit() || check.CanCopy());

    // Remove with nothing selected still stores.
    check.ButtonClick(Button::Remove);
    EXPECT_EQ(flushes, before + 1);
    check.Select(0);
    check.ButtonClick(Button::Remove);
    EXPECT_EQ(stored("Check DB", "Count"), "1");
    // The remaining item moves up from index 1 to 0, and its keys are rewritten under the new
    // number.
    EXPECT_EQ(stored("Check DB", "Param 0.0"), "SERIAL");

    // Without an editor Add appends the item as it is.
    check.Editor = nullptr;
    check.ButtonClick(Button::Add);
    // One item was left, so the default name takes the next index, 1.
    EXPECT_EQ(check.Items.last(), QStringList{"Item 1"});
}

// Conditions are joined with commas for the clipboard, so "A.B=1,2" would come back as two values.
// Add puts the default item in the list before the editor's answer is judged, which is why "Item
// 0" remains after the refusal.
TEST_F(ScriptBuilderListsTest, ConditionEntryRefusesTheClipboardSeparator)
{
    open("");
    conditions.Load(QStringLiteral("Chip Erase"), true);
    conditions.Ticked = true;
    FakeEditor editor;
    conditions.Editor = &editor;
    editor.Result = {"Serial", "A.B=1,2"};
    conditions.ButtonClick(Button::Add);
    EXPECT_EQ(conditions.Items, Items{{"Item 0"}});
    EXPECT_NE(conditions.Error.indexOf("A.B=1,2"), -1);
    EXPECT_TRUE(conditions.SetItem(0, {"Serial", "A.B=1", ""}));
}

TEST_F(ScriptBuilderListsTest, ClipboardTextsPasteOnlyWhatTheListCopied)
{
    open("[Check DB]\r\nCount=1\r\nParamCount0=7\r\nParam 0.0=SERIAL\r\nParam 0.1=Bad\r\nParam 0.2=NO_ACTION\r\n"
         "Param 0.3=Item 0,A.B=1,,|\r\nParam 0.4=\r\nParam 0.5=1\r\nParam 0.6=0\r\n");
    conditions.Load(QStringLiteral("Chip Erase"), true);
    conditions.Items = {{"Serial", "A.B=1", ""}};
    conditions.Select(0);
    // Each value is followed by the separator, the last one too, so the empty third value shows as
    // two commas at the end.
    EXPECT_EQ(conditions.CopyText(), "TfCondition,Serial,A.B=1,,");
    check.Select(0);
    const QString checkText = check.CopyText();
    // Check items use '!' as separator because their fourth value may itself contain commas.
    EXPECT_EQ(checkText, "TfCheckDB!SERIAL!Bad!NO_ACTION!Item 0,A.B=1,,|!!1!0!");

    // The texts are built once, before any paste, so the selection moved by a paste does not alter
    // them. The rows run in order on the same lists.
    const struct {
        const char *Name;
        TBuilderList *List;
        QString Text;
        QStringList Pasted; // empty: nothing pasted
    } rows[] = {
        {"own condition, empty value dropped", &conditions, conditions.CopyText(), {"Serial", "A.B=1"}},
        {"condition of ten values", &conditions, "TfCondition,1,2,3,4,5,6,7,8,9,10,", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"eleven values: one held a comma", &conditions, "TfCondition,1,2,3,4,5,6,7,8,9,10,11,", {}},
        {"no closing separator", &conditions, "TfCondition,Serial", {}},
        {"foreign text", &conditions, "Hello, world,", {}},
        {"a check into a condition list", &conditions, checkText, {}},
        {"check into the final list, eighth value added", &finalCheck, checkText,
         {"SERIAL", "Bad", "NO_ACTION", "Item 0,A.B=1,,|", "", "1", "0", ""}},
        {"check value split at '!'", &finalCheck, "TfCheckDB!SER!IAL!Bad!NO_ACTION!c!!1!0!x!", {}},
        {"check value holding the line's separator", &finalCheck, "TfCheckDB!SER,IAL!Bad!!!!!!", {}},
        {"empty text", &finalCheck, "", {}},
    };
    for (const auto &row : rows) {
        // A copy, so that a refused paste can be shown to leave the whole list untouched.
        const Items before = row.List->Items;
        const bool pasted = row.List->Paste(row.Text);
        EXPECT_EQ(pasted, !row.Pasted.isEmpty()) << row.Name;
        if (pasted) {
            EXPECT_EQ(row.List->Items.last(), row.Pasted) << row.Name;
            EXPECT_EQ(row.List->Selected, row.List->Items.size() - 1) << row.Name;
        } else {
            EXPECT_EQ(row.List->Items, before) << row.Name;
        }
    }
    // Paste stores by itself. The final list started empty and took one paste, so the item is
    // number 0 with eight values.
    EXPECT_EQ(stored("Final Check DB", "ParamCount0"), "8");
    EXPECT_EQ(stored("Final Check DB", "Param 0.3"), "Item 0,A.B=1,,|");
}

TEST_F(ScriptBuilderListsTest, CheckListsKeepEmptyValuesInPlaceAndWriteTheirScriptLines)
{
    open("[Check DB]\r\nEnabled=1\r\nCount=2\r\nParamCount0=7\r\nParam 0.0=SERIAL\r\nParam 0.1=Bad\r\n"
         "Param 0.2=Check\r\nParam 0.3==1\r\nParam 0.4=Res\r\nParam 0.5=1\r\nParam 0.6=0\r\n"
         "Param 1.0=Short\r\nParam 1.2=Act\r\nParam 1.3=x\r\nParam 2.0=Stale\r\n"
         "[Final Check DB]\r\nCount=0\r\n");
    EXPECT_TRUE(check.Ticked);
    EXPECT_FALSE(finalCheck.Ticked);
    EXPECT_EQ(check.Items, (Items{{"SERIAL", "Bad", "Check", "=1", "Res", "1", "0"}, {"Short", "", "Act"}}));
    // The fourth value moves to the end of the line behind '#', and the others keep their order.
    // Values an item lacks are written as blanks, so Short still fills every place.
    EXPECT_EQ(check.ScriptLines(), (QStringList{"CheckUpdateDatabase SERIAL,Bad, Check, Res, 1, 0, #=1",
                                                "CheckUpdateDatabase Short,, Act, , , , #"}));

    // Ticking stores at once, with no separate call to Store.
    ASSERT_TRUE(finalCheck.SetTicked(true));
    EXPECT_EQ(stored("Final Check DB", "Enabled"), "1");
    check.Items.removeLast();
    ASSERT_TRUE(check.Store());
    EXPECT_EQ(stored("Check DB", "Count"), "1");
    EXPECT_EQ(stored("Check DB", "Param 1.0"), "Short"); // left behind, unread
    // Count is now 1, so the keys still present for the removed item are not loaded again.
    check.Load();
    EXPECT_EQ(check.Items.size(), 1);
}

} // namespace
