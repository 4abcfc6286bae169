// The compiled projects the tests build byte by byte stand for the
// compiler's: each passes the independent layout check as its images do.
#include "ProjectImageCheck.h"

#include "sim/SimDemo.h"
#include "support/PrjBuilder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

TEST(PrjBuilder, ProjectsPassTheLayoutCheck)
{
    vextest::ProjectSpec large;
    large.largeFlashPages = true;
    vextest::ProjectSpec many;
    many.flashPages = 300; // two page-checksum blocks
    many.eepromPages = 4;
    vextest::ProjectSpec dated;
    dated.built = QDateTime(QDate(2024, 5, 17), QTime(9, 30, 5));
    const QList<std::pair<const char *, vextest::ProjectSpec>> cases = {
        {"default", vextest::ProjectSpec{}}, {"264-byte pages", large}, {"300 flash pages", many},
        {"dated", dated},                   {"demo", vextest::simDemoSpec()},
    };
    QTemporaryDir folder;
    for (const auto &[name, spec] : cases) {
        const QString file = folder.filePath(QStringLiteral("p.PRJ"));
        vextest::writeFile(file, vextest::buildProject(spec));
        EXPECT_EQ(imagecheck::check(file), "OK") << name;
    }
}

} // namespace
