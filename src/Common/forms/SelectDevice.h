#pragma once
// TfSelectDevice ("Select Target Device"): the modal chooser of a target
// device from the library, a view of TSelectDevice: the filters, the tree of
// manufacturers, types and families, the chosen device's details, notes and
// timings. TSelectDeviceChooser is the chooser the hosts hand to logic that
// asks for a device.

#include "Common/devices/SelectDevice.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QHash>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class THexEdit;

class TfSelectDevice : public QDialog {
    Q_OBJECT
public:
    TfSelectDevice(TSelectDevice &state, QWidget *parent = nullptr);

    // True only when OK was pressed and the chosen device's file was loaded
    // into device. signature -1: no filter; showExport: every caller passes false.
    static bool Display(TDeviceList &list, const QString &caption, bool allowLocked, bool showExport,
                        int programmerType, qint64 signature, TDevice &device, QWidget *parent = nullptr);
    // The chooser Display shows, while it is open (for tests).
    static TfSelectDevice *Current() { return s_current; }

    // Fills the tree from the filters ("Search Now..." adds expanding all);
    // false, with the reason shown, when the signature box holds no number.
    bool PopulateTreeView();
    void btnSearchClick();
    // The tree item of a unique id; null when it is not listed.
    QTreeWidgetItem *ItemOf(int uniqueId) const;

    QLineEdit *edFilter;
    THexEdit *heSignature;
    QComboBox *coTargetPodSearch;
    QPushButton *btnSearch;
    QTreeWidget *tvDevices;
    QTabWidget *pc;
    QWidget *panDetails;
    QLineEdit *edManufacturer, *edFamily, *edName, *edFlashSize, *edEepromSize, *edSignature, *edVersion,
        *edFlashStartAddress;
    QLabel *labJTAGID;
    THexEdit *heJTAGID;
    QComboBox *coTargetPod;
    QPlainTextEdit *memNotes;
    QPlainTextEdit *memTimings;
    QLabel *sbLib[3];
    QPushButton *btnOK, *btnCancel, *btnExportToExcel;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The item of node with the items of everything below it, not yet in the view.
    QTreeWidgetItem *itemsOf(const TDeviceTreeNode &node);
    void setSelected();
    void tvDevicesChange();
    void showSelection();
    bool readFilters();
    QString elapsed() const;

    static TfSelectDevice *s_current;
    TSelectDevice &m_state;
    QHash<QTreeWidgetItem *, const TDeviceTreeNode *> m_nodes;
    QElapsedTimer m_started;
    bool m_filling = false;
    bool m_shown = false;
};

// The chooser of the GUI programs: TfSelectDevice over the main window.
class TSelectDeviceChooser final : public TDeviceChooser {
public:
    explicit TSelectDeviceChooser(QWidget *parent = nullptr) : m_parent(parent) {}
    bool ChooseDevice(TDeviceList &list, const QString &caption, bool allowLocked, int programmerType,
                      qint64 signature, TDevice &device) override;

private:
    QWidget *m_parent;
};
