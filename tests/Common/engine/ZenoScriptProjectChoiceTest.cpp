// The run's collection and projects against the simulated programmer, with
// the test prompts: the upload offer, asking once a run, the remembered
// answer in the settings file, and the panel's selected-projects rows.
#include "Common/engine/OperatorPrompts.h"
#include "Common/engine/StoredProjectsOnSim.h"
#include "Common/engine/ZenoScriptTestSupport.h"
#include "support/ExternalTools.h"

#include <gtest/gtest.h>

namespace {

class ZenoScriptProjectChoiceTest : public enginetest::EngineCommandsOnSim {
protected:
    void SetUp() override
    {
        EngineCommandsOnSim::SetUp();
        kelvo.SetScriptName(QStringLiteral("LINE.VSF"));
        enginetest::storeProjects(sim, {"OLD"});
        TZNCReader collection;
        enginetest::fillCollection(collection, {enginetest::storedProjectSpec("BOARD"),
                                                enginetest::storedProjectSpec("OTHER")});
        ASSERT_TRUE(collection.SaveToFile(collectionFile()));
        // The uploader's part: the collection's image goes into the node.
        engine.OnRunVexupload = [this](const QString &file) {
            uploads << file;
            TZNCReader uploaded;
            ASSERT_TRUE(uploaded.LoadFromFile(file, false));
            sim.setFlashImage(0, uploaded.CreateUploadBuffer());
        };
        engine.OnShutdownNetwork = [this](QObject *sender) {
            EXPECT_EQ(sender, nullptr);
            ++shutdowns;
        };
    }
    static QString collectionFile() { return scriptFolder() + QStringLiteral("/SET.ZNC"); }
    void newRun()
    {
        engine.SetAutoProgram(false);
        engine.SetAutoProgram(true);
    }
    // A value of the settings file as Python's configparser reads it.
    QString storedSetting(const QString &section, const QString &name)
    {
        const QString path = platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools\\CachedCollections")).path();
        const auto out = vextest::runTool(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import configparser,sys\nc=configparser.RawConfigParser(strict=False)\n"
                            "c.optionxform=str\nc.read(sys.argv[1])\nprint(c[sys.argv[2]][sys.argv[3]])"),
             path, section, name});
        return out ? QString::fromUtf8(*out).trimmed() : QString();
    }

    TTestOperatorPrompts prompts;
    ScopedOperatorPrompts scopedPrompts{prompts};
    platform::TestNotifier notifier;
    platform::ScopedNotifier scopedNotifier{notifier};
    QStringList uploads;
    int shutdowns = 0;
};

TEST_F(ZenoScriptProjectChoiceTest, ChosenCollectionIsUploadedOnceAndRememberedForTheNextRun)
{
    const QString line = QStringLiteral("PROMPTFORCOLLECTION |Main|Board Set|The board's project");
    prompts.queueCollection(collectionFile(), QStringLiteral("BOARD"));
    notifier.queueAnswer(mrYes);
    ASSERT_TRUE(run(line)) << qPrintable(message);
    ASSERT_EQ(uploads, QStringList{collectionFile()});
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_EQ(notifier.messages().at(0).type, mtConfirmation);
    ASSERT_EQ(prompts.collections.size(), 1);
    EXPECT_EQ(prompts.collections.at(0).collectionLabel, QStringLiteral("Board Set"));
    EXPECT_EQ(prompts.collections.at(0).file.dialogTitle, QStringLiteral("Select the Board Set"));
    EXPECT_TRUE(prompts.collections.at(0).collection.isEmpty());
    EXPECT_EQ(engine.ScriptCollectionFile(), collectionFile());

    EXPECT_TRUE(run(line));
    EXPECT_EQ(prompts.collections.size(), 1) << "asked once a run";

    // The run's choice feeds the project lines and the panel rows.
    ASSERT_TRUE(run(QStringLiteral("SETBASEPROJECT #OTHER.ZNC#BOARD")));
    EXPECT_EQ(kelvo.BaseProject, collectionFile() + QStringLiteral(" #BOARD"));
    ASSERT_TRUE(run(QStringLiteral("PROJECTDESCRIPTIONS |Main board=$GLOBAL, Radio=RADIO")));
    EXPECT_EQ(kelvo.ProjectDescriptions(), QStringLiteral("Main board=$GLOBAL,Radio=RADIO,,"));

    newRun();
    EXPECT_EQ(storedSetting(QStringLiteral("Startup Collection LINE"), QStringLiteral("Main")), collectionFile());
    EXPECT_EQ(storedSetting(QStringLiteral("Startup Project LINE"), QStringLiteral("Main")), QStringLiteral("BOARD"));
    prompts.queueCollection(collectionFile(), QStringLiteral("OTHER"));
    ASSERT_TRUE(run(line)) << qPrintable(message);
    ASSERT_EQ(prompts.collections.size(), 2);
    EXPECT_EQ(prompts.collections.at(1).collection, collectionFile());
    EXPECT_EQ(prompts.collections.at(1).project, QStringLiteral("BOARD"));
    EXPECT_EQ(uploads.size(), 1) << "OTHER is in the store already";
}

TEST_F(ZenoScriptProjectChoiceTest, RefusedUploadFailsTheCheckAndStopsAutoProgramming)
{
    notifier.queueAnswer(mrNo);
    EXPECT_FALSE(run(QStringLiteral("CHECKPROJECTINPROGRAMMER BOARD,OTHER")));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Failed to find Project(s) 'BOARD,OTHER' in Programmer FLASH Memory.")));
    EXPECT_EQ(kelvo.OnErrorNote, QStringLiteral("Project(s) 'BOARD,OTHER' not found in Programmer"));
    EXPECT_FALSE(engine.AutoProgram());
    EXPECT_EQ(shutdowns, 1);
    EXPECT_TRUE(uploads.isEmpty());

    EXPECT_TRUE(run(QStringLiteral("CHECKPROJECTINPROGRAMMER OLD")));

    // Agreed, but no collection to upload: the base collection is the fallback.
    notifier.queueAnswer(mrYes);
    EXPECT_FALSE(run(QStringLiteral("CHECKPROJECTINPROGRAMMER BOARD")));
    EXPECT_EQ(message, QStringLiteral("Failed to find Project Collection ''"));
    kelvo.BaseCollection = QStringLiteral("SET.ZNC");
    notifier.queueAnswer(mrYes);
    EXPECT_TRUE(run(QStringLiteral("CHECKPROJECTINPROGRAMMER BOARD"))) << qPrintable(message);
    EXPECT_EQ(uploads, QStringList{collectionFile()});
}

TEST_F(ZenoScriptProjectChoiceTest, PromptForProjectAsksOnceAndCancelFails)
{
    engine.OnRunVexupload = nullptr; // no uploader: the store is not looked at
    engine.SetScriptCollectionFile(collectionFile());
    EXPECT_FALSE(run(QStringLiteral("PROMPTFORPROJECT |Radio|Radio Project")));
    EXPECT_EQ(message, QStringLiteral("No project selected to auto-program"));
    ASSERT_EQ(prompts.projectChoices.size(), 1);
    EXPECT_EQ(prompts.projectChoices.at(0).first, QStringLiteral("Select the Radio Project"));
    EXPECT_EQ(prompts.projectChoices.at(0).second, collectionFile());

    prompts.queueProject(QStringLiteral("MYPROJ_V2"));
    EXPECT_TRUE(run(QStringLiteral("PROMPTFORPROJECT |Radio|Radio Project")));
    EXPECT_TRUE(run(QStringLiteral("PROMPTFORPROJECT |Radio|Radio Project")));
    EXPECT_EQ(message, QStringLiteral("Project already selected"));
    EXPECT_EQ(prompts.projectChoices.size(), 2);
    ASSERT_TRUE(run(QStringLiteral("PROJECTDESCRIPTIONS |Radio=$GLOBAL,Main=MAIN")));
    EXPECT_EQ(kelvo.ProjectDescriptions(), QStringLiteral("Radio=MYPROJ,Main=MAIN,,"));
}

TEST_F(ZenoScriptProjectChoiceTest, ProjectFieldsSignaturesAndModel)
{
    ASSERT_TRUE(run(QStringLiteral("SETBASEPROJECT #C:\\A.ZNC#P1")));
    EXPECT_EQ(kelvo.BaseProject, QStringLiteral("C:\\A.ZNC #P1"));
    EXPECT_EQ(kelvo.BaseCollection, QStringLiteral("C:\\A.ZNC"));
    kelvo.Signature = 0x1E9503;
    ASSERT_TRUE(run(QStringLiteral("SETPROGPROJECTBYSIG %1=PROJA,%2=P2").arg(FormatSignature(0x1E9502), FormatSignature(0x1E9503))))
        << qPrintable(message);
    EXPECT_EQ(kelvo.ProgrammingProject, QStringLiteral("C:\\A.ZNC#P2"));
    EXPECT_EQ(message, QStringLiteral("Set base project to P2"));
    kelvo.Signature = 0x123456;
    EXPECT_FALSE(run(QStringLiteral("SETPROGPROJECTBYSIG 0X1E9502=PROJA")));
    EXPECT_EQ(message, QStringLiteral("Invalid Signature read for project"));

    EXPECT_TRUE(run(QStringLiteral("CHECKPROGTYPE")));
    EXPECT_EQ(message, QStringLiteral("No programmer type specified to check"));
    sim.setVersion(0, "600p");
    EXPECT_TRUE(run(QStringLiteral("CHECKPROGTYPE %1").arg(int(ptZeno))));
    EXPECT_EQ(message, QStringLiteral("Programmer Type OK"));
    EXPECT_FALSE(run(QStringLiteral("CHECKPROGTYPE %1").arg(int(ptKodo3))));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Invalid Programmer Type, expeceted ")));

    EXPECT_TRUE(run(QStringLiteral("GETPROJECTLISTFROMPROGRAMMER")));
    EXPECT_EQ(message, QStringLiteral("Got project list OK"));
}

TEST_F(ZenoScriptProjectChoiceTest, SilentProgrammerKeepsTheCollectionPromptWaiting)
{
    // Silent but still there: a closed pseudo-terminal's number can be taken
    // by another test's simulator, which would answer in its place.
    sim.setSilentAfter(0, 0);
    kelvo.SetCurrentStatusCaption(QStringLiteral("Waiting for programmer"));
    EXPECT_TRUE(run(QStringLiteral("PROMPTFORCOLLECTION |Main|Set|Project")));
    EXPECT_TRUE(stay);
    EXPECT_TRUE(prompts.collections.isEmpty());
}

} // namespace
