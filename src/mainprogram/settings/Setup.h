#pragma once
// The settings dialog "Setup Options": one instance for the program's life,
// shown modally, closed with its only button Close. Its creation runs the
// start-up set-up, which loads its values (TSetup) and applies them to the
// engine; every show loads the pages afresh. Pages still to come say so.

#include "mainprogram/core/Setup.h"

#include <QDialog>

class QPushButton;
class QTabWidget;
class TBarcodePage;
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

    QTabWidget *pc;
    TCommsPage *tsComms;
    TBarcodePage *tsBarcode;
    TDatabasePage *tsDB;
    TStartupPage *tsStartup;
    TVDSOptionsPage *tsVDSOptions;
    QWidget *tsCalibration;
    TGlobalOptionsPage *tsGlobalConnection;
    TPrinterPage *tsPrinter;
    QPushButton *sbtnExit;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QWidget *addPage(const QString &caption);
    void showVDSOptions();

    TVextron &m_state;
};
