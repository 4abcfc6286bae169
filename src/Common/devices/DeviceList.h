#pragma once
// The device library: one device file per device in the library folder, read
// once at start-up as summaries into a fixed table of at most 2000 devices.
// It finds devices by unique id, name and signature, checks that no two
// files share an id, proposes the next free id, reads one device in full on
// demand into a TDevice the caller owns, and presents the library as a
// device tree and a device report.

#include "Common/devices/DeviceTree.h"
#include "Common/devices/DeviceXmlReader.h"
#include "platform/Notifier.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

class TDevice;
class TDeviceXmlDocument;
class TDeviceXmlNode;
class TReportLines;

class TDeviceList : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxDevices = 2000;
    // Programmer type that stands for every model in filters.
    static constexpr int kAllProgrammers = 255;

    // quietMode: messages go to standard output instead of dialogs (the
    // console program).
    TDeviceList(QObject *owner, const QString &libraryFolder, bool quietMode);
    ~TDeviceList() override;

    // Called with "Loading device library " and the file name before each
    // file, and with the empty text at the end of the load.
    std::function<void(const QString &)> OnImportDevice;

    int DeviceCount() const { return m_deviceCount; }
    const QString &LibraryFolder() const { return m_libraryFolder; }
    bool QuietMode() const { return m_quietMode; }

    void LoadDevices(bool summaryOnly);
    // Reads one file of the library folder into the next free slot; false
    // tells the load to stop.
    bool AddLibrary(TDeviceXmlDocument &document, const QString &fileName, bool summaryOnly);

    // Null outside 0 .. DeviceCount()-1. The library keeps ownership.
    TDevice *GetDevice(int index) const;
    // Lookups by unique id find the device in the lowest slot.
    int FindDevice(int uniqueId) const;
    QString DeviceName(int uniqueId) const;
    QString DeviceFileName(int uniqueId) const;
    int FindDeviceBySignature(qint64 signature) const;
    // Full reads into a device of the caller's.
    bool FindDeviceByName(const QString &name, TDevice *device) const;
    bool FindDeviceByID(int uniqueId, TDevice *device) const;

    bool HasNoDuplicateDevices() const;
    int GetNextUniqueID(const QString &manufacturer, const QString &family) const;
    // Names of the programmer models in a ProgrammerSupport mask.
    static QString DeviceSupported(unsigned mask);

    int CustomMessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) const;
    static void WriteMessage(const QString &message);

    // The device file itself.
    static DeviceLoadOutcome LoadDeviceFromXML(TDeviceXmlDocument &document, const QString &path,
                                               bool SummaryOnly, bool ReportErrors, TDevice *device);
    static bool SaveDeviceToXML(TDeviceXmlDocument &document, const QString &path, const TDevice *device,
                                QString *error = nullptr);
    static bool GetChildValue(const TDeviceXmlNode &node, const QString &name, QString &value);
    static bool GetChildAttributeValue(const TDeviceXmlNode &node, const QString &name, QString &value);
    static QDateTime ConvertToDateTime(const QString &text);

    // Fills the tree with the devices that the programmer type supports and
    // that pass the filters; returns the number of device nodes. filter: the
    // upper-case text to find in device names, or "#" and a unique id.
    // signature and programmingInterface apply when above 0 and from 0.
    int PopulateTreeView(TDeviceTree &tree, int programmerType, bool showIds, const QString &filter,
                         qint64 signature, int programmingInterface);
    // The group node of the last fill under a path such as "Atmel\AVR\ATmega",
    // ignoring case; null when there is none.
    TDeviceTreeNode *FindNode(const QString &path) const;
    // The library's own comparison handler for its trees: groups by text,
    // devices by SortId, name and unique id.
    int tvReportCompare(const TDeviceTreeNode &node1, const TDeviceTreeNode &node2) const;

    // The plain-text "Device Report" of every loaded device, written through
    // a temporary file. False, with error set, when it could not be written.
    bool CreateDeviceReport(const QString &fileName, QString *error = nullptr) const;
    // Appends a per-programmer summary, filling the library's summary tree.
    void AddDeviceSummary(TReportLines &richEdit, int programmerType);
    int SupportedManufacturerCount() const;
    int SupportedDeviceCount() const;
    const TDeviceTree &SummaryTree() const { return m_summaryTree; }

private:
    TDeviceTreeNode *groupNode(TDeviceTree &tree, TDeviceTreeNode *parent, const QString &path,
                               const QString &text);
    void buildReport(TReportLines &report) const;

    std::array<TDevice *, kMaxDevices> m_devices{};
    int m_deviceCount = 0;
    QString m_libraryFolder;
    bool m_quietMode;
    TDeviceTree m_summaryTree;
    // Group nodes of the last tree fill by their case-folded path.
    QHash<QString, TDeviceTreeNode *> m_nodeIndex;
};
