// The builder's map file: choosing one merges it at once and stores it,
// loading asks before merging again only when the map's stamp changed (and
// once per stamp), and Generate writes a map of the ticked lists alone.
#include "Common/datamap/DataFrame.h"
#include "Common/scriptbuilder/GeneratorFixture.h"

namespace {

using generatortest::GeneratorTest;

struct TItem {
    const char *Name;
    const char *Start;
};

// An item list as a map file or a builder project stores it.
QString listText(const QString &section, const QString &countKey, const QList<TItem> &items)
{
    QString text = QStringLiteral("[%1]\r\n%2=%3\r\n").arg(section, countKey).arg(items.size());
    for (int i = 0; i < items.size(); ++i)
        text += QStringLiteral("[%1 Param %2]\r\nEnabled=1\r\n0=%3\r\n1=%4\r\n2=BYTE\r\n3=1\r\n4=FILE\r\n5=Own.bin\r\n")
                    .arg(section)
                    .arg(i)
                    .arg(QLatin1String(items[i].Name), QLatin1String(items[i].Start));
    return text;
}

class ScriptBuilderMapFileTest : public GeneratorTest {
protected:
    // A map file with that stamp ("" for no header) and items.
    QString writeMap(const QString &name, const QString &created, const QList<TItem> &flash,
                     const QList<TItem> &second = {})
    {
        QString text;
        if (!created.isEmpty())
            text = QStringLiteral("[Header]\r\nCreated=%1\r\nAuthor=Line 3\r\n").arg(created);
        text += listText(QStringLiteral("MAP Flash"), QStringLiteral("Read Count"), flash)
                + listText(QStringLiteral("MAP Eeprom"), QStringLiteral("Read Count"), second);
        vextest::writeFile(path(name), text.toUtf8());
        return path(name);
    }
    QString work(const QString &key) const
    {
        return TVXIniFile(path(QStringLiteral("Board.VS~"))).ReadString(QStringLiteral("Map File"), key,
                                                                        QStringLiteral("<none>"));
    }
    QStringList names(const char *frame) const
    {
        QStringList list;
        for (const TDataRow &row : builder->DataFrame(QLatin1String(frame))->Rows)
            list << row.Columns[TDataFrame::colName] + u'@' + row.Columns[TDataFrame::colStart];
        return list;
    }
    // The project Board.VSW using the map file, merged last at that stamp,
    // loaded with the questions' answers given; the messages stay to be read.
    TScriptBuilder &load(const QString &map, const QString &mergedStamp, const QList<TModalResult> &answers = {},
                         const QString &more = QString())
    {
        if (!builder)
            open();
        vextest::writeFile(path(QStringLiteral("Board.VSW")),
                           QStringLiteral("[Base Project]\r\nRelative Name=Board.ZENO\r\n[Project Collection]\r\n"
                                          "Relative Name=Board.ZNC\r\n[Map File]\r\nEnable=1\r\nRelative Name=%1\r\n"
                                          "Date=%2\r\n%3")
                               .arg(QFileInfo(map).fileName(), mergedStamp, more)
                               .toUtf8());
        generator.reset();
        builder = std::make_unique<TScriptBuilder>(host);
        host.Messages.clear();
        host.Answers = answers;
        builder->Open(path(QStringLiteral("Board.VSW")));
        return *builder;
    }
};

const char *const kFlashFed[] = {"dfFlashRead",         "dfPostRunFlashRead", "dfFinalFlashRead",
                                 "dfFinalReadFromFile", "dfFlashWrite",       "dfTargetRun"};
const char *const kSecondFed[] = {"dfFinalEepromRead", "dfEepromWrite", "dfEepromRead", "dfPostRunEepromRead"};

TEST_F(ScriptBuilderMapFileTest, AChosenMapIsMergedAtOnceIntoEveryListItFeeds)
{
    const QString first = writeMap("First.MAP", "01/12/2026 09:30", {{"Serial", "0x000100"}, {"Crc", "0x000200"}},
                                   {{"Cal", "0x000010"}});
    // The list already holds Serial elsewhere and an item of its own.
    TScriptBuilder &b = open(listText("Flash Read", "Read Count", {{"Own", "0x000050"}, {"Serial", "0x000900"}}));
    ASSERT_TRUE(b.ChooseMapFile(first));
    EXPECT_TRUE(host.Messages.isEmpty()) << host.LastMessage().toStdString();
    EXPECT_EQ(names("dfFlashRead"), (QStringList{"Own@0x000050", "Serial@0x000100", "Crc@0x000200"}));
    // The map's item takes the map's columns, the rest of the row stays.
    EXPECT_EQ(b.DataFrame("dfFlashRead")->Rows[1].Columns[TDataFrame::colValue], "Own.bin");
    for (const char *frame : kFlashFed)
        EXPECT_TRUE(names(frame).contains("Crc@0x000200")) << frame;
    for (const char *frame : kSecondFed)
        EXPECT_EQ(names(frame), QStringList{"Cal@0x000010"}) << frame;
    for (const char *frame : {"dfPreEraseFlashRead", "dfPostEraseFlashWrite", "dfWriteDataToFile"})
        EXPECT_TRUE(names(frame).isEmpty()) << frame;
    EXPECT_EQ(b.S(sbctl::edMapDate).Text, "01/12/2026 09:30");
    EXPECT_EQ(b.S(sbctl::edMapAuthor).Text, "Line 3");
    EXPECT_TRUE(b.S(sbctl::btnMerge).Enabled);
    EXPECT_EQ(work("Name"), first);
    EXPECT_EQ(work("Relative Name"), "First.MAP");
    EXPECT_EQ(work("Date"), "01/12/2026 09:30");
    // The merged lists are in the work copy.
    EXPECT_EQ(TVXIniFile(path("Board.VS~")).ReadString("Flash Read Param 2", "0", ""), "Crc");

    // A second map in the same window: its own items.
    const QString second = writeMap("Second.map", "02/12/2026 10:00", {{"Batch", "0x000300"}});
    ASSERT_TRUE(b.ChooseMapFile(second));
    EXPECT_EQ(b.DataFrame("dfFlashMap")->Rows.size(), 1);
    EXPECT_TRUE(names("dfFlashWrite").contains("Batch@0x000300"));
    EXPECT_EQ(work("Date"), "02/12/2026 10:00");

    // What cannot be a map changes nothing.
    vextest::writeFile(path("Board.hex"), ":00000001FF\r\n");
    const struct {
        QString file, message;
    } refused[] = {{path("Gone.MAP"), "Failed to find specified MAP file - '" + path("Gone.MAP") + "'"},
                   {path("Board.hex"), "Invalid File Type"}};
    for (const auto &r : refused) {
        EXPECT_FALSE(b.ChooseMapFile(r.file));
        EXPECT_EQ(host.LastMessage(), r.message);
        EXPECT_EQ(b.FMapFileName, second);
        EXPECT_EQ(work("Relative Name"), "Second.map");
    }
}

TEST_F(ScriptBuilderMapFileTest, LoadingAsksOnceWhenTheMapsStampChanged)
{
    const QString map = writeMap("Board.MAP", "01/12/2026 09:30", {{"Serial", "0x000100"}});
    // The stamp last merged: nothing asked, nothing merged.
    TScriptBuilder *b = &load(map, "01/12/2026 09:30");
    EXPECT_TRUE(host.Messages.isEmpty()) << host.LastMessage().toStdString();
    EXPECT_TRUE(names("dfFlashRead").isEmpty());
    EXPECT_EQ(b->DataFrame("dfFlashMap")->Rows.size(), 1);
    EXPECT_TRUE(b->S(sbctl::btnMerge).Enabled);

    // Regenerated: asked once; No keeps the lists, and a reload of the same
    // stamp in the same window does not ask again.
    writeMap("Board.MAP", "05/12/2026 11:00", {{"Serial", "0x000100"}});
    b = &load(map, "01/12/2026 09:30", {mrNo});
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_EQ(host.Messages[0].Text, "Map file has been updated, do you wish to merge now?");
    EXPECT_EQ(host.Messages[0].Type, mtInformation);
    EXPECT_TRUE(names("dfFlashRead").isEmpty());
    ASSERT_TRUE(b->ReadData());
    EXPECT_EQ(host.Messages.size(), 1);

    // Yes merges and stores the stamp: the next load asks nothing.
    b = &load(map, "01/12/2026 09:30", {mrYes});
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_EQ(names("dfFlashRead"), QStringList{"Serial@0x000100"});
    EXPECT_EQ(work("Date"), "05/12/2026 11:00");
    host.Messages.clear();
    ASSERT_TRUE(b->Save());
    ASSERT_TRUE(b->ReadData());
    EXPECT_TRUE(host.Messages.isEmpty()) << host.LastMessage().toStdString();

    // A read-only project could store no merge: it is never asked.
    writeMap("Board.MAP", "06/12/2026 12:00", {{"Lot", "0x000600"}});
    QFile::setPermissions(path("Board.VSW"), QFileDevice::ReadOwner);
    builder.reset();
    builder = std::make_unique<TScriptBuilder>(host);
    builder->Open(path("Board.VSW"));
    EXPECT_TRUE(builder->FReadOnly);
    EXPECT_TRUE(host.Messages.isEmpty()) << host.LastMessage().toStdString();
    EXPECT_EQ(builder->S(sbctl::edMapDate).Text, "06/12/2026 12:00");
    EXPECT_EQ(names("dfFlashRead"), QStringList{"Serial@0x000100"});
    QFile::setPermissions(path("Board.VSW"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(ScriptBuilderMapFileTest, AMapWithoutHeaderOrFileShowsSoAndUseMapFileMergesAtOnce)
{
    // No header: "None", and a project that merged a real stamp is asked.
    const QString bare = writeMap("Bare.MAP", "", {{"Serial", "0x000100"}});
    load(bare, "01/12/2026", {mrNo});
    ASSERT_EQ(host.Messages.size(), 1);
    EXPECT_EQ(builder->S(sbctl::edMapDate).Text, "None");
    EXPECT_EQ(builder->S(sbctl::edMapAuthor).Text, "None");

    // A missing map is an empty one, without a word.
    TScriptBuilder &b = load(path("Gone.MAP"), "01/12/2026");
    EXPECT_TRUE(host.Messages.isEmpty()) << host.LastMessage().toStdString();
    EXPECT_TRUE(b.S(sbctl::edMapFile).Text.isEmpty());
    EXPECT_FALSE(b.S(sbctl::sbtnOpenMap).Enabled);
    EXPECT_FALSE(b.S(sbctl::btnMerge).Enabled);

    // Ticking "Use Map file" merges the project's map without asking;
    // clearing it disables View and Merge.
    open(QStringLiteral("[Map File]\r\nEnable=0\r\nRelative Name=Bare.MAP\r\nDate=01/12/2026\r\n"));
    EXPECT_FALSE(builder->S(sbctl::btnMerge).Enabled);
    builder->S(sbctl::chMapFile).Checked = true;
    builder->edChange(sbctl::chMapFile);
    EXPECT_TRUE(host.Messages.isEmpty());
    EXPECT_EQ(names("dfFlashRead"), QStringList{"Serial@0x000100"});
    EXPECT_TRUE(builder->DataFrame("dfFlashRead")->ReadOnly);
    EXPECT_EQ(work("Date"), "None");
    builder->S(sbctl::chMapFile).Checked = false;
    builder->edChange(sbctl::chMapFile);
    EXPECT_FALSE(builder->S(sbctl::btnMerge).Enabled);
    EXPECT_FALSE(builder->S(sbctl::sbtnOpenMap).Enabled);
    EXPECT_FALSE(builder->DataFrame("dfFlashRead")->ReadOnly);
}

TEST_F(ScriptBuilderMapFileTest, GenerateWritesTheTickedListsAlone)
{
    const QString map = writeMap("Board.MAP", "01/12/2026 09:30", {});
    struct Case {
        const char *what;
        QString project;
        QStringList flash, second;
    };
    const QString ticked = "[tsPostEraseFlashRead]\r\nEnable=1\r\n[Flash]\r\nRead Data=1\r\n"
                           "[tsPostEepromRead]\r\nEnable=1\r\n[Eeprom Run]\r\nRead Data=1\r\n";
    const QString lists = listText("Flash Read", "Read Count", {{"Serial", "0x000100"}})
                          + listText("Flash Run Read", "Read Count", {{"RunOnly", "0x000400"}})
                          + listText("Eeprom Run Read", "Read Count", {{"Cal", "0x000010"}});
    const Case cases[] = {
        {"post-run second-area list without the post-run flash read", ticked + lists, {"Serial"}, {"Cal"}},
        {"ticked tasks whose lists are not enabled", lists + "[tsPostEraseFlashRead]\r\nEnable=1\r\n", {}, {}},
        {"no ticked task", lists + "[Flash]\r\nRead Data=1\r\n", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TScriptBuilder &b = load(map, "01/12/2026 09:30", {}, c.project);
        const QString generated = path("New.MAP");
        QFile::remove(generated);
        ASSERT_TRUE(b.CreateMapFile(generated));
        const TVXIniFile made(generated);
        EXPECT_EQ(made.ReadString("Header", "Author", ""), "Auto Created");
        EXPECT_FALSE(made.ReadString("Header", "Created", "").isEmpty());
        QStringList sections;
        made.ReadSections(sections);
        if (c.flash.isEmpty() && c.second.isEmpty()) {
            EXPECT_EQ(sections, QStringList{"Header"});
        }
        const auto itemsOf = [&made](const QString &list) {
            QStringList items;
            for (int i = 0; i < made.ReadInteger(list, "Read Count", 0); ++i)
                items << made.ReadString(list + " Param " + QString::number(i), "0", "");
            return items;
        };
        EXPECT_EQ(itemsOf("MAP Flash"), c.flash);
        EXPECT_EQ(itemsOf("MAP Eeprom"), c.second);
        EXPECT_EQ(b.FMapFileName, map);
        EXPECT_EQ(work("Relative Name"), "Board.MAP");
        // The map lists show the project's map again.
        EXPECT_TRUE(b.DataFrame("dfFlashMap")->Rows.isEmpty());
    }
}

} // namespace
