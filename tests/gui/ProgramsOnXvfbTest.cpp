// Each GUI program started as a process under its own Xvfb server, without a
// window manager and with one: its windows appear, the screen shows them (a
// picture lands among the snapshots as Xvfb-<screen>-<manager>-<program>.png),
// and it ends when told. Vextools opens where it last closed.
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include "support/PrjBuilder.h"
#include "support/ProgramFolder.h"
#include "support/ProductionTestDatabase.h"
#include "support/TestSupport.h"
#include "support/XvfbServer.h"

#include "mainprogram/mainwindow/Splash.h"
#include "platform/VXInifiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <iostream>
#include <string>

namespace {

// A program starting beside a full test run can take long to map its window;
// the waits end as soon as it shows.
constexpr int kStartTimeoutMs = 90000;

// The environment of a program shown on the server's display, with its
// settings in config when one is given.
QProcessEnvironment displayEnvironment(const vextest::XvfbServer &server, const QString &config = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (!config.isEmpty())
        environment.insert(QStringLiteral("VEXTRON_CONFIG_DIR"), config);
    return environment;
}

// Settings that reopen the documents at Vextools' next start.
void writeReloadSettings(const QString &config, const QStringList &documents)
{
    QByteArray settings = "[Startup]\r\nReloadWindows=1\r\n[StartupForm]\r\n";
    for (int i = 0; i < documents.size(); ++i)
        settings += QByteArray::number(i) + '=' + QFile::encodeName(documents.at(i)) + "\r\n";
    vextest::writeFile(config + QStringLiteral("/Tools.ini"), settings);
}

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
const vextest::WindowManager kManagers[] = {vextest::WindowManager::None, vextest::WindowManager::Openbox};

const char *managerName(vextest::WindowManager manager)
{
    return manager == vextest::WindowManager::None ? "nowm" : "openbox";
}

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

// The titles of every window on the display, as xwininfo lists them.
QStringList windowTitles(const QString &display)
{
    QProcess info;
    info.start(tool("xwininfo"), {QStringLiteral("-display"), display, QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!info.waitForFinished(10000))
        return {};
    QStringList titles;
    static const QRegularExpression named(QStringLiteral("^\\s*0x[0-9a-f]+ \"([^\"]*)\":"), QRegularExpression::MultilineOption);
    auto matches = named.globalMatch(QString::fromLocal8Bit(info.readAllStandardOutput()));
    while (matches.hasNext())
        titles << matches.next().captured(1);
    return titles;
}

// A window's title is its own: the window system adds no program name
// (Qt appends " \u2014 " and the application's display name when one is set).
void expectOwnTitles(const QString &display)
{
    for (const QString &title : windowTitles(display))
        EXPECT_FALSE(title.contains(QStringLiteral(" \u2014 "))) << title.toStdString();
}

// SIGTERM, and a kill when the program does not end (a question waiting,
// say): false then.
bool endWhenTold(QProcess &process)
{
    process.terminate();
    if (process.waitForFinished(30000))
        return true;
    ADD_FAILURE() << "the program did not end when told";
    process.kill();
    process.waitForFinished(10000);
    return false;
}

// The first tool of the X server runs that is not installed; empty when all are.
QString missingTool(vextest::WindowManager manager)
{
    QStringList needed = {"Xvfb", "xwininfo", "import", "xprop"};
    if (manager == vextest::WindowManager::Openbox)
        needed << "openbox";
    for (const QString &name : needed)
        if (QStandardPaths::findExecutable(name).isEmpty())
            return name;
    return {};
}

class ProgramsOnXvfbTest
    : public ::testing::TestWithParam<std::tuple<ProgramRow, const char *, vextest::WindowManager>> {};

TEST_P(ProgramsOnXvfbTest, WindowsShowAndPaint)
{
    const auto &[program, screen, manager] = GetParam();
    if (const QString missing = missingTool(manager); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed (scripts/install-deps)";
    vextest::XvfbServer server{QLatin1String(screen), manager};
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb or its window manager did not start";

    vextest::ProductionTestDatabase database{vextest::DatabaseEngine::SQLite};
    QStringList arguments = program.arguments;
    if (QLatin1String(program.name) == QLatin1String("Vexdbview"))
        arguments << database.connectionString();
    const QProcessEnvironment environment = displayEnvironment(server);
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
                         + QStringLiteral("/Xvfb-%1-%2-%3.png")
                               .arg(QLatin1String(screen), QLatin1String(managerName(manager)), QLatin1String(program.name));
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

    expectOwnTitles(server.display());
    ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
    // A start draws every picture it has: no warning about an empty one.
    const QByteArray errors = process.readAllStandardError();
    EXPECT_FALSE(errors.contains("null pixmap")) << errors.toStdString();
    endWhenTold(process);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramsOnXvfbTest,
                         ::testing::Combine(::testing::ValuesIn(kPrograms), ::testing::ValuesIn(kScreens),
                                            ::testing::ValuesIn(kManagers)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param) + "_"
                                    + managerName(std::get<2>(info.param));
                         });

#ifdef VEXTOOLS_PATH
// The first project's three documents reopened by Vextools on a real screen,
// as the saved open windows bring them back: a picture for a person to look
// at (Xvfb-1280x800-VextoolsFirstProject.png). Told to end, Vextools closes
// as the user would and keeps the three for its next start.
TEST(VextoolsOnXvfbTest, ProjectSuiteAndBuilderReopenOnTheMainWindow)
{
    if (const QString missing = missingTool(vextest::WindowManager::None); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed (scripts/install-deps)";
    vextest::XvfbServer server{QStringLiteral("1280x800")};
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString config = home.filePath(QStringLiteral("config"));
    QDir().mkpath(config);
    const QString project = home.filePath(QStringLiteral("Board.ZENO"));
    // A suite named as its project would take the Project Builder's place.
    const QString suite = home.filePath(QStringLiteral("Bench.VDS"));
    const QString builder = home.filePath(QStringLiteral("Line.VSW"));
    // As Vextools saves it: nothing to upgrade or fill in, so closing asks nothing.
    vextest::writeFile(project, "[Project Header]\r\nUnique Id=BOARD\r\nFile Name=Board\r\n"
                                "Project Type=Standalone - Keypad Control\r\n[History]\r\n"
                                "Vextools Version=2.0.0.0\r\n[Target]\r\nDevice Name=ATmega328P\r\n"
                                "[Config Structure]\r\nSPI Version=2\r\n[JTAG]\r\nReadJTAGID=0\r\nID=0\r\n");
    vextest::writeFile(suite, "[Base Project]\r\nRelative Name=Board.ZENO\r\n");
    vextest::writeFile(builder, "[tsChipErase]\r\nEnable=1\r\n");
    const QStringList documents = {project, suite, builder};
    writeReloadSettings(config, documents);

    const QProcessEnvironment environment = displayEnvironment(server, config);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VEXTOOLS_PATH), {});
    ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();

    QRect window;
    ASSERT_TRUE(vextest::waitUntil([&] {
        window = server.viewableWindow(QStringLiteral("Vextron Vextools"));
        return !window.isEmpty() || process.state() != QProcess::Running;
    }, kStartTimeoutMs) && !window.isEmpty()) << "no main window showed";

    // The documents open on the first show; the record of them is gone from
    // the settings once they have.
    const auto openWindow = [&config](int i) {
        return TVXIniFile(config + QStringLiteral("/Tools.ini"))
            .ReadString(QStringLiteral("StartupForm"), QString::number(i), QString());
    };
    EXPECT_TRUE(vextest::waitUntil([&] { return openWindow(0).isEmpty(); }, kStartTimeoutMs))
        << "the saved open windows were not read";

    const QString file = vextest::snapshotFolder() + QStringLiteral("/Xvfb-1280x800-VextoolsFirstProject.png");
    QImage picture;
    EXPECT_TRUE(vextest::waitUntil([&] {
        picture = screenshot(server.display(), file);
        return !picture.isNull() && coloursIn(picture, window) >= 8;
    }, kStartTimeoutMs)) << "the screen stayed blank: " << file.toStdString();

    ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
    if (!endWhenTold(process))
        return;
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit)
        << "Vextools was killed instead of closing: " << process.readAllStandardError().toStdString();
    QStringList reopened;
    for (int i = 0; i < documents.size(); ++i)
        reopened << openWindow(i);
    EXPECT_EQ(reopened, documents) << "the three windows were not all open when Vextools closed";
}

// On a narrow screen under a window manager every reopened document opens
// maximised over the one before: the last one, the hex viewer, fills the
// main window's area with no frame of the others over it
// (Xvfb-1024x768-openbox-VextoolsReloadMaximised.png).
TEST(VextoolsOnXvfbTest, DocumentsReopenedOnANarrowScreenOpenMaximisedWhole)
{
    if (const QString missing = missingTool(vextest::WindowManager::Openbox); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed (scripts/install-deps)";
    vextest::XvfbServer server{QStringLiteral("1024x768"), vextest::WindowManager::Openbox};
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb or its window manager did not start";

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString config = home.filePath(QStringLiteral("config"));
    QDir().mkpath(config);
    vextest::ProjectSpec spec;
    spec.uniqueId = "BOARD";
    const QString prj = home.filePath(QStringLiteral("Board.PRJ"));
    vextest::writeFile(prj, vextest::buildProject(spec));
    const QString hex = home.filePath(QStringLiteral("Image.hex"));
    vextest::writeFile(hex, ":10000000000102030405060708090A0B0C0D0E0F78\r\n:00000001FF\r\n");
    const QStringList documents = {prj, hex};
    writeReloadSettings(config, documents);

    const QProcessEnvironment environment = displayEnvironment(server, config);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VEXTOOLS_PATH), {});
    ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
    QRect window;
    ASSERT_TRUE(vextest::waitUntil([&] {
        window = server.viewableWindow(QStringLiteral("Vextron Vextools - [%1]").arg(hex));
        return !window.isEmpty() || process.state() != QProcess::Running;
    }, kStartTimeoutMs) && !window.isEmpty()) << "the hex viewer was not the maximised document";
    expectOwnTitles(server.display());

    const QString file = vextest::snapshotFolder() + QStringLiteral("/Xvfb-1024x768-openbox-VextoolsReloadMaximised.png");
    QImage picture;
    EXPECT_TRUE(vextest::waitUntil([&] {
        picture = screenshot(server.display(), file);
        return !picture.isNull() && coloursIn(picture, window) >= 8;
    }, kStartTimeoutMs)) << "the screen stayed blank: " << file.toStdString();
    // The viewer covers the whole area: none of the area's own background
    // shows beside it (a viewer drawn at a place of its own leaves most of
    // the area bare, the frames of the others on it).
    const QRgb bare = QMdiArea().background().color().rgb();
    int barePixels = 0;
    int pixels = 0;
    for (int y = window.top(); y <= window.bottom(); y += 4)
        for (int x = window.left(); x <= window.right(); x += 4, ++pixels)
            barePixels += picture.valid(x, y) && picture.pixel(x, y) == bare ? 1 : 0;
    EXPECT_LT(barePixels * 20, pixels) << "the main window's area shows bare beside the viewer: " << file.toStdString();
    ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
    endWhenTold(process);
}

struct StartMessageRow {
    const char *name;
    // A file of the device library, by name and text; none when empty.
    const char *libraryFile;
    QByteArray libraryText;
    QByteArray settings;
    // The title the box shows with.
    const char *box;
};

void PrintTo(const StartMessageRow &row, std::ostream *out)
{
    *out << row.name;
}

class VextoolsStartMessageOnXvfbTest : public ::testing::TestWithParam<StartMessageRow> {};

// A box that start-up opens is on the screen, not behind the splash that
// stays on top, so the user can answer it and start-up goes on.
TEST_P(VextoolsStartMessageOnXvfbTest, NoStartUpBoxIsHiddenBehindTheSplash)
{
    const StartMessageRow &row = GetParam();
    if (const QString missing = missingTool(vextest::WindowManager::Openbox); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed (scripts/install-deps)";
    vextest::XvfbServer server{QStringLiteral("1024x768"), vextest::WindowManager::Openbox};
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb or its window manager did not start";
    vextest::ProgramFolder folder{QStringLiteral(VEXTOOLS_PATH)};
    if (*row.libraryFile)
        vextest::writeFile(folder.library() + u'/' + QLatin1String(row.libraryFile), row.libraryText);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString config = home.filePath(QStringLiteral("config"));
    QDir().mkpath(config);
    vextest::writeFile(config + QStringLiteral("/Tools.ini"), row.settings);

    const QProcessEnvironment environment = displayEnvironment(server, config);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(folder.program(), {});
    ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
    const auto killed = qScopeGuard([&process] {
        process.kill();
        process.waitForFinished(10000);
    });

    QRect box;
    ASSERT_TRUE(vextest::waitUntil([&] {
        box = server.viewableWindow(QLatin1String(row.box));
        return !box.isEmpty() || process.state() != QProcess::Running;
    }, kStartTimeoutMs) && !box.isEmpty()) << "no box \"" << row.box << "\" showed";
    const QRect splash = server.viewableWindow(TfSplash::kTitle);
    const QString file = vextest::snapshotFolder()
                         + QStringLiteral("/Xvfb-1024x768-openbox-VextoolsStartBox-%1.png").arg(QLatin1String(row.name));
    screenshot(server.display(), file);
    EXPECT_FALSE(splash.intersects(box)) << "the splash lies over the box: " << file.toStdString();
    expectOwnTitles(server.display());
}

INSTANTIATE_TEST_SUITE_P(
    Messages, VextoolsStartMessageOnXvfbTest,
    ::testing::Values(
        StartMessageRow{"MalformedDeviceFile", "Broken.xml", "<Device><Name>Broken", {}, "Error"},
        StartMessageRow{"OtherRootElement", "Other.xml", "<?xml version=\"1.0\"?>\n<Catalogue/>\n", {}, "Error"},
        StartMessageRow{"SettingOutOfRange", "", {}, "[General]\r\nStop Bits=7\r\n", "Warning"}),
    [](const auto &info) { return std::string(info.param.name); });

class VextoolsPlacementOnXvfbTest : public ::testing::TestWithParam<vextest::WindowManager> {};

// Each start opens the window where the one before closed it, whole on the screen.
TEST_P(VextoolsPlacementOnXvfbTest, EachStartOpensWhereTheLastClosed)
{
    const vextest::WindowManager manager = GetParam();
    if (const QString missing = missingTool(manager); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed (scripts/install-deps)";
    vextest::XvfbServer server{QStringLiteral("1280x800"), manager};
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb or its window manager did not start";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QProcessEnvironment environment = displayEnvironment(server, home.filePath(QStringLiteral("config")));

    QList<QRect> placed;
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VEXTOOLS_PATH), {QStringLiteral("/AUTORUN")});
        ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
        QRect window;
        // Shown, and placed: the window manager may move a window after it maps it.
        ASSERT_TRUE(vextest::waitUntil([&] {
            const QRect now = server.viewableWindow(QStringLiteral("Vextron Vextools"));
            const bool settled = !now.isEmpty() && now == window;
            window = now;
            return settled || process.state() != QProcess::Running;
        }, kStartTimeoutMs) && !window.isEmpty()) << "no main window showed";
        placed << window;
        ASSERT_TRUE(endWhenTold(process));
    }
    EXPECT_EQ(placed[1], placed[0]);
    EXPECT_EQ(placed[2], placed[0]);
    EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(placed[0])) << placed[0].y() << " " << placed[0].height();
}

INSTANTIATE_TEST_SUITE_P(Managers, VextoolsPlacementOnXvfbTest, ::testing::ValuesIn(kManagers),
                         [](const auto &info) { return std::string(managerName(info.param)); });
#endif

// Run by SplashOnXvfbTest in a process of its own on the X server: shows the
// splash, says so, then processes no event until its input ends, as while
// the device library loads.
TEST(SplashOnXvfbChild, DISABLED_ShowsTheSplashAndLoads)
{
    TfSplash splash;
    splash.ShowPainted();
    // Files read one after the other, each in its time.
    for (int file = 0; file < 20; ++file) {
        splash.ShowLibrary(QStringLiteral("Loading device library %1.xml").arg(file));
        QThread::msleep(TfSplash::kPaintIntervalMs);
    }
    std::cout << "shown" << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

class SplashOnXvfbTest : public ::testing::TestWithParam<vextest::WindowManager> {};

// The splash shows its texts while the library loads, with a window manager
// as without one.
TEST_P(SplashOnXvfbTest, PaintsBeforeTheLibraryLoads)
{
    const vextest::WindowManager manager = GetParam();
    if (const QString missing = missingTool(manager); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed (scripts/install-deps)";
    vextest::XvfbServer server{QStringLiteral("1280x800"), manager};
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb or its window manager did not start";
    const QProcessEnvironment environment = displayEnvironment(server);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SplashOnXvfbChild.*"), QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted(10000)) << child.errorString().toStdString();
    ASSERT_TRUE(vextest::waitUntil([&] {
        return child.readAllStandardOutput().contains("shown") || child.state() != QProcess::Running;
    }, kStartTimeoutMs) && child.state() == QProcess::Running) << child.readAllStandardError().toStdString();

    QRect window;
    EXPECT_TRUE(vextest::waitUntil([&] {
        window = server.viewableWindow(TfSplash::kTitle);
        return !window.isEmpty();
    }, kStartTimeoutMs)) << "the splash did not show";
    const QString file = vextest::snapshotFolder()
                         + QStringLiteral("/Xvfb-1280x800-%1-VextoolsSplash.png").arg(QLatin1String(managerName(manager)));
    const QImage picture = screenshot(server.display(), file);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(coloursIn(picture, window), 8) << "the splash is one colour: " << file.toStdString();
    child.closeWriteChannel();
    EXPECT_TRUE(child.waitForFinished(30000));
}

INSTANTIATE_TEST_SUITE_P(Managers, SplashOnXvfbTest, ::testing::ValuesIn(kManagers),
                         [](const auto &info) { return std::string(managerName(info.param)); });

} // namespace
