// The Tx power group of the flash page of radio devices: a normal and a low
// transmit power byte for each of three channels, stored with the project
// and read from the flash image where the chip keeps them.
#include "Common/project/ZenoFrame.h"

#include "Common/devices/Device.h"
#include "platform/VXInifiles.h"

namespace {

// The boxes in the order of their bytes in the image, from 0x7FB2 on.
const char *const kPowerBoxes[] = {"heNormalPower0", "heNormalPower1", "heNormalPower2",
                                   "heLowlPower0",   "heLowlPower1",   "heLowlPower2"};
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
        for (const char *box : kPowerBoxes)
            Controls.Store(QLatin1String(box), *FWorkFile);
    else
        Controls.Store(sender, *FWorkFile);
    FWorkFile->UpdateFile();
}

void TZenoFrame::btnDefaultClick()
{
    for (int i = 0; i < 6; ++i)
        S(QLatin1String(kPowerBoxes[i])).SetNumber(i < 3 ? kNormalDefault : kLowDefault);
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
        S(QLatin1String(kPowerBoxes[i])).SetNumber(image[size_t(kPowerOffset + i)]);
    hePowerChange(QString());
}
