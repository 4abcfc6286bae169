#pragma once
// vexsim, the simulated programmer as a program, started as a child: it
// prints its port first and "Ctrl-C ends" once every mapping is written.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vextest {

// Starts program (vexsim) with the environment given; true with the port's
// path once it serves, false with what it said otherwise.
inline bool startVexsim(QProcess &vexsim, const QString &program, const QProcessEnvironment &environment,
                        const QStringList &arguments, QString &path, QString &error)
{
    vexsim.setProcessEnvironment(environment);
    vexsim.start(program, arguments);
    if (!vexsim.waitForStarted(10000)) {
        error = vexsim.errorString();
        return false;
    }
    path.clear();
    for (;;) {
        while (!vexsim.canReadLine()) {
            if (!vexsim.waitForReadyRead(10000)) {
                error = QString::fromLocal8Bit(vexsim.readAllStandardError());
                return false;
            }
        }
        const QString line = QString::fromUtf8(vexsim.readLine()).trimmed();
        if (path.isEmpty())
            path = line;
        if (line.endsWith(QLatin1String("Ctrl-C ends")))
            return true;
    }
}

} // namespace vextest
