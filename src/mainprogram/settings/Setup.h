#pragma once
// The settings dialog "Setup Options": one instance for the program's life,
// shown modally, closed with its only button Close. Its creation runs the
// start-up set-up, which loads its values (TSetup) and applies them to the
// engine; every show loads the pages afresh.

#include "mainprogram/core/Setup.h"

#include <QDialog>

class QPushButton;
class QTabWidget;
class TBarcodePage;
class TCalibrationPage;
class TCommsPage;
class TDatabasePage;
class TGlobalOptionsPage;
class TPrinterPage;
class TStartupPage;
class Tdm;
class TVDSOptionsPage;
class TVextron;

class TfSetup : public QDialog, public TSetupDialog {
    Q_OBJECT
public:
    // Runs state.ReadISPSys for the values.
    TfSetup(TVextron &state, Tdm *dm, QWidget *parent = nullptr);

    TSetup Values;

    void Display() override { exec(); }
    void Display(TSetupPage page) override;
    bool Showing() const override { return isVisible(); }
    void SetRunDBExplorer(std::function<void()> run) override;
    void SetHost(TMainWindowHost &host) override { m_host = &host; }

    QTabWidget *pc;
    TCommsPage *tsComms;
    TBarcodePage *tsBarcode;
    TDatabasePage *tsDB;
    TStartupPage *tsStartup;
    TVDSOptionsPage *tsVDSOptions;
    TCalibrationPage *tsCalibration;
    TGlobalOptionsPage *tsGlobalConnection;
    TPrinterPage *tsPrinter;
    QPushButton *sbtnExit;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void showVDSOptions();

    TVextron &m_state;
    TMainWindowHost *m_host = nullptr;
};
