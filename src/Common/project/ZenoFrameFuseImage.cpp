// The compiler's fuse and lock block: oscillator calibration, the three fuse
// sets and the security set packed by their fuse frames, the boot-loader mark.
#include "Common/project/ZenoFrame.h"

#include "Common/devices/Device.h"
#include "Common/project/FuseFrame.h"

#include <cstring>

namespace {

// A fuse set the device enables, where its rows go and why it stops.
struct TFuseSetRule
{
    // Pointers to members let one loop in BuildFuseImage serve every set, reading the frame and
    // the enable flag from whichever project and device are current.
    TFuseFrame *TZenoFrame::*Frame;
    bool TDevice::*Enabled;
    // Passed to BuildFuseBytes to say which set the bytes belong to, so it must match the frame in
    // the same row.
    int Set;
    const char *Message;
    TEditorControl Page;
};

const TFuseSetRule kFuseSetRules[] = {
    {&TZenoFrame::fFusePreErase, &TDevice::bPreEraseFuseEnabled, 0,
     "Invalid Pre Erase Fuse Settings, invalid fuses detected, please revert to the Default and review.\n",
     ectl::tsPreErase},
    {&TZenoFrame::fFusePostErase, &TDevice::bPostEraseFuseEnabled, 1,
     "Invalid Post Erase Fuse Settings, invalid fuses detected, please revert to the Default and review.\n",
     ectl::tsPostErase},
    {&TZenoFrame::fFusePreLock, &TDevice::bPreLockFuseEnabled, 2,
     "Invalid Pre Lock Fuse Settings, invalid fuses detected, please revert to the Default and review.\n",
     ectl::tsPreLock},
};

constexpr int kFuseBytesPerSet = 12;
constexpr int kLockBytes = 4;

} // namespace

// Fills FFuseImage in place and stops at the first byte a frame refuses. On failure, errors holds
// that one message, FActivePage names the page to show, and bytes already packed stay in the
// image.
bool TZenoFrame::BuildFuseImage(QString &errors)
{
    const TDevice &d = *FDevice;
    NEW_FUSE_IMAGE &fuses = FFuseImage;
    const auto stop = [&](const char *message, TEditorControl page) {
        errors = QLatin1String(message);
        FActivePage = page;
        return false;
    };

    // The calibration is written only if both controls are enabled as well as checked, and the
    // index check covers an empty selection and a list longer than the device's table.
    const TSettingEntry &internal = S(ectl::radInternalOscillator);
    const TSettingEntry &writeCal = S(ectl::chWriteCalibrationByte);
    const int osc = S(ectl::cbOscillatorFrequencies).ItemIndex;
    if (internal.Enabled && internal.Checked && writeCal.Enabled && writeCal.Checked && osc >= 0
        && osc < int(d.OscCalInfo.size())) {
        std::memcpy(fuses.OscCal, d.OscCalInfo[size_t(osc)].OscCal.data(), 4);
        const quint32 address = quint32(S(ectl::edOscCalAddress0).Number);
        // The address goes into bytes 4 to 7 with the highest byte first: 0x00001234 is stored as
        // 00 00 12 34.
        for (int i = 0; i < 4; ++i)
            fuses.OscCal[4 + i] = quint8(address >> (8 * (3 - i)));
    }

    for (const TFuseSetRule &rule : kFuseSetRules) {
        TFuseFrame *frame = this->*rule.Frame;
        // A set is left out without an error when it has no frame, is not enabled for the device
        // or is not ticked for programming.
        if (!frame || !(d.*rule.Enabled) || !frame->ProgramChecked())
            continue;
        // With the verify-only action the bytes are still built, but with program false.
        const bool program = frame->GetSelectedProgramAction() != fpaVerifyOnly;
        for (int i = 0; i < kFuseBytesPerSet; ++i)
            if (!frame->BuildFuseBytes(rule.Set, program, false, i, fuses))
                return stop(rule.Message, rule.Page);
    }
    if (fFuseLockBytes && fFuseLockBytes->ProgramChecked()) {
        const bool program = fFuseLockBytes->GetSelectedProgramAction() != fpaVerifyOnly;
        for (int i = 0; i < kLockBytes; ++i)
            if (!fFuseLockBytes->BuildLockBytes(program, false, i, fuses))
                return stop("Invalid Security Settings, invalid fuses detected, please revert to the Default and "
                            "review.\n",
                            ectl::tsLockBytes);
    }

    const TSettingEntry &bootLoader = S(ectl::chBootLoader);
    // The copy length follows the field, which may be at most five bytes, the literal with its
    // terminating zero.
    if (bootLoader.Shown && bootLoader.Checked)
        std::memcpy(fuses.BootLoader, "VtX!", sizeof fuses.BootLoader);
    return true;
}
