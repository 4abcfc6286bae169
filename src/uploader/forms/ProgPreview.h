#pragma once
// The preview window of one programmer's stored collection, with its backup
// to disk. One window at a time (fProgPreview), shown modally.

#include "uploader/core/Vexupload.h"

#include <QDialog>

class QGroupBox;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class TfProgPreview : public QDialog, private TVexuploadHost {
    Q_OBJECT
public:
    TfProgPreview(TVexupload &state, QWidget *owner = nullptr);

    // Shows the window for channel with its stored projects read, and frees it.
    static void Display(TVexupload &state, int channel, const QString &caption);

    int FChannel = 0;
    QGroupBox *grPreview;
    QTreeWidget *lvPreview;
    QProgressBar *progBackup;
    QPushButton *btnBackupToDisk;
    QPushButton *btnClose;
    // The save dialog of a backup; tests put their own choice here.
    std::function<bool(QString &fileName)> ChooseFile;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void btnBackupToDiskClick();
    void SetBusyCursor(bool busy) override;
    void SetBackupRunning(bool running) override;
    void ShowBackupProgress(int position, int total) override;
    bool ChooseBackupFile(QString &fileName) override;

    TVexupload &m_state;
    bool m_backupRunning = false;
};

// The window while it is open.
extern TfProgPreview *fProgPreview;

// The save dialog of a stored collection's backup.
bool chooseCollectionBackupFile(QWidget *parent, QString &fileName);
