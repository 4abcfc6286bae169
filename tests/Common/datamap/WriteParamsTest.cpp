// A write row as its dialog loads, changes and saves it: sources by data
// type, values fixed by their source, widths set on load or by the user,
// the area bound, the date preview, and a short row saved as ten columns.
#include "Common/datamap/WriteParams.h"

#include <gtest/gtest.h>

using Choice = TWriteParam::TChoice;

namespace {

TWriteParam loaded(const QStringList &columns, qint64 areaSize = 0x8000, int areaType = 0)
{
    TWriteParam param;
    param.AreaSize = areaSize;
    param.AreaType = areaType;
    param.LoadValues(QStringLiteral("0"), columns);
    return param;
}

TEST(WriteParam, ANewRowOpensReadyWithItsSizeFixed)
{
    const TWriteParam param = loaded({"Item 0", "0x000000", "BYTE", "1", "Fixed", "255"});
    EXPECT_TRUE(param.CanAccept());
    EXPECT_FALSE(param.SizeChoicesEnabled());
    EXPECT_EQ(param.Value, QStringLiteral("255"));
    EXPECT_EQ(param.SaveValues({"Item 0", "0x000000", "BYTE", "1", "Fixed", "255"}),
              QStringList({"Item 0", "0x000000", "BYTE", "1", "Fixed", "255", "", "", "", ""}));
}

TEST(WriteParam, WidthsOfWideTypesAreSetOnlyByTheUser)
{
    TWriteParam param = loaded({"Serial", "0x000010", "DWORD", "8", "Incremental", "INC1"});
    EXPECT_EQ(param.Size, 8);
    EXPECT_TRUE(param.SizeChoicesEnabled());
    ASSERT_TRUE(param.ChooseDataType(QStringLiteral("DWORD")));
    EXPECT_EQ(param.Size, 4);
    for (const auto &[type, width] : {std::pair{"BYTE", 1}, {"WORD", 2}, {"DWORD64", 8}, {"GUID", 16}}) {
        ASSERT_TRUE(param.ChooseDataType(QLatin1String(type))) << type;
        EXPECT_EQ(param.Size, width) << type;
        EXPECT_FALSE(param.SizeChoicesEnabled()) << type;
    }
}

TEST(WriteParam, ATypeWiderThanTheAreaIsRefused)
{
    TWriteParam param = loaded({"A", "0", "BYTE", "1", "Fixed", "1"}, 4);
    EXPECT_FALSE(param.ChooseDataType(QStringLiteral("DWORD64")));
    EXPECT_TRUE(param.DataType.isEmpty());
    EXPECT_FALSE(param.CanAccept());
    EXPECT_TRUE(param.ChooseDataType(QStringLiteral("DWORD")));
    EXPECT_TRUE(param.CanAccept());
    param.SetSize(4096);
    EXPECT_EQ(param.Size, 4);
}

TEST(WriteParam, NvrFilesHaveTheirOwnSources)
{
    TWriteParam param = loaded({"A", "0", "BYTE", "1", "Fixed", "1"});
    ASSERT_TRUE(param.ChooseDataType(QStringLiteral("NVR_FILE")));
    EXPECT_EQ(param.Sources(), QStringList({"Database", "PROMPT_NVR_FILE", "NVR_FILE"}));
    EXPECT_EQ(param.Source, QStringLiteral("NVR_FILE"));
    EXPECT_FALSE(param.AddressEnabled());
    EXPECT_TRUE(param.FilePickerShown());
    ASSERT_TRUE(param.ChooseDataType(QStringLiteral("BYTE")));
    EXPECT_EQ(param.Sources().size(), 10);
    EXPECT_EQ(param.Source, QStringLiteral("Fixed"));
    param.ChooseSource(QStringLiteral("Database"));
    ASSERT_TRUE(param.ChooseDataType(QStringLiteral("NVR_FILE")));
    EXPECT_EQ(param.Source, QStringLiteral("Database"));
}

TEST(WriteParam, SourcesFixOrEmptyTheValue)
{
    struct Case {
        const char *source, *value;
        bool editable, ok, verifyShown;
        const char *caption;
    };
    for (const Case &c : {Case{"CreateGUID", "NEW", false, true, false, "&Value:"},
                          Case{"CRC16", "CalculateCRC16", false, true, false, "&Value:"},
                          Case{"Fixed", "", true, false, false, "&Value:"},
                          Case{"HEXFILE", "", true, false, false, "&Value:"},
                          Case{"FILE", "", true, false, true, "&Value:"},
                          Case{"Database", "", true, false, false, "&Value:"},
                          Case{"PROMPT_FILE", "", true, false, false, "Message:"}}) {
        TWriteParam param = loaded({"A", "0", "BLOCK", "16", "Fixed", "1"});
        param.ChooseSource(QLatin1String(c.source));
        EXPECT_EQ(param.Value, QLatin1String(c.value)) << c.source;
        EXPECT_EQ(param.ValueEditable(), c.editable) << c.source;
        EXPECT_EQ(param.CanAccept(), c.ok) << c.source;
        EXPECT_EQ(param.VerifyShown(), c.verifyShown) << c.source;
        EXPECT_EQ(param.ValueCaption(), QLatin1String(c.caption)) << c.source;
    }
}

TEST(WriteParam, StartAndSizeColumnsBothWays)
{
    struct Case {
        const char *start, *size;
        Choice startChoice, sizeChoice;
        const char *savedStart;
    };
    for (const Case &c : {Case{"0x000020", "16", Choice::Fixed, Choice::Fixed, "0x000020"},
                          Case{"32", "-1", Choice::Fixed, Choice::Auto, "0x000020"},
                          Case{"-1", "Test.Len", Choice::Auto, Choice::Database, "-1"},
                          Case{"Test.At", "-1", Choice::Database, Choice::Auto, "Test.At"}}) {
        const TWriteParam param = loaded({"A", c.start, "STRING", c.size, "Fixed", "x"});
        EXPECT_EQ(param.Start, c.startChoice) << c.start;
        EXPECT_EQ(param.SizeChoice, c.sizeChoice) << c.size;
        const QStringList saved = param.SaveValues({});
        EXPECT_EQ(saved.at(1), QLatin1String(c.savedStart));
        EXPECT_EQ(saved.at(3), QLatin1String(c.size));
    }
}

TEST(WriteParam, StoreVerifyAndAppendColumns)
{
    const QStringList row{"A", "0x000000", "BLOCK", "16", "FILE", "a.bin", "Test.Written", "Verify", "bad", "Append"};
    EXPECT_EQ(loaded(row).SaveValues({}), row);
    // Only a file is there to verify against: a stored tick on another source is dropped.
    QStringList fromDatabase = row;
    fromDatabase[4] = QStringLiteral("Database");
    fromDatabase[5] = QStringLiteral("Test.V");
    EXPECT_EQ(loaded(fromDatabase).SaveValues({}).at(7), QString());
    TWriteParam fixed = loaded(row);
    fixed.ChooseSource(QStringLiteral("Fixed"));
    fixed.Value = QStringLiteral("7");
    fixed.StoreInDatabase = false;
    EXPECT_EQ(fixed.SaveValues({}).mid(4), QStringList({"Fixed", "7", "", "", "bad", "Append"}));
    // A file-write list always names the file to update.
    const TWriteParam fileWrite = loaded({"A", "0", "BYTE", "1", "Fixed", "1"}, 0x8000, 3);
    EXPECT_TRUE(fileWrite.StoreInDatabase);
}

TEST(WriteParam, DatePreviewTakesOnlyDateAndTimeTokens)
{
    TWriteParam param = loaded({"Date", "0", "STRING", "8", "DateTime", "yyyymmdd"});
    ASSERT_TRUE(param.PreviewShown());
    const QDateTime at(QDate(2026, 12, 19), QTime(18, 0));
    EXPECT_EQ(param.DatePreview(at), QStringLiteral("20261219"));
    for (const char *value : {"%x%d", "yyyy 'open", "week", "%%%"}) {
        param.Value = QLatin1String(value);
        EXPECT_EQ(param.DatePreview(at), QStringLiteral("Invalid entry.")) << value;
    }
}

} // namespace
