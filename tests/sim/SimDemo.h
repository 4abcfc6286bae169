#pragma once
// The demo a new user runs against vexsim: the project source "Demo" with
// its flash file, the compiled project the suite's compiler makes of it, a
// collection that holds that and a checked script that programs it, written
// into one folder; the collection is what the simulated programmers store.

#include "sim/SimProgrammer.h"
#include "support/PrjBuilder.h"

#include <QByteArray>
#include <QString>

namespace vextest {

struct SimDemo {
    QString source;     // Demo.ZENO, beside its flash file Demo.hex
    QString project;    // Demo.PRJ, compiled from it
    QString collection; // Demo.ZNC
    QString script;     // demo.vsf
    QByteArray storeImage; // the collection as an upload leaves it in a store
    int page = 0;          // the page a start command sends for the project
};

// A compiled project like the demo's, built byte by byte for the tests that
// need one without the compiler: an ATmega328P-sized part (32 KiB of flash,
// 1 KiB of EEPROM) on a Tindle programmer, built by a current compiler, with
// power control and both security-fuse options on.
ProjectSpec simDemoSpec();

// The program in the demo's flash file, which its project programs from address 0.
QByteArray simDemoFlash();

// Writes the files into folder (made when missing), compiling the source
// with the console program's /COMPILE (console: its path; empty: Vexconsole
// beside this program); throws std::runtime_error when one cannot be written
// or the source does not compile.
SimDemo writeSimDemo(const QString &folder, const QString &console = QString());

// The demo collection in the node's store, with a run of that many status
// polls for its project.
void storeSimDemo(SimProgrammer &sim, int node, const SimDemo &demo, int runPolls);

// A collection file in the node's store as an upload leaves it, with a run
// of that many status polls for its first project; throws
// std::runtime_error when the file does not load.
void storeSimCollection(SimProgrammer &sim, int node, const QString &collectionFile, int runPolls);

// A run of that many polls through the states of a programming run.
SimAutoProgRun simRunOfLength(int polls);

} // namespace vextest
