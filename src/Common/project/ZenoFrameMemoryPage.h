#pragma once
// The controls of one memory page (Flash, User Signature Row, EEPROM). The
// pages are twins; the option handlers and the data-file loader reach a
// page's controls through its set.
#include "Common/project/ZenoFrame.h"

#include <array>

struct TZenoFrame::TMemoryPage
{
    TArea Area;
    QString Section;   // section of the operation and file keys
    TEditorControl Sheet;
    // None, Program, Verify, ProgramOnly: the code stored under "Radio".
    std::array<TEditorControl, 4> Operations;
    TEditorControl Timings;
    TEditorControl BlankCheck;
    TEditorControl EraseEntire;
    TEditorControl EntireDevicePanel;
    TEditorControl Polling;
    TEditorControl DiscardLeadingFF;
    TEditorControl DiscardTrailingFF;
    TEditorControl Entire;   // the range radios
    TEditorControl Custom;
    TEditorControl AutoRangePanel;
    TEditorControl ViewButton;
    TEditorControl MaxWriteTime;
    TEditorControl PrePollDelay;
    TEditorControl ExtraDelay;
    TEditorControl From;
    TEditorControl To;
    TEditorControl Count;
    TEditorControl Offset;
    TEditorControl OffsetLabel;
    TEditorControl EraseFrom;
    TEditorControl EraseTo;
    // What the loader tells of the data file.
    TEditorControl Status;
    TEditorControl Size;
    TEditorControl File;
    TEditorControl CRC;
    TEditorControl FileType;
    TEditorControl MinAdd;
    TEditorControl MaxAdd;

    static const TMemoryPage &of(TArea area);
};
