#pragma once
// The state of Vexflash's main window (the view is CUpdaterDlg): the chosen
// port and programmer type, the settings, the firmware container and the
// serial link, and the actions behind Load and Information. Messages go
// through the notifier, titled "Vexflash".

#include "firmwareupdater/core/FirmwareContainer.h"
#include "firmwareupdater/core/SerialLink.h"

#include <QObject>
#include <QString>

class CUpdater : public QObject {
    Q_OBJECT
public:
    // settingsPath empty: updaterSettingsPath(); executablePath empty: the
    // running program carries the container.
    explicit CUpdater(QString settingsPath = QString(), QString executablePath = QString(),
                      QObject *parent = nullptr);
    ~CUpdater() override;

    // Reads the settings (port, type, the 24 timings, written back whole),
    // then loads the container; "Internal Error" when that fails.
    void initialize();

    // Port item chosen (0 to 3 for COM 1 to COM 4; -1 none) and the type code
    // of the selected row (-1 none).
    int portIndex() const { return m_portIndex; }
    void setPortIndex(int index) { m_portIndex = index; }
    int selectedType() const { return m_selectedType; }
    void setSelectedType(int typeCode) { m_selectedType = typeCode; }

    // Load and Information.
    void load();
    void information();

    bool busy() const { return m_busy; }
    const CFirmwareContainer &container() const { return m_container; }
    CSerialLink &link() { return m_link; }
    const QString &settingsPath() const { return m_settingsPath; }
    // Where an update keeps the programmer's record until it has finished.
    QString pendingUpdatePath() const;

signals:
    void statusChanged(const QString &text);
    void progressChanged(int position);
    void progressRangeChanged(int maximum);
    void busyChanged(bool busy);
    void beep(); // the port number was out of range
    // The information window is due for this record and version text.
    void showInformation(const QByteArray &record, const QString &version);

private:
    int validPort(); // 1 to 4, or 0 (after a beep)
    void setBusy(bool busy);

    QString m_settingsPath;
    CFirmwareContainer m_container;
    CSerialLink m_link;
    int m_portIndex = 0;
    int m_selectedType = -1;
    bool m_busy = false;
};

// Message texts of the updater.
namespace UpdaterText {
inline const QString kTitle = QStringLiteral("Vexflash");
inline const QString kInternalError = QStringLiteral("Internal Error");
inline const QString kNotDetected = QStringLiteral(
    "Warning - The programmer was not detected!\nMake sure that the correct programmer type was selected.\n"
    "Select Cancel and select another programmer type.\nIf the correct type is selected and the problem "
    "persist select Ok.");
} // namespace UpdaterText
