#include "mainprogram/scriptbuilder/BuilderListView.h"

#include "components/widgets/ColumnWidths.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QPushButton *namedButton(const char *name, const char *text)
{
    auto *button = new QPushButton(QLatin1String(text));
    button->setObjectName(QLatin1String(name));
    return button;
}

QAction *namedAction(QObject *owner, const char *name, const char *text, const QKeySequence &keys)
{
    auto *action = new QAction(QLatin1String(text), owner);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetShortcut);
    return action;
}

} // namespace

TfBuilderList::TfBuilderList(TBuilderList &list, const TBuilderListControls &controls,
                             std::function<void(bool)> boxClick, QWidget *parent)
    : QWidget(parent), m_list(list), m_boxClick(std::move(boxClick))
{
    setObjectName(QLatin1String(controls.Panel));
    chBox = new QCheckBox(QLatin1String(controls.BoxCaption));
    chBox->setObjectName(QLatin1String(controls.Box));
    lv = new QTreeWidget;
    lv->setObjectName(QLatin1String(controls.List));
    lv->setRootIsDecorated(false);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setHeaderLabels(controls.Columns);
    lv->setMinimumHeight(110);
    lv->setContextMenuPolicy(Qt::CustomContextMenu);
    btnAdd = namedButton(controls.Add, "&Add");
    btnRemove = namedButton(controls.Remove, "&Remove");
    btnEdit = namedButton(controls.Edit, "&Edit");
    actCopy = namedAction(this, controls.Copy, "&Copy", QKeySequence::Copy);
    actPaste = namedAction(this, controls.Paste, "&Paste", QKeySequence::Paste);
    pm = new QMenu(this);
    pm->setObjectName(QLatin1String(controls.Menu));
    for (QAction *action : {actCopy, actPaste}) {
        lv->addAction(action);
        pm->addAction(action);
    }
    labError = new QLabel;
    labError->setObjectName(QStringLiteral("labError"));
    labError->setWordWrap(true);
    labError->setStyleSheet(QStringLiteral("color: #C00000;"));

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {btnAdd, btnRemove, btnEdit})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(lv, 1);
    row->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chBox);
    layout->addLayout(row, 1);
    layout->addWidget(labError);

    connect(chBox, &QCheckBox::clicked, this, [this](bool on) {
        m_boxClick(on);
        Refresh();
    });
    connect(btnAdd, &QPushButton::clicked, this, [this] { buttonClick(TBuilderList::TButton::Add); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { buttonClick(TBuilderList::TButton::Remove); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { buttonClick(TBuilderList::TButton::Edit); });
    connect(lv, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_list.CanEdit())
            buttonClick(TBuilderList::TButton::Edit);
    });
    connect(lv, &QTreeWidget::itemSelectionChanged, this, &TfBuilderList::selectItem);
    connect(lv, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pm->popup(lv->viewport()->mapToGlobal(at)); });
    // Paste follows the clipboard.
    auto pasteUpdate = [this] { actPaste->setEnabled(TBuilderList::CanPaste(QApplication::clipboard()->text())); };
    connect(pm, &QMenu::aboutToShow, this, pasteUpdate);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, pasteUpdate);
    connect(actCopy, &QAction::triggered, this, [this] {
        if (m_list.CanCopy())
            QApplication::clipboard()->setText(m_list.CopyText());
    });
    connect(actPaste, &QAction::triggered, this, &TfBuilderList::paste);
    Refresh();
}

void TfBuilderList::Refresh()
{
    m_filling = true;
    {
        const QSignalBlocker blocker(lv);
        lv->clear();
        for (int i = 0; i < m_list.Items.size(); ++i) {
            auto *item = new QTreeWidgetItem(lv);
            item->setText(0, QString::number(i));
            const QStringList &values = m_list.Items.at(i);
            for (int k = 0; k < values.size(); ++k)
                item->setText(1 + k, values.at(k));
        }
        if (m_list.Selected >= 0 && m_list.Selected < lv->topLevelItemCount())
            lv->setCurrentItem(lv->topLevelItem(m_list.Selected));
    }
    WidenColumnsToContents(lv, TColumnFit::HeaderAndCells);
    chBox->setChecked(m_list.Ticked);
    chBox->setEnabled(m_list.BoxEnabled);
    lv->setEnabled(m_list.ListEnabled());
    // Shown as a window while the box is ticked and as a button face otherwise.
    QPalette palette = lv->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(m_list.Ticked ? QPalette::Base : QPalette::Button));
    lv->setPalette(palette);
    btnAdd->setEnabled(m_list.CanAdd());
    btnRemove->setEnabled(m_list.CanRemove());
    btnEdit->setEnabled(m_list.CanEdit());
    actCopy->setEnabled(m_list.CanCopy());
    actPaste->setEnabled(TBuilderList::CanPaste(QApplication::clipboard()->text()));
    labError->setText(m_list.Error);
    labError->setVisible(!m_list.Error.isEmpty());
    m_filling = false;
}

void TfBuilderList::buttonClick(TBuilderList::TButton button)
{
    const bool allowed = button == TBuilderList::TButton::Add ? m_list.CanAdd() : m_list.CanRemove();
    if (!allowed)
        return;
    m_list.Error.clear();
    m_list.ButtonClick(button);
    Refresh();
}

void TfBuilderList::selectItem()
{
    if (m_filling)
        return;
    const QList<QTreeWidgetItem *> selected = lv->selectedItems();
    m_list.Select(selected.isEmpty() ? -1 : lv->indexOfTopLevelItem(selected.first()));
    btnRemove->setEnabled(m_list.CanRemove());
    btnEdit->setEnabled(m_list.CanEdit());
    actCopy->setEnabled(m_list.CanCopy());
}

void TfBuilderList::paste()
{
    // A list its task cannot use takes nothing.
    if (!m_list.ListEnabled())
        return;
    m_list.Paste(QApplication::clipboard()->text());
    Refresh();
}
