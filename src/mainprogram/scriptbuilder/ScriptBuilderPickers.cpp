// The builder window's pickers: the base project and collection on the
// Base Project page (and new ones made in the main window), the projects of
// the collection, the database fields, and the files beside their edits
// (lock password file, console program, label templates, inserted script).
// The dialogs are shown here; what was picked goes to TScriptBuilderChoices.
#include "mainprogram/scriptbuilder/ScriptBuilderForm.h"

#include "Common/database/DataModule.h"
#include "Common/forms/SelectProject.h"
#include "Common/scriptbuilder/ScriptBuilderChoices.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/scriptbuilder/ScriptBuilderDatabasePage.h"
#include "mainprogram/scriptbuilder/ScriptBuilderMapPage.h"
#include "mainprogram/scriptbuilder/ScriptBuilderPages.h"
#include "mainprogram/tools/DatabaseSelect.h"
#include "platform/FileResolver.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

QPushButton *pickerButton(const QString &name, const QString &caption, const QString &hint)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    button->setToolTip(hint);
    // A button the rules hide keeps its place, so the controls below never move.
    QSizePolicy policy = button->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    return button;
}

bool existing(const QString &file)
{
    return !file.isEmpty() && QFileInfo(platform::resolveFileName(file)).isFile();
}

} // namespace

// The file pickers beside their edits. Programs on this system carry no
// extension, so the console program's dialog also lists all files.
const TfScriptBuilder::TFilePicker TfScriptBuilder::kFilePickers[] = {
    {sbctl::tsAccessLockedDevice, sbctl::edLockDeviceFile, sbctl::sbtnLockDeviceFile, "...", "Select a Binary File",
     "Binary Files (*.bin)|*.bin|All files (*.*)|*.*", "BIN"},
    {sbctl::tsCustomExe, sbctl::edCustomConsole, sbctl::btnBrowse, "&Browse...", "Select a Console Application",
     "Console Applications(*.EXE)|*.EXE|All files (*)|*", "EXE"},
    {sbctl::tsZebra, sbctl::edLabelTemplatePass, sbctl::btnBrowseTemplatePass, "Browse...",
     "Select a Zebra Printer Template Text file", "Text Files (*.TXT)|*.TXT", "TXT"},
    {sbctl::tsZebra, sbctl::edLabelTemplateFail, sbctl::btnBrowseTemplateFail, "Browse...",
     "Select a Zebra Printer Template Text file", "Text Files (*.TXT)|*.TXT", "TXT"},
    {sbctl::tsInsertScript, sbctl::edInsertScript, sbctl::btnBrowseInsertScript, "Browse...",
     "Select an Vextron Script File", "Vextron Script File(*.VSF)|*.VSF", "VSF"},
};

void TfScriptBuilder::addPickers(TBuilderControl page, QBoxLayout *layout)
{
    QList<QPushButton *> buttons;
    auto add = [&](const QString &name, const QString &caption, const QString &hint, std::function<void()> pick) {
        QPushButton *button = pickerButton(name, caption, hint);
        if (name == QLatin1String("sbtnBaseProject"))
            sbtnBaseProject = button;
        connect(button, &QPushButton::clicked, this, [this, pick] {
            if (m_state->FReadOnly)
                return;
            pick();
            Refresh();
        });
        buttons.append(button);
    };
    if (page == sbctl::tsBase) {
        // The collection's three buttons, then the base project's three.
        add(QStringLiteral("sbtnSelectCollection"), QStringLiteral("Collection..."),
            QStringLiteral("Select a project collection"), [this] { sbtnSelectCollectionClick(); });
        add(sbctl::sbtnOpenCollection, QStringLiteral("Open collection"), QStringLiteral("Open base collection"),
            [this] {
                if (existing(m_state->FBaseCollectionFile))
                    m_host.OpenFile(m_state->FBaseCollectionFile);
            });
        m_pickers.append({buttons.last(), sbctl::sbtnOpenCollection});
        add(QStringLiteral("sbtnNewCollection"), QStringLiteral("New collection"),
            QStringLiteral("Create a new base collection"), [this] { m_host.NewFile(DocumentKinds::Collection); });
        add(QStringLiteral("sbtnBaseProject"), QStringLiteral("Base project..."), QStringLiteral("Select a base project"),
            [this] { sbtnBaseProjectClick(); });
        add(sbctl::sbtnOpenBase, QStringLiteral("Open base project"), QStringLiteral("Open base project"), [this] {
            if (existing(m_state->FBaseProjectFile))
                m_host.OpenFile(m_state->FBaseProjectFile);
        });
        m_pickers.append({buttons.last(), sbctl::sbtnOpenBase});
        add(QStringLiteral("sbtnNewBaseproject"), QStringLiteral("New base project"),
            QStringLiteral("Create a new base project"), [this] { m_host.NewFile(DocumentKinds::ProjectSource); });
    }
    for (const TFilePicker &picker : kFilePickers)
        if (picker.Page == page)
            addFilePicker(layout, picker);
    // A picker button sits on the page of the edit it fills.
    auto editOnPage = [this, &page](const QString &button) -> std::optional<TBuilderControl> {
        const std::optional<TBuilderControl> edit = TScriptBuilderChoices::EditOf(button);
        if (edit && TScriptBuilderPages::PageOf(*m_state, *edit) == page)
            return edit;
        return std::nullopt;
    };
    auto followRules = [this, &buttons](const QString &button, TBuilderControl edit) {
        m_pickers.append({buttons.last(), m_state->Controls.Find(button).value_or(edit)});
    };
    for (const QString &button : TScriptBuilderChoices::ProjectButtons())
        if (const std::optional<TBuilderControl> edit = editOnPage(button)) {
            add(button, QStringLiteral("Project..."), QStringLiteral("Select a project of the collection"),
                [this, button] { chooseProject(button); });
            followRules(button, *edit);
        }
    for (const QString &button : TScriptBuilderChoices::FieldButtons())
        if (const std::optional<TBuilderControl> edit = editOnPage(button)) {
            add(button, QStringLiteral("Field: ") + TScriptBuilderPages::CaptionOf(*m_state, *edit),
                QStringLiteral("Select database field"), [this, button] { chooseField(button); });
            followRules(button, *edit);
        }
    if (buttons.isEmpty())
        return;
    // At most three buttons a row, shared out evenly, so that a page fits
    // the window's width.
    constexpr qsizetype kMostPerRow = 3;
    const qsizetype rowCount = (buttons.size() + kMostPerRow - 1) / kMostPerRow;
    const qsizetype perRow = (buttons.size() + rowCount - 1) / rowCount;
    auto *rows = new QVBoxLayout;
    for (qsizetype first = 0; first < buttons.size(); first += perRow) {
        auto *row = new QHBoxLayout;
        for (QPushButton *button : buttons.mid(first, perRow))
            row->addWidget(button);
        row->addStretch();
        rows->addLayout(row);
    }
    layout->insertLayout(0, rows);
}

// A file picker's button beside the edit it fills.
void TfScriptBuilder::addFilePicker(QBoxLayout *layout, const TFilePicker &picker)
{
    auto *edit = layout->parentWidget()->findChild<QLineEdit *>(picker.Edit);
    QFormLayout *form = nullptr;
    int at = -1;
    QFormLayout::ItemRole role{};
    // The edit may sit in a group's box, whose form is that box's own.
    for (QFormLayout *candidate : layout->parentWidget()->findChildren<QFormLayout *>())
        if (candidate->getWidgetPosition(edit, &at, &role), at >= 0) {
            form = candidate;
            break;
        }
    if (!form)
        return;
    QPushButton *button = pickerButton(picker.Button, QLatin1String(picker.Caption), QLatin1String(picker.Title));
    connect(button, &QPushButton::clicked, this, [this, &picker] {
        if (m_state->FReadOnly)
            return;
        // A relative file starts the dialog in its own folder.
        const QString current = m_state->S(picker.Edit).Text;
        const QString folder =
            current.isEmpty() ? m_state->FProjectFolder
                              : QFileInfo(QDir(m_state->FProjectFolder), current).absolutePath();
        const QString file = m_host.ChooseFileToOpen(QLatin1String(picker.Title), QLatin1String(picker.Filter),
                                                     QLatin1String(picker.Extension), folder);
        if (!file.isEmpty()) {
            TScriptBuilderChoices choices(*m_state, *this);
            picker.Edit == sbctl::edLockDeviceFile ? choices.ChoosePasswordFile(file)
                                                   : choices.ChooseProjectFile(picker.Edit, file);
        }
        Refresh();
    });
    const QFormLayout::TakeRowResult taken = form->takeRow(at);
    auto *row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(button);
    form->insertRow(at, taken.labelItem ? taken.labelItem->widget() : nullptr, row);
    delete taken.labelItem;
    delete taken.fieldItem;
    m_pickers.append({button, picker.Button});
}

void TfScriptBuilder::refreshPickers()
{
    for (const TPicker &picker : m_pickers) {
        const TSettingEntry &rules = m_state->S(picker.Rules);
        picker.Button->setVisible(rules.Shown);
        picker.Button->setEnabled(rules.Enabled && !m_state->FReadOnly);
    }
    if (!sbtnBaseProject)
        return;
    const bool collection = existing(m_state->FBaseCollectionFile);
    sbtnBaseProject->setEnabled(collection && !m_state->FReadOnly);
    sbtnBaseProject->setToolTip(collection ? QStringLiteral("Select a base project")
                                           : QStringLiteral("Select a project collection first"));
}

void TfScriptBuilder::addPagePanels(TBuilderControl page, QBoxLayout *layout)
{
    addPageMemos(page, layout);
    if (page == sbctl::tsMap) {
        panMapFile = new TScriptBuilderMapPage(*m_state, m_host, [this] { Refresh(); });
        layout->addWidget(panMapFile);
    } else if (page == sbctl::tsDatabase) {
        panDatabase = new TScriptBuilderDatabasePage(*m_state, *this, m_host, [this] { Refresh(); });
        layout->insertWidget(0, panDatabase);
    }
}

void TfScriptBuilder::sbtnSelectCollectionClick()
{
    const QString file = m_host.ChooseFileToOpen(QStringLiteral("Select a Project Collection File to Open"),
                                                 QStringLiteral("Project Collections (*.ZNC)|*.ZNC"),
                                                 QStringLiteral("ZNC"), m_state->FProjectFolder);
    if (!file.isEmpty())
        TScriptBuilderChoices(*m_state, *this).ChooseCollection(file);
}

void TfScriptBuilder::sbtnBaseProjectClick()
{
    if (!existing(m_state->FBaseCollectionFile))
        return;
    QString uniqueId;
    QString folder;
    bool programmingMode = false;
    quint64 signature = 0;
    if (!TfSelectProject::Display(QStringLiteral("Select a project"), m_state->FBaseCollectionFile, uniqueId, folder,
                                  programmingMode, signature, false, true))
        return;
    if (TScriptBuilderChoices(*m_state, *this).ChooseBaseProject(uniqueId, folder)
        && pcWiz->currentWidget()->objectName() == sbctl::tsBase)
        btnNext->setEnabled(true);
}

void TfScriptBuilder::chooseProject(const QString &button)
{
    if (!existing(m_state->FBaseCollectionFile))
        return;
    QString uniqueId = m_state->S(TScriptBuilderChoices::EditOf(button).value()).Text;
    QString folder;
    bool programmingMode = false;
    quint64 signature = 0;
    if (TfSelectProject::Display(QStringLiteral("Select a project"), m_state->FBaseCollectionFile, uniqueId, folder,
                                 programmingMode, signature, button == QLatin1String("sbtnBrowseRunTarget"), true))
        TScriptBuilderChoices(*m_state, *this).ChooseProject(button, uniqueId);
}

void TfScriptBuilder::chooseField(const QString &button)
{
    Tdm *dm = m_host.DataModule();
    QString field;
    const QString caption = button.startsWith(QLatin1String("sbtnFuseRead"))
                                ? QStringLiteral("Select a field to store Fuse Byte data")
                                : QStringLiteral("Select a field...");
    if (dm && TfDbSelect::Display(dm->ado.ConnectionString(), caption, field, false, this))
        TScriptBuilderChoices(*m_state, *this).ChooseField(button, field);
}
