#pragma once
// Vexflash's settings file: named after the executable with ".INI", in the
// settings folder; sections "Settings" (Port, PRGTYPE) and "Timings" (the
// delays of the identification and update steps, in milliseconds).

#include <QString>

#include <array>

class TVXIniFile;

struct UpdaterTiming {
    const char *key;
    int defaultMs;
};

// The 24 timing keys in file order.
extern const std::array<UpdaterTiming, 24> kUpdaterTimings;

// The values in force for this run, by position in kUpdaterTimings; read
// once when the main dialog opens.
struct UpdaterTimingValues {
    std::array<int, 24> ms{};
    int value(const char *key) const; // the default for an unknown key
};
UpdaterTimingValues &updaterTimings();

// The settings file of the running program.
QString updaterSettingsPath();

// A timing value: a whole number from 0 to 60000, else the default.
int readTiming(const TVXIniFile &ini, const UpdaterTiming &timing);
