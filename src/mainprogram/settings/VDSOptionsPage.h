#pragma once
// The settings dialog's "VDS Options" page: fast writes and the fast baud
// rate of the development suite, kept per COM port.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class TSetup;
class TVextron;

class TVDSOptionsPage : public QWidget
{
    Q_OBJECT

public:
    TVDSOptionsPage(TVextron &state, TSetup &values, QWidget *owner = nullptr);

    // Shows the values' port options without storing anything.
    void Load();

    QCheckBox *chUseFastWrite;
    QLabel *labFastWrite;
    QCheckBox *chFastBaudRate;
    QComboBox *cbFastBaudRate;
    QLabel *labOnlySupportedFastBaudRate;
    QCheckBox *chRevertBackTo38400;

private:
    void enableFastBaudRate(bool on);

    TVextron &m_state;
    TSetup &m_values;
};
