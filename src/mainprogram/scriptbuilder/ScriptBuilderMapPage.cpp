#include "mainprogram/scriptbuilder/ScriptBuilderMapPage.h"

#include "Common/scriptbuilder/ScriptBuilder.h"
#include "components/widgets/ElidedText.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/datamap/ViewMapFile.h"
#include "platform/FileResolver.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *shownText(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

// A button on a row of its own, at the row's start.
QHBoxLayout *buttonRow(QPushButton *button)
{
    auto *row = new QHBoxLayout;
    row->addWidget(button);
    row->addStretch();
    return row;
}

} // namespace

TScriptBuilderMapPage::TScriptBuilderMapPage(TScriptBuilder &state, TMainWindowHost &host,
                                             std::function<void()> changed)
    : edMapFile(shownText("edMapFile")), edMapDate(shownText("edMapDate")), edMapAuthor(shownText("edMapAuthor")),
      sbtnMapFile(new QPushButton(QStringLiteral("Map file..."))),
      sbtnOpenMap(new QPushButton(QStringLiteral("View map file"))), btnMerge(new QPushButton(QStringLiteral("Merge"))),
      btnCreateMapFile(new QPushButton(QStringLiteral("Generate..."))), labMergeMap(new QLabel),
      labMapCurrent(new QLabel), m_state(state), m_host(host), m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("panMapFile"));
    const struct {
        QPushButton *Button;
        const char *Name;
        const char *Hint;
        void (TScriptBuilderMapPage::*Click)();
    } buttons[] = {
        {sbtnMapFile, "sbtnMapFile", "Select a map file", &TScriptBuilderMapPage::sbtnMapFileClick},
        {sbtnOpenMap, "sbtnOpenMap", "View map file", &TScriptBuilderMapPage::sbtnOpenMapClick},
        {btnMerge, "btnMerge", "Merge the map file into the read and write tasks", &TScriptBuilderMapPage::btnMergeClick},
        {btnCreateMapFile, "btnCreateMapFile", "Generate a map file from the read and write tasks",
         &TScriptBuilderMapPage::btnCreateMapFileClick},
    };
    for (const auto &b : buttons) {
        b.Button->setObjectName(QLatin1String(b.Name));
        b.Button->setToolTip(QLatin1String(b.Hint));
        connect(b.Button, &QPushButton::clicked, this, [this, click = b.Click] {
            if (m_state.FReadOnly)
                return;
            (this->*click)();
            m_changed();
        });
    }
    labMergeMap->setObjectName(QStringLiteral("labMergeMap"));
    labMapCurrent->setObjectName(QStringLiteral("labMapCurrent"));

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(edMapFile, 1);
    fileRow->addWidget(sbtnMapFile);
    fileRow->addWidget(sbtnOpenMap);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Map file"), fileRow);
    form->addRow(QStringLiteral("Created"), edMapDate);
    form->addRow(QStringLiteral("Author"), edMapAuthor);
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
    SetElidedText(edMapFile, m_state.S(QStringLiteral("edMapFile")).Text);
    edMapDate->setText(m_state.S(QStringLiteral("edMapDate")).Text);
    edMapAuthor->setText(m_state.S(QStringLiteral("edMapAuthor")).Text);
    labMergeMap->setText(m_state.S(QStringLiteral("labMergeMap")).Caption);
    labMapCurrent->setText(m_state.S(QStringLiteral("labMapCurrent")).Caption);
    for (QPushButton *button : {sbtnMapFile, sbtnOpenMap, btnMerge})
        button->setEnabled(m_state.S(button->objectName()).Enabled);
}

void TScriptBuilderMapPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    SetElidedText(edMapFile, m_state.S(QStringLiteral("edMapFile")).Text);
}

void TScriptBuilderMapPage::sbtnMapFileClick()
{
    const QFileInfo current(platform::resolveFileName(m_state.FMapFileName));
    const QString file = m_host.ChooseFileToOpen(QStringLiteral("Select an Vextron Map file"),
                                                 QStringLiteral("Vexron MAP Files Files (*.MAP)|*.MAP"),
                                                 QStringLiteral("MAP"),
                                                 current.isFile() ? current.absolutePath() : QString());
    m_state.ChooseMapFile(file);
}

void TScriptBuilderMapPage::sbtnOpenMapClick()
{
    const QString file = platform::resolveFileName(m_state.FMapFileName);
    if (TfViewMapFile::Display(file, m_state.FDevice.get(), this))
        m_state.OpenMapFile(file, false);
}

void TScriptBuilderMapPage::btnMergeClick()
{
    m_state.MergeAllMapFiles();
}

void TScriptBuilderMapPage::btnCreateMapFileClick()
{
    m_state.CreateMapFile(m_host.ChooseFileToSave(QStringLiteral("Create an Vextron MAP file As..."),
                                                  QStringLiteral("Vextron Map Files(*.MAP)|*.MAP"),
                                                  QStringLiteral("MAP")));
}
