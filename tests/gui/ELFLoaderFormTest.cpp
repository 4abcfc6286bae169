#include "mainprogram/projectmanager/ELFLoaderForm.h"

#include "Common/project/FuseFrame.h"
#include "components/widgets/HexEditor.h"
#include "platform/Notifier.h"
#include "support/ElfSamples.h"
#include "support/ExternalTools.h"
#include "support/TestSupport.h"

#include "GuiInput.h"
#include "QStringPrinter.h"
#include "WidgetSnapshot.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QtEndian>

namespace {

// The save dialog as the test answers it.
class ChosenFile : public TFuseFileChooser {
public:
    QString ChooseFileToOpen(const QString &, const QString &, const QString &, const QString &) override { return {}; }
    QString ChooseFileToSave(const QString &title, const QString &, const QString &defaultExt) override
    {
        asked << title + u'|' + defaultExt;
        return answer;
    }
    QString answer;
    QStringList asked;
};

QString hex(quint64 value, int digits)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

quint64 number(const QString &text)
{
    bool ok = false;
    const quint64 value = text.startsWith(QLatin1String("0x")) ? text.mid(2).toULongLong(&ok, 16) : text.toULongLong(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return value;
}

QString bracketed(int number)
{
    return u'[' + QString::number(number, 16).toUpper().rightJustified(2, u'0') + u']';
}

// The five pages as readelf -W -h -S -l -s -n prints them, in the window's
// texts; only what the sample files hold is translated.
struct ReadelfPages {
    QList<QStringList> header, sections, segments, symbols, notes;
};

ReadelfPages readelfPages(const QString &file)
{
    ReadelfPages pages;
    const std::optional<QByteArray> output =
        vextest::runTool("readelf", {"-W", "-h", "-S", "-l", "-s", "-n", file});
    EXPECT_TRUE(output) << "readelf failed on " << file.toStdString();
    if (!output)
        return pages;
    const QStringList lines = QString::fromLatin1(*output).split(u'\n');
    const QStringList sectionTypes = {"NULL", "PROGBITS", "SYMTAB", "STRTAB", "RELA", "HASH",
                                      "DYNAMIC", "NOTE", "NOBITS", "REL", "SHLIB", "DYNSYM"};
    const QStringList segmentTypes = {"NULL", "LOAD", "DYNAMIC", "INTERP", "NOTE", "SHLIB", "PHDR"};
    const QHash<QString, int> symbolTypes = {{"NOTYPE", 0}, {"OBJECT", 1}, {"FUNC", 2}, {"SECTION", 3}, {"FILE", 4}};
    const QHash<QString, int> binds = {{"LOCAL", 0}, {"GLOBAL", 1}, {"WEAK", 2}};
    const QHash<QString, int> fileTypes = {{"REL", 1}, {"EXEC", 2}, {"DYN", 3}};
    const QHash<QString, int> machines = {{"None", 0}, {"Intel 80386", 3}, {"Advanced Micro Devices X86-64", 62}};
    enum { None, Sections, Segments, Symbols, Notes } part = None;
    int noteNumber = 0;
    for (const QString &line : lines) {
        const QStringList t = line.split(u' ', Qt::SkipEmptyParts);
        const QString value = line.section(u':', 1).trimmed();
        if (line.startsWith("  Class:"))
            pages.header << QStringList{"Class", value == "ELF32" ? "CLASS32" : "Unknown"};
        else if (line.startsWith("  Data:"))
            pages.header << QStringList{"Encoding", value.endsWith("little endian") ? "Little endian" : "Big endian"};
        else if (line.startsWith("  Version:") && value.endsWith("(current)"))
            pages.header << QStringList{"ELFVersion", "Current:" + value.section(u' ', 0, 0)};
        else if (line.startsWith("  Type:"))
            pages.header << QStringList{"Type", hex(fileTypes.value(value.section(u' ', 0, 0), -1), 4)};
        else if (line.startsWith("  Machine:"))
            pages.header << QStringList{"Machine", hex(machines.value(value, -1), 4)};
        else if (line.startsWith("  Version:"))
            pages.header << QStringList{"Version", hex(number(value), 8)};
        else if (line.startsWith("  Entry point address:"))
            pages.header << QStringList{"Entry", hex(number(value), 8)};
        else if (line.startsWith("  Flags:"))
            pages.header << QStringList{"Flags", hex(number(value.section(u',', 0, 0)), 8)};
        else if (line.startsWith("Section Headers:"))
            part = Sections;
        else if (line.startsWith("Program Headers:"))
            part = Segments;
        else if (line.startsWith("Symbol table '")) {
            part = Symbols;
            pages.symbols << QStringList{"Symbol Table - " + line.section(u'\'', 1, 1)};
        } else if (line.startsWith("Displaying notes found in:")) {
            part = Notes;
            noteNumber = 0;
        } else if (t.isEmpty() || line.startsWith("Key to Flags") || line.startsWith(" Section to Segment")) {
            if (part != Notes)
                part = None;
        } else if (part == Sections && line.startsWith("  [") && !line.contains("[Nr]")) {
            QStringList fields = line.section(u']', 1).split(u' ', Qt::SkipEmptyParts);
            if (QRegularExpression("^[0-9a-f]{8,16}$").match(fields.value(1)).hasMatch())
                fields.prepend(QString());   // no name
            if (fields.size() == 9)
                fields.insert(6, QString());  // no flags
            QString flags;
            for (const QChar c : {u'W', u'A', u'X'})
                if (fields[6].contains(c))
                    flags += c;
            pages.sections << QStringList{bracketed(pages.sections.size()), fields[0],
                                          sectionTypes.contains(fields[1]) ? fields[1] : "UNKNOWN",
                                          hex(fields[2].toULongLong(nullptr, 16), 8),
                                          hex(fields[4].toULongLong(nullptr, 16), 6),
                                          hex(fields[5].toULongLong(nullptr, 16), 2), flags,
                                          hex(fields[7].toULongLong(), 2), hex(fields[8].toULongLong(), 4),
                                          hex(fields[9].toULongLong(), 2)};
        } else if (part == Segments && t.size() >= 8 && t[1].startsWith("0x")) {
            int flags = 0;
            for (qsizetype i = 6; i < t.size() - 1; ++i)
                flags |= (t[i].contains(u'R') ? 4 : 0) | (t[i].contains(u'W') ? 2 : 0) | (t[i].contains(u'E') ? 1 : 0);
            const QString type = segmentTypes.contains(t[0]) ? (t[0] == "NULL" ? t[0] : "PT_" + t[0]) : "UNKNOWN";
            pages.segments << QStringList{bracketed(pages.segments.size()), type,     hex(number(t[2]), 8),
                                          hex(number(t[3]), 8), hex(number(t[4]), 8), hex(number(t[5]), 8),
                                          hex(flags, 8), hex(number(t[t.size() - 1]), 8)};
        } else if (part == Symbols && t.size() >= 7 && t[0].endsWith(u':') && t[0] != "Num:") {
            const QString ndx = t[6] == "UND" ? "0" : t[6] == "ABS" ? "65521" : t[6];
            pages.symbols << QStringList{t.value(7), hex(t[1].toULongLong(nullptr, 16), 8), hex(number(t[2]), 8),
                                         hex(binds.value(t[4], -1), 8), hex(symbolTypes.value(t[3], -1), 8),
                                         hex(number(ndx), 8)};
        } else if (part == Notes && !line.contains("Data size")) {
            const QRegularExpressionMatch type = QRegularExpression("\\(0x([0-9a-f]+)\\)").match(line);
            EXPECT_TRUE(type.hasMatch()) << line.toStdString();
            pages.notes << QStringList{bracketed(noteNumber++), hex(type.captured(1).toULongLong(nullptr, 16), 8), t[0]};
        }
    }
    return pages;
}

class ELFLoaderFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vextest::hasTool("as") || !vextest::hasTool("ld") || !vextest::hasTool("objcopy")
            || !vextest::hasTool("readelf"))
            GTEST_SKIP() << "binutils are not installed";
    }

    std::unique_ptr<TfrmELFLoader> open(const QString &file)
    {
        auto window = std::make_unique<TfrmELFLoader>(nullptr, file, &dialog);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return window;
    }

    static QList<QStringList> rows(const QTreeWidget *list)
    {
        QList<QStringList> all;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList row;
            for (int c = 0; c < list->columnCount(); ++c)
                row << list->topLevelItem(i)->text(c);
            // A heading row fills its first column only.
            while (row.size() > 1 && row.last().isEmpty() && row.mid(1).join(QString()).isEmpty())
                row.removeLast();
            all << row;
        }
        return all;
    }

    static int rowOf(const QTreeWidget *list, const QString &name)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(1) == name)
                return i;
        return -1;
    }

    void select(TfrmELFLoader &window, const QList<int> &rowsToSelect)
    {
        window.lvSectionHeaders->clearSelection();
        for (int row : rowsToSelect)
            window.lvSectionHeaders->topLevelItem(row)->setSelected(true);
    }

    QTemporaryDir folder;
    ChosenFile dialog;
    platform::TestNotifier messages;
    platform::ScopedNotifier scoped{messages};
};

TEST_F(ELFLoaderFormTest, EveryPageShowsWhatReadelfPrints)
{
    struct Sample {
        const char *name;
        QString file;
    };
    const QByteArray raw("\x10\x20\x30", 3);
    const Sample samples[] = {
        {"executable", vextest::makeI386Executable(folder.path())},
        {"shared object", vextest::makeI386SharedObject(folder.path())},
        {"big endian", vextest::makeBigEndianElf(folder.path(), raw)},
        {"ELF64", vextest::makeElf64(folder.path(), raw)},
    };
    for (const Sample &sample : samples) {
        SCOPED_TRACE(sample.name);
        ASSERT_FALSE(sample.file.isEmpty());
        const auto window = open(sample.file);
        const ReadelfPages expected = readelfPages(sample.file);
        EXPECT_EQ(window->edELFFile->text(), sample.file);
        EXPECT_EQ(rows(window->lvHeader), expected.header);
        EXPECT_EQ(rows(window->lvSectionHeaders), expected.sections);
        EXPECT_EQ(rows(window->lvSegmentHeaders), expected.segments);
        EXPECT_EQ(rows(window->lvSymbolTable), expected.symbols);
        EXPECT_EQ(rows(window->lvNoteSection), expected.notes);
    }
    EXPECT_TRUE(messages.messages().isEmpty());

    // The shared object has two symbol tables, each under its heading.
    const auto shared = open(samples[1].file);
    QStringList headings;
    for (const QStringList &row : rows(shared->lvSymbolTable))
        if (row.size() == 1)
            headings << row[0];
    EXPECT_EQ(headings, QStringList({"Symbol Table - .dynsym", "Symbol Table - .symtab"}));

    const auto wide = open(samples[3].file);
    EXPECT_EQ(wide->lvHeader->topLevelItem(0)->text(1), "Unknown") << "a 64-bit class";
    const auto big = open(samples[2].file);
    EXPECT_EQ(big->lvHeader->topLevelItem(1)->text(1), "Big endian");
    EXPECT_EQ(big->lvHeader->topLevelItem(2)->text(1), "Current:1");
}

TEST_F(ELFLoaderFormTest, TheChosenSectionIsPreviewedWithItsSizeChecksumAndPosition)
{
    const QString file = vextest::makeI386Executable(folder.path());
    ASSERT_FALSE(file.isEmpty());
    const auto window = open(file);
    vextest::showActive(window.get());
    window->pcMain->setCurrentIndex(1);
    EXPECT_FALSE(window->hePreview->isVisible());
    EXPECT_EQ(window->panPreview->text(), "Plesae select a section to preview data");

    const int text = rowOf(window->lvSectionHeaders, ".text");
    QTest::mouseClick(window->lvSectionHeaders->viewport(), Qt::LeftButton, {},
                      window->lvSectionHeaders->visualItemRect(window->lvSectionHeaders->topLevelItem(text)).center());
    ASSERT_TRUE(window->hePreview->isVisible());
    EXPECT_TRUE(window->sbPreview->isVisible());
    EXPECT_FALSE(window->panPreview->isVisible());
    const QByteArray code("\xb8\x01\x00\x00\x00\xcd\x80", 7);   // movl $1, %eax; int $0x80
    EXPECT_EQ(window->hePreview->Data(), code);
    EXPECT_EQ(window->hePreviewTag, 7u);
    EXPECT_EQ(window->sbPanels[0]->text(), "Size = 7 (0x0007)");
    EXPECT_EQ(window->sbPanels[1]->text(), "CRC: 0x0206") << "0xB8 + 0x01 + 0xCD + 0x80";
    window->hePreview->SetSelStart(5);
    EXPECT_EQ(window->sbPanels[2]->text(), "5 (0x0005)");
    vextest::saveSnapshot(window.get(), "ELFLoader_SectionPreview");

    struct Case {
        QList<int> selected;
        const char *prompt;
    };
    const Case cases[] = {
        {{text, rowOf(window->lvSectionHeaders, ".data")}, "Plesae select a section to preview data"},
        {{rowOf(window->lvSectionHeaders, ".bss")}, "Selected section has no data"},
        {{0}, "Selected section has no data"},
        {{}, "Plesae select a section to preview data"},
    };
    for (const Case &c : cases) {
        select(*window, c.selected);
        EXPECT_FALSE(window->hePreview->isVisible()) << c.prompt;
        EXPECT_FALSE(window->sbPreview->isVisible()) << c.prompt;
        EXPECT_TRUE(window->panPreview->isVisible()) << c.prompt;
        EXPECT_EQ(window->panPreview->text(), c.prompt);
    }

    const char *const pages[] = {"Header", "SectionHeaders", "SegmentHeaders", "SymbolTable", "NoteSection"};
    for (int i = 0; i < window->pcMain->count(); ++i) {
        window->pcMain->setCurrentIndex(i);
        vextest::saveSnapshot(window.get(), QStringLiteral("ELFLoader_") + pages[i]);
    }
}

TEST_F(ELFLoaderFormTest, ExportWritesIntelHexFromZeroOrTheRawBytes)
{
    const QString file = vextest::makeI386Executable(folder.path());
    ASSERT_FALSE(file.isEmpty());
    const auto window = open(file);
    select(*window, {rowOf(window->lvSectionHeaders, ".text")});
    ASSERT_TRUE(vextest::runTool("objcopy", {"-O", "binary", "-j", ".text", file, folder.filePath("text.ref")}));
    const QByteArray reference = vextest::readAll(folder.filePath("text.ref"));
    ASSERT_EQ(reference.size(), 7);

    dialog.answer = folder.filePath("section.hex");
    window->miExportClick();
    EXPECT_EQ(dialog.asked, QStringList{"Save Buffer As...|HEX"});
    ASSERT_TRUE(vextest::runTool("objcopy", {"-I", "ihex", "-O", "binary", dialog.answer, folder.filePath("back.bin")}));
    EXPECT_EQ(vextest::readAll(folder.filePath("back.bin")), reference);
    EXPECT_TRUE(vextest::readAll(dialog.answer).startsWith(":07000000")) << "from address 0";

    for (const char *name : {"section.BIN", "section.eep", "section", "section.Hex.txt"}) {
        dialog.answer = folder.filePath(name);
        window->miExportClick();
        EXPECT_EQ(vextest::readAll(dialog.answer), reference) << name;
    }
    EXPECT_TRUE(messages.messages().isEmpty());

    dialog.answer.clear();
    window->miExportClick();
    EXPECT_TRUE(messages.messages().isEmpty()) << "cancelled";

    dialog.answer = folder.filePath("missing/section.HEX");
    window->miExportClick();
    dialog.answer = folder.filePath("missing/section.bin");
    window->miExportClick();
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].text, "Failed to save Hex file!");
    EXPECT_EQ(messages.messages()[0].type, mtError);
    EXPECT_EQ(messages.messages()[1].text, "Failed to save binary file!");
}

TEST_F(ELFLoaderFormTest, DamagedFilesShowAnErrorOrWhatCanBeRead)
{
    vextest::writeFile(folder.filePath("plain.elf"), "not an ELF file at all");
    {
        const auto window = open(folder.filePath("plain.elf"));
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].text, "Error loading file " + folder.filePath("plain.elf"));
        EXPECT_EQ(window->lvHeader->topLevelItemCount(), 0);
        EXPECT_EQ(window->lvSectionHeaders->topLevelItemCount(), 0);
        EXPECT_EQ(window->edELFFile->text(), folder.filePath("plain.elf"));
    }
    messages.clear();

    const QString file = vextest::makeI386Executable(folder.path());
    ASSERT_FALSE(file.isEmpty());
    QByteArray bytes = vextest::readAll(file);
    const quint32 headers = qFromLittleEndian<quint32>(bytes.constData() + 0x20);
    // .text's bytes past the end of the file, .data's name index past its table.
    qToLittleEndian<quint32>(0x7ffffff0, bytes.data() + headers + 40 * 2 + 16);
    qToLittleEndian<quint32>(0xffffff, bytes.data() + headers + 40 * 3);
    vextest::writeFile(folder.filePath("bad.elf"), bytes);
    {
        const auto window = open(folder.filePath("bad.elf"));
        EXPECT_TRUE(messages.messages().isEmpty());
        ASSERT_EQ(window->lvSectionHeaders->topLevelItemCount(), 8);
        EXPECT_EQ(window->lvSectionHeaders->topLevelItem(3)->text(1), "");
        select(*window, {2});
        EXPECT_EQ(window->panPreview->text(), "Selected section has no data");
        select(*window, {3});
        EXPECT_FALSE(window->hePreview->isHidden()) << "the rest stays readable";
    }
    for (const qsizetype cut : {bytes.size() / 2, qsizetype(0x40), qsizetype(20)}) {
        vextest::writeFile(folder.filePath("cut.elf"), vextest::readAll(file).left(cut));
        const auto window = open(folder.filePath("cut.elf"));
        for (int row = 0; row < window->lvSectionHeaders->topLevelItemCount(); ++row)
            select(*window, {row});
        EXPECT_LE(messages.messages().size(), 1) << "at most the load error";
        if (!messages.messages().isEmpty()) {
            EXPECT_EQ(messages.messages()[0].text, "Error loading file " + folder.filePath("cut.elf"));
        }
        messages.clear();
    }
}

} // namespace
