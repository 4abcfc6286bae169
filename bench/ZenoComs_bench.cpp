// Round trips of the programmer link against the simulated programmer over a
// pseudo-terminal: a 256-byte data request answered by an ACK. BareEcho sends
// the same frame over the same line with plain write/poll/read and no link
// code, as the floor the link's overhead is measured against. The CPU column
// is the time the calling thread (the link) spends per frame.
//
// A search over absent addresses, one status request to each, beside as many
// bare waits of the time-out: each time-out guards only its own address, so
// the search takes the time of its time-outs.
#include "Common/link/ZenoComs.h"
#include "SimLine.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <array>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kCom = 5;

using Line = SimLine;

Line &line()
{
    return benchLine(kCom);
}

QByteArray pageData()
{
    QByteArray page;
    for (int i = 0; i < 256; ++i)
        page.append(char(i));
    return page;
}

void LinkRoundTrip(benchmark::State &state)
{
    line();
    TZenoComs link;
    link.SetComNumber(kCom);
    link.SetTimeout(1000);
    link.SetAttempts(1);
    // A page write: the page's bytes, then its number high byte first.
    const QByteArray page = pageData() + QByteArray("\x00\x01", 2);
    quint8 error = 0;
    for (auto _ : state) {
        if (!link.WaitForAck(PAGE_WRITE, '0', page, error)) {
            state.SkipWithError("no ACK");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(LinkRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BareEcho(benchmark::State &state)
{
    Line &l = line();
    const int fd = ::open(QFile::encodeName(l.sim.portPath()).constData(), O_RDWR | O_NOCTTY);
    if (fd < 0) {
        state.SkipWithError("cannot open the pseudo-terminal");
        return;
    }
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);

    // The request frame the link would send, built once outside the loop.
    QByteArray frame("\x04\x04" "00", 4);
    frame.append(char(PAGE_WRITE + 0x20)).append('\x02');
    quint8 sum = quint8(PAGE_WRITE + 0x20 + 2);
    for (char c : pageData()) {
        if (quint8(c) <= 5) {
            frame.append('\x05');
            sum += 5;
        }
        frame.append(c);
        sum += quint8(c);
    }
    frame.append('\x03');
    sum += 3;
    frame.append(QByteArray::number(quint8(0 - sum), 16).toUpper().rightJustified(2, '0'));

    std::array<char, 64> reply{};
    for (auto _ : state) {
        if (::write(fd, frame.constData(), size_t(frame.size())) != frame.size()) {
            state.SkipWithError("write failed");
            break;
        }
        int got = 0;
        pollfd pfd{fd, POLLIN, 0};
        while (got < 6 && ::poll(&pfd, 1, 1000) > 0)
            got += int(::read(fd, reply.data() + got, reply.size() - size_t(got)));
        if (got != 6) {
            state.SkipWithError("no ACK");
            break;
        }
    }
    ::close(fd);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * 256);
}
BENCHMARK(BareEcho)->Unit(benchmark::kMicrosecond)->UseRealTime();

constexpr int kSearchTimeoutMs = 20;
constexpr int kAbsentAddresses = 8;

void AbsentAddressSearch(benchmark::State &state)
{
    line();
    TZenoComs link;
    link.SetComNumber(kCom);
    link.SetTimeout(kSearchTimeoutMs);
    link.SetAttempts(1);
    std::array<quint8, 16> reply{};
    quint8 error = 0;
    for (auto _ : state) {
        for (int i = 1; i <= kAbsentAddresses; ++i) {
            if (link.WaitForData(SYSTEM_STATUS, char('0' + i), {}, reply, 4, error) || error != TZenoComs::ceTimeout) {
                state.SkipWithError("an absent address answered");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kAbsentAddresses);
}
BENCHMARK(AbsentAddressSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareTimeOuts(benchmark::State &state)
{
    const int fd = ::open(QFile::encodeName(line().sim.portPath()).constData(), O_RDWR | O_NOCTTY);
    if (fd < 0) {
        state.SkipWithError("cannot open the pseudo-terminal");
        return;
    }
    for (auto _ : state) {
        for (int i = 1; i <= kAbsentAddresses; ++i) {
            pollfd pfd{fd, POLLIN, 0};
            ::poll(&pfd, 1, kSearchTimeoutMs);
        }
    }
    ::close(fd);
    state.SetItemsProcessed(state.iterations() * kAbsentAddresses);
}
BENCHMARK(BareTimeOuts)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
