/*
 * Checks how the console form turns its arguments into an ordered list of actions, a set of option
 * fields and printed messages. A test typically hands arguments to makeForm, calls
 * ParseCommandLine, and compares the return value, the queued code and parameter pairs and the
 * fields. Parsing is called directly here, without a child process or a programmer. Command files
 * and projects are written to a temporary directory that lasts as long as the test. The printed
 * lines pile up over the forms of one test, so a test with several forms clears them or looks at
 * the last one.
 */
#include "ConsoleFormFixture.h"

#include <QFile>

namespace {

class ConsoleCommandLine : public ConsoleFormFixture {
protected:
    QString writeFile(const QString &name, const QByteArray &text)
    {
        const QString path = work.filePath(name);
        // The namespace is needed: an unqualified call would find this method again and recurse.
        vextest::writeFile(path, text);
        return path;
    }

    // Flattens the queued commands to pairs that can be compared with a literal list, in queue
    // order.
    QList<std::pair<int, QString>> items() const
    {
        QList<std::pair<int, QString>> result;
        for (const TCommandItem &item : form->Commands())
            result.append({item.Code, item.Parameter});
        return result;
    }

    QTemporaryDir work;
};

using Items = QList<std::pair<int, QString>>;

TEST_F(ConsoleCommandLine, ArgumentsBecomeActionItemsAndOptionsDoNot)
{
    struct Case {
        QStringList arguments;
        Items expected;
    };
    // Keywords match in either case while the parameter keeps its own. A missing value gives an
    // empty parameter, and surrounding quotes are dropped. In the last case the options, the
    // argument starting with ";" and the empty one queue nothing, which leaves only /ERASE, code
    // 8.
    const QList<Case> cases = {
        {{"/flashwrite=a.bin"}, {{13, "a.bin"}}},
        {{"/FlashWrite=a.bin", "/FLASHWRITE"}, {{13, "a.bin"}, {13, ""}}},
        // The value runs to the end of the argument.
        {{"/INSERT=SETDB x=1"}, {{30, "SETDB x=1"}}},
        {{"/FLASHWRITE=\"my file.bin\""}, {{13, "my file.bin"}}},
        {{"/VERBOSE", "/NODES=2,0,1", "/ERASE", ";/FLASHWRITE=skipped", ""}, {{8, ""}}},
    };
    for (const Case &c : cases) {
        TfVexconsole &console = makeForm(c.arguments);
        ASSERT_TRUE(console.ParseCommandLine()) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(items(), c.expected) << c.arguments.join(' ').toStdString();
    }
}

TEST_F(ConsoleCommandLine, UnknownKeywordStopsParsingAndIsShownLowerCased)
{
    // What came before the bad keyword stays queued and what follows is not read, so only /ERASE
    // is left.
    TfVexconsole &console = makeForm({"/ERASE", "/FLASHWRIT=a.bin", "/READSIG"});
    EXPECT_FALSE(console.ParseCommandLine());
    EXPECT_EQ(items(), (Items{{8, ""}}));
    EXPECT_EQ(printed, QStringList{"Vexconsole>Invalid Command passed - /flashwrit"});

    // A base project that is not there is named as typed.
    printed.clear();
    // The path starts with "/" and is first refused as a keyword, in lower case; the second line
    // then repeats it as typed.
    TfVexconsole &second = makeForm({"/nonexistent/Board.PRJ", "/ERASE"});
    EXPECT_FALSE(second.ParseCommandLine());
    EXPECT_EQ(printed, (QStringList{"Vexconsole>Invalid Command passed - /nonexistent/board.prj",
                                    "Vexconsole>Failed to find base project '/nonexistent/Board.PRJ'"}));
}

TEST_F(ConsoleCommandLine, FirstArgumentNamingAnExistingProjectIsTheBaseProject)
{
    // The content is no real project: parsing goes by the name and the file's existence.
    const QString project = writeFile("Base.PRJ", "x");
    TfVexconsole &console = makeForm({project, "/ERASE"});
    ASSERT_TRUE(console.ParseCommandLine());
    EXPECT_EQ(console.BaseProject, project);
    EXPECT_TRUE(console.NeedsBaseProject);
}

TEST_F(ConsoleCommandLine, ConfigurationOverridesAreCollectedInOrder)
{
    // The empty middle field of /V adds no entry and leaves PsuError at 0. /PCPS is given twice:
    // both entries stay in the text, while PowerControl holds the last one, OFF, as 2.
    TfVexconsole &console =
        makeForm({"/V=5.0,,100", "/I=200,5", "/PCPS=on", "/EXTVCC=1", "/TARDIS=YES", "/TARGETBAUDRATE=9600", "/PCPS=OFF"});
    ASSERT_TRUE(console.ParseCommandLine());
    // Each entry brings its own comma in front, hence the one at the start.
    EXPECT_EQ(console.ConfigOverride, ",PsuVoltage=5.0,PsuStableTime=100,CurrentLimit=200,PsuOutrushTime=5,"
                                      "POWER_CONTROL=ON,EXT_TARGET_VCC_CTL_ON=1,DISCHARGE_PSU=YES,"
                                      "TargetBaudRate=9600,POWER_CONTROL=OFF");
    EXPECT_FLOAT_EQ(console.PsuVoltage, 5.0f);
    EXPECT_FLOAT_EQ(console.PsuError, 0.0f);
    EXPECT_EQ(console.PowerControl, 2);
}

TEST_F(ConsoleCommandLine, TargetBaudRateMustBeANumber)
{
    TfVexconsole &bad = makeForm({"/TARGETBAUDRATE=abc"});
    EXPECT_FALSE(bad.ParseCommandLine());
    EXPECT_EQ(printed, QStringList{"Vexconsole>Invalid Target Baud Rate - abc"});

    // An empty value is accepted and adds no override, unlike text that is not a number.
    TfVexconsole &empty = makeForm({"/TARGETBAUDRATE="});
    EXPECT_TRUE(empty.ParseCommandLine());
    EXPECT_TRUE(empty.ConfigOverride.isEmpty());
}

TEST_F(ConsoleCommandLine, CommandFilesAddTheirLinesWhereTheyAreNamed)
{
    const QString inner = writeFile("inner.txt", "/READSIG\r\n");
    // Mixes what a command file may hold: a project on the first line, a comment, empty and blank
    // lines, a nested file and a quoted argument. The nested file ends its line with CR LF.
    const QString outer = writeFile("outer.txt", "Base.prj\n; a comment\n\n  \t\n/V=3.3\n/VERBOSE\n/CMDFILE=" + inner.toUtf8()
                                                     + "\n\"/FLASHWRITE=f.bin\"\n");
    TfVexconsole &console = makeForm({"/ERASE", "/CMDFILE=" + outer, "/RESET"});
    ASSERT_TRUE(console.ParseCommandLine());
    // The file's items land between /ERASE and /RESET, and the nested file's item 1 between its
    // neighbours. Here /V queues item 69 besides setting the override.
    EXPECT_EQ(items(), (Items{{8, ""}, {69, "3.3"}, {1, ""}, {13, "f.bin"}, {29, ""}}));
    EXPECT_EQ(console.BaseProject, "Base.prj");
    EXPECT_EQ(console.ConfigOverride, ",PsuVoltage=3.3");
    EXPECT_FALSE(console.Verbose); // an option read from the command line only
}

TEST_F(ConsoleCommandLine, CommandFileFailures)
{
    // A project path is the base project only on the very first line.
    const QString late = writeFile("late.txt", "; first\nBase.prj\n");
    TfVexconsole &first = makeForm({"/CMDFILE=" + late});
    EXPECT_FALSE(first.ParseCommandLine());
    EXPECT_EQ(printed.last(), "Vexconsole>Invalid Command passed - base.prj");

    TfVexconsole &missing = makeForm({"/CMDFILE=" + work.filePath("none.txt")});
    EXPECT_FALSE(missing.ParseCommandLine());
    EXPECT_EQ(printed.last(), "Vexconsole>Failed to find command file " + work.filePath("none.txt"));

    // A file that names itself through another is refused, not read for ever.
    const QString a = work.filePath("a.txt");
    const QString b = writeFile("b.txt", "/ERASE\n/CMDFILE=" + a.toUtf8() + "\n");
    writeFile("a.txt", "/READSIG\n/CMDFILE=" + b.toUtf8() + "\n");
    TfVexconsole &loop = makeForm({"/CMDFILE=" + a});
    EXPECT_FALSE(loop.ParseCommandLine());
    EXPECT_TRUE(printed.last().startsWith("Vexconsole>Command file names itself")) << printed.last().toStdString();
    // Each file's action was queued once, 1 from a.txt and 8 from b.txt, before the second visit
    // to a.txt was refused.
    EXPECT_EQ(items(), (Items{{1, ""}, {8, ""}}));
}

TEST_F(ConsoleCommandLine, EnvironmentReferencesAreExpandedUpTo1023Characters)
{
    qputenv("VEXTEST_FILE", "from-env.bin");
    qputenv("VEXTEST_LONG", QByteArray(1020, 'x'));
    // A reference to a variable that is not set stays as written, percent signs included.
    TfVexconsole &console = makeForm({"/FLASHWRITE=%VEXTEST_FILE%", "/INSERT=%VEXTEST_UNSET%"});
    ASSERT_TRUE(console.ParseCommandLine());
    EXPECT_EQ(items(), (Items{{13, "from-env.bin"}, {30, "%VEXTEST_UNSET%"}}));

    // The limit covers the whole expanded argument: the value alone has 1020 characters, but
    // "/FLASHWRITE=" adds 12 and makes 1032.
    TfVexconsole &longOne = makeForm({"/FLASHWRITE=%VEXTEST_LONG%"});
    EXPECT_FALSE(longOne.ParseCommandLine());
    EXPECT_TRUE(printed.last().startsWith("Vexconsole>Argument longer than 1023 characters")) << printed.last().toStdString();
    EXPECT_TRUE(longOne.Commands().empty());
}

TEST_F(ConsoleCommandLine, HasArgumentComparesTheKeywordAsWritten)
{
    // Quotes around the argument do not hide the keyword, and no parsing has to come first.
    TfVexconsole &console = makeForm({"x.prj", "\"/MUXSELECT=1\""});
    EXPECT_TRUE(console.HasArgument("/MUXSELECT"));
    EXPECT_FALSE(console.HasArgument("/muxselect"));
    TfVexconsole &alone = makeForm({"/MUXSELECT"});
    EXPECT_FALSE(alone.HasArgument("/MUXSELECT"));
}

} // namespace
