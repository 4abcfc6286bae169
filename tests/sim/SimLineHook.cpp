/*
 * Passes modem-line calls made on a registered hook name to a simulated programmer, and its inputs
 * back to the caller. The hook keeps a reference to the simulator, which must therefore outlive
 * it.
 */
#include "sim/SimLineHook.h"

#include "platform/RegIniFile.h"

#include <stdexcept>

namespace vextest {

namespace {
SimLineEvent::Line simLine(platform::ModemLine line)
{
    switch (line) {
    case platform::ModemLine::Dtr:
        return SimLineEvent::Line::Dtr;
    case platform::ModemLine::Rts:
        return SimLineEvent::Line::Rts;
    case platform::ModemLine::Break:
        break;
    }
    return SimLineEvent::Line::Break;
}
} // namespace

SimLineHook::SimLineHook(SimProgrammer &sim, QString name)
    : m_sim(sim)
    , m_name(std::move(name))
{
    // Registered last, once both members the callbacks use are set.
    platform::registerLineHook(m_name, this);
}

SimLineHook::~SimLineHook()
{
    // Replaces this object's pointer under the name before the object goes away.
    platform::registerLineHook(m_name, nullptr);
}

void SimLineHook::setLine(platform::ModemLine line, bool on, qint64 bytesWrittenBefore)
{
    m_sim.lineChanged(simLine(line), on, bytesWrittenBefore);
}

platform::ModemStatus SimLineHook::status()
{
    const SimModemInputs inputs = m_sim.modemInputs();
    return {inputs.cts, inputs.dsr, inputs.dcd};
}

void SimLineHook::setFormat(int dataBits, bool evenParity)
{
    m_sim.lineFormatChanged(dataBits, evenParity);
}

void mapPortLines(int comNumber, const QString &hook)
{
    platform::TRegIniFile settings(QStringLiteral("Software\\Vextron\\Tools"));
    // A setting that cannot be written would leave the port without its simulated lines, so it is
    // raised as an error.
    if (!settings.WriteString(QStringLiteral("PortLines"), QStringLiteral("COM%1").arg(comNumber), hook))
        throw std::runtime_error(settings.errorString().toStdString());
}

} // namespace vextest
