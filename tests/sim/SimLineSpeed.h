#pragma once
// The baud rate a terminal runs at now, as whoever holds it open last set it
// (standard and custom rates alike); -1 when it cannot be read.

namespace vextest {

int lineSpeed(int fd);

} // namespace vextest
