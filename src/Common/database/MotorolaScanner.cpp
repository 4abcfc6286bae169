#include "Common/database/MotorolaScanner.h"

#include "platform/Clock.h"
#include "platform/ScannerService.h"

#include <QXmlStreamReader>

#include <array>

namespace {

constexpr int kAppHandle = 0;
constexpr int kPollMs = 200;

const QString kRegisterXml = QStringLiteral("<inArgs><cmdArgs><arg-int>1</arg-int><arg-int>1</arg-int></cmdArgs></inArgs>");

// The element's direct child of that name, read from inside the element;
// false (with the reader at the element's end) when it has none.
bool enterChild(QXmlStreamReader &reader, const QString &name)
{
    while (reader.readNextStartElement()) {
        if (reader.name() == name)
            return true;
        reader.skipCurrentElement();
    }
    return false;
}

} // namespace

void ConvertDataLabel(const QString &dataLabel, QString &text)
{
    text.clear();
    for (const QString &token : dataLabel.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint code = token.mid(2, 2).toUInt(&ok, 16);
        text.append(ok ? QChar(char16_t(code)) : QChar(char16_t(0xFFFF)));
    }
}

TMotorolaScanner::TMotorolaScanner(QObject *owner)
    : QObject(owner)
{
}

TMotorolaScanner::~TMotorolaScanner()
{
    closeService();
}

void TMotorolaScanner::closeService()
{
    if (!FScanner)
        return;
    int status = 0;
    FScanner->Close(kAppHandle, status);
    FScanner.reset();
}

bool TMotorolaScanner::Initialise(QString &ErrorMessage)
{
    closeService();
    FScanner = std::make_unique<platform::ScannerService>();
    bool result = false;
    try {
        FScanner->Connect();
        const std::array<short, 1> types{1};
        int status = 0;
        FScanner->Open(kAppHandle, types, status);
        connect(FScanner.get(), &platform::ScannerService::BarcodeEvent, this, &TMotorolaScanner::BarcodeEvent);
        QString outXml;
        FScanner->ExecCommand(platform::ScannerService::kRegisterForEvents, kRegisterXml, outXml, status);
        if (status == 0) {
            short count = 0;
            std::array<short, 255> ids{};
            FScanner->GetScanners(count, ids, outXml, status);
            if (count <= 0) {
                ErrorMessage = QStringLiteral("No Motorola Barcode Scanner found.  Plesae ensure it is running in SNAPI mode");
            } else {
                AddScanners(outXml);
                result = true;
            }
        }
    } catch (const std::exception &e) {
        ErrorMessage = QStringLiteral("Error creating connectio to Scanner Core Services, please ensure you have "
                                      "installed Motorola_CoreScanner_Driver \r\n")
                       + QString::fromLocal8Bit(e.what());
        result = false;
    }
    FInitialized = result;
    return result;
}

bool TMotorolaScanner::GetBarcode(const QString &ScannerID, QString &BarcodeResult)
{
    if (!FInitialized && !Initialise(BarcodeResult))
        return false;
    FBarcode.clear();
    QString outXml;
    int status = 0;
    FScanner->ExecCommand(platform::ScannerService::kPullTrigger,
                          QStringLiteral("<inArgs><scannerID>") + ScannerID.toHtmlEscaped()
                              + QStringLiteral("</scannerID></inArgs>"),
                          outXml, status);
    if (status != 0) {
        BarcodeResult.clear();
        return false;
    }
    platform::Clock &clock = platform::currentClock();
    const qint64 start = clock.nowMs();
    while (FBarcode.isEmpty() && clock.elapsedSince(start) < FTimeout)
        clock.sleepMs(kPollMs);
    BarcodeResult = FBarcode;
    return !BarcodeResult.isEmpty();
}

const TScannerType *TMotorolaScanner::GetScanner(int index) const
{
    return index >= 0 && index < ScannerCount() ? &FScannerList[size_t(index)] : nullptr;
}

void TMotorolaScanner::AddScanners(const QString &xml)
{
    FScannerList.clear();
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement())
        return;
    while (reader.readNextStartElement()) {
        TScannerType scanner;
        scanner.ScannerType = reader.attributes().value(QLatin1String("type")).toString();
        while (reader.readNextStartElement()) {
            const QString text = reader.readElementText();
            if (reader.name() == QLatin1String("scannerID"))
                scanner.ScannerID = text;
            else if (reader.name() == QLatin1String("serialnumber"))
                scanner.SerialNumber = text;
            else if (reader.name() == QLatin1String("modelnumber"))
                scanner.ModelNumber = text;
            else if (reader.name() == QLatin1String("firmware"))
                scanner.Firmware = text;
        }
        if (reader.hasError())
            return; // records already appended stay
        FScannerList.push_back(scanner);
    }
}

void TMotorolaScanner::BarcodeEvent(short /*eventType: not examined*/, const QString &scanData)
{
    QXmlStreamReader reader(scanData);
    if (!reader.readNextStartElement()) {
        FBarcode.clear(); // no document
        return;
    }
    if (reader.name() != QLatin1String("outArgs"))
        return;
    // outArgs / arg-xml / scandata / datalabel; anything missing or malformed clears the reading.
    QString label;
    const bool found = enterChild(reader, QStringLiteral("arg-xml")) && enterChild(reader, QStringLiteral("scandata"))
                       && enterChild(reader, QStringLiteral("datalabel"));
    if (found)
        label = reader.readElementText();
    if (!found || reader.hasError()) {
        FBarcode.clear();
        return;
    }
    ConvertDataLabel(label, FBarcode);
}
