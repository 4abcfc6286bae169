#pragma once
// A program folder of a test's own for Vextools: the program (a hard link
// to the build's, or a copy), its device library and a stand-in
// "default.rst", so a test can add a file to the library or change the
// folder without touching the build.

#include <QString>
#include <QTemporaryDir>

namespace vextest {

class ProgramFolder {
public:
    // program: the build's Vextools (or another program of the suite).
    explicit ProgramFolder(const QString &program);

    QString path() const { return m_folder.path(); }
    QString program() const { return path() + u'/' + m_name; }
    QString library() const { return path() + QStringLiteral("/Lib"); }

private:
    QTemporaryDir m_folder;
    QString m_name; // the program's file name
};

} // namespace vextest
