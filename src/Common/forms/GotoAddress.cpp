#include "Common/forms/GotoAddress.h"

#include "components/widgets/HexEdit.h"
#include "components/widgets/HexEditor.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfGotoAddress::TfGotoAddress(const TGotoAddress &state, QWidget *owner)
    : TEnterOkDialog(owner), labStartAddress(new QLabel(QStringLiteral("&Address"), this)),
      heAddress(new THexEdit(this)), m_state(state)
{
    setObjectName(QStringLiteral("fGotoAddress"));
    setWindowTitle(QStringLiteral("Goto Address"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    heAddress->setObjectName(QStringLiteral("heAddress"));
    heAddress->SetViewAsHex(true);
    heAddress->SetDigits(8);
    heAddress->SetMinValue(m_state.Minimum);
    heAddress->SetMaxValue(m_state.Maximum);
    heAddress->SetIntValue(m_state.Address);
    labStartAddress->setBuddy(heAddress);

    auto *row = new QHBoxLayout;
    row->addWidget(labStartAddress);
    row->addWidget(heAddress, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    const TDialogButtons buttons = AddOkCancelButtons(*this, *layout);
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    SetOkOnEnter(btnOK);
    heAddress->setFocus();
    heAddress->selectAll();
}

qint32 TfGotoAddress::ChosenAddress() const
{
    return m_state.Clamped(qint64(qint32(heAddress->IntValue())));
}

bool TfGotoAddress::Display(qint32 minimum, qint32 maximum, qint32 &address, QWidget *owner)
{
    TfGotoAddress dialog(TGotoAddress(minimum, maximum, address), owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    address = dialog.ChosenAddress();
    return true;
}

void TfGotoAddress::GotoInGrid(THexEditor &grid, qint64 viewLength)
{
    TGotoAddress state = TGotoAddress::ForGrid(grid.DisplayOffsetValue(), viewLength, grid.GetPosAtCursor());
    qint32 address = state.Address;
    if (!Display(state.Minimum, state.Maximum, address, grid.window()))
        return;
    state.SetAddress(address);
    grid.SetSelStart(state.GridPosition(grid.DisplayOffsetValue()));
}

QAction *TfGotoAddress::AddGotoAction(THexEditor &grid, const QString &caption, std::function<qint64()> viewLength)
{
    auto *action = new QAction(caption, &grid);
    action->setObjectName(QStringLiteral("actGotoAddress"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid.addAction(action);
    grid.setContextMenuPolicy(Qt::ActionsContextMenu);
    QObject::connect(action, &QAction::triggered, &grid, [&grid, viewLength] { GotoInGrid(grid, viewLength()); });
    return action;
}
