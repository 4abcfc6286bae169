#include "components/SystemHelpers.h"

#include "platform/ComPort.h"
#include "platform/Process.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace {

QString hex4(int value)
{
    return QString::number(value, 16).toUpper().rightJustified(4, u'0');
}

// The device behind a path, links such as /dev/serial/by-id followed.
QString devicePath(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

int GetDosOutput(const QString &command, const QString &parameters, QString &output, int timeoutMs)
{
    const platform::ShellRun run =
        platform::runShellCommand(platform::shellQuoted(command) + u' ' + parameters, timeoutMs);
    int exitCode = run.exitCode;
    switch (run.outcome) {
    case platform::ShellRun::Outcome::NotStarted:
        output = QStringLiteral("Error custom console failed to start: ") + run.startError;
        exitCode = -1;
        break;
    case platform::ShellRun::Outcome::TimedOut:
        output = QStringLiteral("Error custom console timed out");
        if (exitCode == -1)
            exitCode = DosOutputStillActive;
        break;
    case platform::ShellRun::Outcome::Finished:
        output += run.output;
        break;
    }
    output = output.trimmed();
    return exitCode;
}

QList<SerialPortEntity> SerialPortEntities()
{
    QList<SerialPortEntity> entities;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports) {
        QString deviceId = info.systemLocation();
        if (info.hasVendorIdentifier() && info.hasProductIdentifier())
            deviceId = QStringLiteral("USB\\VID_%1&PID_%2\\%3")
                           .arg(hex4(info.vendorIdentifier()), hex4(info.productIdentifier()), info.serialNumber());
        entities.append({info.systemLocation(), info.description(), deviceId});
    }
    return entities;
}

bool CheckComPortPID_VID(int port, int vendorId, int productId, QString &description)
{
    return CheckComPortPID_VID(port, vendorId, productId, description, SerialPortEntities());
}

bool CheckComPortPID_VID(int port, int vendorId, int productId, QString &description,
                         const QList<SerialPortEntity> &ports)
{
    description = QStringLiteral("Invalid COM port");
    const QString mapped = platform::ComPort::devicePathFor(port);
    if (mapped.isEmpty())
        return false;
    const QString device = devicePath(mapped);
    const QString wanted = QStringLiteral("VID_%1&PID_%2").arg(hex4(vendorId), hex4(productId));
    for (const SerialPortEntity &entity : ports) {
        if (devicePath(entity.location) != device)
            continue;
        description = entity.description + u'(' + entity.deviceId + u')';
        if (entity.deviceId.contains(wanted))
            return true;
    }
    return false;
}
