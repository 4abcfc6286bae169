#include "Common/forms/SelectDevice.h"

#include "Common/ZenoInfo.h"
#include "Common/devices/Device.h"
#include "Common/forms/QorMessageDlg.h"
#include "components/widgets/HexEdit.h"
#include "platform/IntegerText.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TfSelectDevice *TfSelectDevice::s_current = nullptr;

namespace {

QLineEdit *readOnlyEdit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

QLabel *buddyLabel(const QString &caption, QWidget *buddy)
{
    auto *label = new QLabel(caption);
    label->setBuddy(buddy);
    return label;
}

// The signature filter: hexadecimal digits, with or without a marker, as the
// box shows them. Text that is none stays as typed, for the search to refuse.
class TSignatureBox final : public THexEdit {
public:
    TSignatureBox()
    {
        SetViewAsHex(true);
        SetMaxValue(-1);
        SetMinValue(-1);
        SetAllowBlank(true);
    }

    void ValidateText() override
    {
        const QString typed = text().trimmed();
        m_readable = true;
        if (typed.isEmpty()) {
            THexEdit::ValidateText();
            return;
        }
        const bool marked = typed.startsWith(u'$') || typed.startsWith(u'x', Qt::CaseInsensitive)
                            || typed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
        const std::optional<qint64> value = platform::textToInt64(marked ? typed : u'$' + typed);
        m_readable = value && *value >= 0;
        if (m_readable)
            SetIntValue(*value);
    }
    // False when the text last validated was no signature.
    bool Readable() const { return m_readable; }

private:
    bool m_readable = true;
};

} // namespace

TfSelectDevice::TfSelectDevice(TSelectDevice &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("fSelectDevice"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMinimumSize(650, 513);
    m_started.start();

    edFilter = new QLineEdit;
    edFilter->setObjectName(QStringLiteral("edFilter"));
    heSignature = new TSignatureBox;
    heSignature->setObjectName(QStringLiteral("heSignature"));
    coTargetPodSearch = new QComboBox;
    coTargetPodSearch->setObjectName(QStringLiteral("coTargetPodSearch"));
    coTargetPodSearch->addItems(TSelectDevice::SearchInterfaces());
    btnSearch = new QPushButton(QStringLiteral("Search &Now..."));
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setAutoDefault(false);
    auto *filters = new QGridLayout;
    filters->addWidget(buddyLabel(QStringLiteral("&Search for Device by Name "), edFilter), 0, 0);
    filters->addWidget(edFilter, 1, 0);
    filters->addWidget(buddyLabel(QStringLiteral("Search by Si&gnature"), heSignature), 0, 1);
    filters->addWidget(heSignature, 1, 1);
    filters->addWidget(buddyLabel(QStringLiteral("&Target Programming Interface"), coTargetPodSearch), 0, 2);
    filters->addWidget(coTargetPodSearch, 1, 2);
    filters->addWidget(btnSearch, 1, 3);
    filters->setColumnStretch(0, 2);
    filters->setColumnStretch(2, 2);

    tvDevices = new QTreeWidget;
    tvDevices->setObjectName(QStringLiteral("tvDevices"));
    tvDevices->setHeaderHidden(true);
    tvDevices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvDevices->setMinimumWidth(240);

    edManufacturer = readOnlyEdit("edManufacturer");
    edFamily = readOnlyEdit("edFamily");
    edName = readOnlyEdit("edName");
    edFlashSize = readOnlyEdit("edFlashSize");
    edEepromSize = readOnlyEdit("edEepromSize");
    edSignature = readOnlyEdit("edSignature");
    edVersion = readOnlyEdit("edVersion");
    edFlashStartAddress = readOnlyEdit("edFlashStartAddress");
    heJTAGID = new THexEdit;
    heJTAGID->setObjectName(QStringLiteral("heJTAGID"));
    heJTAGID->SetViewAsHex(true);
    heJTAGID->SetDigits(8);
    heJTAGID->setReadOnly(true);
    labJTAGID = new QLabel(QStringLiteral("JTAG ID:"));
    coTargetPod = new QComboBox;
    coTargetPod->setObjectName(QStringLiteral("coTargetPod"));
    QStringList pods;
    AddTargetProgrammerInterfaces(pods, true);
    coTargetPod->addItems(pods);
    coTargetPod->setEnabled(false);
    panDetails = new QWidget;
    panDetails->setObjectName(QStringLiteral("panDetails"));
    auto *details = new QFormLayout(panDetails);
    details->addRow(QStringLiteral("Manufacturer:"), edManufacturer);
    details->addRow(QStringLiteral("Family:"), edFamily);
    details->addRow(QStringLiteral("Device Code:"), edName);
    details->addRow(QStringLiteral("Flash Size:"), edFlashSize);
    details->addRow(QStringLiteral("Flash Start Address:"), edFlashStartAddress);
    details->addRow(QStringLiteral("EEPROM Size:"), edEepromSize);
    auto *signatureRow = new QHBoxLayout;
    signatureRow->addWidget(edSignature, 1);
    signatureRow->addWidget(labJTAGID);
    signatureRow->addWidget(heJTAGID, 1);
    details->addRow(QStringLiteral("Signature:"), signatureRow);
    details->addRow(QStringLiteral("Algorithm Version:"), edVersion);
    // The long caption takes a row of its own above its list.
    details->addRow(buddyLabel(QStringLiteral("&Target Programming Interface"), coTargetPod));
    details->addRow(coTargetPod);
    auto *detailsPage = new QWidget;
    auto *detailsLayout = new QVBoxLayout(detailsPage);
    detailsLayout->addWidget(panDetails);
    detailsLayout->addStretch();
    memNotes = new QPlainTextEdit;
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->setReadOnly(true);
    memTimings = new QPlainTextEdit;
    memTimings->setObjectName(QStringLiteral("memTimings"));
    pc = new QTabWidget;
    pc->setObjectName(QStringLiteral("pc"));
    pc->addTab(detailsPage, QStringLiteral("&Device Details"));
    pc->addTab(memNotes, QStringLiteral("No&tes"));
    pc->addTab(memTimings, QStringLiteral("Timings"));

    auto *middle = new QHBoxLayout;
    middle->addWidget(tvDevices, 1);
    middle->addWidget(pc, 1);

    auto *status = new QHBoxLayout;
    const int widths[] = {300, 100, 50};
    for (int i = 0; i < 3; ++i) {
        sbLib[i] = new QLabel;
        sbLib[i]->setObjectName(QStringLiteral("sbLib%1").arg(i));
        sbLib[i]->setFrameShape(QFrame::StyledPanel);
        sbLib[i]->setMinimumWidth(widths[i]);
        status->addWidget(sbLib[i], i == 0 ? 1 : 0);
    }

    btnExportToExcel = new QPushButton(QStringLiteral("Export to E&xcel"));
    btnExportToExcel->setObjectName(QStringLiteral("btnExportToExcel"));
    btnExportToExcel->hide();
    btnOK = new QPushButton(QStringLiteral("&OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnExportToExcel);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    layout->addLayout(status);

    connect(btnSearch, &QPushButton::clicked, this, &TfSelectDevice::btnSearchClick);
    // Enter in a search box searches; only elsewhere it presses OK.
    edFilter->installEventFilter(this);
    heSignature->installEventFilter(this);
    connect(tvDevices, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_filling)
            tvDevicesChange();
    });
    connect(tvDevices, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (m_nodes.value(item) && m_nodes.value(item)->Data() && btnOK->isEnabled())
            btnOK->click();
    });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    QSignalBlocker blocker(heSignature);
    heSignature->SetIntValue(m_state.Signature);
    if (m_state.Signature == 0)
        heSignature->clear();
    edFilter->setFocus();
    showSelection();
}

bool TfSelectDevice::Display(TDeviceList &list, const QString &caption, bool allowLocked, bool showExport,
                             int programmerType, qint64 signature, TDevice &device, QWidget *parent)
{
    TSelectDevice state(list, device, allowLocked, programmerType, signature);
    state.ShowExport = showExport;
    TfSelectDevice form(state, parent);
    form.setWindowTitle(caption);
    form.btnExportToExcel->setVisible(false);
    s_current = &form;
    const bool ok = form.exec() == QDialog::Accepted;
    s_current = nullptr;
    return ok && state.Accept();
}

void TfSelectDevice::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    memTimings->clear();
    PopulateTreeView();
    memTimings->appendPlainText(QStringLiteral("Total Startup Time=") + elapsed());
}

QString TfSelectDevice::elapsed() const
{
    const qint64 ms = m_started.elapsed();
    return QStringLiteral("%1:%2:%3")
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

bool TfSelectDevice::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnSearchClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfSelectDevice::readFilters()
{
    heSignature->ValidateText();
    if (!static_cast<TSignatureBox *>(heSignature)->Readable()) {
        QorMessageDlg(QStringLiteral("The signature \"") + heSignature->text().trimmed()
                          + QStringLiteral("\" is not a hexadecimal number."),
                      mtError, {mbOK});
        heSignature->setFocus();
        return false;
    }
    m_state.NameFilter = edFilter->text();
    m_state.Signature = heSignature->text().trimmed().isEmpty() ? 0 : heSignature->IntValue();
    m_state.SearchIndex = coTargetPodSearch->currentIndex();
    return true;
}

bool TfSelectDevice::PopulateTreeView()
{
    if (!readFilters())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_filling = true;
    tvDevices->setUpdatesEnabled(false);
    m_state.PopulateTreeView();
    tvDevices->clear();
    m_nodes.clear();
    const TDeviceTree &tree = m_state.Tree();
    // Whole branches go into the view at once: an item added to a shown
    // tree costs the view a notification each.
    QList<QTreeWidgetItem *> branches;
    for (int i = 0; i < tree.Count(); ++i)
        branches << itemsOf(*tree.Item(i));
    tvDevices->addTopLevelItems(branches);
    tvDevices->setUpdatesEnabled(true);
    m_filling = false;
    setSelected();
    sbLib[2]->setText(m_state.CountText());
    QApplication::restoreOverrideCursor();
    return true;
}

QTreeWidgetItem *TfSelectDevice::itemsOf(const TDeviceTreeNode &node)
{
    auto *item = new QTreeWidgetItem(QStringList{node.Text()});
    m_nodes.insert(item, &node);
    for (int i = 0; i < node.Count(); ++i)
        item->addChild(itemsOf(*node.Item(i)));
    return item;
}

QTreeWidgetItem *TfSelectDevice::ItemOf(int uniqueId) const
{
    const TDeviceTreeNode *leaf = m_state.FindLeaf(uniqueId);
    return leaf ? m_nodes.key(leaf) : nullptr;
}

void TfSelectDevice::setSelected()
{
    const TDeviceTreeNode *selected = m_state.SelectedNode();
    if (selected) {
        QTreeWidgetItem *item = m_nodes.key(selected);
        tvDevices->setCurrentItem(item);
        tvDevices->scrollToItem(item);
        showSelection();
        return;
    }
    {
        const QSignalBlocker blocker(tvDevices);
        tvDevices->setCurrentItem(nullptr);
    }
    // A device that is not listed leaves nothing selected; no device opens the
    // microcontroller groups.
    if (m_state.Device() && m_state.Device()->UniqueId != 0) {
        showSelection();
        return;
    }
    for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it)
        if (it.value()->Text() == QLatin1String("Microcontroller"))
            it.key()->setExpanded(true);
    if (QTreeWidgetItem *first = tvDevices->topLevelItem(0)) {
        tvDevices->scrollToItem(first);
        if (!heSignature->text().trimmed().isEmpty())
            tvDevices->expandRecursively(tvDevices->indexFromItem(first));
    }
    showSelection();
}

void TfSelectDevice::tvDevicesChange()
{
    m_state.Select(m_nodes.value(tvDevices->currentItem()));
    showSelection();
}

void TfSelectDevice::btnSearchClick()
{
    m_started.restart();
    if (!PopulateTreeView())
        return;
    if (tvDevices->topLevelItemCount() > 0) {
        tvDevices->expandAll();
        tvDevices->scrollToItem(tvDevices->topLevelItem(0));
    }
    memTimings->appendPlainText(QStringLiteral("Search Time=") + elapsed());
}

void TfSelectDevice::showSelection()
{
    const bool shown = m_state.DetailsShown();
    panDetails->setVisible(shown);
    pc->setTabVisible(1, shown);
    btnOK->setEnabled(m_state.OkEnabled());
    if (!shown) {
        sbLib[0]->clear();
        sbLib[1]->clear();
        return;
    }
    const TSelectDevice::Details d = m_state.ShownDetails();
    if (d.Name.isEmpty())
        return;
    edManufacturer->setText(d.Manufacturer);
    edFamily->setText(d.Family);
    edName->setText(d.Name);
    edFlashSize->setText(d.FlashSize);
    edFlashStartAddress->setText(d.FlashStartAddress);
    edEepromSize->setText(d.EepromSize);
    edSignature->setText(d.Signature);
    labJTAGID->setVisible(d.JtagId != 0);
    heJTAGID->setVisible(d.JtagId != 0);
    heJTAGID->SetIntValue(d.JtagId);
    memNotes->setPlainText(d.Notes);
    edVersion->setText(d.Version);
    coTargetPod->setCurrentIndex(d.Interface);
    sbLib[0]->setText(d.LibraryPanel);
    sbLib[1]->setText(d.VersionPanel);
}

bool TSelectDeviceChooser::ChooseDevice(TDeviceList &list, const QString &caption, bool allowLocked,
                                        int programmerType, qint64 signature, TDevice &device)
{
    return TfSelectDevice::Display(list, caption, allowLocked, false, programmerType, signature, device, m_parent);
}
