#pragma once
// TfEditGlobalOverrides: the "Global Programmer Settings" dialog. Display
// reads the attached programmer's settings word, shows it, and writes it
// back on Save; the result is told in a message box. A word that cannot be
// read is reported and no dialog opens, so Save never writes defaults over
// settings it could not see.

#include "Common/engine/EditGlobalOverrides.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TZenoScript;

class TfEditGlobalOverrides : public QDialog {
    Q_OBJECT
public:
    TfEditGlobalOverrides(TEditGlobalOverrides &state, QWidget *parent = nullptr);
    ~TfEditGlobalOverrides() override;

    static void Display(int channel, TZenoScript &engine, QWidget *parent = nullptr);
    // The dialog Display shows, while it is open (for tests).
    static TfEditGlobalOverrides *Current() { return s_current; }

    QLabel *labTop, *labInfo, *labNote, *labProgMode;
    QComboBox *cbProgMode;
    QCheckBox *chSkip, *chLock, *chDisableAll, *chDisableAllTargetSense;
    QPushButton *btnOK, *btnCancel;

private:
    // The controls into the state.
    void storeControls();

    TEditGlobalOverrides &m_state;
    static inline TfEditGlobalOverrides *s_current = nullptr;
};
