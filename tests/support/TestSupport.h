#pragma once
// Helpers shared by the test suites.

#include <QString>
#include <QByteArray>

#include <sys/resource.h>

namespace vextest {

// Points every per-user and configuration folder of the suite at a private
// temporary tree, so no test reads or writes the real home folder.
void isolateEnvironment();

// Root of the private tree made by isolateEnvironment().
QString sandboxRoot();

// Path of a file under tests/fixtures.
QString fixturePath(const QString &relative);

// Whole contents of a file, or an empty array when it cannot be read.
QByteArray readAll(const QString &path);

// Writes bytes to a file, creating its folder; fails the test on error.
void writeFile(const QString &path, const QByteArray &bytes);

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
