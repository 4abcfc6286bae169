#pragma once
// The baud rate a terminal runs at now, as whoever holds it open last set it
// (standard and custom rates alike); -1 when it cannot be read.

namespace vextest {

int lineSpeed(int fd);

// Rate and character format together; dataBits -1 when unreadable.
struct SimLineSettings {
    int baud = -1;
    int dataBits = -1;
    bool evenParity = false;
};
SimLineSettings lineSettings(int fd);

} // namespace vextest
