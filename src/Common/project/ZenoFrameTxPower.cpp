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
// The chip takes no power setting above this.
constexpr qint64 kHighestPower = 63;

QString hex2(qint64 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

QString powerBoxName(const QString &box)
{
    for (int i = 0; i < 6; ++i)
        if (box == kPowerBoxes[i])
            return QStringLiteral("%1 Tx Power of Channel %2")
                .arg(i < 3 ? QStringLiteral("Normal") : QStringLiteral("Low"))
                .arg(i % 3);
    return box;
}

} // namespace

void TZenoFrame::hePowerChange(const QString &sender)
{
    if (FLoading || !FWorkFile)
        return;
    if (sender.isEmpty()) {
        for (const TEditorControl box : kPowerBoxes)
            Controls.Store(box, *FWorkFile);
    } else {
        const TEditorControl box = senderControl(sender);
        const qint64 typed = S(box).Number;
        // What the box held before; a value read from the image is left to the compiler's check.
        Controls.Load(box, *FWorkFile);
        if (typed > kHighestPower && typed != S(box).Number) {
            CustomMessageDlg(QStringLiteral("The %1 must be from 0x00 to %2: %3 was not taken.")
                                 .arg(powerBoxName(sender), hex2(kHighestPower), hex2(typed)),
                             mtError, {mbOK}, HelpContext);
            return;
        }
        S(box).SetNumber(typed);
        Controls.Store(box, *FWorkFile);
    }
    FWorkFile->UpdateFile();
    refreshOverlaidImage();
}

void TZenoFrame::refreshOverlaidImage()
{
    // The image checksum shown is the one the overlay gives the programmed image.
    if (FDevice->GetIsSigmaDevice() && S(ectl::chOverlayPowerSettings).Checked && !FFlashFileName.isEmpty())
        FFlashFileValid = SetFlashDetails(FFlashFileName, false, false, true);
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
