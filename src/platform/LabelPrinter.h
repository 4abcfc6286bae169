#pragma once
// The label printer behind a printer port name ("LPT1"). The name maps in
// the section "Printers" of the settings key Software\Vextron\Tools
// (Tools.ini) to a device or file path (LPT1=/dev/usb/lp0) or to a raw print
// queue (LPT1=queue:NAME, printed with "lp -d NAME -o raw"). An unmapped name
// that holds a "/" is itself the path. The bytes go to the printer
// unchanged: nothing of the printer's language is read.

#include <QByteArray>
#include <QString>

namespace platform {

struct PrinterDestination {
    enum class Kind { None, Path, Queue };

    Kind kind = Kind::None;
    QString target; // the path or the queue's name
};

class LabelPrinter {
public:
    // How long a device may take no byte before the print fails.
    static constexpr int kStallTimeoutMs = 10000;

    static PrinterDestination Resolve(const QString &portName);

    // Sends bytes to the port; false with the reason in error when they did
    // not all go. A regular file is replaced whole; a device or FIFO is
    // written as it takes the bytes.
    static bool Send(const QString &portName, const QByteArray &bytes, QString &error,
                     int stallTimeoutMs = kStallTimeoutMs);
};

} // namespace platform
