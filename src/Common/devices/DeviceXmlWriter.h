#pragma once
// Writes a TDevice as a device file that the reader reads back.

#include <QString>

class TDevice;
class TDeviceXmlDocument;

// Replaces the document's content by the device and saves it at path, through
// a temporary file, so a failed write leaves the old file in place. False,
// with error set, when the file could not be written.
bool SaveDeviceFile(TDeviceXmlDocument &document, const QString &path, const TDevice &device, QString *error);
