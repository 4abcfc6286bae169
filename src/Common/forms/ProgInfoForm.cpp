#include "Common/forms/ProgInfoForm.h"

#include "Common/forms/FileSaveDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kShadedRow(240, 240, 240);
const QColor kShadedValue(235, 235, 235);
const QColor kEnabledGreen(0, 128, 0);
constexpr int kParameterWidth = 200;

void styleRow(QTreeWidgetItem *item, int row, const TProgInfoRow &info)
{
    const bool odd = row % 2 == 1;
    QFont bold = item->font(0);
    bold.setBold(true);
    if (odd)
        item->setBackground(0, kShadedRow);
    item->setBackground(1, odd ? kShadedValue : QColor(Qt::white));
    if (info.value.isEmpty()) {
        item->setFont(0, bold);
        return;
    }
    switch (TProgInfo::KindOf(info.value)) {
    case TProgInfoValueKind::Disabled:
        item->setForeground(1, QColor(Qt::red));
        item->setFont(1, bold);
        break;
    case TProgInfoValueKind::Enabled:
        item->setForeground(1, kEnabledGreen);
        item->setFont(1, bold);
        break;
    case TProgInfoValueKind::Plain:
        item->setForeground(1, QColor(Qt::black));
        break;
    }
}

} // namespace

TfProgInfo::TfProgInfo(TZenoScript &engine, int channel, QWidget *owner)
    : QDialog(owner)
    , labHeading(new QLabel)
    , lvInfo(new QTreeWidget)
    , labVersion(new QLabel)
    , btnText(new QPushButton(QStringLiteral("Create &Text file")))
    , btnOK(new QPushButton(QStringLiteral("&OK")))
    , diSaveAs(std::make_unique<TFileSaveDialog>(this))
    , m_state(engine, channel)
{
    setObjectName(QStringLiteral("fProgInfo"));
    setWindowTitle(QStringLiteral("Programmer Info..."));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setMinimumSize(406, 486);
    lvInfo->setObjectName(QStringLiteral("lvInfo"));
    lvInfo->setColumnCount(2);
    lvInfo->setHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Value")});
    lvInfo->setColumnWidth(0, kParameterWidth);
    lvInfo->setRootIsDecorated(false);
    lvInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvInfo->header()->setStretchLastSection(true);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnText, &QPushButton::clicked, this, &TfProgInfo::btnTextClick);

    labVersion->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnText);
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labHeading);
    layout->addWidget(lvInfo, 1);
    layout->addWidget(labVersion);
    layout->addLayout(buttons);
}

TfProgInfo::~TfProgInfo() = default;

bool TfProgInfo::Display(TZenoScript &engine, int channelCount, int channel, int &model, TDeviceList *devices,
                         QWidget *owner)
{
    Q_UNUSED(channelCount); // no caller offers a choice of channels
    Q_UNUSED(devices);
    TfProgInfo window(engine, channel, owner);
    window.State().Prepare();
    window.exec();
    model = window.State().ProgrammerType;
    return false;
}

void TfProgInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        GetProgInfo();
}

void TfProgInfo::GetProgInfo()
{
    labVersion->setText(TProgInfo::VersionText());
    labHeading->setText(m_state.HeadingText());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_state.Fill();
    QApplication::restoreOverrideCursor();
    fillList();
}

void TfProgInfo::fillList()
{
    lvInfo->setUpdatesEnabled(false);
    lvInfo->clear();
    for (qsizetype i = 0; i < m_state.Rows.size(); ++i) {
        const TProgInfoRow &row = m_state.Rows[i];
        auto *item = new QTreeWidgetItem(lvInfo, {row.caption, row.value});
        styleRow(item, int(i), row);
    }
    // The parameter names show whole.
    lvInfo->resizeColumnToContents(0);
    lvInfo->setColumnWidth(0, std::max(kParameterWidth, lvInfo->columnWidth(0)));
    const int parameters = lvInfo->columnWidth(0);
    lvInfo->resizeColumnToContents(1);
    const int wanted = parameters + lvInfo->columnWidth(1) + width() - lvInfo->viewport()->width() + 4;
    if (wanted > width())
        resize(wanted, height());
    lvInfo->setUpdatesEnabled(true);
}

void TfProgInfo::btnTextClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString fileName;
    m_state.CreateReport(*diSaveAs, fileName);
    QApplication::restoreOverrideCursor();
}
