#include "mainprogram/tools/EditorDialogs.h"

#include "Common/project/ZenoFrame.h"
#include "mainprogram/tools/ConnectWiz.h"

TEditorDialogs::TEditorDialogs(TZenoFrame &frame, QWidget *owner) : m_deviceChooser(owner)
{
    frame.FDeviceChooser = &m_deviceChooser;
    frame.OnConnectWizard = [&frame, owner](double &connect, double &disconnect) {
        if (!frame.FScript)
            return false;
        const TConnectPower power{frame.S(ectl::spPsuVoltage).Value, int(frame.S(ectl::spPsuError).Value),
                                  int(frame.S(ectl::spPsuStableTime).Value)};
        return TfConnectWiz::Display(*frame.FScript, power, connect, disconnect, owner);
    };
}
