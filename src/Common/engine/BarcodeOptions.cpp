#include "Common/engine/BarcodeOptions.h"

#include "Common/engine/ZenoScript.h"
#include "platform/Notifier.h"
#include "platform/RegIniFile.h"

namespace {

const QString kBarcodeKey = QStringLiteral("Software\\Vextron\\Barcode");

// "COM2" gives 2; anything else the first port.
int comNumberOf(const QString &portName)
{
    bool ok = false;
    const int number = portName.trimmed().mid(3).toInt(&ok);
    return ok && number > 0 ? number : 1;
}

} // namespace

QString TBarcodeScannerEntry::Section(int entry)
{
    return QStringLiteral("Scanner %1").arg(entry);
}

TBarcodeScannerEntry TBarcodeScannerEntry::Read(int entry)
{
    const platform::TRegIniFile settings(kBarcodeKey);
    const QString section = Section(entry);
    TBarcodeScannerEntry values;
    values.Name = settings.ReadString(section, QStringLiteral("Name"), values.Name);
    values.Baud = settings.ReadInteger(section, QStringLiteral("Baud"), values.Baud);
    values.DataBits = settings.ReadInteger(section, QStringLiteral("DataBits"), values.DataBits);
    values.StopBits = settings.ReadInteger(section, QStringLiteral("StopBits"), values.StopBits);
    values.Parity = settings.ReadString(section, QStringLiteral("Parity"), values.Parity);
    values.Command = settings.ReadString(section, QStringLiteral("Command"), values.Command);
    values.AckChar = settings.ReadInteger(section, QStringLiteral("Ack Char"), values.AckChar);
    values.SendCommand = settings.ReadBool(section, QStringLiteral("Send Command"), values.SendCommand);
    values.IgnoreBytes = settings.ReadInteger(section, QStringLiteral("Ignore Bytes"), values.IgnoreBytes);
    values.IgnoreIf = settings.ReadString(section, QStringLiteral("Ignore If"), values.IgnoreIf);
    return values;
}

bool TBarcodeScannerEntry::Write(int entry) const
{
    platform::TRegIniFile settings(kBarcodeKey);
    const QString section = Section(entry);
    bool written = settings.WriteString(section, QStringLiteral("Name"), Name);
    written = settings.WriteString(section, QStringLiteral("Command"), Command) && written;
    written = settings.WriteInteger(section, QStringLiteral("Ack Char"), AckChar) && written;
    written = settings.WriteInteger(section, QStringLiteral("DataBits"), DataBits) && written;
    if (!Parity.isEmpty())
        written = settings.WriteString(section, QStringLiteral("Parity"), Parity) && written;
    written = settings.WriteInteger(section, QStringLiteral("StopBits"), StopBits) && written;
    written = settings.WriteInteger(section, QStringLiteral("Baud"), Baud) && written;
    written = settings.WriteBool(section, QStringLiteral("Send Command"), SendCommand) && written;
    written = settings.WriteInteger(section, QStringLiteral("Ignore Bytes"), IgnoreBytes) && written;
    written = settings.WriteString(section, QStringLiteral("Ignore If"), IgnoreIf) && written;
    return written;
}

std::optional<platform::ComPort::Parity> ParityFromText(const QString &text)
{
    using Parity = platform::ComPort::Parity;
    switch (text.isEmpty() ? u'\0' : text.at(0).unicode()) {
    case u'E':
        return Parity::Even;
    case u'M':
        return Parity::Mark;
    case u'N':
        return Parity::None;
    case u'O':
        return Parity::Odd;
    case u'S':
        return Parity::Space;
    default:
        return std::nullopt;
    }
}

void SetupScanner(TZenoScript &engine, int entry, int comNumber)
{
    platform::ComPort &port = engine.BarcodePort();
    port.SetOpen(false);
    port.SetComNumber(comNumber);
    if (entry >= 0) {
        const TBarcodeScannerEntry values = TBarcodeScannerEntry::Read(entry);
        try {
            port.SetBaud(values.Baud);
            port.SetDataBits(values.DataBits);
            port.SetStopbits(values.StopBits);
            if (const auto parity = ParityFromText(values.Parity))
                port.SetParity(*parity);
        } catch (const platform::EPortError &e) {
            // The line keeps its other settings; the entry needs mending.
            platform::currentNotifier().showMessage(
                QStringLiteral("Barcode scanner \"%1\" (%2): %3")
                    .arg(values.Name, TBarcodeScannerEntry::Section(entry), e.message()),
                mtError, {mbOK});
        }
        engine.BarcodeSendCommand = values.SendCommand;
        engine.BarcodeCommand = values.Command;
        engine.BarcodeAckChar = char(values.AckChar);
        engine.BarcodeIgnoreBytes = values.IgnoreBytes;
        engine.BarcodeIgnoreIf = values.IgnoreIf;
    }
    engine.BarcodeTriggerArmed = false;
}

void SetBarcodeOptions(TZenoScript &engine)
{
    const platform::TRegIniFile tools(QStringLiteral("Software\\Vextron\\Tools"));
    const QString section = QStringLiteral("Barcode");
    engine.BarcodeRetries = tools.ReadInteger(section, QStringLiteral("Scan Retries"), 3);
    if (tools.ReadBool(section, QStringLiteral("MultiPlexer"), true)) {
        engine.BarcodeScannerType = -1;
        engine.BarcodeAddress1 = tools.ReadString(section, QStringLiteral("Address1"), QStringLiteral("F"));
        engine.BarcodeAddress2 = tools.ReadString(section, QStringLiteral("Address2"), QStringLiteral("E"));
        return;
    }
    const QString chosen = tools.ReadString(section, QStringLiteral("232 Scanner"), QString());
    int entry = 0;
    for (int i = 0; i < TBarcodeScannerEntry::kEntries; ++i)
        if (TBarcodeScannerEntry::Read(i).Name == chosen) {
            entry = i;
            break;
        }
    engine.BarcodeScannerType = entry;
    engine.BarcodeSendCommand = true;
    if (entry == TZenoScript::kUSBScannerEntry) {
        engine.BarcodeAddress1 = tools.ReadString(section, QStringLiteral("ScannerID"), QStringLiteral("1"));
        return;
    }
    engine.BarcodeTimeout = tools.ReadInteger(section, QStringLiteral("Timeout 2"), 100);
    SetupScanner(engine, entry, comNumberOf(tools.ReadString(section, QStringLiteral("Port 2"), QStringLiteral("COM2"))));
}
