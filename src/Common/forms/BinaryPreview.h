#pragma once
// TfBinaryPreview: the "File Preview..." dialog (TBinaryPreview) shown
// before a data file is taken into a memory buffer: where the file lies in
// the device area, its bytes or its text, and the checksum its target
// family needs. A binary file can be moved within the area. It exists only
// during one Display call.

#include "Common/devsuite/BinaryPreview.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolButton;
class THexEdit64;
class THexEditor;

class TfBinaryPreview : public QDialog
{
    Q_OBJECT

public:
    // Shows buffer, filled from fileName by the caller; true for OK. On OK
    // a vector checksum (kind 1) is corrected in the buffer; a moved binary
    // file is left reloaded at its new offset.
    static bool Display(const QString &caption, const QString &fileName, HexFileBuffer &buffer, int fileType,
                        bool discardLeading, bool discardTrailing, bool showCancel, int checksumKind,
                        QWidget *owner = nullptr);

    TfBinaryPreview(const QString &caption, const QString &fileName, HexFileBuffer &buffer, int fileType,
                    bool discardLeading, bool discardTrailing, bool showCancel, int checksumKind,
                    QWidget *owner = nullptr);

    void RefreshData();
    void accept() override;

    QLineEdit *edFileName, *edPath, *edfileType;
    THexEdit64 *heStartAddress, *heEndAddress, *heBytesLoaded;
    THexEdit64 *heDeviceStartAddress, *heDeviceEndAddress, *heFirstNonFF, *hePhysical, *heBinaryOffset;
    QLabel *labPhysical, *labBinaryOffset;
    QPushButton *btnRefresh;
    QCheckBox *chEntireDevice, *chFlashDiscardLeadingFF, *chFlashDiscardTrailingFF;
    QToolButton *tbHex, *tbBinary;
    QPlainTextEdit *memFile;
    THexEditor *heView;
    QAction *actGotoAddress;
    QLabel *labCRC;
    QWidget *panSigmaPower;
    QGroupBox *grPowerSettings;
    THexEdit64 *hePower[6]; // heNormalPower0..2, heLowlPower0..2
    QLabel *labSigmaError;
    QStatusBar *sb;
    QLabel *sbPanels[4];
    QPushButton *btnCancel, *btnOK;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTop();
    QWidget *buildBottom(bool showCancel);
    void fill();
    void chClick(QCheckBox *clicked);
    void tbHexClick(QToolButton *clicked);
    // The file's text into memFile, once.
    void showFileText();
    void heBinaryOffsetExit(THexEdit64 *left);
    void showChecksum();

    TBinaryPreview m_state;
    QAction *m_hexAction = nullptr;
    bool m_shown = false;
    bool m_textShown = false; // memFile holds the file's text
};
