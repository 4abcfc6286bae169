#pragma once
// Helpers shared by the test suites.

#include <QString>
#include <QByteArray>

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

} // namespace vextest
