#include "Common/forms/ExportNVRParameters.h"

#include "components/widgets/DialogButtons.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfExportNVRParameters::TfExportNVRParameters(QWidget *owner)
    : QDialog(owner)
    , labTop(new QLabel(QStringLiteral("The following NVR Parameters will be exported to an NVR Parameter file")))
    , lv(new QTreeWidget)
{
    setObjectName(QStringLiteral("fExportNVRParameters"));
    setWindowTitle(QStringLiteral("Export NVR Parameters"));
    lv->setObjectName(QStringLiteral("lv"));
    lv->setHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Value")});
    lv->setRootIsDecorated(false);
    lv->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lv->setMinimumSize(460, 260);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labTop);
    layout->addWidget(lv, 1);
    const TDialogButtons buttons = AddOkCancelButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
}

void TfExportNVRParameters::SetRows(const QList<TNVRParameters::Row> &rows)
{
    lv->clear();
    for (const auto &[caption, value] : rows)
        lv->addTopLevelItem(new QTreeWidgetItem({caption, value}));
}

bool TfExportNVRParameters::Confirm(const QString &caption, const QString &topText,
                                    const QList<TNVRParameters::Row> &rows, QWidget *owner)
{
    TfExportNVRParameters dialog(owner);
    dialog.setWindowTitle(caption);
    dialog.labTop->setText(topText);
    dialog.SetRows(rows);
    return dialog.exec() == QDialog::Accepted;
}
