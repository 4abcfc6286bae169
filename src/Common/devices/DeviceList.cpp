#include "Common/devices/DeviceList.h"

#include "Common/devices/Device.h"
#include "Common/devices/DeviceValueTexts.h"
#include "Common/devices/DeviceXmlDocument.h"
#include "Common/devices/DeviceXmlWriter.h"
#include "Common/files/ReportLines.h"
#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "platform/DelphiFormat.h"
#include "platform/FileResolver.h"
#include "platform/ProgramFolders.h"
#include "platform/SaveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cstdio>

namespace {

// Programmer models named in a ProgrammerSupport mask.
constexpr int kSupportBits = 15;

QString joinPath(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}

bool supports(const TDevice &device, int programmerType)
{
    if (programmerType == TDeviceList::kAllProgrammers)
        return true;
    return programmerType >= 0 && programmerType < 32 && ((device.ProgrammerSupport >> programmerType) & 1u);
}

} // namespace

TDeviceList::TDeviceList(QObject *owner, const QString &libraryFolder, bool quietMode)
    : QObject(owner), m_libraryFolder(libraryFolder), m_quietMode(quietMode)
{
    m_summaryTree.OnCompare = [this](const TDeviceTreeNode &a, const TDeviceTreeNode &b) {
        return tvReportCompare(a, b);
    };
}

TDeviceList::~TDeviceList() = default;

void TDeviceList::LoadDevices(bool summaryOnly)
{
    m_deviceCount = 0;
    // Slots get their device when a file is read into them: unused slots cost
    // nothing and cannot be seen, since GetDevice answers only loaded ones.
    const QDir folder(platform::resolveFileName(m_libraryFolder));
    const QStringList files = folder.entryList({QStringLiteral("*.xml")},
                                               QDir::Files | QDir::Hidden | QDir::System,
                                               QDir::Name | QDir::IgnoreCase);
    TDeviceXmlDocument document;
    for (const QString &file : files) {
        if (m_deviceCount >= kMaxDevices)
            break;
        if (!AddLibrary(document, file, summaryOnly))
            return;
    }
    if (OnImportDevice)
        OnImportDevice(QString());
    if (m_deviceCount == 0) {
        CustomMessageDlg(QStringLiteral("Device Library Error, no devices have been found.\n"
                                        "All device library XML files need to be located in ")
                             + QDir::toNativeSeparators(QDir::cleanPath(platform::programFolder()))
                             + (m_quietMode ? QStringLiteral("/Lib") : QStringLiteral("/Lib\n\nVextools will now be terminated!")),
                         mtError, {mbOK}, 0);
        RequestApplicationTermination();
    }
}

bool TDeviceList::AddLibrary(TDeviceXmlDocument &document, const QString &fileName, bool summaryOnly)
{
    if (OnImportDevice)
        OnImportDevice(QStringLiteral("Loading device library ") + fileName);
    TDevice *&slot = m_devices[size_t(m_deviceCount)];
    if (!slot)
        slot = new TDevice(this);
    // The console asks no one: it says which file it skips and why.
    switch (LoadDeviceFile(document, joinPath(m_libraryFolder, fileName), summaryOnly, true, *slot,
                           m_quietMode ? &TDeviceList::WriteMessage : nullptr)) {
    case DeviceLoadOutcome::Read:
        ++m_deviceCount;
        return true;
    case DeviceLoadOutcome::Ignored:
        return true;
    case DeviceLoadOutcome::Stop:
        break;
    }
    return false;
}

TDevice *TDeviceList::GetDevice(int index) const
{
    if (index < 0 || index >= m_deviceCount)
        return nullptr;
    return m_devices[size_t(index)];
}

int TDeviceList::FindDevice(int uniqueId) const
{
    for (int i = 0; i < m_deviceCount; ++i) {
        if (m_devices[size_t(i)]->UniqueId == uniqueId)
            return i;
    }
    return -1;
}

QString TDeviceList::DeviceName(int uniqueId) const
{
    const TDevice *device = GetDevice(FindDevice(uniqueId));
    return device ? device->DeviceName : QString();
}

QString TDeviceList::DeviceFileName(int uniqueId) const
{
    const TDevice *device = GetDevice(FindDevice(uniqueId));
    return device ? device->FileName : QString();
}

int TDeviceList::FindDeviceBySignature(qint64 signature) const
{
    for (int i = 0; i < m_deviceCount; ++i) {
        if (qint64(m_devices[size_t(i)]->Signature1) == signature)
            return i;
    }
    return -1;
}

bool TDeviceList::FindDeviceByName(const QString &name, TDevice *device) const
{
    // The name becomes a file of the library folder, so it must not lead out of it.
    if (!device || !platform::isPlainFileName(name))
        return false;
    // The usual spelling first: matching the case of a name means listing a
    // folder of up to 2000 files.
    QString path = joinPath(m_libraryFolder, name + QStringLiteral(".xml"));
    if (!QFileInfo(path).isFile())
        path = platform::resolveFileName(joinPath(m_libraryFolder, name + QStringLiteral(".XML")));
    if (!QFileInfo(path).isFile())
        return false;
    TDeviceXmlDocument document;
    return LoadDeviceFromXML(document, path, false, true, device) == DeviceLoadOutcome::Read;
}

bool TDeviceList::FindDeviceByID(int uniqueId, TDevice *device) const
{
    const TDevice *known = GetDevice(FindDevice(uniqueId));
    return known && FindDeviceByName(known->DeviceName, device);
}

bool TDeviceList::HasNoDuplicateDevices() const
{
    QSet<int> seen;
    for (int i = 0; i < m_deviceCount; ++i) {
        const TDevice &device = *m_devices[size_t(i)];
        if (seen.contains(device.UniqueId)) {
            const QString id = QString::number(device.UniqueId);
            CustomMessageDlg(QStringLiteral("Error:  Invalid Device Library Files loaded\n"
                                            "Two devices were found with the same Unique ID of ")
                                 + id + QStringLiteral("\n\nDevice Libraries:\n") + DeviceFileName(device.UniqueId)
                                 + u'\n' + device.FileName
                                 + QStringLiteral("\n\nPlease delete one of these device libraries and restart ")
                                 + (m_quietMode ? QStringLiteral("Vexconsole") : QStringLiteral("Vextools")),
                             mtError, {mbOK}, 0);
            return false;
        }
        seen.insert(device.UniqueId);
    }
    return true;
}

int TDeviceList::GetNextUniqueID(const QString &manufacturer, const QString &family) const
{
    int best = -1;
    int highest = -1;
    for (int i = 0; i < m_deviceCount; ++i) {
        const TDevice &device = *m_devices[size_t(i)];
        highest = std::max(highest, int(device.UniqueId));
        if (device.Manufacturer == manufacturer && device.Family == family)
            best = std::max(best, int(device.UniqueId));
    }
    if (best >= 0 && FindDevice(best + 1) < 0)
        return best + 1;
    return highest + 1;
}

QString TDeviceList::DeviceSupported(unsigned mask)
{
    QStringList names;
    for (int bit = 0; bit < kSupportBits; ++bit) {
        if (mask & (1u << bit))
            names << GetProgDescription(bit);
    }
    return names.join(QStringLiteral(", "));
}

int TDeviceList::CustomMessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons,
                                  int helpContext) const
{
    Q_UNUSED(helpContext);
    if (!m_quietMode)
        return platform::currentNotifier().showMessage(message, type, buttons);
    WriteMessage(message);
    return int(type);
}

void TDeviceList::WriteMessage(const QString &message)
{
    for (const QString &line : message.split(u'\n')) {
        std::fputs(line.toLocal8Bit().constData(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

DeviceLoadOutcome TDeviceList::LoadDeviceFromXML(TDeviceXmlDocument &document, const QString &path,
                                                 bool SummaryOnly, bool ReportErrors, TDevice *device)
{
    if (!device)
        return DeviceLoadOutcome::Stop;
    return LoadDeviceFile(document, path, SummaryOnly, ReportErrors, *device);
}

bool TDeviceList::SaveDeviceToXML(TDeviceXmlDocument &document, const QString &path, const TDevice *device,
                                  QString *error)
{
    QString reason;
    const bool saved = device && SaveDeviceFile(document, path, *device, &reason);
    if (error)
        *error = device ? reason : QStringLiteral("no device to save");
    return saved;
}

bool TDeviceList::GetChildValue(const TDeviceXmlNode &node, const QString &name, QString &value)
{
    const std::optional<QString> text = node.childText(name);
    if (text)
        value = *text;
    return text.has_value();
}

bool TDeviceList::GetChildAttributeValue(const TDeviceXmlNode &node, const QString &name, QString &value)
{
    const std::optional<QString> text = node.attribute(name);
    if (text)
        value = *text;
    return text.has_value();
}

QDateTime TDeviceList::ConvertToDateTime(const QString &text)
{
    return DeviceValueTexts::readDate(text);
}

TDeviceTreeNode *TDeviceList::groupNode(TDeviceTree &tree, TDeviceTreeNode *parent, const QString &path,
                                        const QString &text)
{
    const QString key = path.toCaseFolded();
    if (TDeviceTreeNode *node = m_nodeIndex.value(key))
        return node;
    TDeviceTreeNode *node = tree.Add(parent, text, TDeviceTreeNode::kGroupImage);
    m_nodeIndex.insert(key, node);
    return node;
}

int TDeviceList::PopulateTreeView(TDeviceTree &tree, int programmerType, bool showIds, const QString &filter,
                                  qint64 signature, int programmingInterface)
{
    tree.Clear();
    m_nodeIndex.clear();
    const bool idFilter = filter.startsWith(u'#');
    const qint64 wantedId = idFilter ? DeviceValueTexts::toInteger(QStringView(filter).mid(1)).value_or(-1) : -1;

    int added = 0;
    for (int i = 0; i < m_deviceCount; ++i) {
        const TDevice &device = *m_devices[size_t(i)];
        if (!supports(device, programmerType))
            continue;
        if (idFilter ? device.UniqueId != wantedId : !device.DeviceName.toUpper().contains(filter))
            continue;
        if (signature > 0 && qint64(device.Signature1) != signature)
            continue;
        if (programmingInterface >= 0 && device.ProgrammingInterface != programmingInterface)
            continue;

        const QString typePath = device.Manufacturer + u'\\' + device.Type;
        const QString familyPath = typePath + u'\\' + device.Family;
        TDeviceTreeNode *manufacturer = groupNode(tree, nullptr, device.Manufacturer, device.Manufacturer);
        TDeviceTreeNode *type = groupNode(tree, manufacturer, typePath, device.Type);
        TDeviceTreeNode *family = groupNode(tree, type, familyPath, device.Family);
        const QString text = showIds ? QString::number(device.UniqueId) + QStringLiteral(" - ") + device.DeviceName
                                     : device.DeviceName;
        tree.Add(family, text, TDeviceTreeNode::kDeviceImage,
                 DeviceNodeData{device.UniqueId, i, device.SortId, qint64(device.Signature1)});
        ++added;
    }
    tree.SortByData();
    return added;
}

TDeviceTreeNode *TDeviceList::FindNode(const QString &path) const
{
    return m_nodeIndex.value(path.toCaseFolded());
}

int TDeviceList::tvReportCompare(const TDeviceTreeNode &node1, const TDeviceTreeNode &node2) const
{
    const DeviceNodeData *data1 = node1.Data();
    const DeviceNodeData *data2 = node2.Data();
    if (!data1 || !data2)
        return node1.Text().compare(node2.Text());
    int result = data1->SortId - data2->SortId;
    if (result != 0)
        return result;
    const TDevice *device1 = GetDevice(data1->Index);
    const TDevice *device2 = GetDevice(data2->Index);
    if (!device1 || !device2)
        return result;
    result = device1->DeviceName.compare(device2->DeviceName);
    if (result != 0)
        return result;
    result = data1->UniqueId - data2->UniqueId;
    if (result != 0)
        return result;
    return node1.Text().compare(node2.Text());
}

void TDeviceList::buildReport(TReportLines &report) const
{
    report.AddBoldEntry(QStringLiteral("Vextools Development Suite -  %1\n")
                            .arg(qelGetVersion(QCoreApplication::applicationFilePath())));
    report.AddBoldEntry(QStringLiteral("Device Report"));
    report.AddLine(QStringLiteral("Created on ")
                   + platform::FormatDateTime(QStringLiteral("c"), QDateTime::currentDateTime()));
    report.AddLine(QString());
    report.AddBoldEntry(QStringLiteral("Device Libraries Loaded"));
    for (int i = 0; i < m_deviceCount; ++i) {
        const TDevice &device = *m_devices[size_t(i)];
        report.AddLine(QStringLiteral("Library:\t\t") + device.FileName);
        report.AddLine(QStringLiteral("Description:\t") + device.HeaderName);
        report.AddLine(QStringLiteral("Version:\t") + device.Version.trimmed());
        report.AddLine(QStringLiteral("Unique Id\tFamily\t\t\t\tDevice\t\t\t\tVersion\t\tSupported Programmers"));
        report.AddLine(platform::Format(QStringLiteral("%d\t\t%-38s\t%-40s\t%-18s\t%s\n"),
                                        {int(device.UniqueId), device.Family, device.DeviceName, device.Version,
                                         DeviceSupported(device.ProgrammerSupport)}));
    }
    report.AddLine(QString());
}

bool TDeviceList::CreateDeviceReport(const QString &fileName, QString *error) const
{
    TReportLines report;
    buildReport(report);
    QString reason;
    if (platform::saveWholeFile(fileName, report.toPlainText().toUtf8(), reason))
        return true;
    if (error)
        *error = QStringLiteral("The device report could not be saved as %1: %2").arg(fileName, reason);
    return false;
}

void TDeviceList::AddDeviceSummary(TReportLines &richEdit, int programmerType)
{
    PopulateTreeView(m_summaryTree, programmerType, false, QString(), -1, -1);
    richEdit.AddLine(QString());
    richEdit.AddBoldEntry(QStringLiteral("Programmer:\t") + GetProgDescription(programmerType));
    richEdit.AddLine(QStringLiteral("Number of Manufacturers Supported:\t") + QString::number(SupportedManufacturerCount()));
    richEdit.AddLine(QStringLiteral("Number of Devices:\t") + QString::number(SupportedDeviceCount()));

    QString manufacturer;
    QString family;
    m_summaryTree.ForEach([&](const TDeviceTreeNode &node) {
        const TDevice *device = node.Data() ? GetDevice(node.Data()->Index) : nullptr;
        if (!device)
            return;
        if (device->Manufacturer != manufacturer) {
            richEdit.AddBoldEntry(QStringLiteral("\nManufacturer:\t") + device->Manufacturer);
            richEdit.AddBoldEntry(QStringLiteral("Family:\t\t") + device->Family);
            manufacturer = device->Manufacturer;
            family = device->Family;
        } else if (device->Family != family) {
            richEdit.AddBoldEntry(QStringLiteral("\nFamily:\t\t") + device->Family);
            family = device->Family;
        }
        richEdit.AddLine(device->DeviceName);
    });
}

int TDeviceList::SupportedManufacturerCount() const
{
    return m_summaryTree.Count();
}

int TDeviceList::SupportedDeviceCount() const
{
    int count = 0;
    m_summaryTree.ForEach([&count](const TDeviceTreeNode &node) {
        if (node.ImageIndex() == TDeviceTreeNode::kDeviceImage)
            ++count;
    });
    return count;
}
