#pragma once
// TfHexView: the document window of a data file opened by itself
// (THexView): its bytes in a read-only hex grid, size and byte sum in the
// status bar, the selected byte's position, Goto Address, and an offer to
// reload when the file changes on disk.

#include "Common/devsuite/HexView.h"
#include "mainprogram/VxMDIBase.h"

class QAction;
class QLabel;
class QStatusBar;
class THexEditor;

class TfHexView : public TfVxMDI
{
    Q_OBJECT

public:
    TfHexView(QMdiArea *area, const QString &fileName);

    // Loads and shows fileName; a file that cannot be loaded leaves the
    // window as it was, the reason in the status bar.
    bool OpenFile(const QString &fileName);

    bool Save() override { return false; }
    QString SaveAs() override { return {}; }

    const THexView &State() const { return m_state; }

    QStatusBar *sbFile;
    QLabel *sbPanels[4];
    THexEditor *heFile;
    QAction *actGotoAddress;

private:
    void FormActivate();
    void heFileSelectCell(qint64 position);

    THexView m_state;
    bool m_asking = false;
};

// The window of a data file (HEX, S-record, binary) for the main window's
// document kinds.
TfVxMDI *CreateHexView(QMdiArea *area, const QString &fileName);
// Enters CreateHexView as the window of data files in the main window's
// document registry.
void RegisterHexViewWindows();
