#include "firmwareupdater/core/Updater.h"

#include "firmwareupdater/core/ProgrammerTypes.h"
#include "firmwareupdater/core/UpdaterSettings.h"
#include "components/VXInifiles.h"
#include "platform/Notifier.h"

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

void CUpdater::notBuiltYet(const QString &action)
{
    platform::currentNotifier().showMessage(
        QStringLiteral("%1 is not built yet in this version of Vexflash.").arg(action), mtCustom, {mbOK});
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
    notBuiltYet(QStringLiteral("Updating a %1 (family %2)").arg(GetProgrammerName(typeCode)).arg(FamilyForType(typeCode)));
    emit statusChanged(QString());
    emit progressChanged(0);
    setBusy(false);
}

void CUpdater::information()
{
    if (validPort() == 0)
        return;
    setBusy(true);
    notBuiltYet(QStringLiteral("Identifying the programmer"));
    setBusy(false);
}
