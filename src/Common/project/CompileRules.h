#pragma once
// The checks a compile runs over the project as the editor holds it, before
// the configuration block is filled. A stop gives one message and the page
// that holds the setting at fault; a warning is appended to the warnings text
// in the order the checks run. Some checks correct the project on the way
// (untick an option, raise the firmware floor) and those corrections stay.

#include "Common/project/EditorControls.h"

#include <QString>

class TDevice;
class TFuseFrame;
class TZenoFrame;
struct TSettingEntry;

class TCompileRules
{
public:
    explicit TCompileRules(TZenoFrame &frame);

    // True when the compile may go on; false with the reason in errors and
    // the editor switched to the page at fault.
    bool Check(QString &errors, QString &warnings);

    // Whether the project writes or blank-checks the flash, and the second
    // flash area; the configuration block's timing bytes follow them too.
    bool FlashInUse() const;
    bool SecondAreaInUse() const;

    // Raises the lower bound of the minimum firmware version to version
    // (never lowers it); the setting follows its bound, so the compiled
    // project asks for that firmware.
    static void RaiseFirmwareFloor(TZenoFrame &frame, double version);
    static double FirmwareFloor(const TZenoFrame &frame);

private:
    void untick(TEditorControl name);
    void selectNoEeprom();
    bool stop(QString &errors, const QString &message, TEditorControl page);
    bool checkBeforeFill(QString &errors);
    bool checkOscillator(QString &errors);
    bool checkVoltage(QString &errors);
    bool checkSigmaProjectType(QString &errors);
    bool checkAfterVoltage(QString &errors, QString &warnings);
    void warnVoltageAboveMaximum(QString &warnings);
    void warnSpiTimings(QString &warnings);
    void warnJtagChain(QString &warnings);
    void raiseFloorsForOptions(QString &warnings);
    void warnProgrammingOptions(QString &warnings);
    void warnFuseSets(QString &warnings);
    void warnEntryExit(QString &warnings);
    void warnBrownOutFuses(QString &warnings);
    void warnDangerousFuses(QString &warnings);
    void warnProgrammedBrownOut(const TFuseFrame &set, const QString &prefix, QString &warnings);
    void checkElfRefresh(QString &warnings);

    const TSettingEntry &entry(TEditorControl name) const;
    bool ticked(TEditorControl name) const;
    bool shown(TEditorControl name) const;
    double value(TEditorControl name) const;
    int integer(TEditorControl name) const;
    int projectType() const;

    TZenoFrame &f;
    const TDevice &device;
};
