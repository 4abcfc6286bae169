#include "mainprogram/datamap/ViewMapFile.h"

#include "Common/forms/QorMessageDlg.h"
#include "components/widgets/DialogButtons.h"
#include "mainprogram/datamap/DataFrame.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfViewMapFile::TfViewMapFile(const QString &path, const TDevice *device, QWidget *owner)
    : QDialog(owner), m_device(device)
{
    setObjectName(QStringLiteral("fViewMapFile"));
    setWindowTitle(QStringLiteral("Map File Viewer - ") + path);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    edMapDate = new QLineEdit(this);
    edMapDate->setObjectName(QStringLiteral("edMapDate"));
    edMapDate->setReadOnly(true);
    edMapAuthor = new QLineEdit(this);
    edMapAuthor->setObjectName(QStringLiteral("edMapAuthor"));
    edMapAuthor->setReadOnly(true);
    auto *header = new QFormLayout;
    header->addRow(QStringLiteral("Updated:"), edMapDate);
    header->addRow(QStringLiteral("&Author:"), edMapAuthor);

    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    dfFlashMap = new TfDataFrame(pc);
    dfFlashMap->setObjectName(QStringLiteral("dfFlashMap"));
    dfEepromMap = new TfDataFrame(pc);
    dfEepromMap->setObjectName(QStringLiteral("dfEepromMap"));
    pc->addTab(dfFlashMap, QStringLiteral("Flash"));
    pc->addTab(dfEepromMap, QStringLiteral("Eeprom"));
    const struct {
        TfDataFrame *frame;
        int area;
        const char *list, *enabled;
    } lists[] = {{dfFlashMap, TDataFrame::atFlash, "MAP Flash", "Flash"},
                 {dfEepromMap, TDataFrame::atEeprom, "MAP Eeprom", "Eeprom"}};
    for (const auto &list : lists) {
        TDataFrame &state = list.frame->State();
        state.SetAreaType(list.area);
        state.SetRead(true);
        state.ListSection = QLatin1String(list.list);
        state.EnabledSection = QLatin1String(list.enabled);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(pc, 1);
    const TDialogButtons buttons = AddOkCancelButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    resize(900, 600);
    OpenMapFile(path);
}

void TfViewMapFile::OpenMapFile(const QString &path)
{
    QString error;
    const bool opened = m_state.OpenMapFile(path, error);
    if (!error.isEmpty())
        QorMessageDlg(error, mtError, {mbOK});
    edMapDate->setText(m_state.MapDate);
    edMapAuthor->setText(m_state.MapAuthor);
    if (!opened)
        return;
    for (TfDataFrame *frame : {dfFlashMap, dfEepromMap}) {
        TDataFrame &state = frame->State();
        state.Rows.clear();
        state.Ini = m_state.MapIni.get();
        state.SourceName = path;
        state.Device = m_device;
        state.SetReadOnly(false);
        state.SetEnabled(true);
        state.MapView = true;
        state.ReadOptions();
    }
}

bool TfViewMapFile::SaveMap()
{
    QString error;
    if (m_state.Save(error))
        return true;
    QorMessageDlg(QStringLiteral("Unable to save %1.\n%2").arg(m_state.MapFile, error), mtError, {mbOK});
    return false;
}

bool TfViewMapFile::Display(const QString &path, const TDevice *device, QWidget *owner)
{
    TfViewMapFile dialog(path, device, owner);
    return dialog.exec() == QDialog::Accepted && dialog.SaveMap();
}
