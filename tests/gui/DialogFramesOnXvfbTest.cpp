// What the operator prompt and the standard voltage dialog ask of a window
// manager: a title with its system menu and a close box, no minimise and no
// maximise button (the Motif hints every manager reads). The dialogs show in
// a process of this test program's own on an X server of its own.
#include "Common/forms/PromptDialog.h"
#include "Common/devices/Device.h"
#include "mainprogram/fuses/SelectVoltage.h"

#include "support/TestSupport.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <iostream>
#include <string>

namespace {

const QString kPromptTitle = QStringLiteral("Check the LED");

// Run by WindowFramesOnXvfbTest in a process of its own on the X server.
TEST(DialogFramesOnXvfbChild, DISABLED_ShowTheDialogs)
{
    TTestPromptRequest request;
    request.caption = kPromptTitle;
    request.text = QStringLiteral("Is the LED on?");
    TfPromptDialog prompt(request);
    prompt.setWindowTitle(kPromptTitle);
    prompt.show();
    TDevice device;
    TfSelectVoltage voltages(device);
    voltages.show();
    std::cout << "shown" << std::endl;
    // Serves the windows until the parent closes the input.
    while (std::cin.peek() != EOF)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The Motif hints of the window with that title: flags, functions, decorations.
QList<uint> motifHints(const QString &display, const QString &title)
{
    QProcess xprop;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    xprop.setProcessEnvironment(environment);
    xprop.start(QStandardPaths::findExecutable(QStringLiteral("xprop")),
                {QStringLiteral("-name"), title, QStringLiteral("_MOTIF_WM_HINTS")});
    if (!xprop.waitForFinished(10000))
        return {};
    const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
    QList<uint> values;
    for (const QString &field : text.section(u'=', 1).split(u',', Qt::SkipEmptyParts))
        values << field.trimmed().toUInt(nullptr, 16);
    return values;
}

TEST(DialogFramesOnXvfbTest, PromptAndVoltageDialogsAskForACloseBoxOnly)
{
    for (const char *tool : {"Xvfb", "xprop", "xwininfo"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/install-deps)";
    vextest::XvfbServer server{QStringLiteral("1024x768")};
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DialogFramesOnXvfbChild.*"),
                                                          QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted(10000)) << child.errorString().toStdString();
    ASSERT_TRUE(vextest::waitUntil([&] {
        return child.readAllStandardOutput().contains("shown") || child.state() != QProcess::Running;
    }, 90000) && child.state() == QProcess::Running) << child.readAllStandardError().toStdString();

    constexpr uint kFunctionsGiven = 0x1, kDecorationsGiven = 0x2;
    constexpr uint kMinimise = 0x08, kMaximise = 0x10, kClose = 0x20;       // functions
    constexpr uint kMenu = 0x10, kMinimiseBox = 0x20, kMaximiseBox = 0x40; // decorations
    for (const QString &title : {kPromptTitle, QStringLiteral("Standard Voltages")}) {
        SCOPED_TRACE(title.toStdString());
        QList<uint> hints;
        ASSERT_TRUE(vextest::waitUntil([&] {
            hints = motifHints(server.display(), title);
            return hints.size() >= 3;
        }, 90000));
        const uint flags = hints[0], functions = hints[1], decorations = hints[2];
        ASSERT_EQ(flags & (kFunctionsGiven | kDecorationsGiven), kFunctionsGiven | kDecorationsGiven);
        EXPECT_EQ(functions & (kMinimise | kMaximise | kClose), kClose);
        EXPECT_EQ(decorations & (kMenu | kMinimiseBox | kMaximiseBox), kMenu);
    }
    child.closeWriteChannel();
    EXPECT_TRUE(child.waitForFinished(30000));
}

} // namespace
