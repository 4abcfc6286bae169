// Barcode reading for a channel: the programmer's barcode multiplexer, a
// serial scanner in send-command or wait mode, or the USB scanner; and the
// barcode wait that holds a script until the channel has a reading.
#include "Common/engine/ZenoScript.h"

#include "Common/database/MotorolaScanner.h"
#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/Notifier.h"

namespace {

constexpr quint8 kTargetPresentFlag = 0x40;

} // namespace

void TZenoScript::showBarcodeReading(TKelvo &kelvo, const QString &barcode)
{
    platform::currentNotifier().beep();
    kelvo.SetBarcodeColour(TKelvoColour::Maroon);
    kelvo.SetDisplayParameter(barcode);
    kelvo.BarcodeOK = true;
    kelvo.SetOverrideError(oeNone);
}

void TZenoScript::showBarcodeFailure(TKelvo &kelvo, const QString &text)
{
    kelvo.SetBarcodeColour(TKelvoColour::Red);
    kelvo.SetDisplayParameter(text);
    kelvo.BarcodeOK = false;
}

bool TZenoScript::GetBarcode(int channel)
{
    TKelvo &kelvo = panel(channel);
    kelvo.BarcodeOK = false;
    kelvo.SetDisplayParameter(QString());
    kelvo.SetOverrideError(oeBarcode);

    QString barcode, error;
    bool read = false;
    if (BarcodeScannerType < 0) {
        const QString &addressText = channel <= 3 ? BarcodeAddress1 : BarcodeAddress2;
        const char address = addressText.isEmpty() ? '\0' : addressText.at(0).toLatin1();
        const int input = channel <= 3 ? channel + 1 : channel % 4 + 1;
        if (!GetSystemStatus(channel, FComs->Attempts(), false, false))
            return true; // the wait goes on
        if (!(kelvo.GetSystemFlags() & kTargetPresentFlag)) {
            QString message;
            bool stay = false;
            ProcessLine(channel, QStringLiteral("ResetZeno"), message, stay);
            return false;
        }
        read = FComs->OldReadBarcode(address, input, barcode, error);
    } else if (BarcodeScannerType == kUSBScannerEntry) {
        read = ReadUSBBarcode(BarcodeAddress1, barcode, error);
    } else if (BarcodeSendCommand) {
        try {
            bool armed = false;
            read = ScanSingleBarcode(barcode, error, armed, channel);
        } catch (const std::exception &) {
            showBarcodeFailure(kelvo, QStringLiteral("Failed to Open Port"));
            return false;
        }
        error.clear(); // the serial read gives no error text
    } else {
        try {
            bool armed = false;
            ScanSingleBarcode(barcode, error, armed, channel);
        } catch (const std::exception &) {
            showBarcodeFailure(kelvo, QStringLiteral("Failed to Open Port"));
            return false;
        }
        return true; // the reading comes through BarcodeCallBack
    }
    if (read)
        showBarcodeReading(kelvo, barcode);
    else
        showBarcodeFailure(kelvo, error);
    return read;
}

bool TZenoScript::ScanSingleBarcode(QString &barcode, QString & /*error: never written*/, bool &armed, int channel)
{
    if (!BarcodeSendCommand) {
        if (!BarcodeTriggerArmed)
            armBarcodeTrigger(channel);
        armed = true;
        return true;
    }
    armed = false;
    return ReadSerialBarcode(barcode);
}

bool TZenoScript::ReadSerialBarcode(QString &barcode)
{
    platform::ComPort &port = *FBarcodePort;
    port.OnTriggerAvail = nullptr;
    port.OnTriggerData = nullptr;
    try {
        if (port.CharReady())
            port.FlushInBuffer();
        if (port.OutBuffUsed() > 0)
            port.FlushOutBuffer();
        port.SetOpen(true);
    } catch (const std::exception &) {
        return false;
    }
    port.PutBlock(platform::stringToAnsi(BarcodeCommand));

    platform::Clock &clock = platform::currentClock();
    const qint64 start = clock.nowMs();
    QByteArray text;
    bool done = false;
    while (!done && clock.elapsedSince(start) < BarcodeTimeout) {
        while (port.CharReady()) {
            try {
                const char byte = port.GetChar();
                if (byte == BarcodeAckChar)
                    done = true;
                else if (qint8(byte) > 20)
                    text.append(byte);
            } catch (const std::exception &) {
                // a single failed read is skipped
            }
        }
        pumpEvents();
        if (!done)
            port.WaitForInput(int(std::clamp<qint64>(BarcodeTimeout - clock.elapsedSince(start), 0, 10)));
    }
    if (BarcodeIgnoreBytes > 0)
        text.remove(0, BarcodeIgnoreBytes);
    barcode = platform::ansiToString(text);
    if (barcode == BarcodeIgnoreIf)
        done = false;
    port.SetOpen(false);
    return done;
}

void TZenoScript::armBarcodeTrigger(int channel)
{
    platform::ComPort &port = *FBarcodePort;
    BarcodeTriggerArmed = true;
    FBarcodeTriggerChannel = channel;
    try {
        port.FlushInBuffer();
        if (port.OutBuffUsed() > 0)
            port.FlushOutBuffer();
    } catch (const std::exception &) {
        // the trigger is armed all the same
    }
    port.OnTriggerAvail = [this](int count) { apdBarcodeScannerTriggerAvail(FBarcodePort, count); };
    port.OnTriggerData = [this](quint16 handle) { apdBarcodeScannerTriggerData(FBarcodePort, handle); };
    try {
        BarcodeTriggerHandle = port.AddDataTrigger(BarcodeAckChar);
    } catch (const std::exception &) {
        // No port: nothing is armed, the next call tries again.
        port.OnTriggerAvail = nullptr;
        port.OnTriggerData = nullptr;
        BarcodeTriggerArmed = false;
        throw;
    }
    BarcodeReceived.clear();
}

void TZenoScript::apdBarcodeScannerTriggerAvail(QObject * /*sender*/, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(FBarcodePort->GetChar());
    BarcodeReceived += platform::ansiToString(bytes);
}

void TZenoScript::apdBarcodeScannerTriggerData(QObject * /*sender*/, quint16 handle)
{
    if (handle != BarcodeTriggerHandle)
        return;
    FBarcodePort->RemoveTrigger(handle);
    BarcodeTriggerArmed = false;
    // To the channel whose wait armed the trigger.
    BarcodeCallBack(FBarcodeTriggerChannel, BarcodeReceived);
    BarcodeReceived.clear();
}

void TZenoScript::BarcodeCallBack(int channel, const QString &barcode)
{
    if (TKelvo *kelvo = isChannel(channel) ? ChannelPanels(channel) : nullptr)
        showBarcodeReading(*kelvo, barcode);
}

TMotorolaScanner &TZenoScript::usbScanner()
{
    if (!FUSBScanner)
        FUSBScanner = new TMotorolaScanner(this);
    return *FUSBScanner;
}

bool TZenoScript::InitialiseUSBBarcode(QString &ErrorMessage)
{
    return usbScanner().Initialise(ErrorMessage);
}

bool TZenoScript::ReadUSBBarcode(const QString &scannerId, QString &barcode, QString &error)
{
    QString result;
    if (usbScanner().GetBarcode(scannerId, result)) {
        barcode = result;
        return true;
    }
    error = result;
    return false;
}

void TZenoScript::CloseComPort()
{
    FComs->SetOpen(false);
    ComPortReady = false;
}

bool TZenoScript::barcodeWait(int channel, QString &message, bool &stay)
{
    TKelvo &kelvo = panel(channel);
    const int line = ChannelLineIndex(channel);
    if (FBarcodeWaitLine[channel] != line) {
        FBarcodeWaitLine[channel] = line;
        FBarcodeAttempts[channel] = 0;
    }
    if (kelvo.BarcodeOK) {
        stay = false;
        FBarcodeWaitLine[channel].reset();
        return true;
    }
    GetBarcode(channel);
    stay = true;
    if (BarcodeSendCommand && !kelvo.BarcodeOK && ++FBarcodeAttempts[channel] > BarcodeRetries) {
        stay = false;
        FBarcodeWaitLine[channel].reset();
        message = QStringLiteral("Failed to get Barcode");
        return false;
    }
    return true;
}
