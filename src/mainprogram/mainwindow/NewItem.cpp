#include "mainprogram/mainwindow/NewItem.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

struct NewItemType {
    const char *caption;
    const char *hint;
    const char *mark; // drawn on the item's picture
    QRgb colour;
};

constexpr NewItemType kTypes[] = {
    {"Development Project", "Create a new Vextron Development Suite (VDS) project to test a device", "VDS",
     0x2e7d32},
    {"Project Collection", "Create a new Project Collection of binary projects to upload to a programmer", "ZNC",
     0x1565c0},
    {"Project Source", "Create a new Vextron Base Project", "ZEN", 0x6a1b9a},
    {"Script Builder", "Create a new Vextron Script Wizard project to generate a programmer script file", "VSW",
     0xef6c00},
    {"Script File", "Create a new Vextron Script File to edit directly", "VSF", 0xc62828},
};

constexpr int kWithoutScripts = 3;
// Three items a row, each a 32-pixel picture over its caption on one line.
constexpr int kCellWidth = 160;
constexpr int kCellHeight = 76;
constexpr int kPictureSize = 32;

QIcon picture(const NewItemType &type)
{
    QPixmap pixmap(kPictureSize, kPictureSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(type.colour));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(pixmap.rect().adjusted(1, 1, -1, -1), 5, 5);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromLatin1(type.mark));
    return QIcon(pixmap);
}

} // namespace

TfNewItem::TfNewItem(bool withScripts, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fNewItem"));
    setWindowTitle(QStringLiteral("New Items"));

    pcTypes = new QTabWidget(this);
    lvTypes = new QListWidget;
    lvTypes->setObjectName(QStringLiteral("lvTypes"));
    lvTypes->setViewMode(QListView::IconMode);
    lvTypes->setIconSize(QSize(kPictureSize, kPictureSize));
    lvTypes->setResizeMode(QListView::Adjust);
    lvTypes->setMovement(QListView::Static);
    lvTypes->setGridSize(QSize(kCellWidth, kCellHeight));
    lvTypes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int count = withScripts ? int(std::size(kTypes)) : kWithoutScripts;
    for (int i = 0; i < count; ++i) {
        auto *item = new QListWidgetItem(picture(kTypes[i]), QString::fromLatin1(kTypes[i].caption), lvTypes);
        item->setToolTip(QString::fromLatin1(kTypes[i].hint));
    }
    lvTypes->setMinimumSize(3 * kCellWidth + 24, 2 * kCellHeight + 16);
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
