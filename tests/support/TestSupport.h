#pragma once
// Helpers shared by the test suites.

#include <QString>
#include <QByteArray>

#include <functional>

#include <sys/resource.h>

namespace vextest {

// Points every per-user and configuration folder of the suite at a private
// temporary tree, so no test reads or writes the real home folder.
void isolateEnvironment();

// Lets every link the test program makes leave it on all processors: test
// programs run side by side, and bound to one processor they would starve
// each other's waits.
void runOnAllProcessors();

// Handles events until condition holds or timeoutMs passes, and returns
// whether it holds. Generous by default, since it returns as soon as the
// condition holds: a loaded machine may take long.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000);

// Root of the private tree made by isolateEnvironment().
QString sandboxRoot();

// Path of a file under tests/fixtures.
QString fixturePath(const QString &relative);

// Whole contents of a file, or an empty array when it cannot be read.
QByteArray readAll(const QString &path);

// size bytes drawn from a generator seeded with seed: the same for a seed.
QByteArray randomBytes(int size, quint32 seed);

// Writes bytes to a file, creating its folder; fails the test on error.
void writeFile(const QString &path, const QByteArray &bytes);
// The same, the file then executable by its owner (a stand-in program).
void writeExecutable(const QString &path, const QByteArray &contents);

// While it lives, files may grow to limit bytes and a write beyond fails
// instead of raising SIGXFSZ: a full disk that root's rights cannot get past.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

} // namespace vextest
