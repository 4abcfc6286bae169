#include "Common/engine/ProgSearch.h"

#include "Common/engine/ZenoScript.h"
#include "platform/Clock.h"

#include <QTextStream>

namespace {

constexpr int kPauseMs = 50;         // between addresses; lets Abort and Escape through
constexpr int kMuxProgrammer = ptTindleMUX;

// The link makes one attempt per request while the search runs.
class SingleAttempt {
public:
    explicit SingleAttempt(TZenoComs &coms) : m_coms(coms), m_attempts(coms.Attempts()) { coms.SetAttempts(1); }
    ~SingleAttempt() { m_coms.SetAttempts(m_attempts); }
    SingleAttempt(const SingleAttempt &) = delete;
    SingleAttempt &operator=(const SingleAttempt &) = delete;

private:
    TZenoComs &m_coms;
    int m_attempts;
};

class BusyCursor {
public:
    explicit BusyCursor(TProgSearchView *view) : m_view(view)
    {
        if (m_view)
            m_view->SetBusyCursor(true);
    }
    ~BusyCursor()
    {
        if (m_view)
            m_view->SetBusyCursor(false);
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    TProgSearchView *m_view;
};

} // namespace

TProgSearch::TProgSearch(TZenoScript &engine, bool selectMode, TProgSearchView *view)
    : SelectMode(selectMode), m_script(engine), m_view(view)
{
}

void TProgSearch::StartSearch()
{
    SingleAttempt attempts(m_script.Coms());
    int found = 0;
    {
        BusyCursor cursor(m_view);
        resetChannels();
        found = scan();
    }
    report(found);
}

int TProgSearch::scan()
{
    AbortRequested = false;
    if (m_view)
        m_view->SetAnimationActive(true);
    int found = 0;
    for (int address = 0; !AbortRequested && address <= kHighestAddress; ++address) {
        if (m_view)
            m_view->ShowProgress(SearchingText(address));
        platform::currentClock().sleepMs(kPauseMs);

        TKelvo *polled = m_script.ChannelPanels(address);
        if (!polled)
            continue;
        polled->SetAddressNode(address);
        if (!m_script.GetSystemStatus(address, 1, false, false))
            continue;
        TKelvo *channel = m_script.ChannelPanels(found);
        if (!channel)
            continue;
        recordProgrammer(found, address);
        ++found;
        // A programmer without an RS485 link cannot share the line.
        if (!SupportsRS485(channel->ProgrammerType))
            break;
    }
    if (m_view)
        m_view->SetAnimationActive(false);
    m_script.iNumZeno = found;
    return found;
}

void TProgSearch::resetChannels()
{
    for (int i = 0; i < TZenoScript::kMaxChannels; ++i) {
        TKelvo *channel = m_script.ChannelPanels(i);
        if (!channel)
            continue;
        channel->SetEnabled(true);
        channel->SetAddressNode(0);
        channel->SetVersionNumber(QStringLiteral("NK"));
        channel->ProgTypeDesc = QStringLiteral("NK");
        channel->SerialNo = -1;
    }
}

void TProgSearch::recordProgrammer(int n, int address)
{
    TKelvo &channel = *m_script.ChannelPanels(n);
    channel.SetAddressNode(address);
    channel.SetEnabled(true);
    TProgTypes model = ptUnknownProgrammer;
    // A failed version read has shown its own message and leaves the model unknown.
    m_script.TestVersion(n, model, true, TestVersionFlag);
    if (n == 0)
        FirstProgType = model;
    channel.ProgrammerType = model;
    channel.ProgTypeDesc = m_script.GetProgDescription(model);
    m_script.GetSerialNumber(n);
}

void TProgSearch::report(int found)
{
    if (AbortRequested) {
        if (m_view)
            m_view->CloseWindow(mrCancel);
        SelectedIndex = 0;
        return;
    }
    if (found == 0) {
        finishReport(nothingFoundText(), mtError, TProgSearchPanel::None);
        return;
    }
    SelectedIndex = 0;
    if (found == 1) {
        if (!m_script.GetSerialNumber(0)) {
            finishReport(unreadableProgrammerText(), mtError, TProgSearchPanel::None);
            return;
        }
        finishReport(oneProgrammerText(), mtInformation, TProgSearchPanel::ViewInfo);
        return;
    }
    finishReport(severalProgrammersText(found), mtInformation,
                 SelectMode ? TProgSearchPanel::SelectList : TProgSearchPanel::None);
}

void TProgSearch::finishReport(const QString &text, TMsgDlgType type, TProgSearchPanel panel)
{
    if (m_view)
        m_view->HideWindow();
    CustomMB(text, type, panel);
    // The window may close now.
    AbortRequested = true;
    if (m_view) {
        m_view->HideWindow();
        m_view->CloseWindow(mrOk);
    }
}

QString TProgSearch::portLines(const QString &separator) const
{
    const TZenoComs &coms = m_script.Coms();
    return QStringLiteral("Com Port:") + separator + QStringLiteral("COM") + QString::number(coms.ComNumber())
           + u'\n' + QStringLiteral("Baud Rate:") + separator + QString::number(coms.Baud()) + u'\n'
           + QStringLiteral("Stop Bits:") + separator + QString::number(coms.Stopbits()) + u'\n';
}

QString TProgSearch::nothingFoundText() const
{
    QString text = QStringLiteral("Operation:\tGet Programmer Information\nResult:\t\tFAIL\n"
                                  "\nNo Vextron programmers were detected using:\n")
                   + portLines(QStringLiteral("\t"))
                   + QStringLiteral("\n"
                                    "- Check that you have selected the correct PC COM port\n"
                                    "- Check that the RS232 cable used has all 9 connectors wired pin-to-pin\n"
                                    "- Check that the programmer is powered up");
    if (m_script.Coms().Stopbits() == 2)
        text += QStringLiteral("\n- Change the number of Stop Bits to 1, some COM Ports do not support 2 Stop Bits");
    return text;
}

// The port and the one programmer found, up to its firmware version.
QString TProgSearch::oneProgrammerDetails() const
{
    const TKelvo &channel = *m_script.ChannelPanels(0);
    QString text = portLines(QStringLiteral("\t\t")) + QStringLiteral("Address: \t\t")
                   + QString::number(channel.AddressNode()) + u'\n' + QStringLiteral("Programer Type:    \t")
                   + channel.ProgTypeDesc + u'\n';
    if (channel.ProgrammerType == kMuxProgrammer)
        text += QStringLiteral("MUX Channels:\t\t") + QString::number(channel.MUXCount) + u'\n';
    return text + QStringLiteral("Firmware Version: \t") + ProgrammerVersionText(0);
}

QString TProgSearch::oneProgrammerText() const
{
    return QStringLiteral("Operation:\tDetect attached programmer(s)\nResult:\t\tPASS\n"
                          "\nThe following programmer has been detected:\n\n")
           + oneProgrammerDetails() + QStringLiteral("\nSerial number:\t\t")
           + QString::number(m_script.ChannelPanels(0)->SerialNo);
}

QString TProgSearch::unreadableProgrammerText() const
{
    return QStringLiteral("Operation:\tDetect attached programmer(s)\nResult:\t\tFAIL\n"
                          "\nThe following programmer has been detected, but its information block "
                          "could not be read:\n\n")
           + oneProgrammerDetails()
           + QStringLiteral("\n\n- Check the programmer's cable and power, then search again");
}

QString TProgSearch::severalProgrammersText(int found) const
{
    QString text = QStringLiteral("Operation:\tDetect attached programmer(s)\nResult:\t\tPASS\n")
                   + portLines(QStringLiteral("\t"));
    if (SelectMode) {
        return text + u'\n' + QString::number(found)
               + QStringLiteral(" programmers have been detected, please select one to communicate with:");
    }
    text += u'\n' + QString::number(found)
            + QStringLiteral(" programmers have been detected:\n\nAddr\tType\t\t\tFirmware\tSerial No\n");
    for (int k = 0; k < found; ++k) {
        const TKelvo &channel = *m_script.ChannelPanels(k);
        text += QString::number(channel.AddressNode()) + u'\t' + ProgrammerTypeText(k) + u'\t'
                + ProgrammerVersionText(k) + QStringLiteral("\t\t") + QString::number(channel.SerialNo) + u'\n';
    }
    return text;
}

QString TProgSearch::ProgrammerTypeText(int k) const
{
    const TKelvo *channel = m_script.ChannelPanels(k);
    if (!channel)
        return {};
    if (channel->ProgrammerType == kMuxProgrammer)
        return channel->ProgTypeDesc + QString::number(channel->MUXCount);
    return channel->ProgTypeDesc;
}

QString TProgSearch::ProgrammerVersionText(int k) const
{
    const TKelvo *channel = m_script.ChannelPanels(k);
    return channel ? TZenoScript::StripVersionNumber(channel->GetVersionNumber()) : QString();
}

TModalResult TProgSearch::CustomMB(const QString &text, TMsgDlgType type, TProgSearchPanel panel)
{
    if (ConsoleMode) {
        // Inside the console program the report also belongs in its log.
        if (m_script.ConsoleRun && m_script.OnConsoleWrite) {
            for (const QString &line : text.split(u'\n'))
                m_script.OnConsoleWrite(line, -1, false, false);
        } else {
            WriteMessage(text);
        }
        return mrNone;
    }
    if (panel == TProgSearchPanel::None || !m_view) {
        platform::currentNotifier().showMessage(text, type, {mbOK});
        return mrNone;
    }
    return m_view->ShowPanelReport(text, type, panel);
}

void TProgSearch::WriteMessage(const QString &text)
{
    QTextStream out(stdout);
    for (const QString &line : text.split(u'\n'))
        out << line << '\n';
    out.flush();
}

int TProgSearch::GetSelectedAddressNode() const
{
    const TKelvo *channel = m_script.ChannelPanels(SelectedIndex);
    return channel ? channel->AddressNode() : -1;
}

QChar TProgSearch::AddressCharOf(int address)
{
    return address < 10 ? QChar(u'0' + address) : QChar(address + 55);
}

QString TProgSearch::SearchingText(int address) const
{
    const TZenoComs &coms = m_script.Coms();
    return QStringLiteral("Now searching for programmer node ") + QString::number(address)
           + QStringLiteral(" at address '") + AddressCharOf(address) + QStringLiteral("'\nusing port COM")
           + QString::number(coms.ComNumber()) + QStringLiteral(" at baud rate ") + QString::number(coms.Baud())
           + QStringLiteral(", with ") + QString::number(coms.Stopbits()) + QStringLiteral(" Stop Bits.");
}
