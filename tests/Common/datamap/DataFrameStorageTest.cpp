// How a data-map list is stored, read back by python's configparser: counts,
// Param sections, options, start addresses normalised on load, sections left
// behind when the list shrinks, conditions that follow their rows through
// Move, Remove and Paste, copy and paste between frames, map merges.
#include "DataMapFixture.h"
#include "platform/Notifier.h"

#include "support/ExternalTools.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

using datamaptest::FrameOnIni;
using datamaptest::row;

namespace {

QJsonObject section(const QString &file, const QString &name)
{
    const std::optional<QByteArray> json = vextest::iniSectionByConfigParser(file, name);
    if (!json)
        return {};
    return QJsonDocument::fromJson(*json).object();
}

QStringList names(const TDataFrame &frame)
{
    QStringList found;
    for (const TDataRow &r : frame.Rows)
        found << r.Columns.at(0);
    return found;
}

// The stored condition names of each row, "-" for none.
QStringList conditionNames(const QString &file, int rows)
{
    const QJsonObject keys = section(file, QStringLiteral("Flash Write Conditions"));
    QStringList found;
    for (int i = 0; i < rows; ++i)
        found << keys.value(QStringLiteral("Item%1.Param 0.0").arg(i)).toString(QStringLiteral("-"));
    return found;
}

class DataFrameStorage : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vextest::python(QStringLiteral("print(1)")))
            GTEST_SKIP() << "python3 is not installed";
        write.frame.Enabled = true;
    }
    void addConditioned(const QString &name)
    {
        write.frame.Rows << row({name, "0x000000", "BYTE", "1", "Fixed", "255"});
        write.frame.SaveOptions();
        write.frame.Select({int(write.frame.Rows.size()) - 1});
        write.frame.Conditions.Add();
        write.frame.Conditions.Conditions.last()[0] = "Cond " + name;
        write.frame.SaveCondition();
        write.frame.Flush();
    }

    FrameOnIni write{false};
};

TEST_F(DataFrameStorage, RowsAndOptionsAsConfigParserReadsThem)
{
    write.frame.Rows = {row({"A", "4096", "BYTE", "1", "Fixed", "255"}), row({"B", "-1", "WORD", "2"}, false),
                        row({"C", "Test.Start", "BYTE", "1"})};
    write.frame.SaveOptions();
    write.frame.SetEnabled(true);
    write.frame.SetSkipBlankWrite(true);
    write.frame.SetNVRErrorMessage(QStringLiteral("NVR bad"));
    const QJsonObject list = section(write.path(), QStringLiteral("Flash Write"));
    EXPECT_EQ(list.value("Write Count").toString(), "3");
    EXPECT_EQ(list.value("SkipBlankWrite").toString(), "1");
    EXPECT_EQ(list.value("NVR CRC Message").toString(), "NVR bad");
    EXPECT_EQ(section(write.path(), "Flash").value("Write Data").toString(), "1");
    const QJsonObject second = section(write.path(), QStringLiteral("Flash Write Param 1"));
    EXPECT_EQ(second.value("Enabled").toString(), "0");
    EXPECT_EQ(second.value("1").toString(), "-1");
    EXPECT_EQ(second.size(), 12) << "Enabled and the eleven columns";

    write.reopen();
    ASSERT_EQ(write.frame.Rows.size(), 3);
    EXPECT_EQ(write.frame.Rows.at(0).Columns.at(1), "0x001000");
    EXPECT_EQ(write.frame.Rows.at(1).Columns.at(1), "-1");
    EXPECT_EQ(write.frame.Rows.at(2).Columns.at(1), "Test.Start");
    EXPECT_FALSE(write.frame.Rows.at(1).Enabled);
    EXPECT_TRUE(write.frame.Enabled);
    EXPECT_TRUE(write.frame.SkipBlankWrite);
    EXPECT_EQ(write.frame.Selected, QList<int>{0});

    write.frame.Rows.removeLast();
    write.frame.SaveOptions();
    EXPECT_EQ(section(write.path(), "Flash Write").value("Write Count").toString(), "2");
    EXPECT_EQ(section(write.path(), "Flash Write Param 2").value("0").toString(), "C") << "left behind";
    write.reopen();
    EXPECT_EQ(names(write.frame), QStringList({"A", "B"}));
}

// Only file data can be verified: a stored row from the database that asks
// for it shows no verify once loaded, and the load says so once.
TEST_F(DataFrameStorage, AVerifyThatCannotRunIsDroppedOnLoadAndSaidOnce)
{
    write.frame.Rows = {row({"Serial", "0x7F00", "LONG", "4", "Database", "Serial", "", "Verify"}),
                        row({"Image", "0x000000", "BYTE", "16", "FILE", "image.bin", "", "Verify"}),
                        row({"Trim", "0x7F10", "BYTE", "1", "Database", "Trim", "", "Verify"})};
    write.frame.SaveOptions();
    platform::TestNotifier notifier;
    platform::ScopedNotifier scoped(notifier);
    write.reopen();
    ASSERT_EQ(write.frame.Rows.size(), 3);
    EXPECT_EQ(write.frame.Rows.at(0).Columns.at(TDataFrame::colVerify), "");
    EXPECT_EQ(write.frame.Rows.at(1).Columns.at(TDataFrame::colVerify), "Verify");
    EXPECT_EQ(write.frame.Rows.at(2).Columns.at(TDataFrame::colVerify), "");
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages().at(0).type, mtWarning);
    EXPECT_TRUE(notifier.messages().at(0).text.contains("the verify of Serial, Trim is dropped"))
        << notifier.messages().at(0).text.toStdString();
}

TEST_F(DataFrameStorage, ConditionsFollowTheirRowsThroughMoveRemoveAndPaste)
{
    for (const char *name : {"A", "B", "C"})
        addConditioned(name);
    EXPECT_EQ(conditionNames(write.path(), 3), QStringList({"Cond A", "Cond B", "Cond C"}));

    write.frame.Select({2});
    write.frame.MoveUp();
    EXPECT_EQ(names(write.frame), QStringList({"A", "C", "B"}));
    EXPECT_EQ(write.frame.Selected, QList<int>{1});
    EXPECT_EQ(conditionNames(write.path(), 3), QStringList({"Cond A", "Cond C", "Cond B"}));

    write.frame.Select({0});
    write.frame.Remove();
    EXPECT_EQ(names(write.frame), QStringList({"C", "B"}));
    EXPECT_EQ(conditionNames(write.path(), 3), QStringList({"Cond C", "Cond B", "-"}));

    write.frame.Select({0});
    const QString copied = write.frame.CopyText();
    ASSERT_TRUE(write.frame.Paste(copied));
    EXPECT_EQ(names(write.frame), QStringList({"C", "B", "C"}));
    EXPECT_EQ(conditionNames(write.path(), 3), QStringList({"Cond C", "Cond B", "-"})) << "pasted rows start bare";
}

TEST_F(DataFrameStorage, CopiedRowsPasteIntoAnotherFrameWithTheirCommas)
{
    write.frame.Rows = {row({"Msg", "0x000010", "STRING", "8", "Fixed", "a,b", "", "", "Failed, \"badly\"", "Append"}),
                        row({"Plain", "0x000020", "BYTE", "1", "Fixed", "7"})};
    write.frame.Select({0, 1});
    const QString text = write.frame.CopyText();
    EXPECT_TRUE(text.endsWith("\nPlain,0x000020,BYTE,1,Fixed,7,,,,,,\n")) << "plain rows keep the plain text";

    FrameOnIni other(false, QStringLiteral("Eeprom Write"), 1);
    other.frame.Enabled = true;
    EXPECT_FALSE(other.frame.Paste(QStringLiteral("Something else\nA,B\n")));
    ASSERT_TRUE(other.frame.Paste(text));
    ASSERT_EQ(other.frame.Rows.size(), 2);
    EXPECT_EQ(other.frame.Rows.at(0).Columns, write.frame.Rows.at(0).Columns);
    EXPECT_EQ(other.frame.Rows.at(1).Columns, write.frame.Rows.at(1).Columns);
    EXPECT_TRUE(other.frame.Rows.at(1).Enabled);
    EXPECT_EQ(section(other.path(), "Eeprom Write").value("Write Count").toString(), "2");
}

TEST_F(DataFrameStorage, MergesReplaceOnlyNameStartTypeAndSize)
{
    write.frame.Rows = {row({"Serial", "0x000010", "BYTE", "1", "Incremental", "INC1", "Prog.Serial"}, false)};
    write.frame.MergeListViews({row({"Serial", "0x000100", "DWORD", "4", "FILE", "x.bin"}),
                                row({"Mac", "0x000200", "BLOCK", "6", "FILE", "y.bin"})});
    ASSERT_EQ(write.frame.Rows.size(), 2);
    EXPECT_EQ(write.frame.Rows.at(0).Columns.mid(0, 7),
              QStringList({"Serial", "0x000100", "DWORD", "4", "Incremental", "INC1", "Prog.Serial"}));
    EXPECT_FALSE(write.frame.Rows.at(0).Enabled);
    EXPECT_EQ(write.frame.Rows.at(1).Columns.mid(0, 7), QStringList({"Mac", "0x000200", "BLOCK", "6", "Fixed", "255", ""}));
    EXPECT_FALSE(write.frame.Rows.at(1).Enabled);

    FrameOnIni read(true, QStringLiteral("MAP Eeprom"), 1);
    TVXIniFile map(read.folder.filePath("Other.VSW"));
    map.WriteString("Eeprom Read", "Read Count", "1");
    for (const auto &[key, value] : {std::pair{"0", "Cal"}, {"1", "0x20"}, {"2", "WORD"}, {"3", "2"}, {"4", "Database"},
                                     {"5", "T.Cal"}, {"6", "(*2)"}})
        map.WriteString("Eeprom Read Param 0", key, value);
    ASSERT_TRUE(map.UpdateFile());
    read.frame.MergeMapFile(map.FileName());
    ASSERT_EQ(read.frame.Rows.size(), 1);
    EXPECT_EQ(read.frame.Rows.at(0).Columns.mid(0, 7), QStringList({"Cal", "0x20", "WORD", "2", "FILE", "Default.bin", ""}));
    EXPECT_EQ(section(read.path(), "MAP Eeprom").value("Read Count").toString(), "1");
}

TEST_F(DataFrameStorage, NewRowsTakeTheDefaultsOfTheirList)
{
    FrameOnIni read(true, QStringLiteral("Eeprom Read"), 1);
    read.frame.Enabled = true;
    read.frame.Add();
    read.frame.Add();
    EXPECT_EQ(read.frame.Rows.at(1).Columns,
              QStringList({"Item 1", "0x000000", "BLOCK", "2048", "FILE", "Eeprom.bin", "None", "", "", "", ""}));
    EXPECT_EQ(read.frame.Selected, QList<int>{1});
    write.frame.Add();
    EXPECT_EQ(write.frame.Rows.at(0).Columns,
              QStringList({"Item 0", "0x000000", "BYTE", "1", "Fixed", "255", "", "", "", "", ""}));
    EXPECT_EQ(section(write.path(), "Flash Write Param 0").value("5").toString(), "255");
}

TEST(DataFrameRowEditor, EditOpensTheDialogWithTheAreasBoundsAndKeepsACancelledRow)
{
    struct Editor : TDataRowEditor {
        bool EditRow(TDataFrame &, const TDataRowEdit &edit, TDataRow &row) override
        {
            seen = edit;
            row.Columns[0] = QStringLiteral("Edited");
            return accept;
        }
        TDataRowEdit seen;
        bool accept = false;
    } editor;
    FrameOnIni write(false);
    write.device.FlashStartAddress = 0x08000000;
    write.frame.RowEditor = &editor;
    write.frame.Enabled = true;
    write.frame.Add();
    EXPECT_EQ(editor.seen.Caption, QStringLiteral("Flash Write Parameter"));
    EXPECT_EQ(editor.seen.LowestAddress, 0x08000000);
    EXPECT_EQ(editor.seen.AreaSize, 0x10000);
    EXPECT_EQ(write.frame.Rows.at(0).Columns.at(0), QStringLiteral("Item 0")) << "cancelled";
    editor.accept = true;
    write.frame.Edit();
    EXPECT_EQ(write.frame.Rows.at(0).Columns.at(0), QStringLiteral("Edited"));

    struct Case {
        int area;
        bool read;
        const char *caption;
        qint64 size;
    };
    for (const Case &c : {Case{1, true, "NVR Parameter", 0x800}, Case{3, false, "File Write Parameter", 0x10000},
                          Case{4, true, "File Read Parameter", 0x800}, Case{4, false, "SRAM Write Parameter", 16384},
                          Case{5, false, "User Data Page Parameter", 0x200}, Case{2, true, "SRAM Parameter", 16384}}) {
        FrameOnIni frame(c.read, QStringLiteral("S"), c.area);
        frame.device.UserSignatureSize = 0x200;
        frame.frame.AreaName = QStringLiteral("NVR");
        const TDataRowEdit edit = frame.frame.RowEdit();
        EXPECT_EQ(edit.Caption, QLatin1String(c.caption)) << c.area;
        EXPECT_EQ(edit.AreaSize, c.size) << c.caption;
    }
}

} // namespace
