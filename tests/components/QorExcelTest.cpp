/*
 * Writes workbooks with TQorExcel and reads them back by another route: unzip extracts the XML
 * members and Qt's XML reader turns them into a map from cell reference to text. Every test shares
 * a fixture with a temporary folder and target path. The file reaches the disk in Disconnect(), so
 * each check of the contents comes after that call.
 */
#include "components/QorExcel.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

// One member of a zip file, read with unzip; empty when it is not there.
QByteArray zipMember(const QString &zip, const QString &member)
{
    QProcess unzip;
    unzip.start("unzip", {"-p", zip, member});
    unzip.waitForFinished();
    // The exit code decides, not the amount of output, so a missing archive or member reads as
    // empty.
    return unzip.exitCode() == 0 ? unzip.readAllStandardOutput() : QByteArray();
}

// Keeps the strings in file order, because a shared cell stores an index into this list.
QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    // readNextStartElement() also returns false at an end element, so the loop steps over it with
    // readNext() and stops only at the end of the document.
    while (reader.readNextStartElement() || !reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == u"t")
            strings.append(reader.readElementText());
        else if (!reader.isStartElement())
            reader.readNext();
    }
    return strings;
}

// The cells of the first sheet by reference ("A1"), shared strings resolved.
QMap<QString, QString> sheetCells(const QString &xlsx)
{
    const QStringList strings = sharedStrings(zipMember(xlsx, "xl/sharedStrings.xml"));
    QMap<QString, QString> cells;
    QXmlStreamReader reader(zipMember(xlsx, "xl/worksheets/sheet1.xml"));
    // The reference and the type stand on the c element, the value in its child v, so both are
    // carried from one element to the next.
    QString reference;
    bool shared = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"c") {
            reference = reader.attributes().value("r").toString();
            shared = reader.attributes().value("t") == u"s";
        } else if (reader.name() == u"v") {
            const QString value = reader.readElementText();
            // With type "s" the value is an index: "0" gives the first shared string. An index
            // outside the list gives an empty text.
            cells.insert(reference, shared ? strings.value(value.toInt()) : value);
        }
    }
    return cells;
}

class QorExcelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp() also keeps the test body from running.
        if (QStandardPaths::findExecutable("unzip").isEmpty())
            GTEST_SKIP() << "unzip is not installed; the workbook cannot be read back";
        target = dir.filePath("devices.xlsx");
    }

    QTemporaryDir dir;
    QString target;
};

} // namespace

TEST_F(QorExcelTest, WrittenCellsReadBackFromTheWorkbook)
{
    TQorExcel excel;
    excel.SetFileName(target);
    EXPECT_FALSE(excel.bConnected());
    excel.WriteData(1, 1, "Device");                 // connects on first use
    EXPECT_TRUE(excel.bConnected());
    excel.WriteData(2, 1, "Family");
    excel.WriteData(1, 2, "ATmega328P");
    excel.WriteData(2, 2, "AVR <ISP> & \"fast\"");
    excel.WriteData(27, 3, "  Größe µC  ");           // column AA
    excel.WriteData(1, 2, "ATmega328PB");             // a cell written twice keeps the last text
    excel.Disconnect();
    EXPECT_FALSE(excel.bConnected());

    // The whole map is compared, so an extra cell fails as well. Markup characters, outer spaces
    // and non-ASCII letters must survive the XML.
    const QMap<QString, QString> expected = {
        {"A1", "Device"},      {"B1", "Family"}, {"A2", "ATmega328PB"},
        {"B2", "AVR <ISP> & \"fast\""}, {"AA3", "  Größe µC  "},
    };
    EXPECT_EQ(sheetCells(target), expected);
    QProcess list;
    // -t makes unzip check every member against its checksum, including those that sheetCells()
    // does not read.
    list.start("unzip", {"-tq", target});
    list.waitForFinished();
    EXPECT_EQ(list.exitCode(), 0) << list.readAllStandardOutput().toStdString();
}

TEST_F(QorExcelTest, CellsOutsideTheSheetAreRefused)
{
    TQorExcel excel;
    excel.SetFileName(target);
    // Columns and rows count from 1. The last two pairs lie one past the limits of 16384 columns
    // and 1048576 rows.
    const std::pair<int, int> outside[] = {{0, 1}, {1, 0}, {-3, 2}, {16385, 1}, {1, 1048577}};
    for (const auto &[column, row] : outside)
        EXPECT_THROW(excel.WriteData(column, row, "x"), EQorExcelError) << column << "," << row;
    excel.WriteData(16384, 1048576, "last cell");
    excel.Disconnect();
    // 16384 is 24*676 + 6*26 + 4, which spells X, F, D.
    EXPECT_EQ(sheetCells(target).value("XFD1048576"), "last cell");
}

TEST_F(QorExcelTest, AFailedWriteKeepsTheOldFileAndClosesTheWorkbook)
{
    vextest::writeFile(target, "old workbook");
    // Without a file name Connect() itself throws.
    TQorExcel unnamed;
    EXPECT_THROW(unnamed.Connect(), EQorExcelError);

    TQorExcel excel;
    excel.SetFileName(dir.filePath("missing-folder/devices.xlsx"));
    // Writing a cell works although the folder is missing; the error comes when Disconnect()
    // saves, and the workbook counts as closed even then.
    excel.WriteData(1, 1, "x");
    EXPECT_THROW(excel.Disconnect(), EQorExcelError);
    EXPECT_FALSE(excel.bConnected());

    {
        // The inner scope destroys the object without Disconnect(). That must drop the cell and
        // leave the file alone.
        TQorExcel discarded;
        discarded.SetFileName(target);
        discarded.WriteData(1, 1, "never written");
    }
    EXPECT_EQ(vextest::readAll(target), "old workbook");
}
