// The one text form of multi-line notes in the settings.
#include "components/NoteText.h"

#include <gtest/gtest.h>

namespace {

// Each line is stored with a closing backslash-n, so "A", "B" becomes A\nB\n with literal
// backslashes. Reading drops outer blanks and breaks, which is why padding and an empty last line
// do not come back.
TEST(NoteText, LinesRoundTripThroughTheStoredText)
{
    // A backslash is doubled only before another backslash, an n or the end of its line: two in a
    // row are stored as three.
    const struct {
        QStringList lines;
        QString stored;
        QString read;
    } cases[] = {
        {{"A", "B"}, "A\\nB\\n", "A\nB"},
        {{"Press START", ""}, "Press START\\n\\n", "Press START"},
        // A typed backslash-n stays two characters.
        {{"C:\\new"}, "C:\\\\new\\n", "C:\\new"},
        {{"two \\\\ back"}, "two \\\\\\ back\\n", "two \\\\ back"},
        {{"ends \\", "x"}, "ends \\\\\\nx\\n", "ends \\\nx"},
        {{"other \\t stays"}, "other \\t stays\\n", "other \\t stays"},
        {{"  padded  "}, "padded  \\n", "padded"},
        {{}, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(EncodeNoteText(c.lines), c.stored);
        EXPECT_EQ(DecodeNoteText(c.stored), c.read);
    }
}

TEST(NoteText, ReadingKeepsALoneBackslashAndTrims)
{
    EXPECT_EQ(DecodeNoteText("\\ a\\"), "\\ a\\");
    EXPECT_EQ(DecodeNoteText("\\n\\nNote\\n"), "Note");
}

} // namespace
