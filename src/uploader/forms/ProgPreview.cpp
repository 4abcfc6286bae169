/*
 * Runs a modal window that lists the projects stored in one programmer and can save them to disk.
 * Display creates the window, reads the collection into it, blocks in exec and then deletes it.
 * During a backup the window takes over as host of the shared upload state, so cursor changes,
 * progress and the question for a file name reach it and not the previous host.
 */
#include "uploader/forms/ProgPreview.h"

#include "Common/forms/FileSaveDialog.h"
#include "uploader/forms/UploadLists.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

TfProgPreview *fProgPreview = nullptr;

bool chooseCollectionBackupFile(QWidget *parent, QString &fileName)
{
    TFileSaveDialog dialog(parent);
    dialog.Title = QStringLiteral("Save Project Collection As...");
    dialog.Filter = QStringLiteral("Project Collection Files (*.ZNC)|*.ZNC");
    dialog.DefaultExt = QStringLiteral("ZNC");
    // fileName is written only after the dialog is accepted, so a cancel leaves the caller's text
    // alone.
    if (!dialog.Execute())
        return false;
    fileName = dialog.FileName;
    return !fileName.isEmpty();
}

TfProgPreview::TfProgPreview(TVexupload &state, QWidget *owner)
    : QDialog(owner)
    , grPreview(new QGroupBox(QStringLiteral("Programmer Preview")))
    , lvPreview(makePreviewList(QStringLiteral("lvPreview")))
    , progBackup(new QProgressBar)
    , btnBackupToDisk(new QPushButton(QStringLiteral("&Backup...")))
    , btnClose(new QPushButton(QStringLiteral("&Close")))
    , ChooseFile([this](QString &fileName) { return chooseCollectionBackupFile(this, fileName); })
    , m_state(state)
{
    setWindowTitle(QStringLiteral("Programmer Preview"));
    resize(516, 405);
    btnBackupToDisk->setObjectName(QStringLiteral("btnBackupToDisk"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    progBackup->setMaximum(512);
    progBackup->hide();
    auto *group = new QVBoxLayout(grPreview);
    group->addWidget(lvPreview, 1);
    group->addWidget(progBackup);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBackupToDisk);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grPreview, 1);
    layout->addLayout(buttons);
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnBackupToDisk, &QPushButton::clicked, this, [this] { btnBackupToDiskClick(); });
}

void TfProgPreview::Display(TVexupload &state, int channel, const QString &caption)
{
    if (!fProgPreview)
        fProgPreview = new TfProgPreview(state, QApplication::activeWindow());
    // Runs however the function is left, so an exception from the read still deletes the window
    // and clears the pointer, and the next call builds a new one.
    const auto cleanup = qScopeGuard([] {
        delete fProgPreview;
        fProgPreview = nullptr;
    });
    fProgPreview->setWindowTitle(caption);
    fProgPreview->FChannel = channel;
    QList<TUploadPreviewRow> rows;
    int count = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // The inner scope takes the wait cursor away before exec starts; otherwise it would stay
        // over the open window.
        const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        state.ReadProgrammerCollection(channel, rows, count);
    }
    fillPreviewList(fProgPreview->lvPreview, rows);
    fProgPreview->grPreview->setTitle(QStringLiteral("Programmer Preview (%1 projects found)").arg(count));
    fProgPreview->exec();
}

void TfProgPreview::btnBackupToDiskClick()
{
    TVexuploadHost *wizard = m_state.Host();
    m_state.SetHost(this);
    // The former host comes back at the end of the scope, also on an exception. Left in place,
    // this window would still be called after Display has deleted it.
    const auto restore = qScopeGuard([&] { m_state.SetHost(wizard); });
    m_state.BackupToDisk(FChannel);
}

void TfProgPreview::keyPressEvent(QKeyEvent *event)
{
    // Escape is handled before QDialog sees it, since the base class would reject the dialog even
    // while a backup runs.
    if (event->key() == Qt::Key_Escape) {
        // During a backup ESC stops it; otherwise it closes the window.
        if (m_backupRunning) {
            m_state.RequestCancel();
            return;
        }
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfProgPreview::SetBusyCursor(bool busy)
{
    // Qt stacks override cursors, so each true needs one matching false.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TfProgPreview::SetBackupRunning(bool running)
{
    // keyPressEvent reads this flag to choose between stopping the backup and closing.
    m_backupRunning = running;
    progBackup->setValue(0);
    progBackup->setVisible(running);
}

void TfProgPreview::ShowBackupProgress(int position, int total)
{
    showProgress(progBackup, position, total);
}

bool TfProgPreview::ChooseBackupFile(QString &fileName)
{
    return ChooseFile(fileName);
}
