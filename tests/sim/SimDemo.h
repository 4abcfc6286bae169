#pragma once
// The demo a new user runs against vexsim: a compiled project "Demo", a
// collection that holds it and a checked script that programs it, written
// into one folder; the collection is what the simulated programmers store.

#include "sim/SimProgrammer.h"
#include "support/PrjBuilder.h"

#include <QByteArray>
#include <QString>

namespace vextest {

struct SimDemo {
    QString project;    // Demo.PRJ
    QString collection; // Demo.ZNC
    QString script;     // demo.vsf
    QByteArray storeImage; // the collection as an upload leaves it in a store
    int page = 0;          // the page a start command sends for the project
};

// The demo project's make: an ATmega328P-sized part (32 KiB of flash, 1 KiB
// of EEPROM) on a Tindle programmer, built by a current compiler, with power
// control and both security-fuse options on.
ProjectSpec simDemoSpec();

// Writes the three files into folder (made when missing); throws
// std::runtime_error when one cannot be written.
SimDemo writeSimDemo(const QString &folder);

// The demo collection in the node's store, with a run of that many status
// polls for its project.
void storeSimDemo(SimProgrammer &sim, int node, const SimDemo &demo, int runPolls);

// A run of that many polls through the states of a programming run.
SimAutoProgRun simRunOfLength(int polls);

} // namespace vextest
