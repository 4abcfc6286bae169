// /SETUPINC in a program with a display: the executor opens the repository
// window with the engine's store preset, waits for it to close and ends with
// exit code 0, running nothing after it.
#include "console/Consolemain.h"

#include "Common/forms/IncrementalValues.h"
#include "platform/RegIniFile.h"
#include "sim/SimProgrammer.h"

#include "GuiInput.h"

#include <gtest/gtest.h>

#include <QRadioButton>

TEST(VexconsoleSetupInc, TheRepositoryWindowOpensWithTheEnginesStoreAndEndsTheRun)
{
    vextest::SimProgrammer sim;
    sim.addNode(0);
    sim.start();
    ASSERT_TRUE(platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools"))
                    .WriteString(QStringLiteral("Ports"), QStringLiteral("COM1"), sim.portPath()));

    TfVexconsole console({QStringLiteral("/SETUPINC"), QStringLiteral("/READINC=3")}, nullptr);
    QStringList printed;
    console.WriteOut = [&printed](const QString &line) { printed << line; };
    bool registryPreset = false;
    bool shownWithRegistry = false;
    console.OnRepositorySetup = [&](bool registry, TADOConnection *database) {
        registryPreset = registry;
        EXPECT_EQ(database, nullptr) << "no data module";
        vextest::whenModalOpens([&](QWidget *) {
            shownWithRegistry = TfIncValues::Current()->radRegistry->isChecked();
            TfIncValues::Current()->close();
        });
        TfIncValues::Display(registry, true, database);
    };
    console.Execute();

    EXPECT_EQ(console.ExitCode, 0);
    EXPECT_TRUE(registryPreset);
    EXPECT_TRUE(shownWithRegistry);
    EXPECT_TRUE(printed.contains(QStringLiteral("Vexconsole>Running Incremental Repository Setup")));
    EXPECT_FALSE(printed.contains(QStringLiteral("Vexconsole>Reading Incremental Repository Parameters")))
        << "/SETUPINC ends the executor";
}
