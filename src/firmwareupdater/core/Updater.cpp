#include "firmwareupdater/core/Updater.h"

#include "firmwareupdater/core/Identification.h"
#include "firmwareupdater/core/ProgrammerTypes.h"
#include "firmwareupdater/core/UpdateSequences.h"
#include "firmwareupdater/core/UpdaterSettings.h"
#include "platform/VXInifiles.h"
#include "platform/Notifier.h"

#include <QFileInfo>

namespace {
const QString kSettings = QStringLiteral("Settings");
const QString kTimings = QStringLiteral("Timings");
const QString kPort = QStringLiteral("Port");
const QString kProgrammerType = QStringLiteral("PRGTYPE");
} // namespace

CUpdater::CUpdater(QString settingsPath, QString executablePath, QObject *parent)
    : QObject(parent)
    , m_settingsPath(settingsPath.isEmpty() ? updaterSettingsPath() : std::move(settingsPath))
    , m_container(std::move(executablePath))
{
}

CUpdater::~CUpdater() = default;

void CUpdater::initialize()
{
    TVXIniFile ini(m_settingsPath);
    const int port = ini.ReadInteger(kSettings, kPort, 1);
    m_portIndex = (port < 1 || port > 4 ? 1 : port) - 1;
    const int storedType = ini.ReadInteger(kSettings, kProgrammerType, 0);
    m_selectedType = -1;
    for (const ProgrammerType &type : kProgrammerTypes)
        if (type.code == storedType)
            m_selectedType = storedType;

    UpdaterTimingValues &timings = updaterTimings();
    for (size_t i = 0; i < kUpdaterTimings.size(); ++i)
        timings.ms[i] = readTiming(ini, kUpdaterTimings[i]);
    for (size_t i = 0; i < kUpdaterTimings.size(); ++i)
        ini.WriteInteger(kTimings, QString::fromLatin1(kUpdaterTimings[i].key), timings.ms[i]);
    if (!ini.UpdateFile())
        platform::currentNotifier().showMessage(
            QStringLiteral("The settings could not be written to %1: %2").arg(m_settingsPath, ini.errorString()),
            mtWarning, {mbOK});

    if (!m_container.LoadContainer())
        platform::currentNotifier().showMessage(UpdaterText::kInternalError, mtCustom, {mbOK});
}

int CUpdater::validPort()
{
    const int port = m_portIndex + 1;
    if (port < 1 || port > 4) {
        emit beep();
        return 0;
    }
    return port;
}

void CUpdater::setBusy(bool busy)
{
    m_busy = busy;
    emit busyChanged(busy);
}

void CUpdater::load()
{
    const int typeCode = m_selectedType;
    const int port = validPort();
    if (port == 0)
        return;
    TVXIniFile ini(m_settingsPath);
    ini.WriteInteger(kSettings, kPort, port);
    ini.WriteInteger(kSettings, kProgrammerType, typeCode);
    if (!ini.UpdateFile())
        platform::currentNotifier().showMessage(
            QStringLiteral("The settings could not be written to %1: %2").arg(m_settingsPath, ini.errorString()),
            mtWarning, {mbOK});
    setBusy(true);
    CPendingUpdate pending(pendingUpdatePath());
    UpdateView view;
    view.status = [this](const QString &text) { emit statusChanged(text); };
    view.progressRange = [this](int maximum) { emit progressRangeChanged(maximum); };
    view.progress = [this](int position) { emit progressChanged(position); };
    view.showInformation = [this](const QByteArray &record, const QString &version) {
        emit showInformation(record, version);
    };
    CUpdateSequences sequences(m_link, m_container, pending, view);
    switch (FamilyForType(typeCode)) {
    case ProgrammerFamily::Kodo1:
        sequences.UpdateKodo1(port);
        break;
    case ProgrammerFamily::Zeno3:
        sequences.UpdateZeno3(port, typeCode);
        break;
    default:
        sequences.UpdateClassic(port, typeCode);
        break;
    }
    emit statusChanged(QString());
    emit progressChanged(0);
    setBusy(false);
}

void CUpdater::information()
{
    const int port = validPort();
    if (port == 0)
        return;
    setBusy(true);
    ProgrammerIdentity identity;
    // The port stays open afterwards; the next action reopens it.
    if (CIdentification(m_link).ConnectAndIdentify(port, m_selectedType, identity))
        emit showInformation(identity.record, identity.version);
    else
        platform::currentNotifier().showMessage(UpdaterText::kNotDetected, mtWarning, {mbOK});
    setBusy(false);
}

QString CUpdater::pendingUpdatePath() const
{
    return QFileInfo(m_settingsPath).path() + QStringLiteral("/Vexflash-update.ini");
}
