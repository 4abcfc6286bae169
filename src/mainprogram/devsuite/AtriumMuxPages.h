#pragma once
// The development suite's pages for special parts and programmers: AMS
// Settings, Special Options (the Z-Wave Home ID), Tx Power Settings of radio
// chips, the NVR parameter view on their Eeprom page, and the Set MUX Channel
// button of the multiplexer programmer. Each fills the page control's empty
// page it is given and follows the state.

#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class TAtrium;
class TfraNVRParameters;
class THexEdit;

class TfAtriumAMSPage : public QWidget
{
    Q_OBJECT
public:
    TfAtriumAMSPage(TAtrium &state, QWidget *page);
    void Refresh();

    QWidget *grAMSStatus, *grAMSCordic, *grReadAGC;
    QLineEdit *edAMSStatus;
    THexEdit *heBi, *heBj, *heBk, *heTemperature;
    QLabel *labTemp;
    QLabel *labAMSCordicDelay;
    QSpinBox *spAMSCordicDelay;
    THexEdit *heAMSCordicMask;
    QPushButton *btnAMSSingleRead, *btnAMSContinuousRead, *btnCordicSingleRead, *btnCordicContinuousRead;
    QPushButton *btnAGCSingleRead, *btnAGCContinuousRead;

private:
    TAtrium &m_state;
};

class TfAtriumSpecialPage : public QWidget
{
    Q_OBJECT
public:
    TfAtriumSpecialPage(TAtrium &state, QWidget *page);
    void Refresh();

    THexEdit *heHomeID;
    QPushButton *btnReadHomeID, *btnWriteHomeID;

private:
    TAtrium &m_state;
};

class TfAtriumTxPowerPage : public QWidget
{
    Q_OBJECT
public:
    TfAtriumTxPowerPage(TAtrium &state, QWidget *page);
    void Refresh();

    // heNormalPower0-2, then heLowlPower0-2.
    std::array<THexEdit *, 6> Edits{};
    QPushButton *btnReadSigmaPower, *btnWriteSigmaPower, *btnTransferIn, *btnTransferTo, *btnDefault;
    QCheckBox *chUpdateBuffer;

private:
    TAtrium &m_state;
};

// The box and panel the Eeprom page of radio chips shows below its grid.
class TfAtriumNVRPanel : public QWidget
{
    Q_OBJECT
public:
    TfAtriumNVRPanel(TAtrium &state, QWidget *eepromPage);
    void Refresh();

    QCheckBox *chShowNVRDetails;
    QWidget *panNVR;
    QTabWidget *pcNVR;
    TfraNVRParameters *NVRFrame;
    QTreeWidget *lvNVR;

private:
    TAtrium &m_state;
    QList<std::pair<QString, QString>> m_shownReport;
};

// "&Set MUX Channel...", shown for the multiplexer programmer only.
QPushButton *makeSetMultiPlexerButton(TAtrium &state, QWidget *parent);
