// The script wizard's file: the work copy, Save, Save As, the close
// question and the script that Compile writes.
#include "mainprogram/core/ScriptWizard.h"

#include "Common/UtilsVCL.h"
#include "platform/Notifier.h"
#include "platform/VXInifiles.h"
#include "support/StandInMainWindowHost.h"
#include "support/TestSupport.h"
#include "gui/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class ScriptWizardTest : public ::testing::Test {
protected:
    QString made(const QString &name, const QByteArray &bytes = "[Tasks]\r\nCount=0\r\n")
    {
        vextest::writeFile(dir.filePath(name), bytes);
        return dir.filePath(name);
    }
    QStringList texts() const
    {
        QStringList shown;
        for (const auto &message : messages.messages())
            shown << message.text;
        return shown;
    }
    QString folder() const { return dir.path() + u'/'; }
    static QStringList files(const QString &folder, const QString &pattern = "*")
    {
        QStringList names = QDir(folder).entryList({pattern}, QDir::Files);
        names.sort();
        return names;
    }

    QTemporaryDir dir;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
    vextest::StandInMainWindowHost host{dir.filePath("data")};
};

TEST_F(ScriptWizardTest, AFileOpensThroughItsWorkCopyAndCompilesToItsScript)
{
    const QString file = made("b.c.VZZ");
    TScriptWizard wizard(host, file);
    QList<bool> readOnly;
    QObject::connect(&wizard, &TScriptWizard::readOnlyChanged, [&](bool on) { readOnly << on; });
    wizard.Open();
    EXPECT_EQ(wizard.WizardName, "b.c");
    EXPECT_EQ(wizard.WizardFolder, folder());
    EXPECT_FALSE(wizard.ReadOnly);
    EXPECT_EQ(readOnly, QList<bool>{false});
    EXPECT_EQ(wizard.Caption(), "Script Wizard... - " + file);
    EXPECT_EQ(wizard.FileName, file);
    // The files made from it take its name less the extension, dots and all.
    EXPECT_EQ(vextest::readAll(dir.filePath("b.c.VZ~")), vextest::readAll(file));
    EXPECT_FALSE(QFile::exists(dir.filePath("b.VZ~")));
    EXPECT_FALSE(wizard.DataChanged());

    QString message;
    ASSERT_TRUE(wizard.BuildScript(message)) << message.toStdString();
    QStringList lines = ScriptFileLines(vextest::readAll(dir.filePath("b.c.VSF")));
    EncodeDecode(lines);
    ASSERT_GE(lines.size(), 11);
    EXPECT_TRUE(lines.first().startsWith(";VSFHeader|b.c|1.0|")) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().endsWith("|Script Wizard"));
    EXPECT_EQ(lines[1], ";" + QString(48, '#'));
    EXPECT_TRUE(lines[5].startsWith(";Generated from b.c.VZZ file on "));
    EXPECT_EQ(lines.mid(8, 2), QStringList({":---------Setup Section---------", "ResetZeno FORCE"}));
    // The line break that follows the scrambled text comes back as one more line.
    const QStringList script = lines.mid(0, lines.size() - 1);
    EXPECT_TRUE(script.last().startsWith("CRC ")) << script.last().toStdString();
    EXPECT_TRUE(ValidateScript(ScriptText(script), message));
    EXPECT_EQ(wizard.BuildReport(true, {}),
              "Operation:\t\tCompile Programming Script File\nResult:\t\t\tPASS\n\nScript source file:\t\tb.c.VZZ "
              "\nScript file:\t\tb.c.VSF\nPath:\t\t\t"
                  + folder());
    EXPECT_TRUE(messages.messages().isEmpty()) << texts().join('\n').toStdString();
}

TEST_F(ScriptWizardTest, SaveWritesTheBuildIntoTheFileAndLeavesNothingToAsk)
{
    const QString file = made("Line.VZZ");
    TScriptWizard wizard(host, file);
    wizard.Open();
    ASSERT_TRUE(wizard.Save());
    EXPECT_FALSE(TVXIniFile(file).ReadString("Test", "Build", "").isEmpty());
    EXPECT_EQ(TVXIniFile(file).ReadString("Tasks", "Count", ""), "0");
    EXPECT_FALSE(wizard.DataChanged());
    EXPECT_TRUE(wizard.CloseQuery());
    EXPECT_TRUE(messages.messages().isEmpty()) << texts().join('\n').toStdString();
    EXPECT_TRUE(host.asked.isEmpty());
}

TEST_F(ScriptWizardTest, AChangedWorkCopyIsAskedAboutAtClose)
{
    const QString file = made("Line.VZZ");
    const QString question = "Script Wizard file has changed!\nDo you want to save before quitting?";
    struct Case {
        const char *what;
        TModalResult answer;
        bool closes;
        const char *count; // in the file afterwards
    };
    const Case cases[] = {
        {"Cancel", mrCancel, false, "0"},
        {"No", mrNo, true, "0"},
        {"Yes", mrYes, true, "2"},
    };
    for (const Case &c : cases) {
        made("Line.VZZ");
        TScriptWizard wizard(host, file);
        wizard.Open();
        // An edit, flushed to the work copy as the window's own edits are.
        wizard.WizardFile->WriteString("Tasks", "Count", "2");
        ASSERT_TRUE(wizard.WizardFile->UpdateFile());
        messages.clear();
        messages.queueAnswer(c.answer);
        EXPECT_EQ(wizard.CloseQuery(), c.closes) << c.what;
        ASSERT_EQ(messages.messages().size(), 1) << c.what;
        EXPECT_EQ(messages.messages().first().text, question);
        EXPECT_EQ(messages.messages().first().buttons, TMsgDlgButtons({mbYes, mbNo, mbCancel}));
        EXPECT_EQ(TVXIniFile(file).ReadString("Tasks", "Count", ""), c.count) << c.what;
    }
}

TEST_F(ScriptWizardTest, ASaveThatFailsSaysSoAndKeepsTheWindow)
{
    const QString file = made("Line.VZZ");
    {
        // No work copy to save from.
        TScriptWizard wizard(host, file);
        wizard.Open();
        QFile::remove(dir.filePath("Line.VZ~"));
        messages.clear();
        EXPECT_FALSE(wizard.Save());
        EXPECT_EQ(texts(), QStringList{"Failed to find " + folder() + "Line.VZ~"});
    }
    {
        // A full disk: the work copy keeps the edits, the file its old text.
        TScriptWizard wizard(host, file);
        wizard.Open();
        const QString notes(4000, 'n');
        wizard.WizardFile->WriteString("Tasks", "Notes", notes);
        ASSERT_TRUE(wizard.WizardFile->UpdateFile());
        const QByteArray edited = vextest::readAll(dir.filePath("Line.VZ~"));
        ASSERT_TRUE(edited.contains(notes.toLatin1()));
        messages.clear();
        messages.queueAnswer(mrYes);
        {
            vextest::FileSizeLimit full(1000);
            EXPECT_FALSE(wizard.CloseQuery());
        }
        ASSERT_EQ(messages.messages().size(), 2);
        EXPECT_TRUE(messages.messages()[1].text.startsWith("Failed to save " + folder() + "Line.VZZ\n"));
        EXPECT_EQ(vextest::readAll(file), "[Tasks]\r\nCount=0\r\n");
        EXPECT_EQ(vextest::readAll(dir.filePath("Line.VZ~")), edited);
        EXPECT_TRUE(wizard.DataChanged());
    }
}

TEST_F(ScriptWizardTest, TheDefaultFileAlwaysAsksForANameAndACancelSavesNothing)
{
    TScriptWizard wizard(host, QString());
    wizard.Open();
    // Made empty in the data folder, where "DEFAULT.VZZ" would be the same file.
    EXPECT_EQ(files(host.state.DataFolder), QStringList({"Default.VZZ", "Default.VZ~"}));
    EXPECT_EQ(vextest::readAll(host.state.DataFolder + "Default.VZZ"), "");
    EXPECT_EQ(wizard.Caption(), "Script Wizard... - Untitled");
    EXPECT_TRUE(wizard.FileName.isEmpty());

    EXPECT_FALSE(wizard.Save());
    EXPECT_EQ(host.asked,
              QStringList{"Save Script Wizard File As...|Vextron Script Wizard Files(*.VZZ)|*.VZZ|VZZ"});
    EXPECT_TRUE(wizard.FileName.isEmpty());

    host.saveAnswer = dir.filePath("Board.v2.VZZ");
    ASSERT_TRUE(wizard.Save());
    EXPECT_EQ(wizard.FileName, host.saveAnswer);
    EXPECT_EQ(files(dir.path(), "Board*"), QStringList({"Board.v2.VZZ", "Board.v2.VZ~"}));
    EXPECT_EQ(host.state.MRUList, QStringList{host.saveAnswer});
    EXPECT_EQ(wizard.Caption(), "Script Wizard... - " + host.saveAnswer);
    EXPECT_TRUE(messages.messages().isEmpty()) << texts().join('\n').toStdString();

    // A second window of the default file finds it in any case.
    QFile::rename(host.state.DataFolder + "Default.VZZ", host.state.DataFolder + "DEFAULT.VZZ");
    TScriptWizard second(host, QString());
    second.Open();
    EXPECT_EQ(files(host.state.DataFolder), QStringList({"DEFAULT.VZZ", "Default.VZ~"}));
}

TEST_F(ScriptWizardTest, AReadOnlyFileIsUsedInPlaceAndSavedUnderANewName)
{
    const QString file = made("Fixed.VZZ");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser);
    TScriptWizard wizard(host, file);
    QList<bool> readOnly;
    QObject::connect(&wizard, &TScriptWizard::readOnlyChanged, [&](bool on) { readOnly << on; });
    wizard.Open();
    EXPECT_TRUE(wizard.ReadOnly);
    EXPECT_EQ(readOnly, QList<bool>{true});
    EXPECT_EQ(wizard.Caption(), "Script Wizard... - " + folder() + "Fixed.VZZ (Read Only)");
    EXPECT_FALSE(QFile::exists(dir.filePath("Fixed.VZ~")));
    EXPECT_FALSE(wizard.DataChanged());

    host.saveAnswer = dir.filePath("Copy.VZZ");
    ASSERT_TRUE(wizard.Save());
    EXPECT_FALSE(wizard.ReadOnly);
    EXPECT_EQ(vextest::readAll(dir.filePath("Copy.VZZ")), vextest::readAll(file));

    // A work copy that cannot be written makes the file read-only.
    QDir().mkpath(dir.filePath("Blocked.VZ~"));
    TScriptWizard blocked(host, made("Blocked.VZZ"));
    blocked.Open();
    EXPECT_TRUE(blocked.ReadOnly);
    EXPECT_EQ(texts(), QStringList{"Failed to create temporary cache file '" + folder()
                                   + "Blocked.VZ~', now opening project as read only!"});
    EXPECT_TRUE(blocked.Caption().endsWith(" (Read Only)"));
}

TEST_F(ScriptWizardTest, AMissingFileFallsBackToTheDefaultOne)
{
    const QString missing = dir.filePath("gone.VZZ");
    const QString fallback = "Failed to open specified file '" + missing + "', now creating a new project!";
    TScriptWizard wizard(host, missing);
    wizard.Open();
    EXPECT_EQ(texts(), QStringList{fallback});
    EXPECT_EQ(wizard.Caption(), "Script Wizard... - Untitled");
    EXPECT_EQ(wizard.WorkCopyPath(), host.state.DataFolder + "Default.VZ~");
    EXPECT_TRUE(QFile::exists(wizard.WorkCopyPath()));
    EXPECT_TRUE(wizard.FileName.isEmpty());

    // Without a default file either, the window holds none.
    QDir(host.state.DataFolder).removeRecursively();
    QDir().mkpath(host.state.DataFolder + "Default.VZZ");
    messages.clear();
    TScriptWizard lost(host, missing);
    lost.Open();
    EXPECT_EQ(texts(), QStringList({fallback, "Failed to open default file!, now quitting!"}));
    EXPECT_EQ(lost.WizardFile, nullptr);
    EXPECT_FALSE(lost.Save());
    EXPECT_TRUE(lost.CloseQuery()) << "nothing to ask about";
}

TEST_F(ScriptWizardTest, AScriptThatCannotBeWrittenFails)
{
    TScriptWizard wizard(host, made("Line.VZZ"));
    wizard.Open();
    QDir().mkpath(dir.filePath("Line.VSF"));
    QString message;
    EXPECT_FALSE(wizard.BuildScript(message));
    EXPECT_TRUE(message.contains("Line.VSF")) << message.toStdString();
    EXPECT_TRUE(wizard.BuildReport(false, message).startsWith("Operation:\t\tCompile Programming Script File\n"
                                                              "Result:\t\t\tFAIL\n" + message + "\n\n"));
}

} // namespace
