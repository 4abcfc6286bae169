#pragma once
// The settings dialog's Startup Options page: welcome dialog or the last
// windows, the uploader's short way, update checks and the notes panels.

#include <QWidget>

class QCheckBox;
class QRadioButton;
class TSetup;
class TVextron;

class TStartupPage : public QWidget
{
    Q_OBJECT

public:
    TStartupPage(TVextron &state, TSetup &values, QWidget *owner = nullptr);

    // Shows the values without storing anything.
    void Load();

    QCheckBox *chUploadMinimum;
    QRadioButton *radWelcome;
    QRadioButton *radReload;
    QCheckBox *chCheckUpdates;
    QCheckBox *chViewNotesZeno;
    QCheckBox *chViewNotesInBuilder;

private:
    TSetup &m_values;
};
