#pragma once
// The simulated programmer's modem lines on a Unix socket, for a port in
// another process (vexsim): the server side of the line-hook protocol in
// src/platform/LineHook.h. One thread accepts one client at a time.

#include "sim/SimProgrammer.h"

#include <QString>

#include <atomic>
#include <thread>

namespace vextest {

class SimLineServer {
public:
    // Listens at path (replacing a stale socket there); throws
    // std::runtime_error when it cannot.
    SimLineServer(SimProgrammer &sim, const QString &path);
    ~SimLineServer();
    SimLineServer(const SimLineServer &) = delete;
    SimLineServer &operator=(const SimLineServer &) = delete;

private:
    void run();
    void serve(int client);
    QByteArray answer(const QByteArray &line);

    SimProgrammer &m_sim;
    QString m_path;
    int m_listener = -1;
    int m_wakePipe[2] = {-1, -1};
    std::thread m_thread;
};

} // namespace vextest
