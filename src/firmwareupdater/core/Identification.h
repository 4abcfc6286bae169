#pragma once
// Connecting to a programmer on Vexflash's link in the way of its family and
// identifying it: the running firmware's version text, its information
// record and (classic family) its configuration block. Connection problems
// are told through the notifier; identification itself tells nothing.

#include "firmwareupdater/core/SerialLink.h"

#include <QByteArray>
#include <QString>

#include <optional>

constexpr int kConfigBlockSize = 24;
constexpr int kConfigCopies = 4;
constexpr int kLegacyBlockSize = 132;

// What one identification found: the record starts all 0 with type 255, the
// block all 0.
struct ProgrammerIdentity {
    ProgrammerIdentity();
    QByteArray record;
    QByteArray block;
    QString version;
    int type() const { return quint8(record[0]); }
};

// One's complement of the sum of bytes 2 to 21, low 16 bits.
quint16 ConfigBlockCheck(const QByteArray &block);
bool configBlockValid(const QByteArray &block);
// Bytes 2 to 21 zero, the check 65535.
void clearConfigBlock(QByteArray &block);
// Older classic firmware: 1 or 2 from the serial number's range.
std::optional<int> TypeFromSerial(quint32 serial);

class CIdentification {
public:
    explicit CIdentification(CSerialLink &link);

    bool OpenAndCheckClassic(int port);
    bool ConnectClassic(int port, int type);
    bool OpenAndCheckKodo1(int port);
    bool OpenZeno3(int port, int type);

    bool IdentifyClassic(ProgrammerIdentity &identity, int type);
    bool IdentifyKodo1(ProgrammerIdentity &identity);
    bool IdentifyZeno3(ProgrammerIdentity &identity);

    // The Information button's steps per family, by the selected type.
    bool ConnectAndIdentify(int port, int type, ProgrammerIdentity &identity);

    bool ReadConfigCopy(int k, QByteArray &block);
    bool ReadConfigCopyParvin(int k, QByteArray &block);
    bool ReadLegacyBlock(QByteArray &buffer);
    bool ReadInfoRecord(QByteArray &record);
    bool ReadInfoRecordParvin(QByteArray &record);
    bool ReadInfoRecordB(QByteArray &record);

private:
    bool cableAndPowerChecks(bool poweredWhenDsr);
    // Key, address, then replies of 4 scrambled bytes each.
    bool readScrambled(quint8 keyCommand, quint8 addressCommand, QByteArray address, quint8 readCommand,
                       int replies, QByteArray &out);
    bool readRecordParts(quint8 command, int partSize, QByteArray &record);
    std::optional<QByteArray> request(quint8 command, QByteArrayView data = {});
    bool readFirstValidConfigCopy(bool parvin, QByteArray &block);

    CSerialLink &m_link;
};

namespace UpdaterText {
inline const QString kErrorCommunicating = QStringLiteral("Error communicating with Programmer!");
inline const QString kCableNotConnected = QStringLiteral(
    "The serial cable is not connected to the Programmer!\nPlease check the serial connection to the Programmer.");
inline const QString kNotPowered =
    QStringLiteral("The Programmer is not powered.\nPlease apply power to the Programmer.");
inline const QString kPortNotAvailable = QStringLiteral("The communication port is not available");
} // namespace UpdaterText
