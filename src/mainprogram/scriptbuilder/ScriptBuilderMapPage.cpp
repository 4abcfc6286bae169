/*
 * Shows the builder's map file and turns button clicks into calls on the builder. Data runs one
 * way to the widgets: Refresh copies texts, captions and enabled flags from the settings entries,
 * and nothing is read back from the edits. The click handlers show the dialogs, pass the outcome
 * to the builder, and leave the redrawing to the changed callback given to the constructor.
 */
#include "mainprogram/scriptbuilder/ScriptBuilderMapPage.h"

#include "Common/scriptbuilder/ScriptBuilder.h"
#include "components/widgets/ElidedText.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/datamap/ViewMapFile.h"
#include "mainprogram/scriptbuilder/ScriptBuilderPanels.h"
#include "platform/FileResolver.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A button on a row of its own, at the row's start.
QHBoxLayout *buttonRow(QPushButton *button)
{
    // The row has no parent yet; the layout it is added to takes it over. The stretch keeps the
    // button from being widened to the full row.
    auto *row = new QHBoxLayout;
    row->addWidget(button);
    row->addStretch();
    return row;
}

} // namespace

TScriptBuilderMapPage::TScriptBuilderMapPage(TScriptBuilder &state, TMainWindowHost &host,
                                             const std::function<void()> &changed)
    : edMapFile(ShownText(sbctl::edMapFile)), edMapDate(ShownText(sbctl::edMapDate)),
      edMapAuthor(ShownText(sbctl::edMapAuthor)), sbtnMapFile(new QPushButton(QStringLiteral("Map file..."))),
      sbtnOpenMap(new QPushButton(QStringLiteral("View map file"))), btnMerge(new QPushButton(QStringLiteral("Merge"))),
      btnCreateMapFile(new QPushButton(QStringLiteral("Generate..."))), labMergeMap(new QLabel),
      labMapCurrent(new QLabel), m_state(state), m_host(host)
{
    setObjectName(QStringLiteral("panMapFile"));
    WirePanelButtons(this, m_state,
                     {{sbtnMapFile, "sbtnMapFile", "Select a map file", [this] { sbtnMapFileClick(); }},
                      {sbtnOpenMap, "sbtnOpenMap", "View map file", [this] { sbtnOpenMapClick(); }},
                      {btnMerge, "btnMerge", "Merge the map file into the read and write tasks",
                       [this] { btnMergeClick(); }},
                      {btnCreateMapFile, "btnCreateMapFile", "Generate a map file from the read and write tasks",
                       [this] { btnCreateMapFileClick(); }}},
                     changed);
    labMergeMap->setObjectName(sbctl::labMergeMap);
    labMapCurrent->setObjectName(sbctl::labMapCurrent);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(edMapFile, 1);
    fileRow->addWidget(sbtnMapFile);
    fileRow->addWidget(sbtnOpenMap);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Map file"), fileRow);
    form->addRow(QStringLiteral("Created"), edMapDate);
    form->addRow(QStringLiteral("Author"), edMapAuthor);
    // This is the one layout installed on the page itself. Adding the form and the rows to it
    // makes the page the parent of their widgets, which are then deleted with it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    layout->addSpacing(12);
    layout->addWidget(labMergeMap);
    layout->addLayout(buttonRow(btnMerge));
    layout->addSpacing(12);
    layout->addWidget(labMapCurrent);
    layout->addLayout(buttonRow(btnCreateMapFile));
}

void TScriptBuilderMapPage::Refresh()
{
    // The edit may hold a shortened path, so it must not be read back as a file name. The click
    // handlers use FMapFileName instead.
    SetElidedText(edMapFile, m_state.S(sbctl::edMapFile).Text);
    edMapDate->setText(m_state.S(sbctl::edMapDate).Text);
    edMapAuthor->setText(m_state.S(sbctl::edMapAuthor).Text);
    labMergeMap->setText(m_state.S(sbctl::labMergeMap).Caption);
    labMapCurrent->setText(m_state.S(sbctl::labMapCurrent).Caption);
    // btnCreateMapFile is not in this table, so Refresh leaves its enabled state as it is.
    const std::pair<QPushButton *, TBuilderControl> buttons[]
        = {{sbtnMapFile, sbctl::sbtnMapFile}, {sbtnOpenMap, sbctl::sbtnOpenMap}, {btnMerge, sbctl::btnMerge}};
    for (const auto &[button, name] : buttons)
        button->setEnabled(m_state.S(name).Enabled);
}

void TScriptBuilderMapPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Shortened again from the stored text, not from what the edit shows: after a narrow width the
    // shown text has lost characters that a wider edit has room for.
    SetElidedText(edMapFile, m_state.S(sbctl::edMapFile).Text);
}

void TScriptBuilderMapPage::sbtnMapFileClick()
{
    // The dialog starts in the folder of the current map when that file exists: /maps/a.MAP gives
    // /maps. Otherwise an empty folder is passed and the choice of folder is left to the host.
    const QFileInfo current(platform::resolveFileName(m_state.FMapFileName));
    const QString file = m_host.ChooseFileToOpen(QStringLiteral("Select an Vextron Map file"),
                                                 QStringLiteral("Vexron MAP Files Files (*.MAP)|*.MAP"),
                                                 QStringLiteral("MAP"),
                                                 current.isFile() ? current.absolutePath() : QString());
    m_state.ChooseMapFile(file);
}

void TScriptBuilderMapPage::sbtnOpenMapClick()
{
    // Resolved once, so that the viewer and the builder work on the same path. The builder opens
    // the map only when Display returns true; the device is merely lent to the viewer.
    const QString file = platform::resolveFileName(m_state.FMapFileName);
    if (TfViewMapFile::Display(file, m_state.FDevice.get(), this))
        m_state.OpenMapFile(file, false);
}

void TScriptBuilderMapPage::btnMergeClick()
{
    // Needs no file name from here, as the builder works from its own state.
    m_state.MergeAllMapFiles();
}

void TScriptBuilderMapPage::btnCreateMapFileClick()
{
    // The builder gets the dialog's result directly, so it is the builder that decides what to do
    // with the name.
    m_state.CreateMapFile(m_host.ChooseFileToSave(QStringLiteral("Create an Vextron MAP file As..."),
                                                  QStringLiteral("Vextron Map Files(*.MAP)|*.MAP"),
                                                  QStringLiteral("MAP")));
}
