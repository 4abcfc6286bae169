#include "Common/forms/IncrementalValues.h"

#include "Common/database/IncrementalRepository.h"
#include "Common/database/RepositoryStore.h"
#include "Common/forms/FileDialog.h"
#include "Common/forms/IncEditValues.h"
#include "Common/forms/IncrementalListView.h"
#include "Common/forms/Login.h"
#include "Common/forms/QorMessageDlg.h"
#include "components/U64Utils.h"
#include "platform/VXInifiles.h"
#include "platform/Ansi.h"
#include "platform/RegIniFile.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfIncValues *TfIncValues::s_current = nullptr;

namespace {

const QString kYes = QStringLiteral("YES");
const QString kNo = QStringLiteral("NO");
const QString kFilter = QStringLiteral("Vextron Repository Export (*.vre *.VRE)");

const char *const kClearQuestion =
    "Action: Delete all entries in the Incremental Repository\n\nWarning!\nIf you select this option, then all "
    "entries in the Incremental Repository will be permanently deleted.\nThere is no method to recover this "
    "information after it has been deleted.\nPlease backup the Vexdesk database and the Incremental Repository "
    "before deleting all entries.\n\nAre you sure you want to delete all entries from the Incremental Repository?";

// A slot's row from its stored values, as the list shows a row just written.
TIncrementalItem slotItem(int number, const QString &description, quint64 current, const QString &currentText,
                          quint64 increment, quint64 minimum, quint64 maximum, const QString &format,
                          const QString &onSuccess, bool viewAsHex)
{
    return {RepositorySlotName(number),
            {description, currentText, Preview(format, current), RepositoryIncrementText(increment),
             ConvertIntToString(viewAsHex, minimum), ConvertIntToString(viewAsHex, maximum), format, onSuccess, kNo}};
}

quint64 parsed(const QString &text, quint64 fallback)
{
    return RepositoryNumber(text.trimmed(), fallback);
}

} // namespace

TfIncValues::TfIncValues(TADOConnection *database, QWidget *parent)
    : QDialog(parent), m_database(database),
      m_registry(std::make_unique<platform::TRegIniFile>(kIncrementalRegistryKey)),
      m_registryStore(std::make_unique<TRegistryRepositoryStore>(*m_registry))
{
    if (m_database)
        m_databaseStore = std::make_unique<TDatabaseRepositoryStore>(*m_database);
    setWindowTitle(QStringLiteral("Incremental Repository"));
    auto *layout = new QVBoxLayout(this);

    auto *options = new QHBoxLayout;
    auto *location = new QGroupBox;
    auto *locationLayout = new QVBoxLayout(location);
    radRegistry = new QRadioButton(QStringLiteral("Get Data from Registry"));
    radDatabase = new QRadioButton(QStringLiteral("Get Data from Database"));
    locationLayout->addWidget(radRegistry);
    locationLayout->addWidget(radDatabase);
    options->addWidget(location);
    auto *view = new QVBoxLayout;
    chViewAsHex = new QCheckBox(QStringLiteral("View Values in Hexadecimal"));
    chCanModify = new QCheckBox(QStringLiteral("Can Modify"));
    view->addWidget(chViewAsHex);
    view->addWidget(chCanModify);
    options->addLayout(view);
    options->addStretch();
    layout->addLayout(options);

    lvIncValues = new TIncrementalListView(true);
    layout->addWidget(lvIncValues, 1);

    auto *buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("&Add"));
    btnEdit = new QPushButton(QStringLiteral("&View..."));
    btnRemove = new QPushButton(QStringLiteral("&Remove"));
    btnClear = new QPushButton(QStringLiteral("&Delete All"));
    btnImport = new QPushButton(QStringLiteral("&Import..."));
    btnExport = new QPushButton(QStringLiteral("&Export..."));
    btnClose = new QPushButton(QStringLiteral("&Close"));
    for (QPushButton *button : {btnAdd, btnEdit, btnRemove, btnClear, btnImport, btnExport})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    resize(820, 360);

    {
        const QSignalBlocker quiet(chViewAsHex);
        chViewAsHex->setChecked(m_registry->ReadBool(QStringLiteral("View"), QStringLiteral("Hex"), false));
    }
    connect(radRegistry, &QRadioButton::clicked, this, &TfIncValues::radRegistryClick);
    connect(radDatabase, &QRadioButton::clicked, this, &TfIncValues::radRegistryClick);
    connect(chViewAsHex, &QCheckBox::clicked, this, &TfIncValues::chViewAsHexClick);
    connect(chCanModify, &QCheckBox::clicked, this, &TfIncValues::chCanModifyClick);
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(false); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnAddClick(true); });
    connect(btnRemove, &QPushButton::clicked, this, &TfIncValues::btnRemoveClick);
    connect(btnClear, &QPushButton::clicked, this, &TfIncValues::btnClearClick);
    connect(btnImport, &QPushButton::clicked, this, &TfIncValues::btnImportClick);
    connect(btnExport, &QPushButton::clicked, this, &TfIncValues::btnExportClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(lvIncValues, &QTreeWidget::itemSelectionChanged, this, &TfIncValues::EnableButtons);
    connect(lvIncValues, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (btnEdit->isEnabled())
            btnEdit->click();
    });
}

TfIncValues::~TfIncValues() = default;

bool TfIncValues::Display(bool registry, bool canChoose, TADOConnection *database)
{
    // The window's questions are asked in windows, also by a program that
    // asks its own at the terminal (Vexconsole /SETUPINC).
    TQorNotifier notifier;
    platform::ScopedNotifier windowQuestions(notifier);
    TfIncValues window(database);
    window.SetStore(registry, canChoose);
    s_current = &window;
    window.exec();
    s_current = nullptr;
    return window.radRegistry->isChecked();
}

void TfIncValues::SetStore(bool registry, bool canChoose)
{
    radRegistry->setEnabled(canChoose);
    radDatabase->setEnabled(canChoose && m_database);
    (registry || !m_database ? radRegistry : radDatabase)->setChecked(true);
    if (canChoose)
        m_registry->WriteBool(QStringLiteral("Location"), QStringLiteral("Registry"), radRegistry->isChecked());
    Load();
}

TRepositoryStore &TfIncValues::store()
{
    return radDatabase->isChecked() && m_databaseStore ? *m_databaseStore : *m_registryStore;
}

void TfIncValues::Load()
{
    TIncrementalItems items;
    if (!store().Read(items, chViewAsHex->isChecked())) {
        // The database's reader has said why; the registry takes over.
        radRegistry->setChecked(true);
        if (radRegistry->isEnabled())
            m_registry->WriteBool(QStringLiteral("Location"), QStringLiteral("Registry"), true);
        m_registryStore->Read(items, chViewAsHex->isChecked());
    }
    lvIncValues->SetItems(items);
    EnableButtons();
}

void TfIncValues::EnableButtons()
{
    const bool canModify = chCanModify->isChecked();
    const bool rows = lvIncValues->topLevelItemCount() > 0;
    btnAdd->setEnabled(canModify);
    btnImport->setEnabled(canModify);
    btnRemove->setEnabled(canModify && lvIncValues->currentItem() && !lvIncValues->selectedItems().isEmpty());
    btnClear->setEnabled(canModify && rows);
    btnEdit->setEnabled(rows);
    btnEdit->setText(canModify ? QStringLiteral("&Edit...") : QStringLiteral("&View..."));
    btnExport->setEnabled(rows);
}

void TfIncValues::reportStoreFailure()
{
    QorMessageDlg(store().ErrorString(), mtError, {mbOK});
}

void TfIncValues::selectSlot(int number)
{
    for (int row = 0; row < lvIncValues->topLevelItemCount(); ++row)
        if (TRepositoryStore::SlotNumber(lvIncValues->topLevelItem(row)->text(0)) == number) {
            lvIncValues->setCurrentItem(lvIncValues->topLevelItem(row));
            return;
        }
}

void TfIncValues::btnAddClick(bool edit)
{
    QTreeWidgetItem *selected = lvIncValues->currentItem();
    if (edit && !selected)
        return;
    TfIncEdit editor(this);
    editor.SetViewAsHex(chViewAsHex->isChecked());
    int number = 0;
    if (edit) {
        number = TRepositoryStore::SlotNumber(selected->text(0));
        editor.SetIncNumber(selected->text(0));
        editor.SetDescription(selected->text(1 + icDescription));
        editor.SetCurrentValue(selected->text(1 + icCurrent));
        editor.SetIncrement(RepositoryNumber(selected->text(1 + icIncrement), 1));
        editor.SetMinValue(StrToUInt64(platform::stringToAnsi(selected->text(1 + icMin))));
        editor.SetMaxValue(StrToUInt64(platform::stringToAnsi(selected->text(1 + icMax))));
        editor.SetFormat(selected->text(1 + icFormat));
        editor.SetIncrementAtEnd(selected->text(1 + icOnSuccess) == kYes);
    } else {
        number = TRepositoryStore::NextSlotNumber(lvIncValues->Items());
        editor.SetIncNumber(RepositorySlotName(number));
        editor.SetDescription(QStringLiteral("Incremental Source"));
    }
    editor.SetReadOnly(!chCanModify->isChecked());
    if (editor.exec() != QDialog::Accepted)
        return;
    const quint64 current = StrToUInt64(platform::stringToAnsi(editor.CurrentValue()));
    const TIncrementalItem item = slotItem(number, editor.Description(), current, editor.CurrentValue(),
                                           editor.Increment(), editor.MinValue(), editor.MaxValue(), editor.Format(),
                                           editor.IncrementAtEnd() ? kYes : kNo, chViewAsHex->isChecked());
    if (!store().WriteSlot(item))
        reportStoreFailure();
    Load();
    selectSlot(number);
}

void TfIncValues::btnRemoveClick()
{
    QTreeWidgetItem *selected = lvIncValues->currentItem();
    if (!selected)
        return;
    if (QorMessageDlg(QStringLiteral("Are you sure you want to delete ") + selected->text(0) + u'?', mtConfirmation,
                      {mbYes, mbNo})
            != mrYes
        || !CanDeleteRepository(this))
        return;
    if (!store().RemoveSlot(TRepositoryStore::SlotNumber(selected->text(0))))
        reportStoreFailure();
    Load();
}

void TfIncValues::btnClearClick()
{
    if (QorMessageDlg(QLatin1String(kClearQuestion), mtConfirmation, {mbYes, mbNo}) != mrYes
        || !CanDeleteRepository(this))
        return;
    if (!store().RemoveAll())
        reportStoreFailure();
    Load();
}

void TfIncValues::radRegistryClick()
{
    if (!radRegistry->isEnabled())
        return;
    m_registry->WriteBool(QStringLiteral("Location"), QStringLiteral("Registry"), radRegistry->isChecked());
    Load();
}

void TfIncValues::chViewAsHexClick()
{
    Load();
    m_registry->WriteBool(QStringLiteral("View"), QStringLiteral("Hex"), chViewAsHex->isChecked());
}

void TfIncValues::chCanModifyClick()
{
    // Changing the repository takes the supervisor, as removing does.
    if (chCanModify->isChecked() && !CanDeleteRepository(this))
        chCanModify->setChecked(false);
    EnableButtons();
}

bool TfIncValues::ExportRepositoryToFile(const QString &fileName)
{
    TVXIniFile file(fileName);
    const TIncrementalItems items = lvIncValues->Items();
    file.WriteInteger(QStringLiteral("Repository"), QStringLiteral("Count"), int(items.size()));
    for (int i = 0; i < items.size(); ++i) {
        const QString section = QStringLiteral("Item %1").arg(i);
        const QStringList &sub = items.at(i).SubItems;
        file.WriteString(section, QStringLiteral("Description"), sub.value(icDescription));
        file.WriteString(section, QStringLiteral("Current Value"), sub.value(icCurrent));
        file.WriteString(section, QStringLiteral("Increment"), sub.value(icIncrement));
        file.WriteString(section, QStringLiteral("Min"), sub.value(icMin));
        file.WriteString(section, QStringLiteral("Max"), sub.value(icMax));
        file.WriteString(section, QStringLiteral("Format"), sub.value(icFormat));
        file.WriteString(section, QStringLiteral("Increment On Success"), sub.value(icOnSuccess));
    }
    if (file.UpdateFile())
        return true;
    QorMessageDlg(QStringLiteral("The repository cannot be exported to %1: %2").arg(fileName, file.errorString()),
                  mtError, {mbOK});
    return false;
}

bool TfIncValues::ImportRepositoryFromFile(const QString &fileName)
{
    const TVXIniFile file(fileName);
    const int count = file.ReadInteger(QStringLiteral("Repository"), QStringLiteral("Count"), 0);
    int number = TRepositoryStore::NextSlotNumber(lvIncValues->Items());
    bool imported = true;
    for (int i = 0; i < count && imported; ++i, ++number) {
        const QString section = QStringLiteral("Item %1").arg(i);
        const auto text = [&](const char *key, const QString &fallback = QString()) {
            return file.ReadString(section, QLatin1String(key), fallback);
        };
        const quint64 current = parsed(text("Current Value"), 0);
        const QString format = text("Format", QStringLiteral("%d"));
        // An item without a step counts by one.
        imported = store().WriteSlot(slotItem(number, text("Description"), current,
                                              ConvertIntToString(chViewAsHex->isChecked(), current),
                                              parsed(text("Increment"), 1), parsed(text("Min"), 0),
                                              parsed(text("Max"), 0), format, text("Increment On Success"),
                                              chViewAsHex->isChecked()));
    }
    if (!imported)
        reportStoreFailure();
    Load();
    return imported;
}

void TfIncValues::btnImportClick()
{
    const QString fileName = TFileDialog::OpenFileName(this, QStringLiteral("Import an Vextron Repository Export file"),
                                                          QString(), kFilter);
    if (!fileName.isEmpty())
        ImportRepositoryFromFile(fileName);
}

void TfIncValues::btnExportClick()
{
    TFileDialog dialog(this, QStringLiteral("Export Repository to File"), QString(), kFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("vre"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ExportRepositoryToFile(dialog.selectedFiles().constFirst());
}
