#pragma once
// Console-output capture of an external program, and the test whether a COM
// port belongs to a USB device with given vendor and product ids.

#include <QList>
#include <QString>

// The "still active" exit code GetDosOutput returns for a program that had
// to be ended at its time-out; callers take any code but 0 as a failure.
constexpr int DosOutputStillActive = 259;

// Runs command (one word: a program, a path or a shell command) followed by
// a blank and parameters through /bin/sh, with standard output and standard
// error appended to output, for at most timeoutMs; the calling thread's
// events are handled about every 100 ms meanwhile. Returns the exit code.
// When more than timeoutMs passed, the program and whatever it started are
// ended, output becomes "Error custom console timed out" and the result is
// DosOutputStillActive (or the exit code when it ended just then). When the
// shell cannot be started, output says so and the result is -1. The output
// is trimmed. parameters are shell text as given: callers quote what must be
// one argument.
int GetDosOutput(const QString &command, const QString &parameters, QString &output, int timeoutMs);

// A serial port of the system as the port check sees it: its device, its
// description and a device id, "USB\VID_xxxx&PID_xxxx\serial" for USB
// adapters and the device path otherwise.
struct SerialPortEntity {
    QString location;
    QString description;
    QString deviceId;
};

// The serial ports of the system, from QSerialPortInfo.
QList<SerialPortEntity> SerialPortEntities();

// True when the device that the COM number maps to (see platform::ComPort)
// is a USB device with these vendor and product ids. description starts as
// "Invalid COM port" and becomes the port's description followed by its
// device id in parentheses when the port is found. The overload looks among
// the given ports instead of the system's.
bool CheckComPortPID_VID(int port, int vendorId, int productId, QString &description);
bool CheckComPortPID_VID(int port, int vendorId, int productId, QString &description,
                         const QList<SerialPortEntity> &ports);
