// Each GUI program started as a process under its own Xvfb server, with no
// window manager: its windows appear, the screen shows them (a picture lands
// among the snapshots as Xvfb-<screen>-<program>.png), and it ends when told.
#include "WidgetSnapshot.h"

#include "support/ProductionTestDatabase.h"
#include "support/TestSupport.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

namespace {

// A program starting beside a full test run can take long to map its window;
// the waits end as soon as it shows.
constexpr int kStartTimeoutMs = 90000;

struct ProgramRow {
    const char *name;
    const char *path;
    // The titles of the windows that must show.
    QStringList windows;
    QStringList arguments = {};
};

void PrintTo(const ProgramRow &row, std::ostream *out)
{
    *out << row.name;
}

const ProgramRow kPrograms[] = {
    {"Vexupload", VEXUPLOAD_PATH, {QStringLiteral("Vextron Vexupload")}},
    // The connection dialog opens over the main window at the first show.
    {"Vexdbview", VEXDBVIEW_PATH, {QStringLiteral("Vexdbview"), QStringLiteral("Login")}},
    {"Vexflash", VEXFLASH_PATH, {QStringLiteral("Vexflash")}},
#ifdef VEXTOOLS_PATH
    // Without the splash and the welcome, as the automatic start runs.
    {"Vextools", VEXTOOLS_PATH, {QStringLiteral("Vextron Vextools")}, {QStringLiteral("/AUTORUN")}},
    // A first start with no settings of the user's (`make run PROGRAM=Vextools`):
    // the splash while the library loads, then the main window and the welcome.
    {"VextoolsFirstStart", VEXTOOLS_PATH, {QStringLiteral("Vextron Vextools"), QStringLiteral("Welcome to Vextools")}},
#endif
};

const char *const kScreens[] = {"1024x768", "1280x800"};

QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// Colours in a part of the picture: one for a blank area, many where a
// window drew its controls and texts.
int coloursIn(const QImage &picture, const QRect &area)
{
    QSet<QRgb> colours;
    const QRect part = area & picture.rect();
    for (int y = part.top(); y <= part.bottom(); y += 2)
        for (int x = part.left(); x <= part.right(); x += 2)
            colours.insert(picture.pixel(x, y));
    return int(colours.size());
}

QImage screenshot(const QString &display, const QString &file)
{
    QProcess import;
    import.start(tool("import"), {QStringLiteral("-display"), display, QStringLiteral("-window"), QStringLiteral("root"), file});
    if (!import.waitForFinished(20000) || import.exitCode() != 0)
        return {};
    return QImage(file);
}

class ProgramsOnXvfbTest : public ::testing::TestWithParam<std::tuple<ProgramRow, const char *>> {};

TEST_P(ProgramsOnXvfbTest, WindowsShowWithoutAWindowManager)
{
    for (const char *needed : {"Xvfb", "xwininfo", "import"})
        if (tool(needed).isEmpty())
            GTEST_SKIP() << needed << " is not installed (scripts/install-deps)";
    const auto &[program, screen] = GetParam();
    vextest::XvfbServer server{QLatin1String(screen)};
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";

    vextest::ProductionTestDatabase database{vextest::DatabaseEngine::SQLite};
    QStringList arguments = program.arguments;
    if (QLatin1String(program.name) == QLatin1String("Vexdbview"))
        arguments << database.connectionString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QLatin1String(program.path), arguments);
    ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();

    QList<QRect> windows;
    for (const QString &title : program.windows) {
        QRect window;
        EXPECT_TRUE(vextest::waitUntil([&] {
            window = server.viewableWindow(title);
            return !window.isEmpty() || process.state() != QProcess::Running;
        }, kStartTimeoutMs) && !window.isEmpty())
            << "no window \"" << title.toStdString() << "\" showed";
        windows << window;
    }

    const QString file = vextest::snapshotFolder()
                         + QStringLiteral("/Xvfb-%1-%2.png").arg(QLatin1String(screen), QLatin1String(program.name));
    // A window drawn shows controls and texts; until then its area is one colour.
    QImage picture;
    EXPECT_TRUE(vextest::waitUntil([&] {
        picture = screenshot(server.display(), file);
        if (picture.isNull())
            return false;
        for (const QRect &window : std::as_const(windows))
            if (window.isEmpty() || coloursIn(picture, window) < 8)
                return false;
        return true;
    }, kStartTimeoutMs)) << "the screen stayed blank where the windows are: " << file.toStdString();

    ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
    process.terminate();
    if (!process.waitForFinished(10000)) {
        ADD_FAILURE() << "the program did not end when told";
        process.kill();
        process.waitForFinished(10000);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramsOnXvfbTest,
                         ::testing::Combine(::testing::ValuesIn(kPrograms), ::testing::ValuesIn(kScreens)),
                         [](const ::testing::TestParamInfo<std::tuple<ProgramRow, const char *>> &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });

} // namespace
