#pragma once
// The continuous-read window: one AMS sensor read (CORDIC angle, gain or
// status words) repeated at the chosen interval until the window closes.

#include "Common/engine/ContinuousRead.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class THexEdit;

class TfContinuousRead : public QDialog {
    Q_OBJECT
public:
    TfContinuousRead(int kind, TZenoScript &engine, const QString &firstValue, quint8 subFamily, int mask, int delay,
                     QWidget *owner = nullptr);

    // Reads once, then shows the window modally, reading on until it closes.
    static void Display(int kind, TZenoScript &engine, const QString &firstValue, quint8 subFamily, int mask,
                        int delay, QWidget *owner = nullptr);

    TContinuousRead &State() { return m_state; }

    QWidget *panTop;
    QLabel *labTop;
    QLabel *labValue;
    QWidget *panAMSRead;
    QLineEdit *edAMSStatus;
    THexEdit *heBi, *heBj, *heBk, *heTemperature;
    QLabel *labTemp;
    QLabel *labAMSRead;
    QSpinBox *spInterval;
    QPushButton *btnClose;

    void done(int result) override;

private:
    void showRead();

    TContinuousRead m_state;
};
