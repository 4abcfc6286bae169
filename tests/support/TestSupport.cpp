/*
 * Gives tests a private folder tree, event-driven waiting, file helpers and a temporary cap on
 * file size. isolateEnvironment() makes the tree once and points environment variables into it, so
 * it has to run before code that reads them; until then sandboxRoot() is empty.
 */
#include "support/TestSupport.h"

#include "Common/link/ZenoComs.h"

#include <csignal>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <memory>

namespace vextest {

namespace {
std::unique_ptr<QTemporaryDir> &sandbox()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

void setPath(const char *name, const QString &path)
{
    QDir().mkpath(path);
    ::setenv(name, QFile::encodeName(path).constData(), 1);
}
} // namespace

void isolateEnvironment()
{
    // A second call keeps the first tree, so paths already handed out stay valid.
    if (sandbox())
        return;
    // tempPath() is read before TMPDIR is changed below, so the tree itself lies in the temp
    // folder the program was started with.
    sandbox() = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/vextron-test-XXXXXX");
    const QString root = sandbox()->path();
    setPath("VEXTRON_CONFIG_DIR", root + "/config/Vextron");
    setPath("XDG_CONFIG_HOME", root + "/config");
    setPath("XDG_DATA_HOME", root + "/data");
    setPath("XDG_DATA_DIRS", root + "/shared");
    setPath("HOME", root + "/home");
    // Each test program gets its own temp folder, so the suite's private temp
    // folder (window beacons, work files) is never shared between tests that
    // run side by side.
    setPath("TMPDIR", root + "/tmp");
}

void runOnAllProcessors()
{
    TZenoComs::SetBindsProcess(false);
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds returns true even
    // with a timeout of 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return true;
}

QString sandboxRoot()
{
    return sandbox() ? sandbox()->path() : QString();
}

QByteArray randomBytes(int size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(seed);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QString fixturePath(const QString &relative)
{
    return QStringLiteral(VEXTRON_FIXTURES_DIR) + '/' + relative;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT_TRUE returns from this function only: after a failure the caller runs on, and
    // writeExecutable() still goes on to set permissions.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

void writeExecutable(const QString &path, const QByteArray &contents)
{
    writeFile(path, contents);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
}

FileSizeLimit::FileSizeLimit(rlim_t limit)
{
    getrlimit(RLIMIT_FSIZE, &m_saved);
    // With SIGXFSZ ignored, a write past the limit returns EFBIG instead of ending the process.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = m_saved;
    // Only the soft limit is lowered; the hard limit stays, which lets the destructor raise the
    // soft one again without special rights.
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_handler);
}

} // namespace vextest
