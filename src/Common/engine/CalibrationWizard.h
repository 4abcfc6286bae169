#pragma once
// The three calibration wizards' dealings with the programmer on channel 0,
// on one table of what differs between them: the spot voltage wizard stores
// one point of the target supply, the power-supply wizard lets the
// programmer calibrate the whole target supply range, the Vpp wizard the
// whole Vpp range or one point. The voltage code sent is volts x 10.
// The automatic calibration's wait ends when the programmer is waiting
// again, reports an error or falls silent, when the wizard asks it to stop,
// or after a time-out.

#include <QString>

class TZenoScript;

enum class TCalibrationKind { SpotVoltage, PowerSupply, Vpp };

// The texts and limits of one wizard.
struct TCalibrationTexts {
    const char *caption;
    const char *welcomeHeader;
    const char *welcomeText;
    const char *firstCaption;
    const char *firstHint;
    double lowest;
    double highest; // also the voltage that calibrates the whole range
    const char *measureCaption;
    const char *measureHint;
    const char *adjustFormat; // %3.1f: the voltage
    const char *nextText;
    const char *finishHeader;
    const char *setupFailure;
    const char *autoText;    // null: no automatic calibration
    const char *autoFailure;
    double initialVolts;
};

class TCalibrationWizard {
public:
    static constexpr int kAutoTimeoutMs = 10 * 60 * 1000;
    static constexpr int kPollMs = 200;

    TCalibrationWizard(TCalibrationKind kind, TZenoScript &engine);

    TCalibrationKind Kind() const { return m_kind; }
    const TCalibrationTexts &Texts() const;
    static quint8 VoltageCode(double volts);
    QString AdjustText(double volts) const;

    // Next on the first step page: reset, then set the output up at volts.
    bool SetUp(double volts);
    void Adjust(bool increase);
    // Next on the measuring page: store the point or calibrate the range;
    // true to go on to the finish page.
    bool Measure(double volts);
    // The wizard closes: the programmer is reset.
    void Close();

    // How long the automatic calibration may take.
    int AutoTimeoutMs = kAutoTimeoutMs;

    // Asks a running automatic calibration's wait to end.
    void RequestStop() { m_stopRequested = true; }
    bool Waiting() const { return m_waiting; }

private:
    bool storePoint(double volts);
    bool calibrateRange();
    void waitForCalibration();

    TCalibrationKind m_kind;
    TZenoScript &m_engine;
    bool m_waiting = false;
    bool m_stopRequested = false;
};
