#pragma once
// Finds the programmers that answer on the link's COM port: asks every node
// address from 0 to 31 in turn, records each programmer that answers in the
// engine's channels 0, 1, 2 ..., and reports the result: a failure text with
// hints, one programmer's details, or a table of several. Needs no display:
// the console program runs it as it is and gets the report on its standard
// output; the search window shows its progress and reports through
// TProgSearchView.

#include "Common/ZenoInfo.h"
#include "platform/Notifier.h"

#include <QString>

class TZenoScript;

// What a report box carries besides its text.
enum class TProgSearchPanel {
    None,
    ViewInfo,  // a button that opens the programmer information window
    SelectList // one choice per programmer found
};

// The window side of a search.
class TProgSearchView {
public:
    virtual ~TProgSearchView() = default;

    // The progress line; the caller lets events run right after it.
    virtual void ShowProgress(const QString &text) = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    virtual void SetAnimationActive(bool active) = 0;
    virtual void HideWindow() = 0;
    // Shows the report with its panel and returns the box's modal result.
    virtual TModalResult ShowPanelReport(const QString &text, TMsgDlgType type, TProgSearchPanel panel) = 0;
    virtual void CloseWindow(TModalResult result) = 0;
};

class TProgSearch {
public:
    static constexpr int kHighestAddress = 31;

    // view: none for a search without a window.
    TProgSearch(TZenoScript &engine, bool selectMode, TProgSearchView *view = nullptr);

    // Runs the whole search and its report. Afterwards the engine's channel
    // count (iNumZeno) is the number of programmers found, and channels 0 to
    // that number minus 1 hold them.
    void StartSearch();

    int GetSelectedAddressNode() const;

    // The report box; in console mode the text goes to the standard output,
    // or to the console program's output and log when the engine runs there.
    // Returns the box's modal result, or 0 when no box with a panel was shown.
    TModalResult CustomMB(const QString &text, TMsgDlgType type, TProgSearchPanel panel);
    // Each line of text to the standard output.
    static void WriteMessage(const QString &text);

    // The address character of a node address: its digit, "A" for 10 on.
    static QChar AddressCharOf(int address);
    // The progress line while address is asked.
    QString SearchingText(int address) const;
    // Type and firmware texts of found programmer k, as the reports list them.
    QString ProgrammerTypeText(int k) const;
    QString ProgrammerVersionText(int k) const;

    TZenoScript &Script() const { return m_script; }

    bool AbortRequested = false;
    bool ConsoleMode = false;
    bool SelectMode = false;
    bool TestVersionFlag = true; // passed to TestVersion as its upgrade advice flag
    int SelectedIndex = 0;
    TProgTypes FirstProgType = TProgTypes(0); // meaningful only when programmers were found

private:
    // Scans the addresses and returns the number of programmers found.
    int scan();
    // Records the programmer that answered at address in channel n.
    void recordProgrammer(int n, int address);
    void resetChannels();
    void report(int found);
    QString portLines(const QString &separator) const;
    QString nothingFoundText() const;
    QString oneProgrammerDetails() const;
    QString oneProgrammerText() const;
    QString unreadableProgrammerText() const;
    QString severalProgrammersText(int found) const;
    void finishReport(const QString &text, TMsgDlgType type, TProgSearchPanel panel);

    TZenoScript &m_script;
    TProgSearchView *m_view;
};
