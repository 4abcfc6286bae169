// The Tx power group of the flash page of radio devices: a normal and a low
// transmit power byte for each of three channels, stored with the project
// and read from the flash image where the chip keeps them.
#include "Common/project/ZenoFrame.h"

#include "Common/devices/Device.h"
#include "platform/VXInifiles.h"

namespace {

// The boxes in the order of their bytes in the image, from 0x7FB2 on.
const TEditorControl kPowerBoxes[] = {ectl::heNormalPower0, ectl::heNormalPower1, ectl::heNormalPower2,
                                      ectl::heLowlPower0,   ectl::heLowlPower1,   ectl::heLowlPower2};
constexpr int kPowerOffset = 0x7FB2;
constexpr int kPowerEnd = kPowerOffset + 6;
constexpr int kNormalDefault = 63;
constexpr int kLowDefault = 4;

} // namespace

void TZenoFrame::hePowerChange(const QString &sender)
{
    if (FLoading || !FWorkFile)
        return;
    if (sender.isEmpty())
        for (const TEditorControl box : kPowerBoxes)
            Controls.Store(box, *FWorkFile);
    else
        Controls.Store(senderControl(sender), *FWorkFile);
    FWorkFile->UpdateFile();
}

void TZenoFrame::btnDefaultClick()
{
    for (int i = 0; i < 6; ++i)
        S(kPowerBoxes[i]).SetNumber(i < 3 ? kNormalDefault : kLowDefault);
    hePowerChange(QString());
}

void TZenoFrame::btnReadSigmaPowerClick()
{
    if (FDevice->FlashSize < kPowerEnd)
        return;
    FFlashFileValid = SetFlashDetails(FFlashFileName, false, false, false);
    if (!FFlashFileValid)
        return;
    const std::vector<quint8> &image = FFlashData.Buffer;
    for (int i = 0; i < 6; ++i)
        S(kPowerBoxes[i]).SetNumber(image[size_t(kPowerOffset + i)]);
    hePowerChange(QString());
}
