#pragma once
// The target-sense thresholds of a project, measured: the programmer on
// channel 0 takes a configuration that powers the target as the project does,
// senses the target, and reads its supply once with the target connected and
// once with it removed; a tolerance is added to the first reading and taken
// from the second. Whatever happens, the programmer is reset at the end.

#include <QByteArray>
#include <QString>

class TZenoScript;

// The project's power settings the configuration is built from.
struct TConnectPower {
    double volts = 5.0;   // target supply
    int errorMv = 100;    // supply tolerance
    int stableTimeMs = 50; // stabilise time
};

class TConnectWiz {
public:
    static constexpr int kImageSize = 186;
    static constexpr int kDefaultTolerance = 10;

    TConnectWiz(TZenoScript &engine, const TConnectPower &power);

    // The configuration image the wizard loads, bytes 32 to 137 summing to 0.
    static QByteArray ConfigImage(const TConnectPower &power);

    // Loads the configuration (with load) and puts the programmer into
    // target sense; says why when it fails.
    bool GetTargetReady(bool load);
    // Reads the supply and computes the page's threshold; false (said) when
    // the programmer does not answer, leaving the previous values.
    bool MeasureConnect(int tolerancePercent);
    bool MeasureDisconnect(int tolerancePercent);
    void Finish();

    static QString VoltsText(double volts);

    int ProgrammerType = 17;
    double ConnectVoltage = 0;
    double DisconnectVoltage = 0;
    double ConnectThreshold = 0;
    double DisconnectThreshold = 0;

private:
    bool loadConfigProject();
    bool measure(double &volts);
    bool statusOrSay(const QString &failure);
    void say(const QString &text) const;

    TZenoScript &m_engine;
    TConnectPower m_power;
};
