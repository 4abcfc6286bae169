#include "mainprogram/projectmanager/InspectorForm.h"

#include "components/widgets/ElidedText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

void FillValueList(QTreeWidget *list, const QStringList &lines)
{
    list->clear();
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        new QTreeWidgetItem(list, {equals < 0 ? line : line.left(equals), equals < 0 ? QString() : line.mid(equals + 1)});
    }
}

TfInspector::TfInspector(QMdiArea *area, const QString &fileName)
    : TfVxMDI(area, fileName), stName(new QLabel(this)), sbtnRefresh(new QToolButton(this)),
      pcMain(new QTabWidget(this)), actCopy(new QAction(QStringLiteral("&Copy"), this)), m_state(fileName)
{
    setObjectName(QStringLiteral("fInspector"));
    setWindowTitle(QStringLiteral("Project Inspector"));
    setAttribute(Qt::WA_DeleteOnClose);
    FileName = fileName;
    PlaceInArea(QSize(500, 600));

    stName->setObjectName(QStringLiteral("stName"));
    stName->setFrameShape(QFrame::Panel);
    stName->setFrameShadow(QFrame::Sunken);
    stName->setMinimumWidth(50);
    // Its width comes from the layout alone; the path is shortened to it.
    stName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label's own size, which the layout sets after the window's resize.
    stName->installEventFilter(this);
    sbtnRefresh->setObjectName(QStringLiteral("sbtnRefresh"));
    sbtnRefresh->setText(QStringLiteral("Refresh"));
    sbtnRefresh->setToolTip(QStringLiteral("Refresh"));
    actCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    actCopy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(actCopy);

    lvHeader = addPage(QStringLiteral("Header"), QStringLiteral("lvHeader"));
    lvConfig = addPage(QStringLiteral("&Config"), QStringLiteral("lvConfig"));
    lvFuses = addPage(QStringLiteral("&Fuses"), QStringLiteral("lvFuses"));
    lvFlags = addPage(QStringLiteral("Program Flags"), QStringLiteral("lvFlags"));
    lvXMEGA = addPage(QStringLiteral("Extra Config"), QStringLiteral("lvXMEGA"));
    m_extraPage = pcMain->widget(4);

    auto *top = new QHBoxLayout;
    top->addWidget(stName, 1);
    top->addWidget(sbtnRefresh);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pcMain);

    connect(sbtnRefresh, &QToolButton::clicked, this, &TfInspector::sbtnRefreshClick);
    connect(actCopy, &QAction::triggered, this, &TfInspector::actCopyExecute);
    ReadProject();
}

QTreeWidget *TfInspector::addPage(const QString &caption, const QString &name)
{
    auto *list = new QTreeWidget;
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Value")});
    list->setColumnWidth(0, 150);
    list->setColumnWidth(1, 228);
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    list->addAction(actCopy);
    pcMain->addTab(list, caption);
    return list;
}

void TfInspector::ReadProject()
{
    if (!m_state.ReadProject())
        return;
    const ProjectDump::InspectorPages &pages = m_state.Pages();
    FillValueList(lvHeader, pages.header);
    FillValueList(lvConfig, pages.config);
    FillValueList(lvFuses, pages.fuses);
    FillValueList(lvFlags, pages.flags);
    const int extraIndex = pcMain->indexOf(m_extraPage);
    if (pages.showExtraConfig) {
        FillValueList(lvXMEGA, pages.extraConfig);
        if (extraIndex < 0)
            pcMain->addTab(m_extraPage, QStringLiteral("Extra Config"));
    } else if (extraIndex >= 0) {
        pcMain->removeTab(extraIndex);
    }
    showName();
    setWindowTitle(FileName);
}

void TfInspector::showName()
{
    SetElidedText(stName, FileName);
}

QString TfInspector::SelectedLine() const
{
    const auto *list = qobject_cast<const QTreeWidget *>(pcMain->currentWidget());
    const QTreeWidgetItem *item = list ? list->currentItem() : nullptr;
    return item ? item->text(0) + QLatin1Char('=') + item->text(1) : QString();
}

void TfInspector::actCopyExecute()
{
    const QString line = SelectedLine();
    if (!line.isEmpty())
        QApplication::clipboard()->setText(line);
}

void TfInspector::Activated()
{
    // The lists follow the file on disk each time the window comes to the front.
    sbtnRefresh->click();
}

bool TfInspector::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == stName && event->type() == QEvent::Resize)
        showName();
    return TfVxMDI::eventFilter(watched, event);
}
