// The file prompts: asked once a run, remembered per script in the settings.
#include "Common/engine/OperatorPrompts.h"
#include "Common/engine/ZenoScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs script prompt lines against a queue of prepared operator answers and checks what each
// prompt proposed and what was kept. Within a run an answered prompt is not asked again, while a
// cancelled NVR prompt is. A new run asks afresh and proposes the last choice. Answers must be
// queued before the line runs, since an empty queue counts as cancelling.
class ZenoScriptFilePromptsTest : public enginetest::EngineCommandsOnSim {
protected:
    void SetUp() override
    {
        EngineCommandsOnSim::SetUp();
        kelvo.SetScriptName(QStringLiteral("MAIN.VSF"));
    }
    QString inScripts(const QString &name) const { return scriptFolder() + u'/' + name; }
    // Switching the automatic run off and on starts a new run, which forgets the answers already
    // given but not the choices to propose.
    void newRun()
    {
        engine.SetAutoProgram(false);
        engine.SetAutoProgram(true);
    }

    TTestOperatorPrompts prompts;
    // Declared after prompts, so it is built on a live object and gone before that object is
    // destroyed.
    ScopedOperatorPrompts scoped{prompts};
};

TEST_F(ZenoScriptFilePromptsTest, FilePromptAsksOncePerKeyAndProposesTheLastChoice)
{
    prompts.queueFile(QStringLiteral("/data/fw1.hex"));
    EXPECT_TRUE(run(QStringLiteral("PROMPTFORFILE #Main Firmware")));
    EXPECT_TRUE(run(QStringLiteral("PROMPTFORFILE #Main Firmware")));
    ASSERT_EQ(prompts.files.size(), 1);
    EXPECT_EQ(prompts.files.at(0).description, QStringLiteral("Main Firmware"));
    EXPECT_EQ(prompts.files.at(0).scriptName, QStringLiteral("MAIN"));
    EXPECT_EQ(prompts.files.at(0).defaultExtension, QStringLiteral("HEX"));
    EXPECT_TRUE(prompts.files.at(0).proposed.isEmpty());

    // Nothing is queued, so this counts as cancelled, yet it is recorded as a request; that makes
    // the next one the third.
    EXPECT_FALSE(run(QStringLiteral("PROMPTFORFILE #Boot Loader")));
    EXPECT_EQ(message, QStringLiteral("Error no file was chosen."));

    newRun();
    prompts.queueFile(QStringLiteral("/data/fw2.hex"));
    EXPECT_TRUE(run(QStringLiteral("PROMPTFORFILE #Main Firmware")));
    ASSERT_EQ(prompts.files.size(), 3);
    EXPECT_EQ(prompts.files.at(2).proposed, QStringLiteral("/data/fw1.hex"));
    platform::TRegIniFile cache(QStringLiteral("Software\\Vextron\\Tools\\CachedCollections"));
    EXPECT_EQ(cache.ReadString(QStringLiteral("Startup Project MAIN"), QStringLiteral("Main Firmware"), QString()),
              QStringLiteral("/data/fw2.hex"));
}

TEST_F(ZenoScriptFilePromptsTest, NvrPromptProposesTheLastFileOfTheScriptFolder)
{
    vextest::writeFile(inScripts(QStringLiteral("DEFAULT.NEF")), "d");
    vextest::writeFile(inScripts(QStringLiteral("OTHER.NEF")), "o");
    EXPECT_FALSE(run(QStringLiteral("PROMPTFORNVRFILE #DEFAULT.NEF")));
    EXPECT_EQ(message, QStringLiteral("Error - An NVR parameter file has not been selected."));
    ASSERT_EQ(prompts.nvrFiles.size(), 1);
    EXPECT_EQ(prompts.nvrFiles.at(0).proposed, inScripts(QStringLiteral("DEFAULT.NEF")));

    prompts.queueFile(inScripts(QStringLiteral("OTHER.NEF")));
    EXPECT_TRUE(run(QStringLiteral("PROMPTFORNVRFILE #DEFAULT.NEF"))) << "cancelled before: asked again";
    EXPECT_EQ(kelvo.PromptNVRFileName(), inScripts(QStringLiteral("OTHER.NEF")));
    EXPECT_TRUE(run(QStringLiteral("PROMPTFORNVRFILE #DEFAULT.NEF")));
    EXPECT_EQ(prompts.nvrFiles.size(), 2) << "once a run";

    newRun();
    prompts.queueFile(inScripts(QStringLiteral("OTHER.NEF")));
    EXPECT_TRUE(run(QStringLiteral("PROMPTFORNVRFILE #DEFAULT.NEF")));
    // The file chosen last is proposed ahead of the DEFAULT.NEF that the line names.
    EXPECT_EQ(prompts.nvrFiles.at(2).proposed, inScripts(QStringLiteral("OTHER.NEF")));
}

} // namespace
