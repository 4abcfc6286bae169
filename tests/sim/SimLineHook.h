#pragma once
// The simulated programmer's modem lines as a line hook of this process: a
// port whose COM number [PortLines] maps to the hook's name drives the
// simulator's DTR, RTS and break and reads its CTS, DSR and DCD.
//
//   SimLineHook lines(sim);            // registered as "sim"
//   mapPortLines(7, lines.name());     // COM7's lines are the simulator's

#include "sim/SimProgrammer.h"

#include "platform/LineHook.h"

namespace vextest {

class SimLineHook final : public platform::LineHook {
public:
    explicit SimLineHook(SimProgrammer &sim, QString name = QStringLiteral("sim"));
    ~SimLineHook() override;
    SimLineHook(const SimLineHook &) = delete;
    SimLineHook &operator=(const SimLineHook &) = delete;

    const QString &name() const { return m_name; }

    void setLine(platform::ModemLine line, bool on, qint64 bytesWrittenBefore) override;
    platform::ModemStatus status() override;
    void setFormat(int dataBits, bool evenParity) override;

private:
    SimProgrammer &m_sim;
    QString m_name;
};

// Maps COM comNumber's lines to a hook name (or "unix:" and a socket path)
// in the [PortLines] settings.
void mapPortLines(int comNumber, const QString &hook);

} // namespace vextest
