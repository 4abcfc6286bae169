// The port list and the device change of Vextools' main window.
#include "mainprogram/core/MainSuite.h"

#include "Common/engine/ZenoScript.h"
#include "platform/ComPort.h"
#include "platform/PortWatcher.h"

void TVextron::RefreshPortList()
{
    PortList = platform::ComPort::availablePortNames();
    emit portListChanged();
}

void TVextron::StartPortWatch()
{
    if (!m_portWatcher) {
        m_portWatcher = std::make_unique<platform::PortWatcher>();
        connect(m_portWatcher.get(), &platform::PortWatcher::portsChanged, this, &TVextron::DeviceChange);
    }
    m_portWatcher->Start();
}

void TVextron::DeviceChange()
{
    ScriptEngine->ComPortReady = false;
    try {
        ScriptEngine->Coms().SetOpen(false);
    } catch (const std::exception &) {
        // a port whose device has gone is closed all the same
    }
    RefreshPortList();
}
