#pragma once
// One simulated programmer line for a whole benchmark run: settings kept out
// of the user's home, node 0 on a pseudo-terminal mapped to COM<com>, and
// the Qt application object that the link and child processes need.

#include "platform/RegIniFile.h"
#include "sim/SimProgrammer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

struct SimLine {
    explicit SimLine(int com)
    {
        qputenv("VEXTRON_CONFIG_DIR", QFile::encodeName(config.path()));
        sim.addNode(0);
        sim.setCaptureBytes(false);
        sim.start();
        settings().WriteString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(com), sim.portPath());
    }

    static platform::TRegIniFile settings() { return platform::TRegIniFile(QStringLiteral("Software\\Vextron\\Tools")); }

    QTemporaryDir config;
    vextest::SimProgrammer sim;
};

// The line of the run, made with the application object on first use.
inline SimLine &benchLine(int com)
{
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static SimLine line(com);
    return line;
}
