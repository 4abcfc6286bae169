#pragma once
// The settings dialog "Setup Options": one instance for the program's life,
// shown modally, closed with its only button Close. Its creation runs the
// start-up set-up, which loads its values (TSetup) and applies them to the
// engine; every show loads the pages afresh.

#include "mainprogram/core/Setup.h"

#include <QDialog>
#include <QPointer>

#include <functional>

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
    // With the values ReadValues gave.
    TfSetup(TVextron &state, Tdm *dm, TSetup values, QWidget *parent);

    // The start-up set-up: state.ReadISPSys, applying the values to the engine.
    static TSetup ReadValues(TVextron &state, Tdm *dm);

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

// The settings dialog of a start: the start-up set-up runs at once, the
// dialog's pages are built when it is first shown (most starts never open
// it, and building them takes a tenth of the start).
class TSetupOnDemand final : public TSetupDialog {
public:
    TSetupOnDemand(TVextron &state, Tdm *dm, QWidget *parent);
    ~TSetupOnDemand() override;
    TSetupOnDemand(const TSetupOnDemand &) = delete;
    TSetupOnDemand &operator=(const TSetupOnDemand &) = delete;

    void Display() override { dialog().Display(); }
    void Display(TSetupPage page) override { dialog().Display(page); }
    bool Showing() const override { return m_dialog && m_dialog->Showing(); }
    void SetRunDBExplorer(std::function<void()> run) override;
    void SetHost(TMainWindowHost &host) override;

    // The dialog once it is built, else null.
    TfSetup *Built() const { return m_dialog; }

private:
    TfSetup &dialog();

    TVextron &m_state;
    Tdm *m_dm;
    QWidget *m_parent;
    TSetup m_values;
    std::function<void()> m_runDBExplorer;
    TMainWindowHost *m_host = nullptr;
    // The parent may delete the dialog first.
    QPointer<TfSetup> m_dialog;
};
