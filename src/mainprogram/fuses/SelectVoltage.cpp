#include "mainprogram/fuses/SelectVoltage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfSelectVoltage::TfSelectVoltage(const TDevice &device, QWidget *owner)
    : QDialog(owner), labHeading(new QLabel(this)), lvVoltages(new QTreeWidget(this)),
      chReadbackPolling(new QCheckBox(QStringLiteral("Readback Polling Enabled Default"))),
      btnOK(new QPushButton(QStringLiteral("&OK"), this)), btnCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_device(device)
{
    setObjectName(QStringLiteral("fSelectVoltage"));
    setWindowTitle(QStringLiteral("Standard Voltages"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setProperty("helpContext", TSelectVoltage::HelpContext);

    labHeading->setObjectName(QStringLiteral("labHeading"));
    lvVoltages->setObjectName(QStringLiteral("lvVoltages"));
    lvVoltages->setRootIsDecorated(false);
    lvVoltages->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvVoltages->setSelectionMode(QAbstractItemView::SingleSelection);
    lvVoltages->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvVoltages->setAllColumnsShowFocus(true);
    // Nine columns side by side: each heading wraps after its first word.
    QStringList headings = TSelectVoltage::Columns();
    for (QString &heading : headings)
        heading.replace(heading.indexOf(u' '), 1, u'\n');
    lvVoltages->setHeaderLabels(headings);
    lvVoltages->header()->setDefaultAlignment(Qt::AlignCenter);
    lvVoltages->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lvVoltages->header()->setStretchLastSection(false);

    // The panel is disabled: the box only shows the device's default.
    auto *panPolling = new QWidget(this);
    panPolling->setEnabled(false);
    chReadbackPolling->setObjectName(QStringLiteral("chReadbackPolling"));
    auto *polling = new QHBoxLayout(panPolling);
    polling->setContentsMargins(0, 0, 0, 0);
    polling->addWidget(chReadbackPolling);

    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(panPolling);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labHeading);
    layout->addWidget(lvVoltages, 1);
    layout->addLayout(buttons);

    connect(lvVoltages, &QTreeWidget::itemSelectionChanged, this, &TfSelectVoltage::lvVoltagesSelectItem);
    connect(lvVoltages, &QTreeWidget::itemDoubleClicked, btnOK, &QPushButton::click);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    GetVoltageInfo();
}

void TfSelectVoltage::GetVoltageInfo()
{
    m_state.GetVoltageInfo(m_device);
    labHeading->setText(m_state.Heading);
    chReadbackPolling->setChecked(m_state.ReadbackPolling);
    lvVoltages->clear();
    for (const TSelectVoltage::TRow &row : m_state.Rows) {
        auto *item = new QTreeWidgetItem(lvVoltages, QStringList{row.Caption} + row.SubItems);
        for (int c = 0; c < item->columnCount(); ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Every column shows its heading and values whole.
    int width = 0;
    for (int c = 0; c < lvVoltages->columnCount(); ++c)
        width += lvVoltages->header()->sectionSizeHint(c);
    lvVoltages->setMinimumWidth(width + 2 * lvVoltages->frameWidth());
}

void TfSelectVoltage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (lvVoltages->topLevelItemCount() > 0 && !lvVoltages->currentItem()) {
        lvVoltages->setCurrentItem(lvVoltages->topLevelItem(0));
        lvVoltages->setFocus();
    }
}

void TfSelectVoltage::lvVoltagesSelectItem()
{
    btnOK->setEnabled(!lvVoltages->selectedItems().isEmpty());
}

int TfSelectVoltage::SelectedSet() const
{
    const QList<QTreeWidgetItem *> selected = lvVoltages->selectedItems();
    return selected.isEmpty() ? -1 : m_state.SetIndexOf(lvVoltages->indexOfTopLevelItem(selected.first()));
}

int TfSelectVoltage::Display(const TDevice &device, QWidget *owner)
{
    TfSelectVoltage dialog(device, owner);
    return dialog.exec() == QDialog::Accepted ? dialog.SelectedSet() : -1;
}
