#include "mainprogram/projectmanager/CompareProjectsForm.h"

#include "components/widgets/ElidedText.h"

#include "Common/forms/QorMessageDlg.h"
#include "Common/project/FuseFrame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QLabel *pathLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(50);
    // Its width comes from the layout alone; the path is shortened to it.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

TfCompareProjects::TfCompareProjects(QMdiArea *area, const QString &project1, const QString &project2,
                                     TFuseFileChooser *chooser)
    : TfVxMDI(area, project1), stProject1(pathLabel(this, QStringLiteral("stProject1"))),
      stProject2(pathLabel(this, QStringLiteral("stProject2"))), lvProject1(new QTreeWidget(this)),
      sbtnFile1(new QPushButton(QStringLiteral("&Browse..."), this)),
      sbtnFile2(new QPushButton(QStringLiteral("B&rowse..."), this)),
      chOnlyDifferences(new QCheckBox(QStringLiteral("&Only Show Differences"), this)),
      actOpenProject1(new QAction(QStringLiteral("Open Project&1..."), this)),
      actOpenProject2(new QAction(QStringLiteral("Open Project&2..."), this)),
      actRefresh(new QAction(QStringLiteral("Refresh"), this)),
      actOnlyShowDifferences(new QAction(QStringLiteral("&Only Show Differences"), this)),
      actCopyToClipboard(new QAction(QStringLiteral("&Copy to clipboard"), this)), m_state(project1, project2),
      m_chooser(chooser)
{
    setObjectName(QStringLiteral("fCompareProjects"));
    setWindowTitle(QStringLiteral("Compare Compiled Projects"));
    setAttribute(Qt::WA_DeleteOnClose);
    FileName = project1;
    PlaceInArea(QSize(640, 520));

    lvProject1->setObjectName(QStringLiteral("lvProject1"));
    lvProject1->setRootIsDecorated(false);
    lvProject1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvProject1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvProject1->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Project1"), QStringLiteral("Project2")});
    lvProject1->setColumnWidth(0, 300);
    lvProject1->setColumnWidth(1, 150);
    lvProject1->setColumnWidth(2, 150);
    lvProject1->setContextMenuPolicy(Qt::ActionsContextMenu);

    actRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    actCopyToClipboard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    actOnlyShowDifferences->setCheckable(true);
    for (QAction *action : {actOpenProject1, actOpenProject2, actRefresh, actOnlyShowDifferences, actCopyToClipboard}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        lvProject1->addAction(action);
        addAction(action);
    }

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Project 1"), this), 0, 0);
    layout->addWidget(stProject1, 0, 1);
    layout->addWidget(sbtnFile1, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Project 2"), this), 1, 0);
    layout->addWidget(stProject2, 1, 1);
    layout->addWidget(sbtnFile2, 1, 2);
    layout->addWidget(chOnlyDifferences, 2, 1);
    layout->addWidget(lvProject1, 3, 0, 1, 3);
    layout->setColumnStretch(1, 1);

    connect(actOpenProject1, &QAction::triggered, this, [this] { sbtnFileClick(1); });
    connect(actOpenProject2, &QAction::triggered, this, [this] { sbtnFileClick(2); });
    connect(sbtnFile1, &QPushButton::clicked, this, [this] { sbtnFileClick(1); });
    connect(sbtnFile2, &QPushButton::clicked, this, [this] { sbtnFileClick(2); });
    connect(actRefresh, &QAction::triggered, this, &TfCompareProjects::actRefreshExecute);
    connect(actCopyToClipboard, &QAction::triggered, this, &TfCompareProjects::actCopyToClipboardExecute);
    // The check box and the menu entry are one setting.
    connect(chOnlyDifferences, &QCheckBox::toggled, actOnlyShowDifferences, &QAction::setChecked);
    connect(actOnlyShowDifferences, &QAction::toggled, this, [this](bool on) {
        chOnlyDifferences->setChecked(on);
        m_state.SetOnlyShowDifferences(on);
        ReloadFiles();
    });
    showPaths();
    ReloadFiles();
}

void TfCompareProjects::showPaths()
{
    const auto show = [](QLabel *label, const QString &path) {
        SetElidedText(label, path);
    };
    show(stProject1, m_state.Project(1));
    show(stProject2, m_state.Project(2));
}

void TfCompareProjects::ReloadFiles()
{
    lvProject1->setUpdatesEnabled(false);
    lvProject1->clear();
    const QList<TCompareProjects::Row> rows = m_state.Rows();
    for (int i = 0; i < rows.size(); ++i) {
        auto *item = new QTreeWidgetItem(lvProject1, {rows[i].item, rows[i].value1, rows[i].value2});
        const QColor background = i % 2 == 1 ? QColor(235, 235, 235) : QColor(Qt::white);
        for (int column = 0; column < 3; ++column)
            item->setBackground(column, background);
        if (rows[i].differs()) {
            item->setForeground(2, Qt::red);
            QFont bold = item->font(2);
            bold.setBold(true);
            item->setFont(2, bold);
        }
    }
    lvProject1->setUpdatesEnabled(true);
}

void TfCompareProjects::actRefreshExecute()
{
    m_state.Refresh();
    ReloadFiles();
}

void TfCompareProjects::actCopyToClipboardExecute()
{
    QApplication::clipboard()->setText(m_state.ClipboardText());
}

void TfCompareProjects::sbtnFileClick(int side)
{
    if (!m_chooser)
        return;
    const QString chosen = m_chooser->ChooseFileToOpen(QStringLiteral("Select a Binary Project File to Open"),
                                                       QStringLiteral("Binary Project Files(*.PRJ)|*.PRJ"),
                                                       QStringLiteral("PRJ"), QString());
    if (!chosen.isEmpty())
        SetProjectFile(side, chosen);
}

bool TfCompareProjects::SetProjectFile(int side, const QString &fileName)
{
    if (side != 1 && side != 2)
        return false;
    if (QFileInfo(fileName).suffix().compare(QLatin1String("PRJ"), Qt::CaseInsensitive) != 0) {
        QorMessageDlg(QStringLiteral("Invalid File Type"), mtError, {mbOK});
        return false;
    }
    if (!QFileInfo::exists(fileName)) {
        QorMessageDlg(QStringLiteral("Failed to find specified file"), mtError, {mbOK});
        return false;
    }
    m_state.SetProject(side, fileName);
    showPaths();
    ReloadFiles();
    return true;
}

void TfCompareProjects::Activated()
{
    actRefreshExecute();
}
