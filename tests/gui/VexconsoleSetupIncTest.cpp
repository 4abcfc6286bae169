// /SETUPINC in a program with a display: the executor opens the repository
// window with the engine's store preset, waits for it to close and ends with
// exit code 0, running nothing after it.
#include "console/Consolemain.h"

#include "Common/forms/IncrementalListView.h"
#include "Common/forms/IncrementalValues.h"
#include "Common/forms/QorMessageDlg.h"
#include "platform/ComPort.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"
#include "sim/SimProgrammer.h"

#include "GuiInput.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

// Runs TfVexconsole with /SETUPINC against a simulated programmer whose path is stored as COM1,
// and opens the real repository window through the OnRepositorySetup hook. Execute() does not
// return until that window is closed, so the handlers that look at it and close it must be set
// beforehand and do their work from inside the call. The tests then check the exit code, the
// printed lines, the stored values and who was asked.
TEST(VexconsoleSetupInc, TheRepositoryWindowOpensWithTheEnginesStoreAndEndsTheRun)
{
    vextest::SimProgrammer sim;
    sim.addNode(0);
    sim.start();
    ASSERT_TRUE(platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools"))
                    .WriteString(QStringLiteral("Ports"), QStringLiteral("COM1"), sim.portPath()));

    // /READINC=3 follows only to show that it is not carried out: its own line must be missing
    // from the output below.
    TfVexconsole console({QStringLiteral("/SETUPINC"), QStringLiteral("/READINC=3")}, nullptr);
    QStringList printed;
    console.WriteOut = [&printed](const QString &line) { printed << line; };
    bool registryPreset = false;
    bool shownWithRegistry = false;
    console.OnRepositorySetup = [&](bool registry, TADOConnection *database) {
        registryPreset = registry;
        EXPECT_EQ(database, nullptr) << "no data module";
        vextest::whenModalOpens([&](QWidget *) {
            // Read before the close, while the window is still the current one; the flag carries
            // the answer out to the checks after Execute().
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

// The window's own questions are asked in the window, though the console
// asks its questions at the terminal; and the window leaves the port free
// for another program while it is open.
TEST(VexconsoleSetupInc, TheWindowAsksItsQuestionsItselfAndHoldsNoPort)
{
    vextest::SimProgrammer sim;
    sim.addNode(0);
    sim.start();
    platform::TRegIniFile tools(QStringLiteral("Software\\Vextron\\Tools"));
    ASSERT_TRUE(tools.WriteString(QStringLiteral("Ports"), QStringLiteral("COM1"), sim.portPath()));
    platform::TRegIniFile repository(QStringLiteral("Software\\Vextron\\Incremental"));
    // Two slots are stored so that INC2 is the row at index 1, the one selected and offered for
    // deletion below.
    ASSERT_TRUE(repository.WriteInteger(QStringLiteral("Incrementals"), QStringLiteral("Count"), 2));
    for (const char *slot : {"INC1", "INC2"})
        ASSERT_TRUE(repository.WriteString(QLatin1String(slot), QStringLiteral("Current Value"), QStringLiteral("7")));

    // A trap for a question sent the wrong way: a terminal question would read this Yes, move the
    // input position and delete INC2. The checks at the end look for each of these traces.
    QByteArray typed("Yes\n"), output, errors;
    QBuffer input(&typed), out(&output), err(&errors);
    input.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    platform::ConsoleNotifier terminal(&input, &out, &err, true);
    platform::ScopedNotifier consoleQuestions(terminal);

    TfVexconsole console({QStringLiteral("/SETUPINC")}, nullptr);
    console.WriteOut = [](const QString &) {};
    console.OnRepositorySetup = [](bool registry, TADOConnection *database) {
        TfIncValues::Display(registry, true, database);
    };
    QString asked;
    bool portFree = false;
    // Two modal windows open one inside the other, so each handler carries a condition. This one
    // waits for the repository window, the inner one for the message box.
    vextest::whenModalOpens([](QWidget *dialog) { return dialog == TfIncValues::Current(); }, [&](QWidget *) {
        TfIncValues &window = *TfIncValues::Current();
        platform::ComPort other;
        other.SetComNumber(1);
        // Opening COM1 a second time fails, with an exception or with Open() false, while the
        // window holds it; portFree then stays false.
        try {
            other.SetOpen(true);
            portFree = other.Open();
        } catch (const std::exception &) {
        }
        other.SetOpen(false);
        window.lvIncValues->setCurrentItem(window.lvIncValues->topLevelItem(1));
        // Must be set before btnRemoveClick(), which waits in the message box until it is
        // answered.
        vextest::whenModalOpens([](QWidget *box) { return qobject_cast<TMessageForm *>(box) != nullptr; },
                                [&](QWidget *box) {
                                    auto *form = static_cast<TMessageForm *>(box);
                                    asked = form->Message()->text();
                                    // No is pressed here while the terminal input holds Yes, so
                                    // the value 7 still stored for INC2 tells which of the two
                                    // answers counted.
                                    form->Button(mbNo)->click();
                                });
        window.btnRemoveClick();
        window.close();
    });
    console.Execute();

    EXPECT_EQ(console.ExitCode, 0);
    EXPECT_EQ(asked, QStringLiteral("Are you sure you want to delete INC2?"));
    EXPECT_TRUE(output.isEmpty()) << output.toStdString();
    EXPECT_EQ(input.pos(), 0) << "the terminal is not asked";
    EXPECT_EQ(repository.ReadString(QStringLiteral("INC2"), QStringLiteral("Current Value"), QString()), "7");
    EXPECT_TRUE(portFree) << "the window holds COM1";
}
