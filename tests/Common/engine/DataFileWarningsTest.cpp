#include "Common/engine/DataFileWarnings.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

namespace {

// Loads text as a data file does before a write or verify.
QStringList warningsAfterLoading(const QByteArray &text)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("image.hex");
    vextest::writeFile(name, text);
    std::vector<quint8> area(64, 0xFF);
    HexFileBuffer buffer;
    buffer.bufferSize = qint32(area.size());
    buffer.data = area.data();
    EXPECT_TRUE(loadHexFile(name, buffer)) << HexFileErrorText(buffer, name).toStdString();
    return DataFileWarnings(buffer);
}

} // namespace

TEST(DataFileWarnings, SayWhatTheLoadFoundMissingOrSkipped)
{
    EXPECT_EQ(warningsAfterLoading(":0100000011EE\n:00000001FF\n"), QStringList());
    EXPECT_EQ(warningsAfterLoading(":0100000011EE\n"),
              QStringList{"Warning - the input file has no end record: it may be incomplete."});
    EXPECT_EQ(warningsAfterLoading("; one note\n:0100000011EE\n:00000001FF\n"),
              QStringList{"Warning - line 1 of the input file is not a record and was skipped."});
    EXPECT_EQ(warningsAfterLoading(":0100000011EE\n\n# two\n-- notes\n"),
              QStringList({"Warning - the input file has no end record: it may be incomplete.",
                           "Warning - 2 lines of the input file are not records and were skipped (the first is "
                           "line 3)."}));
}
