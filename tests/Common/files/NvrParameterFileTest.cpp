// The one reader of NVR parameter export files.
#include "Common/files/NvrParameterFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

TEST(NvrParameterFile, ReadsEachParameterAndStandsInForAMissingCount)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("board.nef"));
    vextest::writeFile(file, "[NVR Param 0]\r\nName=HomeId\r\nValue=0x12\r\nType=WORD\r\nLocation=0x10\r\nImport=1\r\n"
                             "[NVR Param 1]\r\nName=Region\r\nImport=0\r\n");
    const QList<TNvrParameter> all = LoadParameters(file, 14);
    ASSERT_EQ(all.size(), 14) << "no Count: the caller's number of sections";
    EXPECT_EQ(all[0].name, QStringLiteral("HomeId"));
    EXPECT_EQ(all[0].value, QStringLiteral("0x12"));
    EXPECT_TRUE(all[0].hasValue);
    EXPECT_EQ(all[0].type, QStringLiteral("WORD"));
    EXPECT_EQ(all[0].location, 16);
    EXPECT_TRUE(all[0].import);
    EXPECT_FALSE(all[1].hasValue);
    EXPECT_EQ(all[1].location, -1);
    EXPECT_TRUE(all[13].name.isEmpty());

    const QList<TNvrParameter> imported = ImportedParameters(all);
    ASSERT_EQ(imported.size(), 1);
    EXPECT_EQ(imported[0].name, QStringLiteral("HomeId"));
    EXPECT_TRUE(LoadParameters(file, 0).isEmpty());
    EXPECT_TRUE(LoadParameters(dir.filePath(QStringLiteral("missing.nef")), 14).isEmpty());
}

} // namespace
