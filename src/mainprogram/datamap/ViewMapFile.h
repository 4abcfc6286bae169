#pragma once
// TfViewMapFile: the map file viewer (TViewMapFile): the map's header and
// its flash and EEPROM read lists in two data map frames, edited in the work
// copy; OK replaces the map with it. It exists only during one Display call.

#include "Common/datamap/ViewMapFile.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;
class TDevice;
class TfDataFrame;

class TfViewMapFile : public QDialog
{
    Q_OBJECT

public:
    // True when the user pressed OK and the map was replaced.
    static bool Display(const QString &path, const TDevice *device, QWidget *owner = nullptr);

    TfViewMapFile(const QString &path, const TDevice *device, QWidget *owner = nullptr);

    TViewMapFile &State() { return m_state; }
    // Replaces the map with the work copy; a failed write is reported.
    bool SaveMap();

    QLineEdit *edMapDate, *edMapAuthor;
    QTabWidget *pc;
    TfDataFrame *dfFlashMap, *dfEepromMap;
    QPushButton *btnOK, *btnCancel;

private:
    void OpenMapFile(const QString &path);

    TViewMapFile m_state;
    const TDevice *m_device;
};
