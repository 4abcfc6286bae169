// The build log's conditional lines on the editor's state: warnings
// numbered, notes trimmed, fuse sets with and without rows, and the Sigma
// flash block, whose Tx power bytes run up to and including 0x7FB7.
#include "ZenoFrameFixture.h"

#include "Common/project/BuildLog.h"
#include "Common/ZenoInfo.h"
#include "Common/project/FuseFrame.h"
#include "platform/DelphiFormat.h"

#include <vector>

using editortest::EditorFixture;

namespace {

// The tests change controls and project keys on a live frame, then call fill to render a log and
// has to search it. A setting must therefore be in place before fill is called, and a document
// already returned does not follow later changes.
class BuildLogTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        open(writeProject(QStringLiteral("Logged")));
        notifier.clear();
        ASSERT_TRUE(frame->FWorkFile);
    }

    QByteArray fill(const TBuildLogInput &input)
    {
        // A new log is built for each call, so lines from an earlier fill cannot satisfy a later
        // check. The frame must have a device by now, because the pointer is dereferenced.
        TBuildLog log(*frame, *frame->FDevice);
        log.Fill(input);
        return log.Document().Document();
    }

    static bool has(const QByteArray &document, const QString &line)
    {
        // The document holds escaped RTF, so the expected text has to pass through the same
        // escaping before the byte search. This is a substring match, and a hit says nothing about
        // where in the log the line stands.
        return document.contains(TRtfWriter::Escape(line));
    }
};

TEST_F(BuildLogTest, WarningsAreNumberedAndEmptyNotesAddNothing)
{
    // Without the notes of the library's state machine.
    frame->FWorkFile->EraseSection("tsPreProg Notes");
    frame->FWorkFile->WriteInteger("tsHeader Notes", "Count", 1);
    // One line is counted but it holds only blanks, so after trimming nothing is left and the
    // header page must not print a "Notes:" heading. The count of one heading further down depends
    // on that.
    frame->FWorkFile->WriteString("tsHeader Notes", "0", "   ");
    frame->FWorkFile->WriteInteger("tsErase Notes", "Count", 2);
    frame->FWorkFile->WriteString("tsErase Notes", "0", " first");
    frame->FWorkFile->WriteString("tsErase Notes", "1", "second\t");

    TBuildLogInput input;
    QByteArray doc = fill(input);
    EXPECT_TRUE(has(doc, "None"));

    input.Warnings = "one\ntwo\n";
    doc = fill(input);
    EXPECT_TRUE(has(doc, "1.  one"));
    EXPECT_TRUE(has(doc, "2.  two"));
    // The warnings text ends in a line break, which must not produce a numbered but empty third
    // entry.
    EXPECT_FALSE(has(doc, "3.  "));
    // One "Notes:" only: the erase page's, its two lines trimmed at the ends.
    EXPECT_EQ(doc.count(TRtfWriter::Escape("Notes:")), 1);
    EXPECT_TRUE(has(doc, "first"));
    EXPECT_FALSE(has(doc, "second\t"));
}

TEST_F(BuildLogTest, SigmaTxPowerNeedsDataThroughItsLastByte)
{
    loadDevice("ZM5101");
    choose(ptZeno3MK2, TZenoFrame::ptKeypad);
    ASSERT_TRUE(frame->FDevice->GetIsSigmaDevice());
    frame->S(ectl::radFlashNone).Checked = false;
    frame->S(ectl::radFlashProgram).Checked = true;
    frame->S(ectl::tsFlash).Shown = true;

    std::vector<quint8> image(frame->FDevice->FlashSize + 256, 0xFF);
    const quint8 power[] = {1, 2, 3, 63, 5, 6};
    // The six bytes occupy 0x7FB2 to 0x7FB7. The fourth, 63, lands at 0x7FB5 and is the 0x3F
    // expected in the "Low Tx Power 0" line.
    std::copy(std::begin(power), std::end(power), image.begin() + 0x7FB2);

    struct Case
    {
        int loadedEnd;
        bool powerLines;
    };
    // The end is exclusive: data that stops at 0x7FB7 leaves the last byte out.
    for (const Case c : {Case{0x7FB7, false}, Case{0x7FB8, true}}) {
        TBuildLogInput input;
        // The input holds a raw pointer into the vector, so the image must stay alive and keep its
        // size until fill returns.
        input.FlashImage = image.data();
        input.FlashLoadedEnd = c.loadedEnd;
        const QByteArray doc = fill(input);
        EXPECT_EQ(has(doc, "Status\t\t\tPASS"), c.powerLines) << c.loadedEnd;
        EXPECT_EQ(has(doc, "Low Tx Power 0:\t\t0x3F"), c.powerLines) << c.loadedEnd;
        EXPECT_EQ(has(doc, "Error - file out of range"), !c.powerLines) << c.loadedEnd;
        // The checksum line is expected in both cases, so power bytes out of range do not end the
        // Sigma block early.
        EXPECT_TRUE(has(doc, "Sigma 500 Flash Checksum"));
    }
    // The value 63 passed above in the fourth byte. Here 64 in the first byte replaces PASS with
    // the range warning, although all the data is loaded.
    image[0x7FB2] = 64;
    TBuildLogInput input;
    input.FlashImage = image.data();
    input.FlashLoadedEnd = 0x8000;
    EXPECT_TRUE(has(fill(input), "Status\t\t\tWARNING - out of range"));
}

TEST_F(BuildLogTest, FuseSetsAndCorrectedLabels)
{
    loadDevice("ATmega328P");
    choose(ptZeno3MK2, TZenoFrame::ptKeypad);
    frame->fFusePreErase->SetProgramChecked(false);
    TBuildLogInput input;
    QByteArray doc = fill(input);
    EXPECT_TRUE(has(doc, "Program Fuse Bits\tNo"));
    EXPECT_TRUE(has(doc, "Erase Pause:\t"));

    frame->fFusePreErase->SetProgramChecked(true);
    doc = fill(input);
    EXPECT_TRUE(has(doc, "Program Fuse Bits\tYes"));
    EXPECT_TRUE(has(doc, "Fuses (Boolean values)"));
    // The expected line is built from the set's own first row, so the test does not depend on the
    // fuse names of the device library. The caption is padded to 30 columns before the tab.
    const TFuseRow &first = frame->fFusePreErase->Rows().first();
    EXPECT_TRUE(has(doc, platform::Format("%-30s\t%s", {first.Caption, first.SubItems.value(0)})));

    frame->S(ectl::tsSPISettings).Shown = true;
    frame->S(ectl::tsTargetSettings).Shown = false;
    frame->S(ectl::radHardwareSPI).Checked = false;
    doc = fill(input);
    EXPECT_TRUE(has(doc, "SPI Mode: Software SPI"));
    EXPECT_TRUE(has(doc, "Medium SPI\t\t"));
}

} // namespace
