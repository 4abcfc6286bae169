// Saving the project as an ELF file in the AVR toolchain's layout: flash,
// EEPROM, fuse and lock bytes and the signature each in a section at its
// memory space's address, and a note saying who made the file and when.
#include "Common/project/ZenoFrame.h"

#include "Common/devices/Device.h"
#include "Common/project/FuseFrame.h"
#include "platform/DelphiFormat.h"
#include "platform/ElfWriter.h"
#include "platform/FileResolver.h"
#include "platform/IntegerText.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

constexpr quint16 kRelocatable = 1; // ET_REL
constexpr quint16 kAvr = 83;        // EM_AVR
constexpr quint32 kProgBits = 1;
constexpr quint32 kCode = 6;        // allocated, executable
constexpr quint32 kData = 3;        // writable, allocated

// The area's bytes up to the highest one its data file gave; gaps stay 0xFF.
QByteArray areaBytes(const TDataArea &area)
{
    const qsizetype extent = qBound(qsizetype(0), qsizetype(area.Info.highOffset), qsizetype(area.Buffer.size()));
    return QByteArray(reinterpret_cast<const char *>(area.Buffer.data()), extent);
}

// The low byte of each field of a value text ("0xFF,0xD9,..."); a field
// that is no number counts as 0.
QByteArray fuseBytes(const QString &values)
{
    QByteArray bytes;
    for (const QString &field : values.split(QLatin1Char(','))) {
        const qint64 value = platform::readNumber64(field, platform::DollarHex::Refused).value_or(0);
        bytes.append(char(quint8(value)));
    }
    return bytes;
}

// Little-endian, up to the highest byte that is not 0.
QByteArray signatureBytes(quint64 signature)
{
    QByteArray bytes;
    for (int i = 0; i < 8 && (signature >> (8 * i)) != 0; ++i)
        bytes.append(char(quint8(signature >> (8 * i))));
    return bytes;
}

} // namespace

bool TZenoFrame::SaveAsELF(const QString &fileName)
{
    platform::ElfWriter elf(kRelocatable, kAvr);
    if (pageShown(ectl::tsFlash) && !FFlashFileName.isEmpty()
        && QFileInfo::exists(platform::resolveFileName(FFlashFileName)))
        elf.addSection(QStringLiteral(".text"), kProgBits, kCode, 0, 2, areaBytes(FFlashData));
    if (pageShown(ectl::tsEeprom) && !FEepromFileName.isEmpty()
        && QFileInfo::exists(platform::resolveFileName(FEepromFileName)))
        elf.addSection(QStringLiteral(".eeprom"), kProgBits, kData, 0x810000, 2, areaBytes(FEepromData));
    // Devices programmed over their UART keep their fuses in the pre-erase set.
    TFuseFrame *fuses = GetDefaultFuseTab(FDevice->MicroType) == ectl::tsPreLock ? fFusePreErase : fFusePostErase;
    const struct
    {
        TFuseFrame *Set;
        const char *Name;
        quint32 Address;
    } sets[] = {{fuses, ".fuse", 0x820000}, {fFuseLockBytes, ".lock", 0x830000}};
    for (const auto &set : sets) {
        const QString values = set.Set->ProgramChecked() ? set.Set->GetFuseStringValue() : QString();
        if (!values.isEmpty())
            elf.addSection(QLatin1String(set.Name), kProgBits, kData, set.Address, 2, fuseBytes(values));
    }
    elf.addSection(QStringLiteral(".signature"), kProgBits, kData, 0x840000, 1,
                   signatureBytes(quint64(S(ectl::heSignature1).Number)));
    elf.addNote(QStringLiteral(".note"),
                QStringLiteral("Created by Vextools on ") + platform::FormatDateTime(QStringLiteral("c"), QDateTime::currentDateTime()),
                1);

    QString error;
    if (!elf.save(fileName, error)) {
        CustomMessageDlg(QStringLiteral("Error saving ELF file ") + QuotedText(fileName) + QStringLiteral("\n") + error,
                         mtError, {mbOK}, HelpContext);
        return false;
    }
    OpenFile(fileName);
    return true;
}
