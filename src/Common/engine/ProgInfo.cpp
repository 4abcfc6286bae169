#include "Common/engine/ProgInfo.h"

#include "Common/UtilsVCL.h"
#include "platform/Clock.h"
#include "platform/Notifier.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

constexpr int kPortPauseMs = 100;

} // namespace

TProgInfo::TProgInfo(TZenoScript &engine, int channel) : Channel(channel), m_engine(engine) {}

void TProgInfo::Prepare()
{
    TZenoScript::ClearCache();
    ProgrammerType = kNotRead;
    PortTested = false;
}

QString TProgInfo::HeadingText() const
{
    const TKelvo *kelvo = m_engine.ChannelPanels(Channel);
    return QStringLiteral("Programmer details for attached device using:\n\nCOM Port:\t%1\nBaud rate:\t%2\nNode address:\t%3")
        .arg(m_engine.Coms().ComNumber())
        .arg(m_engine.Coms().Baud())
        .arg(kelvo ? kelvo->AddressNode() : 0);
}

QString TProgInfo::VersionText()
{
    const QString program = QCoreApplication::applicationFilePath();
    return QFileInfo(program).fileName() + QStringLiteral(" - ") + qelGetVersion(program);
}

bool TProgInfo::Fill()
{
    Rows.clear();
    QStringList lines;
    TProgTypes model = TProgTypes(ProgrammerType);
    const bool answered = m_engine.GetProgInfo(Channel, lines, model, true);
    ProgrammerType = int(model);
    if (!answered) {
        Rows = {{QStringLiteral("Failed to read back any data."), {}}, {QStringLiteral("Please check comms. settings."), {}}};
        return false;
    }
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        Rows.append(equals < 0 ? TProgInfoRow{line, {}} : TProgInfoRow{line.left(equals), line.mid(equals + 1)});
    }
    return true;
}

TProgInfoValueKind TProgInfo::KindOf(const QString &value)
{
    if (value.contains(QLatin1String("Disabled")))
        return TProgInfoValueKind::Disabled;
    if (value.contains(QLatin1String("Enabled")))
        return TProgInfoValueKind::Enabled;
    return TProgInfoValueKind::Plain;
}

bool TProgInfo::TestComPort()
{
    if (PortTested)
        return true;
    TZenoComs &link = m_engine.Coms();
    try {
        link.SetOpen(false);
    } catch (const std::exception &) {
        // A port that will not close is opened anew below all the same.
    }
    platform::currentClock().sleepMs(kPortPauseMs);
    try {
        if (!link.Open()) {
            link.SetOpen(true);
            platform::currentClock().sleepMs(kPortPauseMs);
        }
    } catch (const std::exception &e) {
        platform::currentNotifier().showMessage(QStringLiteral("Unable to use COM%1.\nPlease change to another serial port.\n")
                                                        .arg(link.ComNumber())
                                                    + platform::exceptionMessage(e),
                                                mtError, {mbOK});
        return false;
    }
    PortTested = true;
    return true;
}

bool TProgInfo::CreateReport(TZenoScript::TSaveDialog &dialog, QString &fileName)
{
    if (!TestComPort() || !m_engine.GetProgReport(Channel, dialog, fileName))
        return false;
    platform::currentNotifier().showMessage(
        QStringLiteral("Created Programmer Report successfully\n'%1'.").arg(fileName), mtInformation, {mbOK});
    return true;
}
