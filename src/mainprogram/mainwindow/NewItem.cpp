#include "mainprogram/mainwindow/NewItem.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

struct NewItemType {
    const char *caption;
    const char *hint;
    QStyle::StandardPixmap icon;
};

constexpr NewItemType kTypes[] = {
    {"Development Project", "Create a new Vextron Development Suite (VDS) project to test a device",
     QStyle::SP_ComputerIcon},
    {"Project Collection", "Create a new Project Collection of binary projects to upload to a programmer",
     QStyle::SP_DirIcon},
    {"Project Source", "Create a new Vextron Base Project", QStyle::SP_FileIcon},
    {"Script Builder", "Create a new Vextron Script Wizard project to generate a programmer script file",
     QStyle::SP_FileDialogDetailedView},
    {"Script File", "Create a new Vextron Script File to edit directly", QStyle::SP_FileDialogContentsView},
};

constexpr int kWithoutScripts = 3;

} // namespace

TfNewItem::TfNewItem(bool withScripts, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fNewItem"));
    setWindowTitle(QStringLiteral("New Items"));

    pcTypes = new QTabWidget(this);
    lvTypes = new QListWidget;
    lvTypes->setObjectName(QStringLiteral("lvTypes"));
    lvTypes->setViewMode(QListView::IconMode);
    lvTypes->setIconSize(QSize(32, 32));
    lvTypes->setResizeMode(QListView::Adjust);
    lvTypes->setMovement(QListView::Static);
    lvTypes->setWordWrap(true);
    lvTypes->setGridSize(QSize(130, 80));
    lvTypes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int count = withScripts ? int(std::size(kTypes)) : kWithoutScripts;
    for (int i = 0; i < count; ++i) {
        auto *item = new QListWidgetItem(style()->standardIcon(kTypes[i].icon), QString::fromLatin1(kTypes[i].caption),
                                         lvTypes);
        item->setToolTip(QString::fromLatin1(kTypes[i].hint));
    }
    lvTypes->setMinimumSize(3 * 130 + 24, 2 * 80 + 16);
    pcTypes->addTab(lvTypes, QStringLiteral("New"));

    btnOK = new QPushButton(QStringLiteral("&OK"));
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvTypes, &QListWidget::itemSelectionChanged, this, [this] { lvTypesSelectItem(); });
    connect(lvTypes, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { lvTypesDblClick(item); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcTypes);
    layout->addLayout(buttons);
}

bool TfNewItem::Display(int &kind, bool withScripts, QWidget *parent)
{
    TfNewItem dialog(withScripts, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    kind = dialog.SelectedKind();
    return true;
}

int TfNewItem::SelectedKind() const
{
    const QList<QListWidgetItem *> selected = lvTypes->selectedItems();
    const int row = selected.isEmpty() ? -1 : lvTypes->row(selected.first());
    if (row < 0 || row >= int(std::size(kKinds)))
        return kNoKind;
    return kKinds[row];
}

void TfNewItem::lvTypesSelectItem()
{
    btnOK->setEnabled(!lvTypes->selectedItems().isEmpty());
}

void TfNewItem::lvTypesDblClick(QListWidgetItem *item)
{
    if (item && btnOK->isEnabled())
        btnOK->click();
}
