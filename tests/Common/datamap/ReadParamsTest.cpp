// A read row as its dialog loads, changes and saves it: column 6 both
// ways, the data type and size rules, the area bound, the OK rule, and
// which columns a saved row keeps.
#include "Common/datamap/ReadParams.h"

#include <gtest/gtest.h>

using Check = TReadParam::TCheck;

namespace {

TReadParam loaded(const QStringList &columns, qint64 areaSize = 0x8000, int areaType = 0)
{
    TReadParam param;
    param.AreaSize = areaSize;
    param.AreaType = areaType;
    param.LoadValues(QStringLiteral("0"), columns);
    return param;
}

QStringList numericRow(const QString &scaleVerify)
{
    return {"Cal", "0x000010", "WORD", "2", "Database", "Test.Cal", scaleVerify, "", "bad", "YES"};
}

TEST(ReadParam, ScaleAndVerifyTextReadsBackAsItWasWritten)
{
    struct Case {
        const char *text;
        const char *factor, *scaleField;
        Check check;
        const char *verify, *from1, *to1, *from2, *to2, *result;
    };
    for (const Case &c : {
             Case{"(*0.5#Test.CalC)<40", "0.5", "Test.CalC", Check::LessThan, "40", "", "", "", "", ""},
             Case{"(*2)=7&Test.Ok", "2", "", Check::Equals, "7", "", "", "", "", "Test.Ok"},
             Case{"<>3", "", "", Check::NotEqual, "3", "", "", "", "", ""},
             Case{">1.5&Test.Ok", "", "", Check::GreaterThan, "1.5", "", "", "", "", "Test.Ok"},
             Case{"!<9", "", "", Check::AbsoluteLessThan, "9", "", "", "", "", ""},
             Case{"(*3)><1?5?10?20", "3", "", Check::Range, "1?5?10?20", "1", "5", "10", "20", ""},
             Case{"><1?5?", "", "", Check::Range, "1?5?", "1", "5", "", "", ""},
             Case{"(*1,5#Test.CalC)", "1,5", "Test.CalC", Check::None, "", "", "", "", "", ""},
         }) {
        const TReadParam param = loaded(numericRow(QLatin1String(c.text)));
        EXPECT_EQ(param.ScaleBy, QLatin1String(c.factor)) << c.text;
        EXPECT_EQ(param.ScaleField, QLatin1String(c.scaleField)) << c.text;
        EXPECT_EQ(param.Check, c.check) << c.text;
        EXPECT_EQ(param.Verify, QLatin1String(c.verify)) << c.text;
        EXPECT_EQ(QStringList({param.From1, param.To1, param.From2, param.To2}),
                  QStringList({c.from1, c.to1, c.from2, c.to2}))
            << c.text;
        EXPECT_EQ(param.ResultField, QLatin1String(c.result)) << c.text;
        EXPECT_EQ(param.StoreResult, *c.result != 0) << c.text;
        EXPECT_EQ(param.ScaleVerifyText(), QLatin1String(c.text));
    }
}

TEST(ReadParam, ANewRowOpensWithoutACheckAndKeepsItsColumns)
{
    const QStringList row{"Item 0", "0x000000", "BLOCK", "32768", "FILE", "Flash.bin", "None", "", "", "", ""};
    TReadParam param = loaded(row);
    EXPECT_EQ(param.Check, Check::None);
    EXPECT_FALSE(param.ScaleVerify);
    EXPECT_EQ(param.Destination, QStringLiteral("FILE"));
    EXPECT_EQ(param.Location, QStringLiteral("Flash.bin"));
    EXPECT_TRUE(param.SizeChoicesEnabled());
    EXPECT_TRUE(param.CanAccept());
    QStringList expected = row;
    expected[6].clear();
    EXPECT_EQ(param.SaveValues(row), expected);
}

TEST(ReadParam, NumericTypesFixTheSizeAndFreeTypesKeepIt)
{
    TReadParam param = loaded({"Item 0", "0x000000", "BLOCK", "100", "FILE", "a.bin", ""});
    ASSERT_TRUE(param.ChooseDataType(QStringLiteral("DWORD")));
    EXPECT_EQ(param.Size, 4);
    EXPECT_FALSE(param.SizeChoicesEnabled());
    EXPECT_TRUE(param.ScaleVerify);
    ASSERT_TRUE(param.ChooseDataType(QStringLiteral("STRING")));
    EXPECT_EQ(param.Size, 4);
    EXPECT_TRUE(param.SizeChoicesEnabled());
    EXPECT_FALSE(param.ScaleVerify);
}

TEST(ReadParam, ATypeWiderThanTheAreaIsRefusedAndBlocksOK)
{
    TReadParam param = loaded({"Item 0", "0x000000", "BYTE", "1", "FILE", "a.bin", ""}, 4);
    ASSERT_TRUE(param.CanAccept());
    EXPECT_FALSE(param.ChooseDataType(QStringLiteral("DWORD64")));
    EXPECT_TRUE(param.DataType.isEmpty());
    EXPECT_FALSE(param.CanAccept());
    ASSERT_TRUE(param.ChooseDataType(QStringLiteral("DWORD")));
    EXPECT_TRUE(param.CanAccept());
}

TEST(ReadParam, AddressAndSizeAreBoundByTheArea)
{
    TReadParam param;
    param.LowestAddress = 0x100;
    param.AreaSize = 0x100;
    param.LoadValues("0", {"A", "0x000400", "BLOCK", "4096", "BUFFER", "", ""});
    EXPECT_EQ(param.Address, 0x1FF);
    EXPECT_EQ(param.Size, 0x100);
    const QStringList saved = param.SaveValues({});
    EXPECT_EQ(saved.mid(1, 3), QStringList({"0x0001FF", "BLOCK", "256"}));
    param.LoadValues("0", {"A", "Test.Start", "BLOCK", "Test.Size", "BUFFER", "", ""});
    EXPECT_EQ(param.SaveValues({}).mid(1, 3), QStringList({"Test.Start", "BLOCK", "Test.Size"}));
}

TEST(ReadParam, OkNeedsALocationOrTheBufferAndACompleteCheck)
{
    struct Case {
        const char *destination, *location;
        Check check;
        const char *verify, *from1, *to1;
        bool ok;
    };
    for (const Case &c : {Case{"Database", "", Check::None, "", "", "", false},
                          Case{"BUFFER", "", Check::None, "", "", "", true},
                          Case{"Database", "T.F", Check::Equals, "", "", "", false},
                          Case{"Database", "T.F", Check::Equals, "1", "", "", true},
                          Case{"Database", "T.F", Check::Range, "", "1", "", false},
                          Case{"Database", "T.F", Check::Range, "", "1", "2", true}}) {
        TReadParam param = loaded(numericRow(QString()));
        param.ChooseDestination(QLatin1String(c.destination));
        param.Location = QLatin1String(c.location);
        param.Check = c.check;
        param.Verify = QLatin1String(c.verify);
        param.From1 = QLatin1String(c.from1);
        param.To1 = QLatin1String(c.to1);
        EXPECT_EQ(param.CanAccept(), c.ok) << c.destination << " " << int(c.check);
    }
}

TEST(ReadParam, ASecondRangeAloneIsStoredAndReopensAsTheFirst)
{
    TReadParam param = loaded(numericRow(QString()));
    param.Check = Check::Range;
    param.From2 = QStringLiteral("10");
    param.To2 = QStringLiteral("20");
    const QStringList saved = param.SaveValues({});
    EXPECT_EQ(saved.at(6), QStringLiteral("><10?20"));
    const TReadParam reopened = loaded(saved);
    EXPECT_EQ(QStringList({reopened.From1, reopened.To1, reopened.From2}), QStringList({"10", "20", ""}));
}

TEST(ReadParam, TheResultFieldIsStoredOnlyWithACheck)
{
    TReadParam param = loaded(numericRow(QStringLiteral("=1&Test.Ok")));
    EXPECT_EQ(param.SaveValues({}).at(6), QStringLiteral("=1&Test.Ok"));
    param.Check = Check::None;
    EXPECT_FALSE(param.StoreResultEnabled());
    EXPECT_EQ(param.SaveValues({}).at(6), QString());
}

TEST(ReadParam, TheScaleFieldAppliesToNvrFilesAndScaledDatabaseValues)
{
    struct Case {
        const char *type, *destination, *location, *factor;
        bool enabled;
        const char *saved;
    };
    for (const Case &c : {Case{"BLOCK", "FILE", "%NVR%", "", true, "( #Test.N)"},
                          Case{"BLOCK", "FILE", "%NVR_FINAL%", "", true, "( #Test.N)"},
                          Case{"BLOCK", "FILE", "out.bin", "", false, ""},
                          Case{"WORD", "Database", "T.F", "2", true, "(*2#Test.N)"},
                          Case{"WORD", "Database", "T.F", "", false, ""},
                          Case{"WORD", "HEXFILE", "a.hex", "2", false, "(*2)"}}) {
        TReadParam param = loaded({"A", "0", c.type, "2", c.destination, c.location, ""});
        param.ScaleBy = QLatin1String(c.factor);
        param.ScaleField = QStringLiteral("Test.N");
        EXPECT_EQ(param.ScaleFieldEnabled(), c.enabled) << c.location;
        EXPECT_EQ(param.SaveValues({}).at(6), QLatin1String(c.saved)) << c.location;
    }
}

TEST(ReadParam, TheReadFileAndDisplayFlagFollowAreaAndDestination)
{
    const QStringList row{"A", "0", "WORD", "2", "Database", "T.F", "", "in.bin", "msg", "YES"};
    EXPECT_EQ(loaded(row, 0x800, 4).SaveValues({}).mid(7, 3), QStringList({"in.bin", "msg", "YES"}));
    EXPECT_EQ(loaded(row, 0x800, 0).SaveValues({}).mid(7, 3), QStringList({"", "msg", "YES"}));
    TReadParam toFile = loaded(row);
    toFile.ChooseDestination(QStringLiteral("FILE"));
    EXPECT_TRUE(toFile.Location.isEmpty());
    EXPECT_EQ(toFile.SaveValues({}).at(9), QString());
}

TEST(ReadParam, FactorsTakeEitherDecimalMark)
{
    for (const char *text : {"1.5", "1,5", "2", "-0.25"})
        EXPECT_TRUE(TReadParam::IsFactor(QLatin1String(text))) << text;
    for (const char *text : {"x", "1.5.2", "1;5"})
        EXPECT_FALSE(TReadParam::IsFactor(QLatin1String(text))) << text;
}

} // namespace
