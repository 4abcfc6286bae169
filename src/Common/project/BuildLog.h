#pragma once
// The build log of a compile: a rich-text document beside the project source
// that records, section by section, the settings as the editor shows them
// after the checks, the warnings, the notes typed on the pages and the device
// description used. Headings are bold; every line is one paragraph.

#include "Common/files/RtfWriter.h"
#include "Common/project/EditorControls.h"

#include <QString>

class TDevice;
class TFuseFrame;
class TZenoFrame;
struct TSettingEntry;

// What the log takes of the compile beyond the editor's settings.
struct TBuildLogInput
{
    QString Warnings;          // one warning a line
    QString VersionText;       // the project's unique identifier as compiled
    quint16 ProgramFlags[2] = {0, 0};
    quint8 PsuError = 0;       // the supply tolerance as the image codes it
    // The loaded flash image (device flash size + 256 bytes), or null when the
    // flash is not programmed; the log completes its vector checksum as the
    // data-file stage does.
    quint8 *FlashImage = nullptr;
    int FlashLoadedEnd = 0;    // one past the highest offset the file filled
    int FlashProgramStart = 0; // offset of the programming start in the image
};

class TBuildLog
{
public:
    TBuildLog(const TZenoFrame &frame, const TDevice &device);

    // The project source's name with ".RTF".
    static QString LogFileName(const QString &sourceFile);

    void Fill(const TBuildLogInput &input);
    const TRtfWriter &Document() const { return m_doc; }

private:
    void line(const QString &text);
    void bold(const QString &text);
    void heading(const QString &text);
    void yesNo(const QString &label, bool yes);
    void notes(TEditorControl page);

    void addTitle();
    void addWarnings(const QString &warnings);
    void addHeader(const QString &versionText);
    void addProgrammer();
    void addElfDetails();
    void addDevice();
    void addTargetSettings();
    void addOscillator();
    void addSpi();
    void addJtag();
    void addPower(quint8 psuError);
    void addPreProgramStates();
    void addFuseSet(const QString &title, const TFuseFrame &set, const QString &programLabel, TEditorControl page);
    void addErase();
    void addFlash(const TBuildLogInput &input);
    void addFlashChecksums(const TBuildLogInput &input);
    void addUserSig();
    void addEeprom();
    void addAreaRange(TEditorControl autoRange, TEditorControl offset, TEditorControl from, TEditorControl to);
    void addAreaTimings(TEditorControl maxWrite, TEditorControl polling, TEditorControl before, TEditorControl after);
    void addRetries();
    void addWaitFor();
    void addEntryExit();
    void addFlags(const TBuildLogInput &input);
    void addLibrary();

    const TSettingEntry &entry(TEditorControl name) const;
    bool ticked(TEditorControl name) const;
    bool offered(TEditorControl name) const;
    int integer(TEditorControl name) const;
    QString text(TEditorControl name) const;
    QString format(const QString &pattern, double value) const;
    QString format(const QString &pattern, qint64 value) const;

    const TZenoFrame &f;
    const TDevice &device;
    TRtfWriter m_doc;
};
