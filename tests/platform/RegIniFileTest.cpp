/*
 * Exercises a settings store that keeps each registry-style key in an ini file below a root
 * folder: file naming, text formats, subkeys, erasing, refused keys and reported failures. Tests
 * write through one store and check through another, through the raw bytes or from a second
 * process, since stores on one key have to agree by way of the file. The DISABLED_ tests are
 * bodies for child processes: this same executable is started again with a filter and gets its
 * root and values through REGINI_TEST_ variables. Several failures are provoked by a plain file
 * called Tools standing where the folder of subkeys belongs.
 */
#include "platform/RegIniFile.h"
#include "platform/Notifier.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using platform::RegistryRoot;
using platform::TRegIniFile;
using vextest::readAll;

namespace {

// Gives each test a store root of its own through VEXTRON_CONFIG_DIR.
class RegIniFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = qgetenv("VEXTRON_CONFIG_DIR");
        qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(root.path()));
    }
    // GoogleTest runs this even after a fatal assertion, so a test that changes or unsets the
    // variable, as ConfigDirMovesTheRoot does, needs no clean-up of its own.
    void TearDown() override { qputenv("VEXTRON_CONFIG_DIR", saved); }

    QString file(const QString &relative) const { return root.filePath(relative); }

    // Writer processes running the child test on this root, writer n with
    // REGINI_TEST_WRITER=n.
    std::vector<std::unique_ptr<QProcess>> startWriters(int count, const char *childTest) const
    {
        // Held by pointer because a QProcess can be neither copied nor moved. Destroying a
        // QProcess kills a program that is still running, so the caller must keep the vector until
        // the writers are done.
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int w = 0; w < count; ++w) {
            auto process = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("REGINI_TEST_ROOT", root.path());
            env.insert("REGINI_TEST_WRITER", QString::number(w));
            process->setProcessEnvironment(env);
            // Does not wait for the child, so the writers overlap. The filter alone would not run
            // a DISABLED_ test; the second flag is needed for that.
            process->start(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--gtest_filter=") + QLatin1String(childTest),
                            "--gtest_also_run_disabled_tests"});
            processes.push_back(std::move(process));
        }
        return processes;
    }

    QTemporaryDir root;
    QByteArray saved;
};

const QString toolsKey = QStringLiteral("Software\\Vextron\\Tools");

} // namespace

TEST_F(RegIniFile, TwoStoresOnOneKeySeeEachOthersWrites)
{
    // Both stores are made before anything is written, and their keys differ only in case, so they
    // must resolve to one file and notice each other's later writes.
    TRegIniFile first(toolsKey);
    TRegIniFile second(QStringLiteral("SOFTWARE\\vextron\\tools"));

    ASSERT_TRUE(first.WriteString("General", "COM Port", "5"));
    EXPECT_EQ(second.ReadString("general", "com port", ""), "5");
    ASSERT_TRUE(second.WriteInteger("General", "Timeout", 1000));
    // This save follows one made by the other store and must not drop the Timeout stored there,
    // which the next reads confirm.
    ASSERT_TRUE(first.WriteString("Startup", "Inc Source Serial", "INC2"));

    EXPECT_EQ(first.ReadInteger("General", "Timeout", 0), 1000);
    EXPECT_EQ(second.ReadString("Startup", "Inc Source Serial", ""), "INC2");
    EXPECT_EQ(second.ReadString("General", "COM Port", ""), "5");
    EXPECT_EQ(first.path(), second.path());
}

TEST_F(RegIniFile, EachKeyIsOneFile)
{
    struct Case
    {
        const char *key;
        const char *file;
    };
    // The leading Software\Vextron is dropped and the remaining names become folders, with the
    // last one as the file: Tools\Startup\Cache gives Tools/Startup/Cache.ini. A key directly
    // below Software takes its own name, as in Vexdbview.ini.
    const Case cases[] = {
        {"Software\\Vextron\\Tools", "Tools.ini"},
        {"Software\\Vextron\\Barcode", "Barcode.ini"},
        {"Software\\Vextron\\Incremental", "Incremental.ini"},
        {"Software\\Vextron\\KelvoMon", "KelvoMon.ini"},
        {"Software\\Vextron\\Tools\\CachedCollections", "Tools/CachedCollections.ini"},
        {"Software\\Vextron\\Tools\\Startup", "Tools/Startup.ini"},
        {"Software\\Vextron\\Tools\\Startup\\Cache", "Tools/Startup/Cache.ini"},
        {"Software\\Vextron", "Vextron.ini"},
        {"Software\\Vexdbview", "Vexdbview.ini"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        TRegIniFile store(QString::fromLatin1(c.key));
        EXPECT_EQ(store.path(), file(c.file));
        ASSERT_TRUE(store.WriteString("S", "Key", c.key));
    }
    // Read back only after all keys are written. Every key stored its own name under the same
    // section and value, so two keys sharing a file would show here as a wrong name.
    for (const Case &c : cases)
        EXPECT_EQ(TRegIniFile(QString::fromLatin1(c.key)).ReadString("S", "Key", ""), c.key);
}

TEST_F(RegIniFile, ConfigDirMovesTheRoot)
{
    QTemporaryDir other;
    qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(other.path()));
    ASSERT_TRUE(TRegIniFile(toolsKey).WriteBool("General", "Moved", true));
    EXPECT_TRUE(QFileInfo::exists(other.filePath("Tools.ini")));
    EXPECT_FALSE(QFileInfo::exists(file("Tools.ini")));

    // Without the variable the root is the Vextron folder below XDG_CONFIG_HOME. Only the path is
    // asked for here; no store writes while the variable is unset.
    qunsetenv("VEXTRON_CONFIG_DIR");
    EXPECT_EQ(platform::registryRootFolder(RegistryRoot::CurrentUser),
              qEnvironmentVariable("XDG_CONFIG_HOME") + "/Vextron");
}

TEST_F(RegIniFile, ValuesAreStoredAsText)
{
    TRegIniFile store(toolsKey);
    ASSERT_TRUE(store.WriteBool("Debug", "On", true));
    ASSERT_TRUE(store.WriteBool("Debug", "Off", false));
    ASSERT_TRUE(store.WriteInteger("Debug", "Level", -3));
    // The length is given because the data ends in a zero byte, which a plain literal would lose.
    // Each byte becomes two uppercase hex digits, so 0A 1B FF 00 is stored as 0A1BFF00.
    ASSERT_TRUE(store.WriteBinaryData("Debug", "Layout", QByteArray("\x0A\x1B\xFF\x00", 4)));
    EXPECT_EQ(readAll(file("Tools.ini")), "[Debug]\r\nOn=1\r\nOff=0\r\nLevel=-3\r\nLayout=0A1BFF00\r\n\r\n");

    EXPECT_TRUE(store.ReadBool("Debug", "On", false));
    EXPECT_FALSE(store.ReadBool("Debug", "Off", true));
    EXPECT_EQ(store.ReadInteger("Debug", "Level", 0), -3);
    EXPECT_EQ(store.ReadBinaryData("Debug", "Layout"), QByteArray("\x0A\x1B\xFF\x00", 4));

    // Text that is not a number gives the caller's default, here 7, and text that is not hex gives
    // empty data. Neither read changes the stored value.
    ASSERT_TRUE(store.WriteString("Debug", "Level", "high"));
    EXPECT_EQ(store.ReadInteger("Debug", "Level", 7), 7);
    EXPECT_TRUE(store.ReadBinaryData("Debug", "Level").isEmpty());
    EXPECT_TRUE(store.ReadBinaryData("Debug", "On").isEmpty()); // odd number of digits
}

TEST_F(RegIniFile, ListsErasesAndDeletes)
{
    TRegIniFile tools(toolsKey);
    ASSERT_TRUE(tools.WriteString("General", "A", "1"));
    ASSERT_TRUE(tools.WriteString("General", "B", "2"));
    ASSERT_TRUE(tools.WriteString("DB", "Connection", "x"));
    TRegIniFile cache(QStringLiteral("Software\\Vextron\\Tools\\Startup\\Cache"));
    ASSERT_TRUE(cache.WriteString("Channel1", "Version Number", "3.10"));

    QStringList list;
    // Each of these calls replaces what the list held, so one list serves all the checks.
    tools.ReadSections(list);
    EXPECT_EQ(list, QStringList({"General", "DB", "Startup"})); // Startup is a key of its own
    tools.ReadSection("general", list);
    EXPECT_EQ(list, QStringList({"A", "B"}));
    tools.ReadSectionValues("General", list);
    EXPECT_EQ(list, QStringList({"A=1", "B=2"}));
    EXPECT_TRUE(tools.SectionExists("db"));
    EXPECT_TRUE(tools.ValueExists("General", "b"));

    ASSERT_TRUE(tools.DeleteKey("General", "A"));
    EXPECT_FALSE(tools.ValueExists("General", "A"));
    ASSERT_TRUE(tools.EraseSection("DB"));
    EXPECT_FALSE(tools.SectionExists("DB"));

    // Erasing a subkey takes every key below it.
    TRegIniFile startup(QStringLiteral("Software\\Vextron\\Tools\\Startup"));
    // Startup has no values of its own in this test; its only section is the subkey below it.
    startup.ReadSections(list);
    EXPECT_EQ(list, QStringList({"Cache"}));
    // The subkey is found whatever the case of its name, and its file goes with it. The store
    // already open on that key must then read defaults, while the parent's own values stay.
    ASSERT_TRUE(startup.EraseSection("cache"));
    EXPECT_EQ(cache.ReadString("Channel1", "Version Number", "none"), "none");
    EXPECT_FALSE(QFileInfo::exists(file("Tools/Startup/Cache.ini")));
    EXPECT_EQ(tools.ReadString("General", "B", ""), "2");
}

TEST_F(RegIniFile, SeveralValuesAreWrittenTogetherOrNotAtAll)
{
    TRegIniFile store(toolsKey);
    ASSERT_TRUE(store.WriteString("B", "kept", "old"));
    // Values are applied in the order given, so A/x ends as 3 and not 1. The value already in
    // section B stays, since a batch adds to a section and does not replace it.
    ASSERT_TRUE(store.WriteStrings({{"A", "x", "1"}, {"B", "y", "2"}, {"A", "x", "3"}}));
    EXPECT_EQ(store.ReadString("A", "x", ""), "3") << "a later value of the same name wins";
    EXPECT_EQ(store.ReadString("B", "y", ""), "2");
    EXPECT_EQ(store.ReadString("B", "kept", ""), "old");

    // The key below needs a folder called Tools, and a plain file holding that name keeps it from
    // being created.
    vextest::writeFile(file("Tools"), "a file where the folder of subkeys should be");
    TRegIniFile below(QStringLiteral("Software\\Vextron\\Tools\\Startup"));
    EXPECT_FALSE(below.WriteStrings({{"S", "K", "V"}, {"S", "L", "W"}}));
    EXPECT_FALSE(below.errorString().isEmpty());
    EXPECT_EQ(below.ReadString("S", "K", "none"), "none");
}

TEST_F(RegIniFile, KeyThatCannotBeAFileIsRefused)
{
    // The three refusals are a step up with "..", a slash inside a name, and a key with no name
    // below Software. The first two could otherwise lead to a path other than the one the key
    // stands for.
    for (const char *key : {"Software\\Vextron\\..\\Evil", "Software\\Vextron\\a/b", "Software"}) {
        SCOPED_TRACE(key);
        TRegIniFile store(QString::fromLatin1(key));
        EXPECT_FALSE(store.WriteString("S", "K", "V"));
        EXPECT_TRUE(store.errorString().contains(QString::fromLatin1(key)));
        // Reading a refused key is no error for the caller: it gives the default.
        EXPECT_EQ(store.ReadString("S", "K", "default"), "default");
    }
    // None of the refused writes left a file or folder behind in the root.
    EXPECT_TRUE(QDir(root.path()).isEmpty());
}

TEST_F(RegIniFile, WriteFailureIsReported)
{
    vextest::writeFile(file("Tools"), "a file where the folder of subkeys should be");
    TRegIniFile store(QStringLiteral("Software\\Vextron\\Tools\\Startup"));
    EXPECT_FALSE(store.WriteString("S", "K", "V"));
    EXPECT_FALSE(store.errorString().isEmpty());
}

TEST_F(RegIniFile, TheKeysOwnValuesHaveASectionOtherIniReadersTake)
{
    // As an earlier version wrote them, beside a subkey.
    vextest::writeFile(file("Tools.ini"), "[]\r\nfVextron=0A0B\r\nfPrompt=01\r\n[General]\r\nTimeout=900\r\n");
    // Values under the empty header "[]" are read through the empty section name, which stands for
    // the key itself.
    TRegIniFile store(toolsKey);
    EXPECT_EQ(store.ReadBinaryData("", "fVextron"), QByteArray("\x0A\x0B"));
    QStringList sections;
    store.ReadSections(sections);
    // The key's own values are listed last, although they come first in the file.
    EXPECT_EQ(sections, QStringList({"General", ""}));

    ASSERT_TRUE(store.WriteBinaryData("", "fVextron", "\x0C"));
    // The save moves the key's own values to the end under "[.]". fPrompt was not written here but
    // has to move along with fVextron, and the General section stays as it was.
    EXPECT_EQ(readAll(file("Tools.ini")).toStdString(), "[General]\r\nTimeout=900\r\n\r\n[.]\r\nfVextron=0C\r\nfPrompt=01\r\n\r\n");
    EXPECT_EQ(store.ReadBinaryData("", "fPrompt"), QByteArray("\x01"));
    ASSERT_TRUE(store.EraseSection(""));
    EXPECT_FALSE(store.SectionExists(""));
}

TEST_F(RegIniFile, AFailedWriteIsToldOnceNamingTheFileAndTheCause)
{
    // Declared before the scope that refers to it, so that it is destroyed after it.
    platform::TestNotifier notifier;
    platform::ScopedNotifier scope(notifier);
    vextest::writeFile(file("Tools"), "a file where the folder of subkeys should be");
    TRegIniFile store(QStringLiteral("Software\\Vextron\\Tools\\Startup"));
    EXPECT_FALSE(store.WriteString("S", "K", "V"));
    EXPECT_FALSE(store.WriteBool("S", "L", true));
    // Two writes failed but only one message was sent, so a store that saves many values does not
    // repeat itself to the user.
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages()[0].type, mtError);
    EXPECT_TRUE(notifier.messages()[0].text.contains(file("Tools/Startup.ini"))) << notifier.messages()[0].text.toStdString();
    EXPECT_TRUE(notifier.messages()[0].text.contains("folder cannot be created")) << notifier.messages()[0].text.toStdString();
    EXPECT_EQ(store.errorString(), QStringLiteral("Cannot write \"%1\": its folder cannot be created").arg(file("Tools/Startup.ini")));
}

// A start erases its list of windows to reopen each time: a section that is
// not there takes neither the lock nor a write, so it cannot fail.
TEST_F(RegIniFile, ErasingASectionThatIsNotThereWritesNothing)
{
    platform::TestNotifier notifier;
    platform::ScopedNotifier scope(notifier);
    TRegIniFile tools(toolsKey);
    ASSERT_TRUE(tools.WriteString("Startup", "ReloadWindows", "1"));
    // Taken after the first save, as the mark against which the erase is checked.
    const QDateTime written = QFileInfo(file("Tools.ini")).lastModified();
    EXPECT_TRUE(tools.EraseSection("StartupForm"));
    EXPECT_EQ(QFileInfo(file("Tools.ini")).lastModified(), written);
    EXPECT_EQ(tools.ReadString("Startup", "ReloadWindows", ""), "1");

    // From here on a write to the subkey must fail, so an erase that succeeds shows that none was
    // tried.
    vextest::writeFile(file("Tools"), "a file where the folder of subkeys should be");
    TRegIniFile startup(QStringLiteral("Software\\Vextron\\Tools\\Startup"));
    EXPECT_TRUE(startup.EraseSection("StartupForm"));
    EXPECT_TRUE(startup.errorString().isEmpty()) << startup.errorString().toStdString();
    EXPECT_TRUE(notifier.messages().empty());
}

// Run by ConcurrentProgramsLoseNoWrites in a process of its own.
TEST(RegIniFileChild, DISABLED_WriteKeys)
{
    // A plain TEST is used because the fixture would give the child a fresh root of its own. The
    // root has to be set before the store is made.
    qputenv("VEXTRON_CONFIG_DIR", qgetenv("REGINI_TEST_ROOT"));
    const QString writer = qEnvironmentVariable("REGINI_TEST_WRITER");
    TRegIniFile store(toolsKey);
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(store.WriteInteger("Writer " + writer, QString::number(i), i));
}

TEST_F(RegIniFile, ConcurrentProgramsLoseNoWrites)
{
    // Four writers with 25 values each make 100 saves to one file. A writer that saved from an
    // outdated copy would wipe out values of the others, leaving some section with fewer than 25
    // names.
    constexpr int writers = 4;
    const auto processes = startWriters(writers, "RegIniFileChild.DISABLED_WriteKeys");
    for (auto &process : processes) {
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardOutput().toStdString();
    }

    TRegIniFile store(toolsKey);
    for (int w = 0; w < writers; ++w) {
        QStringList idents;
        store.ReadSection("Writer " + QString::number(w), idents);
        EXPECT_EQ(idents.size(), 25) << "writer " << w;
    }
}

// Run by ReadsNeverMeetASaveHalfDone in a process of its own: saves the key
// again and again, each time with a value of its own beside the stored one.
TEST(RegIniFileChild, DISABLED_SaveRepeatedly)
{
    qputenv("VEXTRON_CONFIG_DIR", qgetenv("REGINI_TEST_ROOT"));
    const QString writer = qEnvironmentVariable("REGINI_TEST_WRITER");
    TRegIniFile store(toolsKey);
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(store.WriteInteger("Writer " + writer, "Save", i));
}

// A program reading its settings while others save them gets the stored
// values, never the defaults, and keeps no read that met a save.
TEST_F(RegIniFile, ReadsNeverMeetASaveHalfDone)
{
    // Stored before the writers start, so a read that gives COM1 can only mean that the file was
    // met in an incomplete state.
    ASSERT_TRUE(TRegIniFile(toolsKey).WriteString("General", "COM Port", "COM5"));
    const auto writers = startWriters(2, "RegIniFileChild.DISABLED_SaveRepeatedly");
    const auto running = [&] {
        return std::any_of(writers.begin(), writers.end(),
                           [](const auto &process) { return process->state() != QProcess::NotRunning; });
    };
    int reads = 0;
    int defaults = 0;
    while (running()) {
        ++reads;
        // A new store for each read, so that no content kept from an earlier read can hide a bad
        // one.
        if (TRegIniFile(toolsKey).ReadString("General", "COM Port", "COM1") != "COM5")
            ++defaults;
        // No event loop runs here, so this call is what lets QProcess notice that a child has
        // ended. Without it the state would stay at running and the loop would not finish.
        for (auto &process : writers)
            process->waitForFinished(0);
    }
    for (auto &process : writers)
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardOutput().toStdString();
    // The count of reads tells how often the race was really tried.
    EXPECT_EQ(defaults, 0) << "of " << reads << " reads";
    EXPECT_EQ(TRegIniFile(toolsKey).ReadString("General", "COM Port", "COM1"), "COM5");
    // Each child saves 0 to 399 in its own section, so the last number must have survived the
    // other writer's saves.
    EXPECT_EQ(TRegIniFile(toolsKey).ReadInteger("Writer 1", "Save", -1), 399);
}

// Run by ReadsSeeChangesMadeOnDisk in a process of its own: one value, as
// another program's store writes it.
TEST(RegIniFileChild, DISABLED_WriteOneValue)
{
    qputenv("VEXTRON_CONFIG_DIR", qgetenv("REGINI_TEST_ROOT"));
    ASSERT_TRUE(TRegIniFile(toolsKey).WriteString("General", "COM Port", qEnvironmentVariable("REGINI_TEST_VALUE")));
}

TEST_F(RegIniFile, ReadsSeeChangesMadeOnDisk)
{
    TRegIniFile store(toolsKey);
    // An assertion that fails in here only leaves the lambda; the test goes on and fails at the
    // read that follows.
    const auto writeInOtherProgram = [&](const QString &value) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("REGINI_TEST_ROOT", root.path());
        env.insert("REGINI_TEST_VALUE", value);
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(),
                      {"--gtest_filter=RegIniFileChild.DISABLED_WriteOneValue", "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
    };
    ASSERT_TRUE(store.WriteString("General", "COM Port", "1"));
    // Read once before the outside changes, so that the store has had the chance to keep content
    // that it must later give up.
    ASSERT_EQ(store.ReadString("General", "COM Port", ""), "1");

    // Values of the same length, so that only the file's identity or times
    // can tell the new content from the old.
    writeInOtherProgram("2");
    EXPECT_EQ(store.ReadString("General", "COM Port", ""), "2");
    writeInOtherProgram("3");
    EXPECT_EQ(TRegIniFile(toolsKey).ReadString("General", "COM Port", ""), "3");

    // An editor writing over the file in place.
    QFile edited(file("Tools.ini"));
    // Opened without replacing the file and then cut to nothing, so the path keeps the same file
    // while its content and length change.
    ASSERT_TRUE(edited.open(QIODevice::ReadWrite));
    ASSERT_TRUE(edited.resize(0));
    edited.write("[General]\r\nCOM Port=17\r\n");
    edited.close();
    EXPECT_EQ(store.ReadString("General", "COM Port", ""), "17");

    // A file that has gone reads as an empty key, not as the values last seen.
    ASSERT_TRUE(QFile::remove(file("Tools.ini")));
    EXPECT_EQ(store.ReadString("General", "COM Port", "gone"), "gone");
    EXPECT_FALSE(store.SectionExists("General"));
}

TEST_F(RegIniFile, AFailedWriteLeavesReadsAtTheStoredValues)
{
    platform::TestNotifier notifier;
    platform::ScopedNotifier scope(notifier);
    TRegIniFile store(toolsKey);
    ASSERT_TRUE(store.WriteString("General", "COM Port", "1"));
    ASSERT_EQ(store.ReadString("General", "COM Port", ""), "1");

    // The second value's name cannot be stored, so neither is written.
    EXPECT_FALSE(store.WriteStrings({{"General", "COM Port", "2"}, {"General", "a=b", "x"}}));
    EXPECT_FALSE(store.errorString().isEmpty());
    EXPECT_EQ(notifier.messages().size(), 1);
    // Checked in the store that failed and in a new one: the 2 that came before the bad name must
    // be neither kept in memory nor saved.
    EXPECT_EQ(store.ReadString("General", "COM Port", ""), "1");
    EXPECT_EQ(TRegIniFile(toolsKey).ReadString("General", "COM Port", ""), "1");
}
