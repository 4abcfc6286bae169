#pragma once
// The fuse file (.VFF): an ini file holding one fuse set. TFuseFrame writes
// the full form (device, one key per fuse, hex values); the split of an ELF
// executable writes the ELF form, which carries only the hex values of the
// ELF file's fuse or lock section.

#include <QByteArray>
#include <QString>

namespace FuseFile {

inline const QString kHistory = QStringLiteral("History");
inline const QString kVextoolsVersion = QStringLiteral("Vextools Version");
inline const QString kVersion = QStringLiteral("Version");
inline const QString kCreated = QStringLiteral("Created");
inline const QString kDevice = QStringLiteral("Device");
inline const QString kId = QStringLiteral("ID");
inline const QString kName = QStringLiteral("Name");
inline const QString kFuses = QStringLiteral("Fuses");
inline const QString kHexFuses = QStringLiteral("Hex Fuses");
inline const QString kValues = QStringLiteral("Values");
inline const QString kCount = QStringLiteral("Count");
inline const QString kElf = QStringLiteral("ELF");
inline const QString kFile = QStringLiteral("File");

// "0x" and two upper-case digits per byte, separated by ",".
QString hexValues(const QByteArray &bytes);

// Writes the ELF form for the bytes of elfPath's fuse or lock section over
// vffPath (replacing what was there). False, with error set, when the file
// could not be written.
bool writeElfForm(const QString &vffPath, const QString &elfPath, const QByteArray &bytes, QString *error = nullptr);

} // namespace FuseFile
