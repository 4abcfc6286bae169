// The compiler's configuration block and the parts of the fuse block that
// the configuration fill writes: supply, timing, identity, flags, the
// unique identifier and its rules, the page sizes and the wait-for-state
// bytes. The block is assembled in host order; the writer stores it.
#include "Common/project/ZenoFrame.h"

#include "Common/UtilsVCL.h"
#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
#include "Common/project/EditorControlGroups.h"
#include "Common/project/EraseFrame.h"
#include "Common/project/FuseFrame.h"
#include "Common/project/PreProgState.h"
#include "Common/project/TargetClockMode.h"
#include "platform/Ansi.h"
#include "platform/IntegerText.h"

#include <cmath>
#include <cstring>

namespace {

// Codes from settings never wrap: they stop at the field's largest value.
quint8 byteCode(double value)
{
    // The fraction is dropped before the clamp, so 84.48 becomes 84, 300 becomes 255 and a
    // negative value becomes 0. Casting without the clamp would be undefined for a double outside
    // the byte's range.
    return quint8(std::clamp(std::trunc(value), 0.0, 255.0));
}

quint16 wordCode(double value)
{
    // The same rule as byteCode with a 16-bit ceiling: 70000 is stored as 65535, not as its low 16
    // bits.
    return quint16(std::clamp(std::trunc(value), 0.0, 65535.0));
}

quint8 bitsOf(quint64 value, int lowBit)
{
    // The cast keeps the low eight bits after the shift, so 0x123456 with lowBit 8 gives 0x34.
    return quint8(value >> lowBit);
}

// Bytes first .. first + count - 1 take value's bytes, most significant first.
void putHighFirst(quint8 *bytes, int first, int count, quint64 value)
{
    // With count 3 and value 0x1E950F the shifts are 16, 8 and 0, which stores 1E, 95, 0F. Bytes
    // of value above count are dropped silently, so count decides how much of a wide signature is
    // kept. The caller must leave room for first + count bytes.
    for (int i = 0; i < count; ++i)
        bytes[first + i] = bitsOf(value, 8 * (count - 1 - i));
}

int cellNumber(const QString &text)
{
    // Empty or unreadable text counts as 0, so a blank grid cell yields a zero word and not an
    // error.
    return platform::textToInt(QStringView(text).trimmed()).value_or(0);
}

constexpr quint16 bit(int n)
{
    // The shift is done in unsigned int and then narrowed, so n must stay within 0 to 15; bit(16)
    // would narrow to 0 and set nothing.
    return quint16(1u << n);
}

} // namespace

// Fills the configuration block and part of the fuse block of one frame in a single pass. Each
// method reads the settings and writes its own part straight into the frame's blocks, while flag
// bits gather in pf0, pf1 and extra2 until run() stores them. Later methods overwrite or refine
// bytes of earlier ones, so the order in run() is part of the result.
class TZenoFrame::TConfigStage
{
public:
    // Every member but mt and the flag words is a reference, so the frame, its device and both
    // message strings must outlive the stage. BuildConfigImage meets this by using the stage as a
    // temporary within one call.
    TConfigStage(TZenoFrame &frame, QString &errors, QString &warnings)
        : f(frame), d(*frame.FDevice), c(frame.FConfigImage), errors(errors), warnings(warnings),
          mt(quint8(frame.FDevice->MicroType))
    {
    }

    // Returns false only for an invalid internal oscillator choice. By then both blocks have
    // already been written.
    bool run();

private:
    const TSettingEntry &s(TEditorControl name) const { return f.S(name); }
    // Looks at the tick alone: a box that is hidden or disabled but still ticked counts as on. Use
    // shownOn or liveOn where a leftover tick must not reach the block.
    bool on(TEditorControl name) const { return s(name).Checked; }
    bool shownOn(TEditorControl name) const { return s(name).Shown && s(name).Checked; }
    // The strictest of the three tests: the box must be visible, enabled and ticked.
    bool liveOn(TEditorControl name) const { return s(name).Shown && s(name).Enabled && s(name).Checked; }
    double value(TEditorControl name) const { return s(name).Value; }
    int index(TEditorControl name) const { return s(name).ItemIndex; }

    // Winbond, Macronix, Spansion and Micron parts share the serial flash handling of write times
    // and erase flags, although signature() stores two bytes for some and three for Micron.
    bool serialFlash() const { return d.GetIsWinbondDevice() || d.GetIsMacronixOrSpansionOrMicronDevice(); }
    // A blank check needs the flash area even when no file is named, so either one counts as use.
    bool flashUsed() const { return on(ectl::chBlankCheckFlash) || !f.FFlashFileName.isEmpty(); }
    bool userSigUsed() const
    {
        // Flash takes precedence: the user signature counts only when flash is unused. This lets
        // both areas share the same write-time bytes and the same flag bits without mixing their
        // settings.
        return !flashUsed() && s(ectl::tsUserSig).Shown
            && (on(ectl::chBlankCheckUserSig) || !f.FUserSigFileName.isEmpty());
    }

    void uniqueIdentifier();
    void fuseBlockStart();
    void supply();
    void stateMachine();
    void interfaceTiming();
    void writeTimes();
    void signature();
    void signatureLockCheck();
    void flagsAndErase();
    void remainingFlags();
    // Static because it works only on the two flag words it is handed. That lets a caller pass a
    // throwaway word for bits it does not want stored.
    static void fuseActionBits(const TFuseFrame *frame, quint16 &flags1, int programBit, quint16 &flags0,
                               int resetBit);

    TZenoFrame &f;
    const TDevice &d;
    // An alias of the frame's own FConfigImage, so each assignment takes effect at once and
    // nothing is copied back at the end.
    NEW_CONFIG_IMAGE &c;
    QString &errors;
    QString &warnings;
    const quint8 mt;
    // pf0, pf1 and extra2 start at zero and are only ever added to. They reach ProgramFlags and
    // ExtraUint2 at the end of run(), so a bit set after that point would be lost.
    quint16 pf0 = 0;
    quint16 pf1 = 0;
    quint16 extra2 = 0;
};

void TZenoFrame::TConfigStage::uniqueIdentifier()
{
    QString id = s(ectl::edUniqueId).Text;
    // The ticked parts are appended in this fixed order, each after an underscore: "Board" with
    // date and version ticked becomes "Board_<date>_<version>". A ticked box with empty text still
    // adds its underscore.
    for (const auto &[box, text] :
         {std::pair{ectl::chAppendDate, ectl::edBuildDate}, std::pair{ectl::chAppendVersion, ectl::edProjVersion},
          std::pair{ectl::chAppendCustom, ectl::edAppendCustom}})
        if (on(box))
            id += QLatin1Char('_') + s(text).Text;
    // One byte is held back so that VersionText, zeroed in run(), keeps a terminating zero even at
    // full length.
    constexpr int kLongest = int(sizeof c.VersionText) - 1;
    if (id.size() > kLongest) {
        id.truncate(kLongest);
        f.CustomMessageDlg(QStringLiteral("The Unique Identifier used to identify this project has become too large "
                                          "with the appended details.\nIt has been trimmed to be ")
                               + id,
                           mtWarning, {mbOK}, f.HelpContext);
    }
    // The frame keeps the trimmed name, so what it remembers matches what the user was told.
    f.FImageName = id;
    // The limit is applied again in bytes because an encoded character may take more than one
    // byte. Without it the copy could run past VersionText.
    const QByteArray ansi = platform::stringToAnsi(id).left(kLongest);
    std::memcpy(c.VersionText, ansi.constData(), size_t(ansi.size()));
}

void TZenoFrame::TConfigStage::fuseBlockStart()
{
    NEW_FUSE_IMAGE &fuses = f.FFuseImage;
    fuses.NextProject = 0xFFFF;
    // With the retries page hidden, the three counts stay at the zero set by run(), whatever the
    // boxes still hold.
    if (s(ectl::tsRetries).Shown) {
        fuses.Retries[0] = byteCode(value(ectl::spFullRetries));
        fuses.Retries[1] = byteCode(value(ectl::spFlashRetries));
        fuses.Retries[2] = byteCode(value(ectl::spEepromRetries));
    }
    // Sigma parts start with all four lock byte groups at 0xFF. remainingFlags() may later zero
    // LockBytes2 for CRC validation, so this fill has to come first.
    if (d.GetIsSigmaDevice()) {
        std::memset(fuses.LockBytes1, 0xFF, sizeof fuses.LockBytes1 + sizeof fuses.LockBytes2);
        std::memset(fuses.LockBytes3, 0xFF, sizeof fuses.LockBytes3 + sizeof fuses.LockBytes4);
    }
}

void TZenoFrame::TConfigStage::supply()
{
    const bool large = IsZeno3Family(f.FProgrammer);
    const bool ruvu = IsTindleFamily(f.FProgrammer);
    // The setting is held between 1 and 10 and scaled by 25.6: 5.0 gives 128, 3.3 gives 84.48 and
    // so 84. At 10 the product is 256, which byteCode holds at 255.
    c.PsuVoltage = byteCode(std::clamp(value(ectl::spPsuVoltage), 1.0, 10.0) * 25.6);
    c.PsuError = TZenoFrame::PsuErrorCode(value(ectl::spPsuError));
    c.PsuStableTime = wordCode(value(ectl::spPsuStableTime));
    // The Zeno3 family takes the limit in a finer unit, so 100 is stored as 180 there and as 100
    // on other programmers.
    c.CurrentLimit = wordCode(large ? value(ectl::spCurrentLimit) * 1.8057060310581439 : value(ectl::spCurrentLimit));
    // Bits 7 to 9 of extra2 are set for the Tindle family only; other programmers get them clear
    // even if the boxes are ticked.
    if (ruvu) {
        if (on(ectl::chTargetVcc))
            extra2 |= bit(7);
        if (shownOn(ectl::chCheckTargetVoltage))
            extra2 |= bit(8);
        if (on(ectl::chVCCLeftOn))
            extra2 |= bit(9);
    }
    c.PowerDownTime = wordCode(value(ectl::spPowerDownTime));
    // Sense levels scale by 102.4, so 5.0 is stored as 512 and 4.5 as 460.
    c.TargetSenseOn = wordCode(value(ectl::spTargetSenseOn) * 102.4);
    c.TargetSenseOff = wordCode(value(ectl::spTargetSenseOff) * 102.4);
    // Discharging reuses two words written just above: its own voltage replaces TargetSenseOff and
    // its own time replaces PowerDownTime. Moving this block ahead of those assignments would lose
    // the discharge values.
    if (s(ectl::grTargetDischarge).Shown && on(ectl::chTargetDischarge)) {
        extra2 |= bit(6);
        c.TargetSenseOff = wordCode(value(ectl::spDischargeVoltage) * 102.4);
        c.PowerDownTime = wordCode(value(ectl::spDischargePowerDownTime));
    }
    c.PsuChargeTime = wordCode(value(ectl::spPsuChargeTime));
    c.PsuOutrushTime = wordCode(value(ectl::spPsuOutrushTime));
    c.PsuOutOkDelay = wordCode(value(ectl::spPsuOutOkDelay));
    c.TargetSenseDelay = wordCode(value(ectl::spTargetSenseDelay));
    // A list with nothing selected has index -1, which is stored as entry 0.
    c.FreqGenerator = s(ectl::grOP4).Shown ? byteCode(std::max(index(ectl::cbOP4), 0)) : 0;
}

void TZenoFrame::TConfigStage::stateMachine()
{
    // In debug mode the words come from the debug boxes, otherwise from the pre-programming grid.
    // With neither, the state words stay at zero.
    if (on(ectl::chDebug)) {
        c.InitialSpiStatus = wordCode(value(ectl::InitialSpiStatus));
        c.SpiActivateDelay = wordCode(value(ectl::SpiActivateDelay));
        for (int i = 0; i < 4; ++i) {
            c.CycleDelay[i] = wordCode(f.S(ControlAt(ectl::kCycleDelays, i)).Value);
            c.OutputState[i] = wordCode(f.S(ControlAt(ectl::kOutputStates, i)).Value);
        }
    } else if (const TPreProgState *grid = f.fPreProgFrame) {
        // Text that is no number gives 0 and a negative number is clamped to 0, so a cell always
        // yields a valid word. State is counted from the grid's first state row.
        const auto cell = [grid](int col, int state) {
            return wordCode(cellNumber(grid->Cell(col, TPreProgState::kFirstStateRow + state)));
        };
        // Row 0 holds the activation delay and initial status. Rows 1 to 4 feed the four array
        // entries, hence the i + 1 below.
        c.SpiActivateDelay = cell(TPreProgState::kDelayCol, 0);
        c.InitialSpiStatus = cell(TPreProgState::kValueCol, 0);
        for (int i = 0; i < 4; ++i) {
            c.CycleDelay[i] = cell(TPreProgState::kDelayCol, i + 1);
            c.OutputState[i] = cell(TPreProgState::kValueCol, i + 1);
        }
    }
    // Written whichever branch ran, also when no state source was present.
    c.BlockConfigured = 0xA5;
}

void TZenoFrame::TConfigStage::interfaceTiming()
{
    const bool software = on(ectl::radSoftwareSPI);
    // Hardware SPI stores list positions instead of times and fills only the two Med fields;
    // DataDelay and SpiDelay keep their zeros.
    const auto hardwareCodes = [this] {
        c.MedDataDelay = byteCode(std::max(index(ectl::cbSlowSPI), 0));
        c.MedSpiDelay = byteCode(std::max(index(ectl::cbFastSPI), 0));
    };
    // This programmer is tested before the device type, so a JTAG device on it gets the SPI codes
    // and not the JTAG ones.
    if (f.FProgrammer == 16) {
        if (software) {
            // The box value times 1000, less 1500, is counted in steps of 750: 3.0 gives 1500 /
            // 750 = 2. A value of 1.5 or below gives 0.
            const auto code = [this](TEditorControl box) { return byteCode((value(box) * 1000 - 1500) / 750); };
            c.DataDelay = code(ectl::spSlowDataDelay);
            c.SpiDelay = code(ectl::spSlowSpiDelay);
            c.MedDataDelay = code(ectl::spMediumDataDelay);
            c.MedSpiDelay = code(ectl::spMediumSpiDelay);
        } else {
            hardwareCodes();
        }
    } else if (d.GetIsJTAGDevice()) {
        if (on(ectl::radJTAGFast)) {
            // Fast JTAG shares bit 9 with hardware SPI, which remainingFlags() sets. No delay
            // codes are stored for it.
            pf0 |= bit(9);
        } else if (value(ectl::spJTAG) > 0) {
            // The step constants are halved for the Zeno3 family, so the same clock needs larger
            // codes there.
            const double half = IsZeno3Family(f.FProgrammer) ? 0.5 : 1.0;
            // h is half of one clock period, in microseconds when the setting is in hertz. The
            // test for a value above 0 keeps this from dividing by zero.
            const double h = 1000000 / (2 * value(ectl::spJTAG));
            const double a = 1.8 * half, b = 0.54 * half, cc = 1.2 * half, dd = 0.54 * half;
            // Rounding up makes a + b * code reach at least h, unless the code stops at 255. For
            // 100000 h is 5: (5 - 1.8) / 0.54 = 5.93 gives 6 here and (5 - 1.2) / 0.54 = 7.04
            // gives 8 below. With the halved constants the results are 16 and 17.
            c.DataDelay = h <= a ? 0 : byteCode(std::ceil((h - a) / b));
            c.SpiDelay = h <= cc ? 0 : byteCode(std::ceil((h - cc) / dd));
        }
    } else if (mt == 10 || mt == 11 || mt == 12) {
        const TSettingEntry &clock = s(ectl::cbI2CFrequency);
        // Codes runs parallel to the list entries. An index outside it, such as -1 for no
        // selection, leaves DataDelay at 0.
        if (clock.ItemIndex >= 0 && clock.ItemIndex < clock.Codes.size())
            c.DataDelay = byteCode(clock.Codes[clock.ItemIndex]);
    } else if (software) {
        const auto code = [this](TEditorControl box) {
            const TSettingEntry &e = s(box);
            // The code is the number of increments above the box's minimum: minimum 1.5, increment
            // 0.5 and value 3 give 3. The box limits are therefore part of the stored format. An
            // increment of 0 yields 0 and avoids a division by zero.
            return e.Increment > 0 ? byteCode((e.Value - e.Minimum) / e.Increment) : quint8(0);
        };
        c.DataDelay = code(ectl::spSlowDataDelay);
        c.SpiDelay = code(ectl::spSlowSpiDelay);
        c.MedDataDelay = code(ectl::spMediumDataDelay);
        c.MedSpiDelay = code(ectl::spMediumSpiDelay);
    } else {
        hardwareCodes();
    }
}

void TZenoFrame::TConfigStage::writeTimes()
{
    // Serial flash counts the erase pause in tens, so 255 is stored as 25.
    c.ErasePause = wordCode(serialFlash() ? std::trunc(value(ectl::spErasePause) / 10) : value(ectl::spErasePause));
    // Flash, or the second area overwriting the same three bytes.
    const auto areaTimes = [this](TEditorControl maxBox, TEditorControl pollBox, TEditorControl extraBox,
                                  const QString &warning) {
        c.MaxFlashWriteTime = byteCode(value(maxBox));
        // Whole parts are compared because only those are stored: 10.9 against 10.2 brings no
        // warning. A larger poll delay is reported and cut back to the maximum, so the stored
        // delay never exceeds the stored write time.
        if (std::trunc(value(pollBox)) > std::trunc(value(maxBox))) {
            warnings += warning;
            c.PreFlashPollDelay = c.MaxFlashWriteTime;
        } else {
            c.PreFlashPollDelay = byteCode(value(pollBox));
        }
        c.ExtraFlashDelay = byteCode(value(extraBox));
    };
    // A device without flash skips this, and the three bytes stay zero unless the user signature
    // fills them.
    if (d.FlashSize != 0)
        areaTimes(ectl::spMaxFlashWriteTime, ectl::spPreFlashPollDelay, ectl::spExtraFlashDelay,
                  QStringLiteral("Flash Delay Before Poll is larger than Max Write Time.\n"));
    // Runs after flash on purpose. userSigUsed() is true only when flash is unused, so the
    // overwritten flash times are not needed.
    if (userSigUsed())
        areaTimes(ectl::spMaxUserSigWriteTime, ectl::spPreUserSigPollDelay, ectl::spExtraUserSigDelay,
                  QStringLiteral("UserSig Delay Before Poll is larger than Max Write Time.\n"));

    // Serial flash keeps its sector erase timeout in the EEPROM write-time byte and is left out of
    // the range warning below.
    const double maxEeprom = serialFlash() ? value(ectl::spSectorEraseTimeout) : value(ectl::spMaxEepromWriteTime);
    if (!serialFlash() && std::trunc(maxEeprom) > 255)
        warnings += QStringLiteral("Max ") + f.FEepromAreaName + QStringLiteral(" Write Time is too large (>255).\n");
    c.MaxEepromWriteTime = byteCode(maxEeprom);
    // The poll delay is compared with the value as entered, before it is clamped to a byte. With a
    // maximum of 300 and a delay of 280 the order is right, and both are stored as 255.
    if (std::trunc(value(ectl::spPreEepromPollDelay)) > std::trunc(maxEeprom)) {
        warnings += f.FEepromAreaName + QStringLiteral(" Delay Before Poll is larger than Max Write Time.\n");
        c.PreEepromPollDelay = c.MaxEepromWriteTime;
    } else {
        c.PreEepromPollDelay = byteCode(value(ectl::spPreEepromPollDelay));
    }
    c.ExtraEepromDelay = byteCode(value(ectl::spExtraEepromDelay));
}

// Lays out the ten signature bytes by device kind. The first matching branch wins, so the special
// kinds must stay ahead of the general JTAG and default cases. flagsAndErase() later changes bytes
// 8 and 9 for some devices and has to run after this.
void TZenoFrame::TConfigStage::signature()
{
    quint8 *sig = c.Signature;
    std::memset(sig, 0, sizeof c.Signature);
    // The default for byte 9. The branches for types 13 and 14 and for SDF devices replace it.
    sig[9] = d.SubSetAlgorithm;
    const quint64 s1 = f.FSignature[0];
    const quint64 s2 = f.FSignature[1];
    const quint64 jtag = quint64(s(ectl::heJTAGID).Number);
    const double freq = value(ectl::spTargetOscillatorFreq);
    const double k = IsZeno3Family(f.FProgrammer) ? 14.7456e6 : 7.3728e6;
    const auto clockByte = [&]() {
        // This equals (60 * k / freq - 13) / 5, truncated and held to at least 2. With k at
        // 7372800 and freq at 8000000 it is (55.296 - 13) / 5 = 8.46, so 8; with the larger k it
        // is 19.
        return byteCode(std::max(2.0, std::trunc((60 / freq - 13 / k) * k * 0.2)));
    };
    if (mt == 13) {
        putHighFirst(sig, 0, 6, s1);
        sig[6] = sig[7] = 0;
        // The frequency in millions times the page time, divided by 16: 8000000 and 25 give 200 /
        // 16 = 12.5, stored as 12. Type 14 below divides by 64, which gives 3.
        sig[8] = byteCode(freq * value(ectl::spZensysFlashPageTime) * 0.000001 * 0.0625);
        sig[9] = clockByte();
    } else if (d.GetIsAMSDevice()) {
        putHighFirst(sig, 0, 4, s1);
        if (s(ectl::cbAMSDevice).Shown)
            sig[8] = byteCode(std::max(index(ectl::cbAMSDevice), 0));
    } else if (d.GetIsSDFDevice()) {
        sig[0] = bitsOf(s1, 0);
        sig[1] = d.SignatureMask;
        sig[2] = bitsOf(s2, 0);
        // For SDF devices byte 9 carries the control byte. When erase is ticked, flagsAndErase()
        // adjusts two of its bits, so the value stored here is only the starting point.
        sig[9] = d.ControlByte;
        if (f.fFusePreLock && f.fFusePreLock->IsOTPProgramOnlyFuseSet())
            sig[8] = 2;
    } else if (d.GetIsWinbondDevice() || d.GetIsMacronixOrSpansionDevice()) {
        // Two bytes are kept for these makers; the Micron branch that follows keeps three.
        putHighFirst(sig, 0, 2, s1);
    } else if (d.GetIsMicronDevice()) {
        putHighFirst(sig, 0, 3, s1);
    } else if (mt == 25) {
        putHighFirst(sig, 0, 7, s1);
        sig[7] = 0;
    } else if (mt == 14) {
        putHighFirst(sig, 0, 7, s1);
        sig[7] = 0;
        sig[8] = byteCode(freq * value(ectl::spZensysFlashPageTime) * 0.000001 * 0.015625);
        sig[9] = clockByte();
    } else if (mt == 7 || mt == 8) {
        // Type 8 fills three bytes and leaves byte 3 at zero, type 7 fills four. Bytes 4 and 5
        // then hold the baud list position and the frequency in whole millions.
        putHighFirst(sig, 0, mt == 8 ? 3 : 4, s1);
        sig[4] = byteCode(std::max(index(ectl::cbBaudRate), 0));
        sig[5] = byteCode(std::floor(freq * 0.000001));
    } else if (mt == 10 || mt == 11 || mt == 12) {
        bool number = false;
        // Only the text before the first comma is read, so "174, x" gives 174. If that part is no
        // number, 160 is used.
        const int address = s(ectl::cbSignature).Text.section(QLatin1Char(','), 0, 0).trimmed().toInt(&number);
        sig[0] = number ? byteCode(address) : 160;
    } else if (d.GetIsJTAGDevice() && (d.GetIsSTM32Device() || d.GetIsEnergyMicroDevice())) {
        putHighFirst(sig, 0, 4, s1);
        putHighFirst(sig, 4, 4, jtag);
        sig[8] = d.JTAGParameter;
    } else if (d.GetIsJTAGDevice()) {
        putHighFirst(sig, 0, 3, s1);
        putHighFirst(sig, 3, 4, jtag);
        sig[7] = byteCode(double(s(ectl::heIRLength).Number));
        sig[8] = d.JTAGParameter;
    } else {
        // An unticked second or third signature repeats the one before it, so no slot after a
        // ticked one stays empty. Ticking only the first stores it three times; ticking first and
        // third stores A, A, C. An unticked first signature stays zero and passes its zeros on.
        for (int n = 0; n < 3; ++n) {
            const TSettingEntry &box = f.S(ControlAt(ectl::kSignatureTicks, n));
            if (box.Shown && box.Checked)
                putHighFirst(sig, 3 * n, 3, f.FSignature[size_t(n)]);
            else if (n > 0)
                std::memcpy(sig + 3 * n, sig + 3 * (n - 1), 3);
        }
        signatureLockCheck();
    }
}

void TZenoFrame::TConfigStage::signatureLockCheck()
{
    // The warning matters only if a pre-erase fuse write is requested.
    if (!f.fFusePreErase || !f.fFusePreErase->ProgramChecked())
        return;
    for (int n = 0; n < 3; ++n) {
        const TSettingEntry &box = f.S(ControlAt(ectl::kSignatureTicks, n));
        // Only the low 24 bits are compared, the same three bytes signature() stores. The return
        // that follows limits the warning to one, however many signatures match.
        if (box.Shown && box.Checked && (f.FSignature[size_t(n)] & 0xFFFFFF) == 0x000102) {
            warnings += QStringLiteral("Warning: Pre-erase Fuse write will fail if device is locked.\n");
            return;
        }
    }
}

void TZenoFrame::TConfigStage::flagsAndErase()
{
    if (index(ectl::cbPollingMethod) == 1)
        extra2 |= bit(0);
    // The two programmer kinds take this bit from different lists: the Tindle family from the
    // target power choice at entry 0, the others from the leave-power-on list at entry 1, and only
    // while that list is enabled.
    if (IsTindleFamily(f.FProgrammer) ? index(ectl::cbTargetPoweredByZeno) == 0
                                      : s(ectl::cbLeavePowerOn).Enabled && index(ectl::cbLeavePowerOn) == 1)
        extra2 |= bit(1);
    if (d.GetIsJTAGDevice()) {
        // This bit has the opposite sense to its box: it is set when the first signature is not
        // ticked.
        if (!on(ectl::chSignature1))
            extra2 |= bit(2);
        if (on(ectl::chReadJTAGID))
            extra2 |= bit(3);
        c.ExtraUint1 = wordCode(double(s(ectl::heReadJTAGID).Number));
    }
    if (shownOn(ectl::chSkipImageCheck))
        extra2 |= bit(4);
    if (d.EraseWith0x00)
        extra2 |= bit(5);

    const bool flash = flashUsed();
    const bool second = userSigUsed();
    // Flash and user signature share bit 0 here and bit 13 below. Each area's boxes count only if
    // that area is in use, so ticks left on the other page have no effect.
    if ((flash && (liveOn(ectl::chFlashPolling) || on(ectl::radFlashProgramOnly)))
        || (second && (liveOn(ectl::chUserSigPolling) || on(ectl::radUserSigProgramOnly))))
        pf0 |= bit(0);
    const bool eepromPage = s(ectl::tsEeprom).Shown;
    if (eepromPage && (liveOn(ectl::chEepromPolling) || on(ectl::radEepromProgramOnly)))
        pf0 |= bit(1);
    if ((flash && on(ectl::radFlashVerify)) || (second && on(ectl::radUserSigVerify)))
        pf0 |= bit(13);
    if (eepromPage && on(ectl::radEepromVerify))
        pf0 |= bit(14);
    if ((s(ectl::tsZenoPSU).Shown && index(ectl::cbTargetPoweredByZeno) == 1) || shownOn(ectl::chVerifyBufferVoltage))
        pf0 |= bit(2);
    // Has to be stored before the return below, because it is needed whether or not the device is
    // erased.
    c.ExtraConfig.datatype = d.XMEGADataType;

    // Without an erase the erase flags keep the zeros from run(), and the signature bytes stay as
    // signature() left them.
    if (!on(ectl::chEraseDevice))
        return;
    const TEraseFrame *erase = f.EraseFrame;
    const bool eraseFlag1 = erase && erase->GetEraseFlag(1);
    // Three rules in one: serial flash sets the bit only for list entry 0, SDF devices only with
    // erase flag 1, and other devices whenever erase is ticked. A missing erase frame counts as
    // flag 1 not set.
    if (serialFlash() ? index(ectl::cbdWinbondErase) == 0 : !d.GetIsSDFDevice() || eraseFlag1)
        pf0 |= bit(3);
    EXTRA_CONFIG_BLOCK &x = c.ExtraConfig;
    quint8 *sig = c.Signature;
    if (d.GetIsSDFDevice()) {
        // Flag 1 can only clear 0x08, while the next step writes bit 0 either way from flag 2. A
        // control byte of 0x0F becomes 0x06 with neither flag and 0x0F with both.
        if (!eraseFlag1)
            sig[9] &= quint8(~0x08);
        sig[9] = quint8((sig[9] & ~0x01) | (erase && erase->GetEraseFlag(2) ? 1 : 0));
        sig[8] = erase && erase->GetEraseFlag(4) ? 1 : 0;
    } else if (serialFlash()) {
        // Only the two low bits are replaced; the other bits of byte 8 are kept.
        sig[8] = quint8((sig[8] & ~0x03) | (on(ectl::chWinbondBlankCheck) ? 0x02 : 0)
                        | (on(ectl::chWinbondSkipBlank) ? 0x01 : 0));
    }
    // The meaning of eraseFlags0 depends on the device family, and the first matching branch fills
    // it. The same bit stands for different boxes in different branches, so values must not be
    // shared between them.
    if (d.GetIsEnergyMicroDevice() || d.GetIsSAM4LDevice() || d.GetIsSAM345Device()) {
        x.eraseFlags0 =
            quint8((on(ectl::radMicroEnergyProgramErase) ? 0x08 : 0) | (on(ectl::radMicroEnergyUserErase) ? 0x10 : 0)
                   | (on(ectl::chAlwasyEraseLockedDevice) ? 0x20 : 0));
    } else if (s(ectl::panCustomEraseOptions).Shown && erase) {
        x.eraseFlags0 = erase->GetEraseFuseByte(0);
        x.eraseFlags1 = erase->GetEraseFuseByte(1);
    } else if (d.GetIsATXmegaDevice() && d.XMEGADataType != 2) {
        quint8 bits = 0;
        // A chip erase replaces the application, boot and EEPROM section bits. The signature and
        // as-programmed bits are added in both cases: chip erase with the signature section gives
        // 0x24.
        if (on(ectl::radChipErase)) {
            bits = 0x04;
        } else {
            bits |= on(ectl::chEraseApplicationSection) ? 0x08 : 0;
            bits |= on(ectl::chEraseBootSection) ? 0x10 : 0;
            bits |= on(ectl::chEraseEEPROMSection) ? 0x40 : 0;
        }
        bits |= on(ectl::chEraseSignatureSection) ? 0x20 : 0;
        bits |= on(ectl::chEraseFlashAsProgrammed) ? 0x01 : 0;
        bits |= on(ectl::chEraseEEPROMAsProgrammed) ? 0x02 : 0;
        x.eraseFlags0 = bits;
    } else if (d.GetIsATXmegaDevice()) {
        x.eraseFlags0 = quint8((on(ectl::chATtinyChipErase) ? 0x04 : 0) | (on(ectl::chATtinyFlashErase) ? 0x08 : 0)
                               | (on(ectl::chATtinyConfigErase) ? 0x10 : 0));
    } else if (d.GetIsCorvaneDevice()) {
        x.eraseFlags0 = quint8((on(ectl::chEFLAG0_FLASH0ERASE) ? 0x04 : 0) | (on(ectl::chEFLAG0_INFO0ERASE) ? 0x08 : 0)
                               | (on(ectl::chEFLAG0_FLASH1ERASE) ? 0x10 : 0)
                               | (on(ectl::chEFLAG0_INFO1ERASE) ? 0x20 : 0) | (on(ectl::chEFLAG0_EXTERASE) ? 0x40 : 0));
    }
}

void TZenoFrame::TConfigStage::fuseActionBits(const TFuseFrame *frame, quint16 &flags1, int programBit,
                                              quint16 &flags0, int resetBit)
{
    // A missing or unticked fuse page leaves all its bits clear, and so does an action outside 0
    // to 4.
    if (!frame || !frame->ProgramChecked())
        return;
    // The two program bits form a pair: actions 0 and 3 set both, 1 and 4 the first, 2 the second.
    // Actions 3 and 4 also set the reset bit in the other flag word.
    switch (frame->GetSelectedProgramAction()) {
    case 0:
        flags1 |= bit(programBit) | bit(programBit + 1);
        break;
    case 1:
        flags1 |= bit(programBit);
        break;
    case 2:
        flags1 |= bit(programBit + 1);
        break;
    case 3:
        flags1 |= bit(programBit) | bit(programBit + 1);
        flags0 |= bit(resetBit);
        break;
    case 4:
        flags1 |= bit(programBit);
        flags0 |= bit(resetBit);
        break;
    default:
        break;
    }
}

// Gathers the flag bits not tied to an erase, and the words whose source depends on the pages
// shown. It needs fuseBlockStart() to have run, and must itself run before run() stores the flag
// words.
void TZenoFrame::TConfigStage::remainingFlags()
{
    const bool entryExit = s(ectl::tsEntryExit).Shown;
    if (entryExit && s(ectl::chDetectTargetConnect).Enabled && on(ectl::chDetectTargetConnect))
        pf0 |= bit(7);
    if (entryExit && s(ectl::chDetectTargetDisconnect).Enabled && on(ectl::chDetectTargetDisconnect))
        pf0 |= bit(8);
    if (IsAnSPIDevice(mt) && on(ectl::radHardwareSPI))
        pf0 |= bit(9);
    const TSettingEntry &module = s(ectl::cbSpecialModule);
    if (module.Shown && (module.ItemIndex == 2 || module.ItemIndex == 3))
        pf1 |= bit(14);
    if (shownOn(ectl::chLockKeypad))
        pf1 |= bit(15);
    if (f.FTypePCControl)
        pf0 |= bit(15);
    if (f.FTypeRemoteOrAuto)
        pf1 |= bit(13);
    if (f.FTypeRemoteTTL)
        pf1 |= bit(11);
    // One bit tells that some retry count is at least 1. It reads the boxes even when the retries
    // page is hidden.
    if (value(ectl::spFullRetries) >= 1 || value(ectl::spFlashRetries) >= 1 || value(ectl::spEepromRetries) >= 1)
        pf1 |= bit(0);
    // Each fuse page owns two neighbouring bits of pf1, from 1, 3 and 5, and one reset bit of pf0,
    // from 10 to 12. A new page must not overlap these pairs.
    fuseActionBits(f.fFusePreErase, pf1, 1, pf0, 10);
    fuseActionBits(f.fFusePostErase, pf1, 3, pf0, 11);
    fuseActionBits(f.fFusePreLock, pf1, 5, pf0, 12);
    if (d.GetIsSigmaDevice() && on(ectl::chValidateCRC)) {
        pf1 |= bit(7);
        // Replaces the 0xFF that fuseBlockStart() put in this group, so the order of the two
        // methods matters.
        std::memset(f.FFuseImage.LockBytes2, 0, sizeof f.FFuseImage.LockBytes2);
    }
    // Lock bytes use bits 7 and 8 of pf1 and have no reset bit, so that output goes to a local
    // word and is dropped.
    if (!f.FTypeTargetRun) {
        quint16 noResetBit = 0;
        fuseActionBits(f.fFuseLockBytes, pf1, 7, noResetBit, 0);
    }
    c.MicroType = mt;
    if (s(ectl::panSAM7).Shown) {
        // The frequency is stored in thousands, low byte first: 48000000 gives 48000, which is
        // 0xBB80, stored as 80 then BB. These fields otherwise hold the bad flash bytes, so the
        // two uses exclude each other.
        const quint16 khz = wordCode(value(ectl::spSAM7TargetFreq) * 0.001);
        c.BadFlash[0] = quint8(khz);
        c.BadFlash[1] = quint8(khz >> 8);
        c.BadEeprom[0] = f.TargetClockFrame ? byteCode(std::max(f.TargetClockFrame->SelectedIndex(), 0)) : 0;
    } else {
        c.BadFlash[0] = d.BadFlash[0];
        c.BadFlash[1] = d.BadFlash[1];
        c.BadEeprom[0] = d.BadEeprom[0];
        c.BadEeprom[1] = d.BadEeprom[1];
        // The bad-byte flags need both the visible page and the device's own enable; the bytes
        // themselves are stored regardless.
        if (s(ectl::tsFlash).Shown && d.bBadFlashEnabled)
            pf0 |= bit(4);
        if (s(ectl::tsEeprom).Shown && d.bBadEepromEnabled)
            pf0 |= bit(5);
    }
    const bool internalOsc = s(ectl::radInternalOscillator).Enabled && on(ectl::radInternalOscillator);
    // Bit 12 serves two cases: a calibration byte kept in EEPROM and, for type 25, NVR validation.
    if (internalOsc && liveOn(ectl::chWriteCalibrationByte) && on(ectl::radOscCalEeprom))
        pf1 |= bit(12);
    if (mt == 25 && s(ectl::chValidateNVR).Enabled && on(ectl::chValidateNVR))
        pf1 |= bit(12);
    if (d.SingleByteModeJTAG || ((mt == 25 || mt == 14) && on(ectl::chEraseDevice) && on(ectl::radProgErase)))
        pf1 |= bit(9);
}

bool TZenoFrame::TConfigStage::run()
{
    // Both blocks are zeroed first because the stages write only what applies and rely on zero for
    // the rest. Anything put in either block before this call is lost.
    c = NEW_CONFIG_IMAGE{};
    f.FFuseImage = NEW_FUSE_IMAGE{};
    if (s(ectl::chJTAGChain).Enabled && on(ectl::chJTAGChain)) {
        c.DeviceBefore = byteCode(value(ectl::spDevicesBefore));
        c.DeviceAfter = byteCode(value(ectl::spDevicesAfter));
        c.BitsBefore = byteCode(value(ectl::spInstructionsBefore));
        c.BitsAfter = byteCode(value(ectl::spInstructionsAfter));
    }
    uniqueIdentifier();
    fuseBlockStart();
    supply();
    stateMachine();
    interfaceTiming();
    writeTimes();
    signature();
    flagsAndErase();
    if (d.GetIsCorvaneDevice()) {
        const int lock = index(ectl::cbLockDevice);
        // List entries 1 and 2 become the same numbers and anything else 0. The password is stored
        // for entry 1 only, most significant byte first.
        c.ExtraConfig.flags1 = lock == 1 ? 1 : lock == 2 ? 2 : 0;
        if (lock == 1)
            putHighFirst(c.ExtraConfig.Password, 0, 8, quint64(s(ectl::heLockPassword).Number));
    }
    // For these devices the baud code takes over SpiDelay, so it must follow interfaceTiming(),
    // which may have filled it.
    if (d.GetIsATXmegaDevice() || d.GetIsAMSUARTDevice() || d.GetIsSigmaUARTDevice()) {
        bool number = false;
        const int rate = s(ectl::cbBaudRate).Text.trimmed().toInt(&number);
        // Text that is no number, or a rate below 1, gives -1 and leaves SpiDelay as it was.
        const int code = number && rate >= 1 ? GetBaudRateValue(rate, mt) : -1;
        if (code >= 0)
            c.SpiDelay = byteCode(code);
    }
    remainingFlags();
    // The gathered flags are stored here, after the last method that adds to them.
    c.ExtraUint2 = extra2;
    c.ProgramFlags[0] = pf0;
    c.ProgramFlags[1] = pf1;

    const TSettingEntry &internal = s(ectl::radInternalOscillator);
    const int osc = index(ectl::cbOscillatorFrequencies);
    // Only list entries 0 to 3 are accepted, and -1 for no selection fails as well. The list
    // matters only while the internal oscillator is enabled and chosen.
    if (internal.Enabled && internal.Checked && (osc < 0 || osc > 3)) {
        errors = QStringLiteral("Invalid Internal Oscillator frequency!");
        return false;
    }
    return true;
}

bool TZenoFrame::BuildConfigImage(QString &errors, QString &warnings)
{
    // Warnings are appended to what the caller passes in, while an error replaces the old text.
    return TConfigStage(*this, errors, warnings).run();
}

// Adds the page sizes and wait bytes to blocks that BuildConfigImage has filled. It must run
// afterwards, because BuildConfigImage zeroes both blocks, and the flag bits set here are added to
// those already stored.
void TZenoFrame::FinishImageBlocks()
{
    const TDevice &d = *FDevice;
    NEW_CONFIG_IMAGE &c = FConfigImage;
    const int align = d.FlashAlign;
    // Section sizes are stored as page counts, so 8192 bytes with 512-byte pages give 16. The test
    // for a positive alignment prevents a division by zero.
    if (d.GetIsATXmegaDevice() && align > 0) {
        c.ExtraConfig.appPages = quint16(d.FlashAppSectionSize / align);
        c.ExtraConfig.appTblPages = quint16(d.FlashAppTableSectionSize / align);
        c.ExtraConfig.bootPages = quint16(d.FlashBootSectionSize / align);
    }
    const bool large = d.GetIsATXmegaDevice() ? align == 512 : align >= 512;
    // The byte holds half the page size: 128 gives 64 and 256 gives 128. A 512-byte page would
    // need 256, so it is stored as 128 as well and told apart by bit 0 of flags0.
    c.FlashPageSize = large || d.GetIsSDFDevice() ? 128 : byteCode(align / 2);
    if (large)
        c.ExtraConfig.flags0 |= 0x01;
    c.EepromPageSize = byteCode(d.MicroType == 27 ? EepromPageSize() / 2 : EepromPageSize());

    quint8 *wait = FFuseImage.WaitTargetRun;
    std::memset(wait, 0, sizeof FFuseImage.WaitTargetRun);
    // With the wait page hidden the wait bytes stay zero and bit 10 stays clear.
    if (!S(ectl::tsWaitFor).Shown)
        return;
    c.ProgramFlags[1] |= bit(10);
    static constexpr quint8 kInputMasks[] = {0x01, 0x02, 0x04, 0x10};
    const int input = S(ectl::cbInput).ItemIndex;
    // An index outside the four inputs falls back to the first mask.
    wait[0] = input >= 0 && input < 4 ? kInputMasks[input] : 0x01;
    // The second byte is the level to wait for: the input's own mask for logic 1 and 0 for logic
    // 0, while the 2 kHz choice uses 7 and wins over both.
    wait[1] = S(ectl::rad2kHz).Checked ? 7 : S(ectl::radLogic1).Checked ? wait[0] : 0;
    const quint16 debounce = wordCode(S(ectl::spDebounce).Value);
    const quint16 timeout = wordCode(S(ectl::spTimeout).Value);
    // Both times are stored high byte first: a debounce of 1000 is 0x03E8, stored as 03 then E8.
    wait[2] = quint8(debounce >> 8);
    wait[3] = quint8(debounce);
    wait[4] = quint8(timeout >> 8);
    wait[5] = quint8(timeout);
}
