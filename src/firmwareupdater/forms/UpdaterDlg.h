#pragma once
// Vexflash's main window, the view of CUpdater: port and programmer-type
// lists, the status text and progress bar, and Load, Information..., About...
// and Exit. The controls are disabled while an action runs.

#include <QDialog>

class CUpdater;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

class CUpdaterDlg : public QDialog {
    Q_OBJECT
public:
    explicit CUpdaterDlg(CUpdater &updater, QWidget *parent = nullptr);

    // Fills the lists from the updater's state (after CUpdater::initialize).
    void OnInitDialog();

    // The type code of the selected row, -1 when none.
    int GetSelectedType() const;
    void FillTypeList();

    void OnOK();
    void OnInformation();
    void OnAbout();

    QComboBox *portList() const { return m_portList; }
    QComboBox *typeList() const { return m_typeList; }
    QLabel *statusText() const { return m_status; }
    QProgressBar *progress() const { return m_progress; }
    QPushButton *loadButton() const { return m_load; }

private:
    void takeChoices();
    void setBusy(bool busy);

    CUpdater &m_updater;
    QComboBox *m_typeList;
    QLabel *m_status;
    QProgressBar *m_progress;
    QComboBox *m_portList;
    QPushButton *m_load;
    QPushButton *m_information;
    QPushButton *m_about;
    QPushButton *m_exit;
};
