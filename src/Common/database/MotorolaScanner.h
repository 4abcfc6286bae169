#pragma once
// USB barcode scanners through the scanner service (platform/ScannerService.h):
// connects, registers for barcode events, lists the attached scanners, pulls a
// scanner's trigger and waits for its barcode event.

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace platform {
class ScannerService;
}

class TScannerType {
public:
    QString ScannerType;
    QString ScannerID;
    QString SerialNumber;
    QString ModelNumber;
    QString Firmware;
};

// Decodes a data label "0x41 0x42 ..." into its characters; a token whose
// digits are no hex number gives U+FFFF.
void ConvertDataLabel(const QString &dataLabel, QString &text);

class TMotorolaScanner : public QObject {
    Q_OBJECT
public:
    explicit TMotorolaScanner(QObject *owner = nullptr);
    ~TMotorolaScanner() override;

    // (Re)connects and lists the scanners.
    bool Initialise(QString &ErrorMessage);
    // One reading from the scanner with that ID; on failure BarcodeResult
    // holds the initialisation's error text or is empty.
    bool GetBarcode(const QString &ScannerID, QString &BarcodeResult);
    const TScannerType *GetScanner(int index) const;
    int ScannerCount() const { return int(FScannerList.size()); }
    void AddScanners(const QString &xml);
    void BarcodeEvent(short eventType, const QString &scanData);

    bool Initialized() const { return FInitialized; }

private:
    void closeService();

    std::unique_ptr<platform::ScannerService> FScanner;
    bool FInitialized = false;
    QString FBarcode;
    int FTimeout = 3000;
    std::vector<TScannerType> FScannerList;
};
