#pragma once
// Load's update flows, one per programmer family: identify until the type
// matches the selection, then rewrite the controller's firmware through
// in-system programming, with the information record written into the new
// firmware. Before anything is erased the record and configuration block are
// saved beside the settings, so that an update cut short can be finished by
// the next Load even though the programmer can no longer be identified.

#include "firmwareupdater/core/FirmwareContainer.h"
#include "firmwareupdater/core/Identification.h"
#include "firmwareupdater/core/SerialLink.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// What the flows show while they run.
struct UpdateView {
    std::function<void(const QString &)> status;
    std::function<void(int)> progressRange; // 0 to the value
    std::function<void(int)> progress;
    std::function<void(const QByteArray &record, const QString &version)> showInformation;
};

// The record of an update in progress, kept in a file of its own.
class CPendingUpdate {
public:
    explicit CPendingUpdate(QString path);
    // Written whole; false (with the reason) when it could not be.
    bool save(int port, int type, const ProgrammerIdentity &identity, QString *error = nullptr);
    // The saved identity when it was saved for this port and type.
    std::optional<ProgrammerIdentity> matching(int port, int type) const;
    void remove();
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

class CUpdateSequences {
public:
    CUpdateSequences(CSerialLink &link, const CFirmwareContainer &container, CPendingUpdate &pending, UpdateView view);

    void UpdateClassic(int port, int type);
    void UpdateKodo1(int port);
    void UpdateZeno3(int port, int type);

    // The programming sequences; true when the device was programmed.
    bool ProgramClassic(int port, const QByteArray &image, ProgrammerIdentity identity, int entry, int type);
    bool ProgramKodo1(int port, const QByteArray &image, QByteArray record);
    bool ProgramZeno3(int port, int type, const QByteArray &image, QByteArray record);

    int EnterIspClassic();
    bool EnterIspKodo1(quint8 signature[3]);
    bool EnterIspZeno3(int type);

private:
    // Identification until the selection matches; the identity with its
    // update count raised, or none when the user ended the flow.
    std::optional<ProgrammerIdentity> identify(int port, int type, int family);
    bool versionCheck(const QString &reported, int entry);
    std::optional<QByteArray> imageFor(int entry, int limit);
    bool saveBeforeErase(int port, int type, const ProgrammerIdentity &identity);
    bool writePage(int page, const QByteArray &buffer, int pageDelayMs);
    void finished(const QByteArray &record, int entry);
    void message(const QString &text);
    void status(const QString &text);
    void progress(int position);

    CSerialLink &m_link;
    const CFirmwareContainer &m_container;
    CPendingUpdate &m_pending;
    UpdateView m_view;
    int m_port = 0;
    int m_type = 0;
};

// The image checksum: two's complement of the 16-bit word sum.
quint16 imageChecksum(const QByteArray &bytes, int count, bool bigEndianWords);

namespace UpdaterText {
inline const QString kErrorProgramming = QStringLiteral("Error Programming");
inline const QString kErrorVerifying = QStringLiteral("Error Verifying");
inline const QString kErrorResetting = QStringLiteral("Error resetting Programmer\nPlease check cables and then retry!");
inline const QString kErrorKodo1Reset = QStringLiteral(
    "Error communicating with Kodo1A Reset Controller.\nPlease re-check connections and power the Programmer.");
inline const QString kLoadFinishes = QStringLiteral(
    "\n\nThe programmer's record was saved: run Load again to finish the update.");
} // namespace UpdaterText
