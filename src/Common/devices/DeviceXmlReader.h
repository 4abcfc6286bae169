#pragma once
// Fills a TDevice from its device file, as a summary (identity, sizes,
// signatures, family, programmer support) or in full.

#include <QString>

class TDevice;
class TDeviceXmlDocument;

enum class DeviceLoadOutcome {
    Read,    // the device was filled
    Ignored, // the file adds no device; the caller goes on
    Stop     // the caller stops loading
};

// The root element every device file carries.
inline constexpr char16_t kDeviceFileRoot[] = u"VextronDevice";

// With reportErrors, a missing, malformed or unrecognised file is reported to
// the user; on Abort the application is asked to terminate and the outcome is
// Stop, otherwise Ignored. Without reportErrors each of them gives Stop
// silently. Those cases leave the device untouched; a file whose byte lists
// are not hexadecimal is reported the same way and leaves the device reset.
// Where no one can be asked (the console), writeLine, when given, is told
// which file is skipped and why, and the outcome is Ignored.
DeviceLoadOutcome LoadDeviceFile(TDeviceXmlDocument &document, const QString &path, bool summaryOnly,
                                 bool reportErrors, TDevice &device,
                                 void (*writeLine)(const QString &message) = nullptr);

// Asks the application to end once control is back in its event loop.
void RequestApplicationTermination();
