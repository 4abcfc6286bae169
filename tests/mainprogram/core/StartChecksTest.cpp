// The checks before Vextools' first window, each in a temp folder of its own.
#include "mainprogram/core/StartChecks.h"

#include "Common/files/DefaultDocuments.h"
#include "Common/project/ZenoFrame.h"
#include "platform/VXInifiles.h"
#include "platform/ProgramFolders.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Each test gets a fresh folder as TMPDIR, so documents made by one test can't satisfy or spoil
// another. m_tmp is constructed with the fixture, before SetUp changes the variable, and is
// removed after TearDown has put the old value back.
class StartChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    }
    void TearDown() override { qputenv("TMPDIR", m_savedTemp); }

    QString tempFolder() const { return platform::privateTempFolderPath() + u'/'; }
    // History/Created of a default document as Python's configparser reads it.
    QByteArray created(const QString &name) const
    {
        // A missing file, section or key makes the script raise an error, and the fallback text
        // then takes the place of the value. That keeps an unreadable document apart from one
        // whose Created is empty, which is why the first test asserts both.
        return vextest::python("import configparser, sys\n"
                               "c = configparser.ConfigParser()\n"
                               "c.read(sys.argv[1], encoding='cp1252')\n"
                               "print(c['History']['Created'])\n",
                               {tempFolder() + name})
            .value_or("unreadable");
    }

    QTemporaryDir m_tmp;
    QByteArray m_savedTemp;
};

TEST_F(StartChecksTest, DefaultDocumentsAreMadeAndOnlyTheDevelopmentOneAnew)
{
    // The checks return an optional refusal text, so false here means that nothing stands against
    // the start.
    EXPECT_FALSE(StartChecks::CheckTempFolder());
    EXPECT_FALSE(QFile::exists(tempFolder() + "test.zeno"));
    EXPECT_FALSE(StartChecks::CheckDefaultDocuments());
    for (const QString &name : {DefaultDocuments::kProject, DefaultDocuments::kScriptBuilder,
                                DefaultDocuments::kDevelopment}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_NE(created(name), "unreadable");
        EXPECT_FALSE(created(name).isEmpty());
    }

    // All three get the same known value, so the second run shows which it touched: two keep
    // "earlier", while the development document gets another Created.
    for (const QString &name : {DefaultDocuments::kProject, DefaultDocuments::kScriptBuilder,
                                DefaultDocuments::kDevelopment})
        vextest::writeFile(tempFolder() + name, "[History]\r\nCreated=earlier\r\n");
    EXPECT_FALSE(StartChecks::CheckDefaultDocuments());
    EXPECT_EQ(created(DefaultDocuments::kProject), "earlier");
    EXPECT_EQ(created(DefaultDocuments::kScriptBuilder), "earlier");
    EXPECT_NE(created(DefaultDocuments::kDevelopment), "earlier");
}

// The work copy a new project leaves behind is the one the next start
// removes, also where file names tell case.
TEST_F(StartChecksTest, TheNextStartRemovesTheWorkCopyOfTheNewProject)
{
    ASSERT_FALSE(StartChecks::CheckDefaultDocuments());
    QString workCopy;
    {
        // The block ends the editor's life before the file is looked for. The name is copied out
        // first, because FWorkFile is reached through the editor.
        TZenoFrame editor;
        editor.Init(QString(), false);
        editor.FormShow();
        ASSERT_TRUE(editor.FWorkFile);
        workCopy = editor.FWorkFile->FileName();
    }
    // Without this, the last expectation would also pass if closing the editor had already removed
    // the file.
    ASSERT_TRUE(QFile::exists(workCopy));
    EXPECT_FALSE(StartChecks::CheckDefaultDocuments());
    EXPECT_FALSE(QFile::exists(workCopy)) << workCopy.toStdString();
}

TEST_F(StartChecksTest, ReadOnlyDocumentsAreListedEachOnItsLine)
{
    ASSERT_FALSE(StartChecks::CheckDefaultDocuments());
    // The script builder document stays writable, so the message must leave it out. Permissions
    // are taken away after the writing, since a read-only file could not be filled.
    for (const QString &name : {DefaultDocuments::kProject, DefaultDocuments::kDevelopment}) {
        vextest::writeFile(tempFolder() + name, "[History]\r\nCreated=kept\r\n");
        QFile::setPermissions(tempFolder() + name, QFile::ReadOwner | QFile::ReadGroup);
    }
    const std::optional<QString> refusal = StartChecks::CheckDefaultDocuments();
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->startsWith("Error can't write to temporary data file(s), they are either read-only"));
    // Comparing the whole end of the message, from the blank line to the last line break, leaves
    // no room for a third path.
    EXPECT_TRUE(refusal->endsWith("will now terminate:\n\n" + tempFolder() + "Default.zeno\n" + tempFolder()
                                  + "Default.vds\n"))
        << refusal->toStdString();
    // A read-only development document is not deleted.
    EXPECT_EQ(created(DefaultDocuments::kDevelopment), "kept");
}

TEST_F(StartChecksTest, ATempPathThatIsAFileRefusesWithThePermissionMessage)
{
    // A plain file occupies the folder's path, so the folder can be neither made nor used.
    vextest::writeFile(platform::privateTempFolderPath(), "not a folder");
    const std::optional<QString> refusal = StartChecks::Run(VEXTRON_SOURCE_DIR);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, "Vextools requires Read, Write and Execute Permissions to work correctly.\n"
                        "There are currently insufficent permissions setup in the installation directory "
                            + tempFolder());
}

TEST_F(StartChecksTest, AMissingStateMachineLibraryIsNamed)
{
    QTemporaryDir program;
    const std::optional<QString> refusal = StartChecks::Run(program.path());
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, "Error opening 'default.rst' file, failed to find '" + program.path()
                            + "/default.rst'\nThis file is required to set default state machines.\n"
                              "Please re-install Vextools!");
    // Presence is enough here: the text is no real library, and the start is still allowed.
    vextest::writeFile(program.path() + "/default.rst", "any content");
    EXPECT_FALSE(StartChecks::Run(program.path()));
}

} // namespace
