#include "mainprogram/projectmanager/ELFLoaderForm.h"

#include "Common/forms/QorMessageDlg.h"
#include "components/widgets/HexEditor.h"
#include "mainprogram/fuses/FuseFrame.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kSelectPrompt = QStringLiteral("Plesae select a section to preview data");
const QString kNoData = QStringLiteral("Selected section has no data");

void fillList(QTreeWidget *list, const QList<QStringList> &rows)
{
    list->clear();
    for (const QStringList &row : rows)
        new QTreeWidgetItem(list, row);
}

} // namespace

TfrmELFLoader::TfrmELFLoader(QMdiArea *area, const QString &fileName, TFuseFileChooser *saveDialog)
    : TfVxMDI(area, fileName), grPreview(new QGroupBox(QStringLiteral("ELF File Name"), this)),
      edELFFile(new QLineEdit(grPreview)), pcMain(new QTabWidget(this)), m_saveDialog(saveDialog)
{
    setObjectName(QStringLiteral("frmELFLoader"));
    setWindowTitle(QStringLiteral("Preview ELF File"));
    setAttribute(Qt::WA_DeleteOnClose);
    FileName = fileName;
    PlaceInArea(QSize(760, 560));
    if (!m_saveDialog) {
        m_ownDialog = std::make_unique<TFuseFileDialogs>(this);
        m_saveDialog = m_ownDialog.get();
    }

    edELFFile->setObjectName(QStringLiteral("edELFFile"));
    edELFFile->setReadOnly(true);
    (new QVBoxLayout(grPreview))->addWidget(edELFFile);
    pcMain->setObjectName(QStringLiteral("pcMain"));

    lvHeader = addList(QStringLiteral("lvHeader"), {{QStringLiteral("Item"), 200}, {QStringLiteral("Value"), 100}});
    pcMain->addTab(lvHeader, QStringLiteral("Header"));

    auto *tsSectionHeaders = new QWidget;
    tsSectionHeaders->setObjectName(QStringLiteral("tsSectionHeaders"));
    lvSectionHeaders = addList(QStringLiteral("lvSectionHeaders"),
                               {{QStringLiteral("Number"), 60}, {QStringLiteral("Name"), 200},
                                {QStringLiteral("Type"), 100}, {QStringLiteral("Addr"), 100},
                                {QStringLiteral("Size"), 100}, {QStringLiteral("Es"), 70},
                                {QStringLiteral("Flg"), 70}, {QStringLiteral("LK"), 70},
                                {QStringLiteral("Inf"), 70}, {QStringLiteral("A1"), 70}});
    lvSectionHeaders->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Label1 = new QLabel(QStringLiteral("Key to Flags: W (write), A (alloc), X (execute)"));
    Label1->setObjectName(QStringLiteral("Label1"));
    pcPreview = new QTabWidget;
    pcPreview->setObjectName(QStringLiteral("pcPreview"));
    tsPreview = new QWidget;
    tsPreview->setObjectName(QStringLiteral("tsPreview"));
    panPreview = new QLabel(kSelectPrompt);
    panPreview->setObjectName(QStringLiteral("panPreview"));
    panPreview->setAlignment(Qt::AlignCenter);
    hePreview = new THexEditor;
    hePreview->setObjectName(QStringLiteral("hePreview"));
    hePreview->setContextMenuPolicy(Qt::CustomContextMenu);
    sbPreview = new QStatusBar;
    sbPreview->setObjectName(QStringLiteral("sbPreview"));
    sbPreview->setSizeGripEnabled(false);
    const int panelWidths[] = {150, 100, 90, 50};
    for (int i = 0; i < 4; ++i) {
        sbPanels[i] = new QLabel;
        sbPanels[i]->setMinimumWidth(panelWidths[i]);
        sbPreview->addWidget(sbPanels[i], i == 3 ? 1 : 0);
    }
    sbPanels[0]->setText(QStringLiteral("Size"));
    sbPanels[1]->setText(QStringLiteral("Checksum"));
    sbPanels[2]->setText(QStringLiteral("Pos"));
    auto *previewLayout = new QVBoxLayout(tsPreview);
    previewLayout->addWidget(panPreview, 1);
    previewLayout->addWidget(hePreview, 1);
    previewLayout->addWidget(sbPreview);
    hePreview->hide();
    sbPreview->hide();
    pcPreview->addTab(tsPreview, QStringLiteral("Binary Preview of Section"));
    auto *sectionLayout = new QVBoxLayout(tsSectionHeaders);
    sectionLayout->addWidget(lvSectionHeaders, 1);
    sectionLayout->addWidget(Label1);
    sectionLayout->addWidget(pcPreview, 1);
    pcMain->addTab(tsSectionHeaders, QStringLiteral("Section Headers"));

    lvSegmentHeaders = addList(QStringLiteral("lvSegmentHeaders"),
                               {{QStringLiteral("Number"), 60}, {QStringLiteral("Type"), 100},
                                {QStringLiteral("VirtAddr"), 100}, {QStringLiteral("PhysAddr"), 100},
                                {QStringLiteral("FileSize"), 100}, {QStringLiteral("Mem.Size"), 100},
                                {QStringLiteral("Flags"), 100}, {QStringLiteral("Align"), 100}});
    pcMain->addTab(lvSegmentHeaders, QStringLiteral("Segment Headers"));
    lvSymbolTable = addList(QStringLiteral("lvSymbolTable"),
                            {{QStringLiteral("Name"), 200}, {QStringLiteral("Value"), 100},
                             {QStringLiteral("Size"), 100}, {QStringLiteral("Bind"), 100},
                             {QStringLiteral("Type"), 100}, {QStringLiteral("Section"), 100}});
    pcMain->addTab(lvSymbolTable, QStringLiteral("Symbol Table"));
    lvNoteSection = addList(QStringLiteral("lvNoteSection"), {{QStringLiteral("Number"), 60},
                                                              {QStringLiteral("Type"), 100},
                                                              {QStringLiteral("Name"), 100}});
    pcMain->addTab(lvNoteSection, QStringLiteral("Note Section"));

    pmSaveAs = new QMenu(this);
    pmSaveAs->setObjectName(QStringLiteral("pmSaveAs"));
    miExport = pmSaveAs->addAction(QStringLiteral("&Export.."));
    miExport->setObjectName(QStringLiteral("miExport"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grPreview);
    layout->addWidget(pcMain, 1);

    connect(lvSectionHeaders, &QTreeWidget::itemSelectionChanged, this, &TfrmELFLoader::lvSectionHeadersSelectItem);
    connect(hePreview, &THexEditor::OnSelectCell, this, &TfrmELFLoader::hePreviewSelectCell);
    connect(hePreview, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmSaveAs->popup(hePreview->mapToGlobal(at)); });
    connect(miExport, &QAction::triggered, this, &TfrmELFLoader::miExportClick);
    PreviewFile(fileName);
}

TfrmELFLoader::~TfrmELFLoader() = default;

QTreeWidget *TfrmELFLoader::addList(const QString &name, const QList<std::pair<QString, int>> &columns)
{
    auto *list = new QTreeWidget;
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList captions;
    for (const auto &column : columns)
        captions << column.first;
    list->setHeaderLabels(captions);
    for (int i = 0; i < columns.size(); ++i)
        list->setColumnWidth(i, columns[i].second);
    return list;
}

void TfrmELFLoader::PreviewFile(const QString &fileName)
{
    edELFFile->setText(fileName);
    if (!m_state.PreviewFile(fileName)) {
        QorMessageDlg(TELFLoader::LoadErrorText(fileName), mtError, {mbOK});
        return;
    }
    fillList(lvHeader, m_state.HeaderRows);
    fillList(lvSectionHeaders, m_state.SectionRows);
    fillList(lvSegmentHeaders, m_state.SegmentRows);
    fillList(lvSymbolTable, m_state.SymbolRows);
    fillList(lvNoteSection, m_state.NoteRows);
}

void TfrmELFLoader::showPrompt(const QString &text)
{
    hePreview->hide();
    sbPreview->hide();
    panPreview->setText(text);
    panPreview->show();
}

void TfrmELFLoader::lvSectionHeadersSelectItem()
{
    const QList<QTreeWidgetItem *> selected = lvSectionHeaders->selectedItems();
    if (selected.size() == 1)
        Preview(lvSectionHeaders->indexOfTopLevelItem(selected.first()));
    else
        showPrompt(kSelectPrompt);
}

void TfrmELFLoader::Preview(int row)
{
    const quint64 size = m_state.SectionSize(row);
    const std::optional<QByteArray> data = m_state.SectionData(row);
    hePreviewTag = size;
    if (size == 0 || !data) {
        showPrompt(kNoData);
        return;
    }
    hePreview->LoadFromBuffer(*data);
    panPreview->hide();
    hePreview->show();
    sbPreview->show();
    sbPanels[0]->setText(TELFLoader::SizeText(size));
    sbPanels[1]->setText(TELFLoader::ChecksumText(*data));
}

void TfrmELFLoader::hePreviewSelectCell(qint64 position)
{
    sbPanels[2]->setText(TELFLoader::PositionText(position));
}

void TfrmELFLoader::miExportClick()
{
    const QString fileName = m_saveDialog->ChooseFileToSave(
        QStringLiteral("Save Buffer As..."),
        QStringLiteral("Data Export Files (*.HEX, *.A90, *.BIN, *.ROM, *.EEP)|*.HEX;*.A90;*.BIN;*.ROM;*.EEP|"
                       "Binary file (*.BIN)|*.BIN|All files (*.*)|*.*"),
        QStringLiteral("HEX"));
    if (fileName.isEmpty())
        return;
    QByteArray bytes(qsizetype(hePreviewTag), char(0xFF));
    const QByteArray &shown = hePreview->Data();
    bytes.replace(0, std::min(bytes.size(), shown.size()), shown.left(bytes.size()));
    const QString failure = TELFLoader::ExportSection(bytes, fileName);
    if (!failure.isEmpty())
        QorMessageDlg(failure, mtError, {mbOK});
}
