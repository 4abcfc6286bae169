// The NVR fields of a radio chip: the .NEF export as python's configparser
// reads it, the report as iconv and python read it, the import back, and
// the fields' places in the NVR block.
#include "Common/devsuite/NVRParameters.h"

#include "Common/ZenoInfo.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using P = TNVRParameters;

// Every test starts from the same field values and has its own folder, which QTemporaryDir deletes
// with its contents afterwards.
class NVRParametersTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without a
    // folder. TXCAL1, TXCAL2 and the stored CRC are not set here; the report test relies on their
    // initial 0xFF, 0xFF and 0x00FF.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        fields.SetValue(P::Rev, 0x02);
        fields.SetValue(P::Pins, 0x01);
        fields.SetValue(P::IdVen, 0x0658);
        fields.SetValue(P::IdProd, 0x0200);
        fields.SetValue(P::Nvmt, 0x02);
        fields.SetValue(P::Nvms, 0x0100);
        fields.SetValue(P::Nvmp, 0x0040);
        fields.SetValue(P::Nvmcs, 0x04);
        fields.SetValue(P::Sawc, 0x0D2F54);
        fields.SetValue(P::Sawb, 0x11);
        fields.SetUuidText(QStringLiteral("0x00112233445566778899AABBCCDDEEFF"));
        fields.SetValue(P::Hver, 0x07);
        fields.SetValue(P::Ccal, 0x40);
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    // The sections of an ini file in order, each with its keys in order and values.
    static std::optional<QJsonArray> sectionsOf(const QString &file)
    {
        // Only '=' separates key and value, because the exported names may contain a colon, as in
        // "(NVMT):". Setting optionxform to str keeps the case of the keys, which configparser
        // would otherwise lower, and without interpolation a percent sign is plain text. The
        // result is a list of [section, [[key, value], ...]], so the order of sections and keys
        // can be compared too.
        const auto out = vextest::python(
            QStringLiteral("import configparser,json,sys\n"
                           "c=configparser.ConfigParser(delimiters=('=',),interpolation=None)\n"
                           "c.optionxform=str\nc.read(sys.argv[1],encoding='cp1252')\n"
                           "print(json.dumps([[s,list(c[s].items())] for s in c.sections()]))\n"),
            {file});
        // No output gives nullopt, which the caller turns into a skipped test, not a failed one.
        if (!out)
            return std::nullopt;
        return QJsonDocument::fromJson(*out).array();
    }

    QTemporaryDir folder;
    TNVRParameters fields;
};

TEST_F(NVRParametersTest, TheExportHoldsTwelveSectionsInOrderAndKeepsAnOldFilesOtherSections)
{
    const QString nef = path(QStringLiteral("board.NEF"));
    // Number 12 is one past the last exported section, NVR Param 11, so this section belongs to
    // the old file and has to survive the export along with Board.
    vextest::writeFile(nef, "[Board]\r\nOwner=Line 3\r\n[NVR Param 12]\r\nName=Spare\r\n");
    // A cleared box changes just the Import key to 0; the field's value is still written, as rows
    // 1 and 10 below show.
    fields.SetChecked(P::Pins, false);
    fields.SetChecked(P::Uuid, false);
    QString error;
    ASSERT_TRUE(fields.Export(nef, error)) << error.toStdString();

    const auto sections = sectionsOf(nef);
    if (!sections)
        GTEST_SKIP() << "python3 is not installed";
    QStringList names;
    for (const QJsonValue &section : *sections)
        names << section.toArray()[0].toString();
    QStringList expected = {QStringLiteral("Board"), QStringLiteral("NVR Param 12"), QStringLiteral("NVR")};
    // Inserting at 3 + i puts the new sections behind the three names already listed: Board, NVR
    // Param 12, NVR, then NVR Param 0 to 11.
    for (int i = 0; i < 12; ++i)
        expected.insert(3 + i, QStringLiteral("NVR Param %1").arg(i));
    EXPECT_EQ(names, expected);
    // Index 2 is the NVR section, and element [1] of a section is its list of key and value pairs.
    EXPECT_EQ(sections->at(2).toArray()[1].toArray(), QJsonArray({QJsonArray({"Count", "12"})}));

    struct Row {
        int section;
        const char *name, *type, *location, *value, *import;
    };
    // The number of hex digits follows the type: two for BYTE, four for WORD, six for 3BYTES, and
    // 32 for the UUID's 16 bytes. Location is the field's offset in the NVR block, the same one
    // WriteBlock uses; NVMS, for example, is at 0x0019.
    const Row rows[] = {
        {0, "NVR layout revision (REV)", "BYTE", "0x0010", "0x02", "1"},
        {1, "Pin Swapping (PINS)", "BYTE", "0x0012", "0x01", "0"},
        {2, "USB Vendor ID (IDVEN)", "WORD", "0x002D", "0x0658", "1"},
        {3, "USB Product ID (IDPROD)", "WORD", "0x002F", "0x0200", "1"},
        {4, "Non-Volatile Memory Type (NVMT):", "BYTE", "0x0018", "0x02", "1"},
        {5, "Non-Volatile Memory Size (NVMS)", "WORD", "0x0019", "0x0100", "1"},
        {6, "Non-Volatile Memory Page Size (NVMP)", "WORD", "0x001B", "0x0040", "1"},
        {7, "Non-Volatile Memory Chip Select (NVMCS)", "BYTE", "0x0013", "0x04", "1"},
        {8, "SAW Center Frequency (SAWC)", "3BYTES", "0x0014", "0x0D2F54", "1"},
        {9, "SAW Bandwidth (SAWB)", "BYTE", "0x0017", "0x11", "1"},
        {10, "Universally Unique Identifier (UUID)", "HEXSTRING", "0x001D", "0x00112233445566778899AABBCCDDEEFF", "0"},
        {11, "Hardware Version (HVER)", "BYTE", "0x0080", "0x07", "1"},
    };
    for (const Row &row : rows) {
        // Exported section n sits at index 3 + n, after the three names above. Comparing the whole
        // list also catches an extra key or a changed key order.
        const QJsonArray entries = sections->at(3 + row.section).toArray()[1].toArray();
        EXPECT_EQ(entries, QJsonArray({QJsonArray({"Name", row.name}), QJsonArray({"Type", row.type}),
                                       QJsonArray({"Location", row.location}), QJsonArray({"Value", row.value}),
                                       QJsonArray({"Import", row.import})}))
            << row.section;
    }
    // The old file's own sections stay as they were.
    EXPECT_EQ(sections->at(0).toArray()[1].toArray(), QJsonArray({QJsonArray({"Owner", "Line 3"})}));
}

TEST_F(NVRParametersTest, TheReportHasSixteenLinesThenTheReportRowsInWindows1252)
{
    const QString nef = path(QStringLiteral("Board.nef"));
    const QString report = P::ReportFileName(nef);
    // The report takes the export's folder and base name with the extension .TXT in capitals,
    // whatever the case of the .nef.
    EXPECT_EQ(report, path(QStringLiteral("Board.TXT")));
    // The old report is there to be overwritten: if the file were not cut to its new length, the
    // end of this text would show up after the last expected line.
    vextest::writeFile(report, "an older report that is much longer than the new one will be\r\n");
    QString error;
    // A row with a value is written as name, two tabs and value; a row with nullopt is the name
    // alone, without tabs. The accented letter has different bytes in Windows-1252 and UTF-8, so
    // it shows which encoding was written.
    ASSERT_TRUE(fields.SaveReport(report,
                                  {{QStringLiteral("Signature"), QStringLiteral("0x1E950F")},
                                   {QStringLiteral("Température OK"), std::nullopt}},
                                  error))
        << error.toStdString();

    const auto utf8 = vextest::runTool(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("cp1252"),
                                                                 QStringLiteral("-t"), QStringLiteral("utf-8"), report});
    if (!utf8)
        GTEST_SKIP() << "iconv is not installed";
    const QString converted = path(QStringLiteral("report.utf8"));
    vextest::writeFile(converted, *utf8);
    // With newline='' python leaves line ends untouched, so splitting at CR LF would leave a bare
    // LF visible inside a line.
    const auto lines = vextest::python(
        QStringLiteral("import json,sys\nprint(json.dumps(open(sys.argv[1],encoding='utf-8',newline='').read().split('\\r\\n')))"),
        {converted});
    ASSERT_TRUE(lines);
    const QJsonArray shown = QJsonDocument::fromJson(*lines).array();
    // CCAL, TXCAL1, TXCAL2 and CRC16 appear here although the export has no sections for them. The
    // last empty string is what follows the final CR LF.
    const QStringList expected = {
        "NVR REV:\t\t0x02",     "NVR PINS:\t\t0x01",   "NVR IDVEN:\t\t0x0658", "NVR IDPROD:\t\t0x0200",
        "NVR NVMT:\t\t0x02",    "NVR NVMS:\t\t0x0100", "NVR NVMP:\t\t0x0040",  "NVR NVMCS:\t\t0x04",
        "NVR SAWC:\t\t0x0D2F54", "NVR SAWB:\t\t0x11",  "NVR CCAL:\t\t0x40",    "NVR TXCAL1:\t\t0xFF",
        "NVR TXCAL2:\t\t0xFF",  "NVR UUID:\t\t0x00112233445566778899AABBCCDDEEFF",
        "NVR CRC16:\t\t0x00FF", "NVR HVER:\t\t0x07",   "",                     "Report",
        "Signature\t\t0x1E950F", "Température OK",     ""};
    QStringList got;
    for (const QJsonValue &line : shown)
        got << line.toString();
    EXPECT_EQ(got, expected);
}

TEST_F(NVRParametersTest, ExportThenImportRestoresEveryValueAndBox)
{
    // One WORD and one BYTE field are left out of the import, so the loop below goes through both
    // of its branches.
    fields.SetChecked(P::Nvmp, false);
    fields.SetChecked(P::Hver, false);
    const QString nef = path(QStringLiteral("round.NEF"));
    QString error;
    ASSERT_TRUE(fields.Export(nef, error));

    // The target is a fresh object, so a checked field can match only through what the file
    // delivered.
    TNVRParameters back;
    back.Import(LoadParameters(nef, P::MissingCount));
    for (int field = 0; field < P::ExportedCount; ++field) {
        EXPECT_EQ(back.Checked(field), fields.Checked(field)) << field;
        if (fields.Checked(field))
            EXPECT_EQ(back.Text(field), fields.Text(field)) << field;
        else
            EXPECT_EQ(back.Text(field), TNVRParameters().Text(field)) << "an unchecked field is not taken: " << field;
    }
    // Twelve exported sections less the two with Import=0 leave 10 rows.
    EXPECT_EQ(P::ImportRows(LoadParameters(nef, P::MissingCount)).size(), 10);
}

TEST_F(NVRParametersTest, ImportTakesSectionsByPositionAndOnlyThoseMarkedForImport)
{
    const QString nef = path(QStringLiteral("odd.NEF"));
    // Section 0 has a foreign name and location and still goes to REV, because the number in the
    // section's title selects the field. Import runs on the values from SetUp, so "kept" in the
    // table below means those values.
    vextest::writeFile(nef,
                       "[NVR]\r\nCount=12\r\n"
                       "[NVR Param 0]\r\nName=Other\r\nLocation=0x0099\r\nValue=revision\r\nImport=1\r\n"
                       "[NVR Param 1]\r\nValue=0x05\r\nImport=0\r\n"
                       "[NVR Param 2]\r\nValue=0x12345\r\nImport=1\r\n"
                       "[NVR Param 3]\r\nValue=-4\r\nImport=1\r\n"
                       "[NVR Param 4]\r\nValue=33\r\nImport=1\r\n"
                       "[NVR Param 5]\r\nValue=size\r\nImport=1\r\n"
                       "[NVR Param 6]\r\nName=Page\r\n[NVR Param 7]\r\nName=CS\r\n[NVR Param 8]\r\nName=SAWC\r\n"
                       "[NVR Param 9]\r\nName=Bandwidth\r\nValue=0x1FF\r\nImport=1\r\n"
                       "[NVR Param 10]\r\nValue=0xCAFE\r\n"
                       "[NVR Param 11]\r\nImport=1\r\n");
    fields.Import(LoadParameters(nef, P::MissingCount));

    struct Case {
        int field;
        const char *text;
        bool checked;
    };
    // Too large a number is handled by field: IDVEN keeps the low 16 bits, so 0x12345 becomes
    // 0x2345, while SAWB is limited, so 0x1FF becomes 0xFF. Decimal text is accepted as well: 33
    // is 0x21.
    const Case cases[] = {
        {P::Rev, "0x02", true},       // no number: kept
        {P::Pins, "0x01", false},     // not marked for import: kept, unchecked
        {P::IdVen, "0x2345", true},   // low 16 bits
        {P::IdProd, "0x0200", true},  // negative: kept
        {P::Nvmt, "0x21", true},      // decimal
        {P::Nvms, "0x0100", true},    // malformed: kept
        {P::Nvmp, "0x0040", true},    // no value and no Import: kept, box checked
        {P::Sawb, "0xFF", true},      // clamped
        {P::Uuid, "0x00112233445566778899AABBCCDDEEFF", true}, // no Import key: box stays, value kept
        {P::Hver, "0x07", true},      // no value: kept
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fields.Text(c.field), QString::fromUtf8(c.text)) << c.field;
        EXPECT_EQ(fields.Checked(c.field), c.checked) << c.field;
    }
    // The rows are the sections with Import=1, that is 0, 2, 3, 4, 5, 9 and 11. They show the
    // file's own text before any conversion, so values that Import then refuses are listed too,
    // and a missing name or value is an empty string.
    EXPECT_EQ(P::ImportRows(LoadParameters(nef, P::MissingCount)),
              (QList<P::Row>{{"Other", "revision"}, {"", "0x12345"}, {"", "-4"}, {"", "33"}, {"", "size"},
                             {"Bandwidth", "0x1FF"}, {"", ""}}));
}

TEST_F(NVRParametersTest, AFileWithoutCountOffersFourteenSectionsForConfirmation)
{
    const QString nef = path(QStringLiteral("nocount.NEF"));
    QByteArray text;
    // arg() replaces every %1 in the text, so i = 13 gives section 13 the name P13 and the value
    // 13.
    for (int i = 0; i < 16; ++i)
        text += QStringLiteral("[NVR Param %1]\r\nName=P%1\r\nValue=%1\r\nImport=1\r\n").arg(i).toLatin1();
    vextest::writeFile(nef, text);
    const QList<P::Row> rows = P::ImportRows(LoadParameters(nef, P::MissingCount));
    // Without a Count, MissingCount applies: 14 of the file's 16 sections are taken, numbers 0 to
    // 13. The check is an ASSERT because last() needs a list that is not empty.
    ASSERT_EQ(rows.size(), 14);
    EXPECT_EQ(rows.last(), P::Row(QStringLiteral("P13"), QStringLiteral("13")));
}

TEST_F(NVRParametersTest, SectionsAFileDoesNotListKeepTheirValuesWithTheirBoxesTicked)
{
    const QString nef = path(QStringLiteral("short.NEF"));
    vextest::writeFile(nef, "[NVR]\r\nCount=1\r\n[NVR Param 0]\r\nValue=0x09\r\nImport=1\r\n");
    // The box is cleared first, so the tick found at the end must come from Import. Section 1 lies
    // beyond Count=1.
    fields.SetChecked(P::Pins, false);
    fields.Import(LoadParameters(nef, P::MissingCount));
    EXPECT_EQ(fields.Value(P::Rev), 0x09);
    EXPECT_EQ(fields.Value(P::Pins), 0x01);
    EXPECT_TRUE(fields.Checked(P::Pins));
}

TEST_F(NVRParametersTest, FieldsGoToTheirBlockOffsetsHighByteFirst)
{
    std::array<quint8, P::BlockSize> block{};
    // The filler 0xEE makes a byte written outside a field visible.
    block.fill(0xEE);
    fields.SetValue(P::Nvms, 0x1234);
    // WriteBlock returns the offsets it wrote, in ascending order. 0x1234 puts 0x12 at 0x19 and
    // 0x34 at 0x1A, and the neighbours on both sides keep the filler.
    EXPECT_EQ(fields.WriteBlock(P::Nvms, block), (QList<int>{0x19, 0x1A}));
    EXPECT_EQ(block[0x19], 0x12);
    EXPECT_EQ(block[0x1A], 0x34);
    EXPECT_EQ(block[0x18], 0xEE);
    EXPECT_EQ(block[0x1B], 0xEE);

    // Three bytes for 0x0D2F54: 0x0D, 0x2F and 0x54, from 0x14 on.
    EXPECT_EQ(fields.WriteBlock(P::Sawc, block), (QList<int>{0x14, 0x15, 0x16}));
    EXPECT_EQ(block[0x14], 0x0D);
    EXPECT_EQ(block[0x16], 0x54);

    // A UUID of 17 bytes is cut to the field's 16: IDVEN stays.
    fields.SetUuidText(QStringLiteral("0x00112233445566778899AABBCCDDEEFF"));
    // The UUID fills 0x1D to 0x2C and IDVEN begins right after it at 0x2D, where a 17th UUID byte
    // would land.
    fields.SetValue(P::IdVen, 0x0658);
    fields.WriteBlock(P::IdVen, block);
    fields.SetUuidText(QStringLiteral("00112233445566778899AABBCCDDEEFF77"));
    // The text has no 0x prefix here and is read as hex all the same. The surplus 0x77 is dropped,
    // so 0x2D still holds IDVEN's high byte, 0x06.
    EXPECT_EQ(fields.WriteBlock(P::Uuid, block).size(), 16);
    EXPECT_EQ(block[0x1D], 0x00);
    EXPECT_EQ(block[0x2C], 0xFF);
    EXPECT_EQ(block[0x2D], 0x06);
    // Text that is no hex writes nothing.
    fields.SetUuidText(QStringLiteral("0xZZ"));
    // An empty list reports that nothing was written, and the UUID bytes from the call before are
    // still in the block.
    EXPECT_TRUE(fields.WriteBlock(P::Uuid, block).isEmpty());
    EXPECT_EQ(block[0x1D], 0x00);

    // All fields, then read back from the block.
    fields.WriteBlock(-1, block);
    TNVRParameters back;
    back.ReadBlock(block);
    // Field -1 wrote all fields, but the UUID text is still the unusable 0xZZ, so the block kept
    // its earlier UUID. That is why the loop leaves the UUID out and it is compared with the
    // earlier text below. The loop ends before CalculatedCrc, which is worked out from the block.
    for (int field = 0; field < P::CalculatedCrc; ++field)
        if (field != P::Uuid) {
            EXPECT_EQ(back.Value(field), fields.Value(field)) << field;
        }
    EXPECT_EQ(back.UuidText(), QStringLiteral("0x00112233445566778899AABBCCDDEEFF"));
}

TEST_F(NVRParametersTest, TheCalculatedCrcIsCrc16AugCcittOfTheBlock)
{
    std::array<quint8, P::BlockSize> block{};
    const QByteArray noise = vextest::randomBytes(P::BlockSize, 7);
    std::copy(noise.begin(), noise.end(), block.begin());
    // Reading the block also works out the calculated CRC; no separate call is needed.
    fields.ReadBlock(block);
    const QString file = path(QStringLiteral("nvr.bin"));
    vextest::writeFile(file, noise);
    // binascii.crc_hqx is CRC-16/CCITT without reflection; from 0x1D0F it is AUG-CCITT.
    const auto crc = vextest::python(
        QStringLiteral("import binascii,sys\nd=open(sys.argv[1],'rb').read()\nprint(binascii.crc_hqx(d[16:126],0x1D0F))"),
        {file});
    if (!crc)
        GTEST_SKIP() << "python3 is not installed";
    // The slice d[16:126] covers offsets 0x10 to 0x7D and so ends just before the stored CRC at
    // 0x7E. Python prints the number in decimal with a line end, which toInt() ignores.
    EXPECT_EQ(fields.Value(P::CalculatedCrc), crc->toInt());
    // The stored CRC is taken as it is, high byte first, and is not replaced by the calculated one
    // when the two differ, as they may in random data.
    EXPECT_EQ(fields.Value(P::Crc), block[0x7E] << 8 | block[0x7F]);
}

} // namespace
