#pragma once
// TfWelcome ("Welcome to Vextools"): the start dialog, a view of TWelcome,
// with the five first steps in two groups and the recent files below the
// open choice.

#include "mainprogram/core/Welcome.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class TfWelcome : public QDialog {
    Q_OBJECT
public:
    TfWelcome(TWelcome &state, QWidget *parent = nullptr);

    // Shows the dialog with the recent files and, after OK, acts on the
    // choice; does nothing while a welcome dialog is already showing.
    static void Display(TWelcomeHost &host, const QStringList &recentFiles, QWidget *parent = nullptr);
    static TfWelcome *Current() { return s_current; }

    QGroupBox *grNew, *grOpen;
    QRadioButton *radVDS, *radZeno, *radOpen, *radUpload, *radDetect;
    QLabel *labRDS, *labZeno, *labOpen, *labUpload, *labDetect;
    QTreeWidget *lvMRU;
    QPushButton *btnOK, *btnCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void radClick(TWelcome::Choice choice);
    void showState();
    QRadioButton *radioOf(TWelcome::Choice choice) const;

    static TfWelcome *s_current;
    TWelcome &m_state;
    QList<std::pair<QLabel *, TWelcome::Choice>> m_labels;
};

// Makes the welcome dialog the main window's Welcome command and start dialog.
void RegisterWelcomeWindow();
