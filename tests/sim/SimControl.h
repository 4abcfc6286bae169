#pragma once
// The commands vexsim takes on its standard input while it runs, one a line,
// for what an operator does at the fixture:
//
//   save store FILE [NODE]            writes the programmer's store (the first
//                                     without NODE) to FILE while vexsim runs
//   target in [NODE]                  seats a target (its sensed flag is set)
//   target out [NODE]                 takes it out of the socket
//   target locked|unlocked [NODE]     locks the part (it reads 0x102) or unlocks it
//   jig closed|open [NODE]            closes or opens the fixture's lid switch
//   current PRE SUPPLY [NODE]         the currents SUPPLY_CURRENT reports, in mA
//   calibration tvcc|tvpp KIND [NODE] writes a supply calibration table of that
//                                     kind (valid, erased, rising, unequal, bad-sum)
//   oscal BYTE [NODE]                 the part's oscillator calibration byte
//   poke flash|eeprom ADDRESS BYTE [NODE]
//                                     changes one byte of the target's memory
//   silent at COMMAND [NODE]          leaves every request of that command
//                                     code unanswered, answering the others
//   cordic HEXBYTES [NODE]            the bytes an AMS sensor's CORDIC read
//                                     answers after its ACK, as it sends them
//
// Numbers are decimal or hexadecimal after "0x"; without NODE a command acts
// on every programmer.

#include "sim/SimProgrammer.h"

#include <QList>
#include <QString>

namespace vextest {

class SimControl {
public:
    struct Answer {
        bool ok = false;
        QString text; // what was done, or what is wrong with the line
    };

    SimControl(SimProgrammer &sim, const QList<int> &nodes) : m_sim(sim), m_nodes(nodes) {}

    Answer apply(const QString &line);

    // The commands, as vexsim --help lists them.
    static const char *const kHelp;

private:
    Answer saveStore(const QStringList &words);
    Answer target(const QStringList &words);
    Answer poke(const QStringList &words);
    Answer silent(const QStringList &words);
    Answer cordic(const QStringList &words);
    Answer jig(const QStringList &words);
    Answer current(const QStringList &words);
    Answer calibration(const QStringList &words);
    Answer oscal(const QStringList &words);
    // The node a trailing NODE word names, or every node; empty with error set.
    QList<int> nodesOf(const QStringList &words, qsizetype at, QString &error) const;

    SimProgrammer &m_sim;
    QList<int> m_nodes;
};

} // namespace vextest
