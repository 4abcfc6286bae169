/*
 * Fills a temporary folder with a built program, the XML files of the Lib folder beside that
 * program and a default.rst from the fixtures. A failed copy is recorded as a test failure and the
 * constructor carries on.
 */
#include "support/ProgramFolder.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace vextest {

ProgramFolder::ProgramFolder(const QString &built) : m_name(QFileInfo(built).fileName())
{
    // A hard link when the build is on the same disk; a copy otherwise.
    if (::link(QFile::encodeName(built).constData(), QFile::encodeName(program()).constData()) != 0) {
        EXPECT_TRUE(QFile::copy(built, program()));
    }
    const QDir shipped(QFileInfo(built).absolutePath() + QStringLiteral("/Lib"));
    // QFile::copy() makes no missing folders, so the library folder has to exist before the loop.
    QDir().mkpath(library());
    for (const QString &name : shipped.entryList({QStringLiteral("*.xml")}, QDir::Files))
        EXPECT_TRUE(QFile::copy(shipped.filePath(name), library() + u'/' + name));
    EXPECT_TRUE(QFile::copy(fixturePath(QStringLiteral("mainprogram/default.rst")), path() + QStringLiteral("/default.rst")));
}

} // namespace vextest
