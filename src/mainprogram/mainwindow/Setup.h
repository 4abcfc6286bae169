#pragma once
// The settings dialog "Setup Options": one instance for the program's life,
// shown modally, closed with its only button Close. Its creation runs the
// start-up set-up, which loads its values (TSetup) and applies them to the
// engine. The pages' controls are still to come; each page says so.

#include "mainprogram/core/Setup.h"

#include <QDialog>

class QPushButton;
class QTabWidget;
class Tdm;
class TVextron;

class TfSetup : public QDialog {
    Q_OBJECT
public:
    // Runs state.ReadISPSys for the values.
    TfSetup(TVextron &state, Tdm *dm, QWidget *parent = nullptr);

    TSetup Values;

    QTabWidget *pc;
    QWidget *tsComms;
    QWidget *tsBarcode;
    QWidget *tsDB;
    QWidget *tsStartup;
    QWidget *tsVDSOptions;
    QWidget *tsCalibration;
    QWidget *tsGlobalConnection;
    QWidget *tsPrinter;
    QPushButton *sbtnExit;

private:
    QWidget *addPage(const QString &caption);
};
