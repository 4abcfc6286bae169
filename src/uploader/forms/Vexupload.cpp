/*
 * Implements an eleven-step wizard that connects to programmers, picks a collection and projects,
 * transfers them, and previews or tests the programmers' flash. The widgets hold the user's
 * choices and m_state carries out the operations: syncTransferChoice copies choices over, and the
 * fill and show methods bring results back. btnNextClick does the work of leaving a page and
 * pageShown that of entering one, and steps are enabled or disabled as earlier choices settle.
 * While an operation runs, m_state calls back through the host methods, and FBusy changes what
 * Cancel, Escape and closing do.
 */
#include "uploader/forms/Vexupload.h"

#include "Common/UtilsVCL.h"
#include "Common/engine/ZenoScript.h"
#include "Common/files/ZNCReader.h"
#include "Common/forms/EditGlobalOverrides.h"
#include "Common/forms/FileDialog.h"
#include "Common/forms/QorMessageDlg.h"
#include "Common/forms/ProgInfoForm.h"
#include "Common/forms/ProgSearchForm.h"
#include "Common/link/ZenoComs.h"
#include "components/channel/KelvoFrame.h"
#include "components/widgets/CBPageControlEx.h"
#include "components/widgets/ColumnWidths.h"
#include "components/widgets/MnemonicText.h"
#include "components/widgets/HexEdit.h"
#include "platform/ComPort.h"
#include "platform/Notifier.h"
#include "platform/ProgramFolders.h"
#include "uploader/core/VexuploadCommandLine.h"
#include "uploader/forms/MUXEdit.h"
#include "uploader/forms/ProgPreview.h"
#include "uploader/forms/UploadLists.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A label that wraps its text in the width the layout gives it, never asking
// for more.
void fitToWidth(QLabel *label)
{
    label->setWordWrap(true);
    // Read after setWordWrap, which marks the policy as height-for-width. A policy built from
    // nothing would lose that mark, and the layout would no longer give wrapped lines their
    // height.
    QSizePolicy policy = label->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
}

// Room for lines of text also while the label is empty, so a text coming or
// going does not change the wizard's height.
void reserveLines(QLabel *label, int lines)
{
    // This is a minimum and not a fixed height, so a text with more lines can still make the label
    // taller.
    label->setMinimumHeight(lines * label->fontMetrics().lineSpacing());
}

const QString kWelcomeHeading = QStringLiteral("Welcome to the Vextron Programmer Project Vexupload");
const QString kWelcomeText = QStringLiteral("This utility uploads a Project Collection to an Vextron Programmer. ");
// Fills both baud combos when the pages are built. Entries are later looked up by exact text, in
// pageShown with the output of QString::number, so each must be the plain number without spaces or
// unit.
const QStringList kBaudItems = {QStringLiteral("230400"), QStringLiteral("115200"), QStringLiteral("76800"),
                                QStringLiteral("57600"), QStringLiteral("38400")};
const QString kRs485Help = QStringLiteral(
    "- If you are using RS485 operation, connect an RS485 cable between the programmer and the RS485 converter and then "
    "an RS232 serial cable from the Converter back to a spare PC COM port.");
const QString kUsbHelp = QStringLiteral(
    "- If you are using USB operation, connect a USB cable from the USB Port on the rear of the programmer to a spare USB "
    "port on the PC. Make sure that the correct USB driver is already installed on the PC.\n");

struct HelpRow {
    bool bold;
    QString text;
};

// Turns a table of rows into HTML paragraphs, so a help text can be changed or added without
// writing markup.
QString connectionHelpHtml()
{
    const QList<HelpRow> rows = {
        {true, QStringLiteral("For all programmers using RS232 communications mode:")},
        {false, QStringLiteral("- Locate a spare PC COM port on your PC")},
        {false, QStringLiteral("- Connect the PC serial cable supplied with the programmer between the COM port on your PC and the 9-way COM port on the programmer.\n")},
        {true, QStringLiteral("For the Zeno3-MK2 programmer:")},
        {false, QStringLiteral("- Select either RS232 or RS485 operation on the programmer DIP Switches")},
        {false, QStringLiteral("- Select the required Node address from 0-15 using the DIP switches")},
        {false, QStringLiteral("- If you are using RS485 operation, connect an RS485 cable between the programmer and the RS485 Convertor and then an RS232 serial cable from the Convertor to a spare PC COM port.\n")},
        {true, QStringLiteral("For the Zeno4-MK2 programmer:")},
        {false, QStringLiteral("- Select RS232, RS485 or USB using the programmer DIP switches.")},
        {false, QStringLiteral("- Select the required Node Address from 0...31 on the programmer DIP switches.")},
        {false, kRs485Help},
        {false, kUsbHelp},
        {true, QStringLiteral("For the Tindle programmer:")},
        {false, QStringLiteral("- Select RS232, RS485 or USB by connecting to the relevant communications port on the programmer.")},
        {false, QStringLiteral("- Make sure the required Node Address from 0...31 has already been set up on the programmer.")},
        {false, kRs485Help},
        {false, kUsbHelp},
    };
    QString html;
    for (const HelpRow &row : rows) {
        // Escaping comes first and the break tags are added afterwards. The other way round the
        // tags would be escaped too and would appear as text.
        QString text = row.text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
        html += row.bold ? QStringLiteral("<p><b>%1</b></p>").arg(text) : QStringLiteral("<p>%1</p>").arg(text);
    }
    return html;
}

QTreeWidget *reportList(const QString &name, const QStringList &columns)
{
    auto *list = new QTreeWidget;
    // The name is also what loadColumnWidths and saveColumnWidths hand to m_state to identify the
    // list, so a rename cuts the tie to widths stored before.
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(columns);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list has no rows yet, so only the headers count here. fillProgrammerList and
    // fillProjectList measure again once there are cells.
    WidenColumnsToContents(list, TColumnFit::Header);
    return list;
}

// A wrapped label's lines that hold tabs are table rows: the label is made
// wide enough that none of them wraps.
void keepTabbedLinesWhole(QLabel *label)
{
    // Stays 0 when no line holds a tab; the label then gets a minimum made up of little more than
    // its margins.
    int widest = 0;
    for (const QString &line : label->text().split(u'\n'))
        if (line.contains(u'\t'))
            widest = qMax(widest, label->fontMetrics().boundingRect(QRect(), Qt::TextExpandTabs, line).width());
    // Margin and frame count on both sides, plus one spare pixel: a widest line of 300 with a
    // margin of 5 and no frame gives 311. The minimum stays on the label until it is set again,
    // which btnNextClick does for the plain finish text.
    label->setMinimumWidth(widest + 2 * label->margin() + 2 * label->frameWidth() + 1);
}

QRadioButton *radio(const QString &name, const QString &text)
{
    auto *button = new QRadioButton(text);
    button->setObjectName(name);
    return button;
}

QPushButton *button(const QString &name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

} // namespace

// Builds and connects all pages but reads no settings; that waits for FormShow, which receives the
// command line. ChooseFile and RunMUXEditor hold the two dialogs as replaceable functions, so a
// caller can supply the answers without a dialog on screen.
TfVexupload::TfVexupload(QWidget *owner)
    : TfCBWiz97(owner)
    , ChooseFile([this](QString &fileName) { return chooseCollectionBackupFile(this, fileName); })
    , RunMUXEditor([](TfMUXEdit &editor) { return editor.exec(); })
{
    setObjectName(QStringLiteral("fVexupload"));
    // From here on m_state can call back into this window for cursor, progress and file choices.
    // The destructor withdraws it again.
    m_state.SetHost(this);
    buildPages();

    labWelcomeHeader->setText(kWelcomeHeading);
    labWelcome->setText(kWelcomeText + QStringLiteral("\n\n")
                        + qelGetVersion(QCoreApplication::applicationFilePath()));
    labContinue->setText(QStringLiteral("<b>To continue click Next</b>"));
    labFinishHeader->setText(QStringLiteral("Uploaded Successfully"));
    labFinishClick->setText(QStringLiteral("<b>To close this wizard, click Finish.</b>"));
    setWindowTitle(QStringLiteral("Vextron Vexupload"));
    // Each page's header wraps in the wizard's width instead of widening it.
    for (QLabel *l : {labWizHeader, labWizSubHeader})
        fitToWidth(l);
    reserveLines(labWizSubHeader, 2);
    resize(511, 380);

    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // Connected only after buildPages, so adding the pages and resetting the active one there
    // cannot reach pageShown while the window is half built.
    connect(pcWizardSheets, &TCBPageControlEx::OnShow, this, [this](QWidget *page) { pageShown(page); });
    // setFlashTestRange reads FProgFlashSize, so the size in m_state has to belong to the new type
    // by the time this signal is sent.
    connect(&m_state, &TVexupload::programmerTypeChanged, this, [this](int model) {
        setFlashTestRange(TProgTypes(model));
        tsMUX->setEnabled(model == ptTindleMUX);
    });
    connect(&m_state, &TVexupload::firmwareModeChanged, this, [this](bool on) { onFirmwareModeChanged(on); });

    m_state.RefreshPortList();
    // The first item added to an empty combo becomes current and sends currentTextChanged. The
    // handler ignores it, as m_shown is still false.
    coPort->addItems(m_state.PortList);
}

TfVexupload::~TfVexupload()
{
    // Withdraws the host before the widgets go, so nothing m_state does later can call into a
    // window that is being destroyed.
    m_state.SetHost(nullptr);
}

// ---------------------------------------------------------------------------
// Pages

void TfVexupload::addStep(QWidget *page, int index, const QString &title, const QString &subtitle)
{
    pcWizardSheets->insertTab(index, page, title);
    // The tool tip doubles as the store for the page's subtitle. setStepTexts replaces it there,
    // and onFirmwareModeChanged reads it back when only the title is to change.
    pcWizardSheets->setTabToolTip(index, subtitle);
}

// Changes the title and subtitle of a step that is already in the wizard. The header is refreshed
// only when that step is the active one, since otherwise it belongs to another page.
void TfVexupload::setStepTexts(QWidget *page, const QString &title, const QString &subtitle)
{
    const int index = pcWizardSheets->indexOf(page);
    pcWizardSheets->setTabText(index, title);
    pcWizardSheets->setTabToolTip(index, subtitle);
    if (pcWizardSheets->ActivePage() == page)
        UpdateHeaderInfo(page);
}

void TfVexupload::buildPages()
{
    // The base's first step page becomes the collection page, fourth in order.
    pcWizardSheets->removeTab(pcWizardSheets->indexOf(tsFirst));
    // Pages go in at rising indexes, so no insertion shifts a page placed before it. The numbers
    // fix the order in which the steps follow each other.
    addStep(buildConnectPage(), 0, QStringLiteral("Connect Programmer(s) to spare PC COM port or USB"),
            QStringLiteral("Select spare PC COM port and connect programmer to COM port via serial cable or via USB"));
    addStep(buildCommsPage(), 1, QStringLiteral("Detect Programmer(s)"),
            QStringLiteral("Select the PC COM port to which the programmer(s) is connected and then click <Detect Programmer(s)>"));
    addStep(buildOptionsPage(), 2, QStringLiteral("Upload Options"),
            QStringLiteral("Choose whether to upload and erase existing projects or append to the current project(s) stored in the FLASH memory store."));
    // Fills the base's own tsFirst and makes no new widget, which is why it returns nothing and
    // the page is inserted by a separate call.
    buildCollectionPage();
    addStep(tsFirst, 3, QStringLiteral("Select a Project Collection to upload or erase"),
            QStringLiteral("Browse for an Vextron project collection file (*.znc), click Browse button "));
    addStep(buildProjectPage(), 4, QStringLiteral("Select Project(s) to upload to programmer(s)"),
            QStringLiteral("Highlight the Project(s) in list below which you want to upload to the attached programmer(s)."));
    addStep(buildProgrammerPage(), 5, QStringLiteral("Select which programmer(s) to upload data to"),
            QStringLiteral("You can upload to all programmers or a selection of programmers"));
    addStep(buildMUXPage(), 6, QStringLiteral("MUX Programmer Options"), QStringLiteral("Choose which MUX Channels to Enable"));
    addStep(buildProgramPreviewPage(), 7, QStringLiteral("The attached programmer contains the following Project Collection"),
            QStringLiteral("These projects will be automatically erased. To backup these projects, click the <Backup> button."));
    addStep(buildProgramPage(), 8, QStringLiteral("Upload Project(s) to programmer"),
            QStringLiteral("Select <Upload> to upload your selected project(s) to the attached programmer(s)"));
    addStep(buildErasePage(), 9, QStringLiteral("Programmer Internal FLASH Memory Diagnostic Test"),
            QStringLiteral("Select the address range and value to be programmed into the FLASH"));
    addStep(buildPreviewPage(), 10, QStringLiteral("Projects in Programmer"),
            QStringLiteral("The following Programming Projects are now resident in the Programmer "));
    // Both steps start disabled. UpdateProgrammerPages enables the programmer step when there is a
    // choice to make, and btnNextClick enables the test step when the flash test option is left
    // with Next.
    tsProgrammer->setEnabled(false);
    tsErase->setEnabled(false);
    pcWizardSheets->SetActivePage(nullptr);
}

QWidget *TfVexupload::buildConnectPage()
{
    tsConnect = new QWidget;
    tsConnect->setObjectName(QStringLiteral("tsConnect"));
    reConnectHelp = new QTextBrowser;
    reConnectHelp->setHtml(connectionHelpHtml());
    auto *layout = new QVBoxLayout(tsConnect);
    layout->addWidget(reConnectHelp);
    return tsConnect;
}

QWidget *TfVexupload::buildCommsPage()
{
    tsComms = new QWidget;
    tsComms->setObjectName(QStringLiteral("tsComms"));
    coPort = new QComboBox;
    coPort->setObjectName(QStringLiteral("coPort"));
    coBaud = new QComboBox;
    coBaud->setObjectName(QStringLiteral("coBaud"));
    coBaud->addItems(kBaudItems);
    seTimeout = new QSpinBox;
    seTimeout->setRange(100, 10000000);
    seRetry = new QSpinBox;
    seRetry->setRange(1, 5);
    seStopBits = new QSpinBox;
    seStopBits->setRange(1, 2);
    btnRefreshPorts = button(QStringLiteral("btnRefreshPorts"), QStringLiteral("Refresh Port List"));
    btnDetect = button(QStringLiteral("btnDetect"), QStringLiteral("&Detect Programmer(s)"));
    btnProgrammerInfo = button(QStringLiteral("btnProgrammerInfo"), QStringLiteral("&Programmer Info..."));
    btnGlobal = button(QStringLiteral("btnGlobal"), QStringLiteral("&Global Overrides..."));
    // Until a programmer answers there is nothing to show.
    btnProgrammerInfo->setEnabled(false);
    grProgrammers = new QGroupBox(QStringLiteral("Attached Programmer(s)"));
    // Two rows are only a starting size; FillProgrammerGrid sets the row count from the rows
    // m_state supplies.
    sgProgrammers = new QTableWidget(2, 4);
    sgProgrammers->setObjectName(QStringLiteral("sgProgrammers"));
    sgProgrammers->verticalHeader()->hide();
    sgProgrammers->setHorizontalHeaderLabels(
        {QStringLiteral("Address"), QStringLiteral("Type"), QStringLiteral("Firmware Version"), QStringLiteral("Serial No")});
    sgProgrammers->setColumnWidth(0, 60);
    sgProgrammers->setColumnWidth(1, 110);
    sgProgrammers->setColumnWidth(2, 90);
    WidenColumnsToContents(sgProgrammers, TColumnFit::Header);
    sgProgrammers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *group = new QVBoxLayout(grProgrammers);
    group->addWidget(sgProgrammers);
    auto *groupButtons = new QHBoxLayout;
    groupButtons->addWidget(btnDetect);
    groupButtons->addWidget(btnProgrammerInfo);
    groupButtons->addWidget(btnGlobal);
    group->addLayout(groupButtons);

    auto *settings = new QGridLayout;
    settings->addWidget(new QLabel(QStringLiteral("COM Port:")), 0, 0);
    settings->addWidget(coPort, 0, 1);
    settings->addWidget(btnRefreshPorts, 0, 2, 1, 2);
    settings->addWidget(new QLabel(QStringLiteral("Baud Rate:")), 1, 0);
    settings->addWidget(coBaud, 1, 1);
    settings->addWidget(new QLabel(QStringLiteral("Stop Bits:")), 1, 2);
    settings->addWidget(seStopBits, 1, 3);
    settings->addWidget(new QLabel(QStringLiteral("Timeout (ms):")), 2, 0);
    settings->addWidget(seTimeout, 2, 1);
    settings->addWidget(new QLabel(QStringLiteral("Retry:")), 2, 2);
    settings->addWidget(seRetry, 2, 3);
    auto *layout = new QVBoxLayout(tsComms);
    layout->addLayout(settings);
    layout->addWidget(grProgrammers, 1);

    // Work that uses the port is wrapped in guardPort, so a platform::EBadId thrown inside it ends
    // in a message and a return to this page.
    connect(btnDetect, &QPushButton::clicked, this, [this] { guardPort([this] { btnDetectClick(); }); });
    connect(btnGlobal, &QPushButton::clicked, this, [this] {
        guardPort([this] {
            TZenoScript &engine = *m_state.Engine();
            if (engine.CheckComPort(false, 0, true))
                TfEditGlobalOverrides::Display(0, engine, this);
        });
    });
    connect(btnProgrammerInfo, &QPushButton::clicked, this, [this] { guardPort([this] { btnProgrammerInfoClick(); }); });
    connect(btnRefreshPorts, &QPushButton::clicked, this, [this] {
        // The port is remembered by name, because its position can differ in the refreshed list.
        const QString current = coPort->currentText();
        m_state.RefreshPortList();
        // Emptying and refilling would otherwise send passing values to PortChanged. A port that
        // has gone gives -1 from findText, which leaves the combo without a choice.
        const QSignalBlocker block(coPort);
        coPort->clear();
        coPort->addItems(m_state.PortList);
        coPort->setCurrentIndex(coPort->findText(current));
    });
    // This and the four handlers below do nothing until m_shown is set, because filling the
    // controls at the first show changes their values too. Without the test, loading the settings
    // would look like input by the user.
    connect(coPort, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (m_shown)
            m_state.PortChanged(text);
    });
    connect(coBaud, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (m_shown)
            guardPort([&] { m_state.BaudChanged(text); });
    });
    connect(seTimeout, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_shown)
            m_state.TimeoutChanged(value);
    });
    connect(seRetry, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_shown)
            m_state.RetryChanged(value);
    });
    connect(seStopBits, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_shown)
            guardPort([&] { m_state.StopBitsChanged(value); });
    });
    return tsComms;
}

QWidget *TfVexupload::buildOptionsPage()
{
    tsOptions = new QWidget;
    tsOptions->setObjectName(QStringLiteral("tsOptions"));
    radUploadAll = radio(QStringLiteral("radUploadAll"),
                         QStringLiteral("Upload an &Entire Project Collection or specific Project(s) from the Collection,\n"
                                        "erasing all existing Projects in the Programmer"));
    radAppend = radio(QStringLiteral("radAppend"),
                      QStringLiteral("&Upload a specific Project(s) from the Collection and\n"
                                     "append/&update to existing Projects"));
    radFlashTest = radio(QStringLiteral("radFlashTest"), QStringLiteral("&Test Programmer Internal Memory"));
    radFlashTest->setToolTip(QStringLiteral("Performs diagnostic test of the internal Programmer FLASH Memory"));
    radAppend->setEnabled(false);
    radUploadAll->setChecked(true);
    auto *layout = new QVBoxLayout(tsOptions);
    for (QRadioButton *option : {radUploadAll, radAppend, radFlashTest}) {
        layout->addWidget(option);
        // The option decides whether the collection page is enabled at all, so tsFirstShow runs at
        // once and not only when that page opens.
        connect(option, &QRadioButton::clicked, this, [this] { tsFirstShow(); });
    }
    layout->addStretch();
    return tsOptions;
}

// Lays out the widgets of the collection page on tsFirst. The three firmware labels are made here
// but stay hidden until onFirmwareModeChanged shows them, and the error label until
// showCollectionTexts has a text for it.
void TfVexupload::buildCollectionPage()
{
    tsFirst->setObjectName(QStringLiteral("tsFirst"));
    // The field shows a path shortened to its width, while its tool tip holds the full path. Code
    // that needs the file has to read the tool tip; the text only tells whether a collection has
    // been chosen.
    edCollection = new QLineEdit;
    edCollection->setObjectName(QStringLiteral("edCollection"));
    edCollection->setReadOnly(true);
    btnBrowse = button(QStringLiteral("btnBrowse"), QStringLiteral("&Browse..."));
    labStatistics = new QLabel;
    labProjectCount = new QLabel;
    labProgrammerModel = new QLabel;
    labFirmwareCaption = new QLabel(QStringLiteral("Boot Loader Project Firmware Version"));
    labFirmware = new QLabel;
    labBootProject = new QLabel(QStringLiteral("This is a Boot Loader project that will update the programmer Firmware"));
    labProjectError = new QLabel;
    labProjectError->setStyleSheet(QStringLiteral("color: red"));
    labProjectError->setWordWrap(true);
    labProjectError->hide();
    for (QLabel *label : {labFirmwareCaption, labFirmware, labBootProject})
        label->hide();
    auto *row = new QHBoxLayout;
    row->addWidget(edCollection, 1);
    row->addWidget(btnBrowse);
    auto *layout = new QVBoxLayout(tsFirst);
    layout->addLayout(row);
    layout->addWidget(labProjectCount);
    layout->addWidget(labStatistics);
    layout->addWidget(labProgrammerModel);
    auto *firmwareRow = new QHBoxLayout;
    firmwareRow->addWidget(labFirmwareCaption);
    firmwareRow->addWidget(labFirmware, 1);
    layout->addLayout(firmwareRow);
    layout->addWidget(labBootProject);
    layout->addWidget(labProjectError);
    layout->addStretch();
    connect(btnBrowse, &QPushButton::clicked, this, [this] { guardPort([this] { btnBrowseClick(); }); });
}

QWidget *TfVexupload::buildProjectPage()
{
    tsProject = new QWidget;
    tsProject->setObjectName(QStringLiteral("tsProject"));
    radAllProjects = radio(QStringLiteral("radAllProjects"), QStringLiteral("All project files"));
    radSelectProjects = radio(QStringLiteral("radSelectProjects"), QStringLiteral("Select project file from list"));
    radAllProjects->setChecked(true);
    lvProjects = reportList(QStringLiteral("lvProjects"), {QStringLiteral("No."), QStringLiteral("Project Name"),
                                                            QStringLiteral("Version"), QStringLiteral("Date"),
                                                            QStringLiteral("Author")});
    lvProjects->setEnabled(false);
    auto *layout = new QVBoxLayout(tsProject);
    layout->addWidget(radAllProjects);
    layout->addWidget(radSelectProjects);
    layout->addWidget(lvProjects, 1);
    for (QRadioButton *option : {radAllProjects, radSelectProjects}) {
        // clicked reports the user's action only. A setChecked in code does not come through here,
        // which is why fillProjectList and selectStartupRows set the list's enabled state
        // themselves.
        connect(option, &QRadioButton::clicked, this, [this] {
            lvProjects->setEnabled(radSelectProjects->isChecked());
            projectPageRule();
        });
    }
    // Taking away the last selected row can leave nothing to upload, so Next is judged again on
    // each change.
    connect(lvProjects, &QTreeWidget::itemSelectionChanged, this, [this] { projectPageRule(); });
    return tsProject;
}

QWidget *TfVexupload::buildProgrammerPage()
{
    tsProgrammer = new QWidget;
    tsProgrammer->setObjectName(QStringLiteral("tsProgrammer"));
    grProgrammerChoice = new QGroupBox(QStringLiteral("Select which programmer(s) to upload data to:"));
    radBroadcast = radio(QStringLiteral("radBroadcast"), QStringLiteral("Upload to all attached programmers"));
    radProg = radio(QStringLiteral("radProg"), QStringLiteral("Upload to selected programmer(s) from the list below"));
    radBroadcast->setChecked(true);
    lvMachines = reportList(QStringLiteral("lvMachines"), {QStringLiteral("Address"), QStringLiteral("Type"),
                                                            QStringLiteral("Firmware Version"),
                                                            QStringLiteral("Serial Number"), QStringLiteral("Status")});
    labBootWarning = new QLabel;
    labBootWarning->setStyleSheet(QStringLiteral("color: red"));
    labBootWarning->hide();
    btnPreview = button(QStringLiteral("btnPreview"), QStringLiteral("&Preview Selected programmer ..."));
    FitButtonToMnemonicText(btnPreview);
    auto *group = new QVBoxLayout(grProgrammerChoice);
    group->addWidget(radBroadcast);
    group->addWidget(radProg);
    auto *layout = new QVBoxLayout(tsProgrammer);
    layout->addWidget(grProgrammerChoice);
    layout->addWidget(lvMachines, 1);
    layout->addWidget(labBootWarning);
    layout->addWidget(btnPreview, 0, Qt::AlignRight);
    // Both options and the row selection below lead to the same method, since whether Next may
    // open depends on the two together.
    for (QRadioButton *option : {radBroadcast, radProg})
        connect(option, &QRadioButton::clicked, this, [this] { radBroadcastClick(); });
    connect(lvMachines, &QTreeWidget::itemSelectionChanged, this, [this] { radBroadcastClick(); });
    connect(btnPreview, &QPushButton::clicked, this, [this] { guardPort([this] { btnPreviewClick(); }); });
    return tsProgrammer;
}

QWidget *TfVexupload::buildMUXPage()
{
    tsMUX = new QWidget;
    tsMUX->setObjectName(QStringLiteral("tsMUX"));
    QStringList columns = {QStringLiteral("Address"), QStringLiteral("Type")};
    // Channel n sits in column n + 1, after address and type: channel 1 in column 2, channel 8 in
    // column 9. The width loop below therefore runs from 2 to 9.
    for (int n = 1; n <= 8; ++n)
        columns << QStringLiteral("CH %1").arg(n);
    lvMUX = reportList(QStringLiteral("lvMUX"), columns);
    // Narrows the extended selection from reportList to one row, because actMUXModifyExecute edits
    // a single programmer at a time.
    lvMUX->setSelectionMode(QAbstractItemView::SingleSelection);
    lvMUX->setColumnWidth(0, 60);
    lvMUX->setColumnWidth(1, 90);
    for (int n = 2; n < 10; ++n)
        lvMUX->setColumnWidth(n, 40);
    WidenColumnsToContents(lvMUX, TColumnFit::Header);
    btnMUXModify = button(QStringLiteral("btnMUXModify"), QStringLiteral("&Modify..."));
    btnMUXModify->setEnabled(false);
    auto *layout = new QVBoxLayout(tsMUX);
    layout->addWidget(lvMUX, 1);
    layout->addWidget(btnMUXModify, 0, Qt::AlignRight);
    connect(lvMUX, &QTreeWidget::itemSelectionChanged, this,
            [this] { btnMUXModify->setEnabled(lvMUX->selectedItems().size() == 1); });
    connect(btnMUXModify, &QPushButton::clicked, this, [this] { guardPort([this] { actMUXModifyExecute(); }); });
    connect(lvMUX, &QTreeWidget::itemDoubleClicked, this, [this] { guardPort([this] { actMUXModifyExecute(); }); });
    return tsMUX;
}

QWidget *TfVexupload::buildProgramPreviewPage()
{
    tsProgramPreview = new QWidget;
    tsProgramPreview->setObjectName(QStringLiteral("tsProgramPreview"));
    grPrePreview = new QGroupBox(QStringLiteral("Programmer Preview"));
    lvPrePreview = makePreviewList(QStringLiteral("lvPrePreview"));
    labPrePreviewEmpty = new QLabel;
    progBackup = new QProgressBar;
    progBackup->setMaximum(512);
    progBackup->hide();
    btnBackupToDisk = button(QStringLiteral("btnBackupToDisk"), QStringLiteral("&Backup..."));
    auto *group = new QVBoxLayout(grPrePreview);
    group->addWidget(lvPrePreview, 1);
    group->addWidget(labPrePreviewEmpty);
    auto *backupRow = new QHBoxLayout;
    backupRow->addWidget(progBackup, 1);
    backupRow->addWidget(btnBackupToDisk);
    group->addLayout(backupRow);
    auto *layout = new QVBoxLayout(tsProgramPreview);
    layout->addWidget(grPrePreview);
    connect(lvPrePreview, &QTreeWidget::itemSelectionChanged, this, [this] { projectPageRule(); });
    // UpdateProgrammerPages enables this page only for a single attached programmer, so channel 0
    // is the one meant.
    connect(btnBackupToDisk, &QPushButton::clicked, this, [this] { guardPort([this] { m_state.BackupToDisk(0); }); });
    return tsProgramPreview;
}

QWidget *TfVexupload::buildErasePage()
{
    tsErase = new QWidget;
    tsErase->setObjectName(QStringLiteral("tsErase"));
    grErase = new QGroupBox;
    grErase->setObjectName(QStringLiteral("grErase"));
    labErase = new QLabel;
    labErase->setObjectName(QStringLiteral("labErase"));
    labErase->setWordWrap(true);
    // Stands in for the delete-file animation: a bar that runs without an end.
    animate = new QProgressBar;
    animate->setObjectName(QStringLiteral("animate"));
    animate->setRange(0, 0);
    animate->hide();
    panErase = new QGroupBox(QStringLiteral("Programmer Internal FLASH address range:"));
    panErase->setObjectName(QStringLiteral("panErase"));
    // Gives all three fields the same set-up. For the address pair the maximum passed here is only
    // a first value, which setFlashTestRange replaces with the last flash address.
    const auto hexEdit = [this](const QString &name, int digits, qint64 minimum, qint64 maximum, int align) {
        auto *edit = new THexEdit(panErase);
        edit->setObjectName(name);
        edit->SetViewAsHex(true);
        edit->SetDigits(digits);
        edit->SetMinValue(minimum);
        edit->SetMaxValue(maximum);
        edit->SetPageAlign(align);
        return edit;
    };
    heEraseFlashFrom = hexEdit(QStringLiteral("heEraseFlashFrom"), 6, -1, 1000000, 256);
    heEraseFlashTo = hexEdit(QStringLiteral("heEraseFlashTo"), 6, -1, 1000000, 256);
    heFill = hexEdit(QStringLiteral("heFill"), 2, 0, 255, 0);
    heFill->SetIntValue(0xFF);
    btnErase = button(QStringLiteral("btnErase"), QStringLiteral("&Start Test"));
    auto *range = new QGridLayout(panErase);
    const QList<std::pair<QString, THexEdit *>> edits = {
        {QStringLiteral("&From"), heEraseFlashFrom}, {QStringLiteral("&To"), heEraseFlashTo}, {QStringLiteral("F&ill with"), heFill}};
    for (int row = 0; row < edits.size(); ++row) {
        auto *label = new QLabel(edits[row].first);
        label->setBuddy(edits[row].second);
        range->addWidget(label, row, 0);
        range->addWidget(edits[row].second, row, 1);
    }
    range->addWidget(btnErase, int(edits.size()), 1);
    auto *group = new QVBoxLayout(grErase);
    group->addWidget(labErase);
    group->addWidget(animate);
    group->addWidget(panErase);
    group->addStretch();
    auto *layout = new QVBoxLayout(tsErase);
    layout->addWidget(grErase);
    connect(btnErase, &QPushButton::clicked, this, [this] { guardPort([this] { btnEraseClick(); }); });
    // m_state reports through this callback whether a test is running, and showFlashTestRunning
    // locks or frees the wizard to match.
    m_state.OnFlashTestRunning = [this](bool running) { showFlashTestRunning(running); };
    return tsErase;
}

// Sets the two address fields to the whole flash of the given model, from address 0 to the last
// one.
void TfVexupload::setFlashTestRange(TProgTypes model)
{
    // The same model again changes nothing, so a range typed by the user survives a second
    // detection of the same type.
    if (model == m_rangeModel)
        return;
    m_rangeModel = model;
    // Addresses count from 0, so a size of 0x80000 gives 0x7FFFF. The size is widened to 64 bits
    // before the subtraction, so a size of 0 gives -1 and does not wrap.
    const qint64 last = qint64(m_state.FProgFlashSize) - 1;
    // The maximum is changed before the values are set, so the new last address is not measured
    // against the limit of the previous model.
    for (THexEdit *edit : {heEraseFlashFrom, heEraseFlashTo})
        edit->SetMaxValue(last);
    heEraseFlashFrom->SetIntValue(0);
    heEraseFlashTo->SetIntValue(last);
}

// Puts the page back to its idle look, undoing what an earlier run may have left: the animation
// goes and the range fields return.
void TfVexupload::ShowFlashTestIntro()
{
    grErase->setTitle(QStringLiteral("Click 'Erase' to erase selected project(s) from the programmer(s)."));
    labErase->setText(QStringLiteral(
        "Please make sure the programmer is in the RESET state i.e no project selected before pressing the <Start Test> button."));
    animate->hide();
    panErase->show();
}

// Switches the test page between running and idle. The range fields and the animation take turns,
// and the label shows the state's text while the test runs.
void TfVexupload::showFlashTestRunning(bool running)
{
    // Turns Cancel, Escape and the title bar's close button into requests to stop the test.
    FBusy = running;
    btnErase->setEnabled(!running);
    // This also sets or removes the wait cursor, so a start reported with true must be followed by
    // an end reported with false.
    EnableWizardControls(!running);
    animate->setVisible(running);
    panErase->setVisible(!running);
    if (running) {
        grErase->setTitle(QString());
        // An earlier failed test can have left the label red, as btnEraseClick colours it by the
        // outcome.
        labErase->setStyleSheet(QStringLiteral("color: black;"));
        labErase->setText(m_state.FlashTestText);
    }
}

void TfVexupload::btnEraseClick()
{
    const TVexupload::TFlashTestResult result = m_state.FlashTest(
        heEraseFlashFrom->IntValue(), heEraseFlashTo->IntValue(), int(heFill->IntValue()), heFill->text());
    // A test that did not run, or that left no text, has nothing to report, so the label keeps
    // what it showed.
    if (result == TVexupload::ftNotRun || m_state.FlashTestText.isEmpty())
        return;
    labErase->setStyleSheet(m_state.FlashTestFailed ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
    labErase->setText(m_state.FlashTestText);
}

QWidget *TfVexupload::buildProgramPage()
{
    tsProgram = new QWidget;
    tsProgram->setObjectName(QStringLiteral("tsProgram"));
    btnUploadAndVerify = button(QStringLiteral("btnUploadAndVerify"), QStringLiteral("Up&load and Verify"));
    btnUploadAndVerify->setToolTip(QStringLiteral(
        "Uploads the selected Project(s) to the attached programmer(s) and then performs a verify pass of the uploaded data"));
    btnVerifyOnly = button(QStringLiteral("btnVerifyOnly"), QStringLiteral("&Verify only"));
    connect(btnUploadAndVerify, &QPushButton::clicked, this, [this] { btnBothClick(); });
    connect(btnVerifyOnly, &QPushButton::clicked, this, [this] { btnVerifyClick(); });
    grReblow = new QGroupBox;
    grReblow->setObjectName(QStringLiteral("grReblow"));
    const auto label = [](const QString &name) {
        auto *l = new QLabel;
        l->setObjectName(name);
        return l;
    };
    labCurrentCollection = label(QStringLiteral("labCurrentCollection"));
    labCurrentAction = label(QStringLiteral("labCurrentAction"));
    labCurrentProg = label(QStringLiteral("labCurrentProg"));
    labCurrentProj = label(QStringLiteral("labCurrentProj"));
    labReblowPageTitle = label(QStringLiteral("labReblowPageTitle"));
    labReblowPage = label(QStringLiteral("labReblowPage"));
    labReblowPercent = label(QStringLiteral("labReblowPercent"));
    labBlowEscape = label(QStringLiteral("labBlowEscape"));
    labBlowEscape->setText(QStringLiteral("To cancel the Upload process, click the <ESC> key on your PC keyboard."));
    labBlowEscape->setVisible(false);
    labProgrammerFlashPageMode = label(QStringLiteral("labProgrammerFlashPageMode"));
    labBootErase = label(QStringLiteral("labBootErase"));
    labBootErase->setText(QStringLiteral("Warning upgrading firmware will ERASE the programmer FLASH"));
    labBootErase->setStyleSheet(QStringLiteral("color: red;"));
    labBootErase->setVisible(false);
    progReblow = new QProgressBar;
    progReblow->setObjectName(QStringLiteral("progReblow"));
    coTransferBaud = new QComboBox;
    coTransferBaud->setObjectName(QStringLiteral("coTransferBaud"));
    // First entries only; showTransferBaudList replaces them with the list m_state works out.
    coTransferBaud->addItems(kBaudItems);
    labTransferBaud = new QLabel(QStringLiteral("&Transfer Baud Rate"));
    labTransferBaud->setBuddy(coTransferBaud);
    auto *layout = new QVBoxLayout(tsProgram);
    auto *baudRow = new QHBoxLayout;
    baudRow->addWidget(labTransferBaud);
    baudRow->addWidget(coTransferBaud);
    baudRow->addStretch();
    layout->addLayout(baudRow);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnUploadAndVerify);
    buttons->addWidget(btnVerifyOnly);
    buttons->addStretch();
    layout->addLayout(buttons);
    auto *group = new QVBoxLayout(grReblow);
    auto *pageRow = new QHBoxLayout;
    pageRow->addWidget(labReblowPageTitle);
    pageRow->addWidget(labReblowPage, 1);
    for (QLabel *l : {labCurrentCollection, labCurrentAction, labCurrentProg, labCurrentProj})
        group->addWidget(l);
    // Texts that change during a transfer wrap in the window's width, so the
    // wizard keeps its size and its buttons stay where they were.
    for (QLabel *l : {labCurrentCollection, labCurrentAction, labCurrentProg, labCurrentProj, labBlowEscape})
        fitToWidth(l);
    for (QLabel *l : {labCurrentCollection, labCurrentAction, labCurrentProg, labCurrentProj, labReblowPageTitle,
                      labReblowPercent, labProgrammerFlashPageMode})
        reserveLines(l, 1);
    group->addLayout(pageRow);
    for (QLabel *l : {labReblowPercent, labBlowEscape, labProgrammerFlashPageMode, labBootErase})
        group->addWidget(l);
    group->addWidget(progReblow);
    // From the start as wide and tall as with the hints its title takes, so
    // the wizard does not grow when the page shows one.
    QSize room;
    for (const QString &hint : {TVexupload::kHintFirmware, TVexupload::kHintAllToAll, TVexupload::kHintAllToSelected}) {
        grReblow->setTitle(hint);
        // expandedTo takes the larger width and the larger height separately, so the result has
        // room for the widest hint and for the tallest. The hints are tried on the finished group
        // because its size hint includes the contents laid out above.
        room = room.expandedTo(grReblow->minimumSizeHint());
    }
    grReblow->setTitle(QString());
    grReblow->setMinimumSize(room);
    layout->addWidget(grReblow);
    layout->addStretch();
    return tsProgram;
}

QWidget *TfVexupload::buildPreviewPage()
{
    tsPreview = new QWidget;
    tsPreview->setObjectName(QStringLiteral("tsPreview"));
    grPreview = new QGroupBox(QStringLiteral("Programmer Preview"));
    lvPreview = makePreviewList(QStringLiteral("lvPreview"));
    labPreviewEmpty = new QLabel;
    auto *group = new QVBoxLayout(grPreview);
    group->addWidget(lvPreview, 1);
    group->addWidget(labPreviewEmpty);
    auto *layout = new QVBoxLayout(tsPreview);
    layout->addWidget(grPreview);
    connect(lvPreview, &QTreeWidget::itemSelectionChanged, this, [this] { projectPageRule(); });
    return tsPreview;
}

// ---------------------------------------------------------------------------
// First show

void TfVexupload::FormShow(const QStringList &arguments)
{
    // Settings are read at the first show only, so a later show keeps what the user has set.
    // Branding, captions and the automatic start below are not tied to the first show.
    if (!m_shown) {
        m_arguments = arguments;
        // Rebuilds the state's port list from the combo, so both name the same ports in the same
        // order when the settings are read.
        m_state.PortList.clear();
        for (int i = 0; i < coPort->count(); ++i)
            m_state.PortList << coPort->itemText(i);
        m_state.ReadSettings(arguments);
        // Has to come before UpdateTransferBaudControls. It selects the stored transfer rate in
        // the combo, and the next call reads the combo's text back into m_state.
        showCommsControls();
        UpdateTransferBaudControls();
        const QString collection = m_state.FStartupCollection;
        // A collection that no longer exists leaves the field empty, which tsFirstShow and
        // automaticStart take as no collection chosen.
        if (!collection.isEmpty() && QFileInfo::exists(collection)) {
            const QString full = QFileInfo(collection).absoluteFilePath();
            edCollection->setToolTip(full);
            edCollection->setText(edCollection->fontMetrics().elidedText(full, Qt::ElideMiddle, edCollection->width() - 5));
        }
        // Set last, because from here on the handlers of the comms controls pass changes on to
        // m_state.
        m_shown = true;
    }
    ApplyBranding(platform::programFolder());
    lvProjects->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Comes after ApplyBranding, whose window title and welcome texts the download captions
    // replace.
    if (m_state.FDownloadMode)
        showDownloadCaptions();
    // Comes last, on fully prepared pages, because a successful automatic start jumps straight to
    // the upload page.
    if (m_state.CommandLine().Has(QStringLiteral("/SHOWMIN")))
        guardPort([this] { automaticStart(); });
}

// Loads the comms page from the link and from m_state. The controls' own handlers work in the
// other direction, from the user to m_state.
void TfVexupload::showCommsControls()
{
    TZenoComs &link = m_state.Engine()->Coms();
    // Loading values is no change by the user, so all six controls stay quiet until the method
    // returns.
    const QSignalBlocker blockTimeout(seTimeout), blockRetry(seRetry), blockStop(seStopBits), blockPort(coPort),
        blockBaud(coBaud), blockTransfer(coTransferBaud);
    seTimeout->setValue(link.Timeout());
    seRetry->setValue(link.Attempts());
    seStopBits->setValue(m_state.StopBitsValue);
    const int port = coPort->findText(QStringLiteral("COM%1").arg(link.ComNumber()));
    // A port that is not in the list falls back to the first entry, and an empty list gives no
    // choice at all.
    coPort->setCurrentIndex(port >= 0 ? port : (coPort->count() > 0 ? 0 : -1));
    coBaud->setCurrentIndex(coBaud->findText(m_state.BaudRateText));
    coTransferBaud->setCurrentIndex(coTransferBaud->findText(m_state.TransferBaudRateText));
    grProgrammers->setTitle(m_state.ProgrammerGroupCaption);
    FillProgrammerGrid();
}

void TfVexupload::ApplyBranding(const QString &programFolder)
{
    const TVexupload::Branding branding = TVexupload::ReadBranding(programFolder, labWelcomeHeader->text(), labWelcome->text());
    setWindowTitle(branding.title);
    SetApplicationTitle(windowTitle());
    labWelcomeHeader->setText(branding.welcome);
    labWelcome->setText(branding.welcomeDetail);
    // An image that is not named or does not exist leaves the picture already shown.
    if (!branding.internalImage.isEmpty() && QFileInfo::exists(branding.internalImage))
        imgInteriorSymbol->setPixmap(QPixmap(branding.internalImage));
    if (!branding.welcomeImage.isEmpty() && QFileInfo::exists(branding.welcomeImage)) {
        // Takes the first label that is a direct child of the welcome page. Without one findChild
        // returns null, and the picture is skipped.
        if (auto *side = tsWelcome->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            side->setPixmap(QPixmap(branding.welcomeImage));
    }
}

// Turns the upload wizard into a preview and download wizard by changing texts and enabled states;
// no page is added or removed.
void TfVexupload::showDownloadCaptions()
{
    setWindowTitle(QStringLiteral("Vextron Download Wizard"));
    SetApplicationTitle(windowTitle());
    labWelcomeHeader->setText(QStringLiteral("Welcome to the Vextron Programmer Preview and Project Download Wizard"));
    labWelcome->setText(QStringLiteral("This utility allows a preview and download of Vextron Programmer flash memory store."));
    // Disables the steps that choose or send files, which leaves the programmer list and the
    // store's preview for the download path.
    for (QWidget *page : {tsFirst, tsOptions, tsProject, tsProgram, tsPreview})
        page->setEnabled(false);
    radBroadcast->setEnabled(false);
    radBroadcast->setText(QStringLiteral("Preview all attached programmers"));
    // The broadcast option is shut off above, so the other one has to be checked in code. A
    // preview reads one programmer at a time.
    radProg->setChecked(true);
    radProg->setText(QStringLiteral("Preview a selected programmer from the list below"));
    setStepTexts(tsProgrammer, QStringLiteral("Select which programmer to preview and download data from"),
                 QStringLiteral("Select the programmer and click the 'Preview Selected programmer' button"));
    labFinishHeader->setText(QStringLiteral("Previewed programmer successfully"));
    btnNext->setEnabled(true);
}

// Does in one go what a user would do page by page: connects, loads the collection, selects
// projects and programmers, checks them and opens the upload page. It stops at the first step that
// fails and leaves the wizard on the page it was on.
void TfVexupload::automaticStart()
{
    TZenoScript &engine = *m_state.Engine();
    // The tests run from left to right, so the link is used only outside download mode and when
    // the settings name at least one programmer.
    if (m_state.FDownloadMode || engine.iNumZeno <= 0 || !m_state.ConnectProgrammers(true))
        return;
    // The text is tested but the tool tip is loaded, because the text can be a shortened path that
    // names no file.
    if (edCollection->text().isEmpty() || !m_state.LoadCollection(edCollection->toolTip()))
        return;
    fillProjectList();
    // Fills lvMachines, so it has to come before the loops below, which select and check its rows.
    UpdateProgrammerPages();
    const std::optional<QString> selected = m_state.CommandLine().Switch(QStringLiteral("/SELECTED"));
    if (selected) {
        selectStartupRows();
    } else {
        radAllProjects->setChecked(true);
        lvProjects->setEnabled(false);
    }
    // A broadcast sends to each programmer, so each row is selected and then checked. With one
    // programmer, UpdateProgrammerPages has already switched to radProg and selected row 0, and
    // this loop changes nothing.
    for (int i = 0; i < lvMachines->topLevelItemCount(); ++i) {
        if (radBroadcast->isChecked())
            lvMachines->topLevelItem(i)->setSelected(true);
    }
    bool ok = true;
    // Ends at the first selected programmer that the collection does not suit.
    for (int i = 0; i < lvMachines->topLevelItemCount() && ok; ++i) {
        if (lvMachines->topLevelItem(i)->isSelected())
            ok = m_state.CheckCollectionCompatibility(i);
    }
    // The multiplexer options are written only after the checks have passed, since the right-hand
    // test is not reached otherwise. A failed write also keeps the wizard from moving on.
    if (!ok || !m_state.WriteCommandLineMuxOptions())
        return;
    // This jump goes round btnNextClick, so the header and the Back button have to be brought up
    // to date by hand.
    pcWiz->SetActivePage(tsWiz);
    pcWizardSheets->SetActivePage(tsProgram);
    UpdateHeaderInfo(tsProgram);
    btnBack->setEnabled(true);
}

// Selects the projects named by the "/SELECTED" switch. Callers make sure that the switch is
// present and that lvProjects has been filled, as the indexes refer to its rows.
void TfVexupload::selectStartupRows()
{
    radSelectProjects->setChecked(true);
    lvProjects->setEnabled(true);
    const std::optional<QString> selected = m_state.CommandLine().Switch(QStringLiteral("/SELECTED"));
    lvProjects->clearSelection();
    for (int index : TVexuploadCommandLine::SelectedIndexes(selected.value_or(QString()))) {
        // The first index outside the list ends the selection: with five projects, "0,3,9,1"
        // selects rows 0 and 3 only.
        if (index < 0 || index >= lvProjects->topLevelItemCount())
            break;
        lvProjects->topLevelItem(index)->setSelected(true);
    }
    // Called directly because a selection that ends up unchanged sends no signal, and Next must
    // still be judged.
    projectPageRule();
}

// ---------------------------------------------------------------------------
// Lists

void TfVexupload::FillProgrammerGrid()
{
    const QList<QStringList> rows = m_state.ProgrammerGridRows();
    sgProgrammers->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        // value(c) gives an empty text where a row is short, so each of the four cells gets an
        // item. The table owns the items and frees those they replace.
        for (int c = 0; c < 4; ++c)
            sgProgrammers->setItem(r, c, new QTableWidgetItem(rows[r].value(c)));
    }
    WidenColumnsToContents(sgProgrammers, TColumnFit::HeaderAndCells);
    // Has to follow the widening, as it gives the last column what the first three leave over.
    FitProgrammerGrid();
    btnProgrammerInfo->setEnabled(m_state.ProgrammerAnswered);
}

void TfVexupload::btnProgrammerInfoClick()
{
    // The grid's current row starts on the first programmer.
    const int channel = std::max(sgProgrammers->currentRow(), 0);
    // Also covers the case of no programmer at all: the row then defaults to 0, which is not below
    // a count of 0.
    if (channel >= m_state.Engine()->iNumZeno)
        return;
    int model = TProgInfo::kNotRead;
    if (TfProgInfo::Display(*m_state.Engine(), 1, channel, model, nullptr, this)) {
        m_state.ReadProgrammerDetails();
        FillProgrammerGrid();
        // Runs the page's entry rule again, so Next and the baud choice follow the details just
        // read.
        pageShown(tsComms);
    }
}

// Gives the serial number column what the other three leave of the grid's width, less 4 pixels and
// never under 40. Widths of 60, 110 and 90 in a 400-pixel viewport leave 136.
void TfVexupload::FitProgrammerGrid()
{
    const int others = sgProgrammers->columnWidth(0) + sgProgrammers->columnWidth(1) + sgProgrammers->columnWidth(2);
    sgProgrammers->setColumnWidth(3, qMax(40, sgProgrammers->viewport()->width() - others - 4));
}

void TfVexupload::fillProgrammerList()
{
    lvMachines->clear();
    // Row order is channel order. Other methods use a row's index as the channel number, so the
    // list must not be sorted or filtered.
    for (const TUploadProgrammerRow &row : std::as_const(m_state.ProgrammerRows)) {
        auto *item = new QTreeWidgetItem({row.address, row.type, row.firmware, row.serial, row.status});
        if (row.dimmed)
            item->setForeground(0, palette().color(QPalette::Disabled, QPalette::Text));
        // Comes after the dimming, so red wins over grey on the address cell when a row is marked
        // with both.
        if (row.cannotBootLoad) {
            QFont font = item->font(0);
            font.setBold(true);
            for (int c = 0; c < item->columnCount(); ++c) {
                item->setFont(c, font);
                item->setForeground(c, Qt::red);
            }
        }
        lvMachines->addTopLevelItem(item);
    }
    labBootWarning->setText(m_state.BootWarning);
    labBootWarning->setVisible(!m_state.BootWarning.isEmpty());
    WidenColumnsToContents(lvMachines, TColumnFit::HeaderAndCells);
    FitListViewColumn(lvMachines, 4);
}

// Rebuilds lvProjects from m_state.ProjectRows in the same order, so a row's index is the project
// index that syncTransferChoice and selectStartupRows work with. The collection texts are
// refreshed with it.
void TfVexupload::fillProjectList()
{
    // Without the block, clearing and refilling would run projectPageRule on a half-built list. It
    // lasts to the end of the method, so the automatic selection below does not switch Next
    // either.
    const QSignalBlocker block(lvProjects);
    lvProjects->clear();
    for (const TUploadProjectRow &row : std::as_const(m_state.ProjectRows)) {
        auto *item = new QTreeWidgetItem({row.caption, row.name, row.version, row.date, row.author});
        QFont font = item->font(0);
        font.setBold(row.startup);
        for (int c = 0; c < 5; ++c) {
            item->setFont(c, font);
            if (row.red)
                item->setForeground(c, Qt::red);
        }
        lvProjects->addTopLevelItem(item);
    }
    WidenColumnsToContents(lvProjects, TColumnFit::HeaderAndCells);
    radAllProjects->setEnabled(m_state.FAllProjectsAllowed);
    // When the collection may not be sent as a whole, the choice from the list is forced and the
    // list enabled by hand, since setChecked sends no clicked signal.
    if (!m_state.FAllProjectsAllowed) {
        radSelectProjects->setChecked(true);
        lvProjects->setEnabled(true);
    }
    // Gives the page a starting choice when one project has to be picked from the list, or when
    // there is only one to pick.
    if ((!m_state.FAllProjectsAllowed || lvProjects->topLevelItemCount() == 1) && lvProjects->topLevelItemCount() > 0
        && lvProjects->selectedItems().isEmpty())
        lvProjects->topLevelItem(0)->setSelected(true);
    showCollectionTexts();
}

void TfVexupload::showCollectionTexts()
{
    labStatistics->setText(m_state.StatisticsText);
    labProjectCount->setText(m_state.ProjectCountText);
    labProgrammerModel->setText(m_state.ProgrammerModelText);
    labFirmware->setText(m_state.FirmwareText);
    labProjectError->setText(m_state.ProjectErrorText);
    labProjectError->setVisible(!m_state.ProjectErrorText.isEmpty());
    // An empty caption keeps the option's previous text, so the radio button is never left blank.
    if (!m_state.AllProjectsCaption.isEmpty())
        radAllProjects->setText(m_state.AllProjectsCaption);
}

// Reads the store of one programmer into the given list and shows either the list or a text in its
// place. It serves the page before the upload and the one after it, which is why the widgets are
// passed in.
void TfVexupload::readPreviewInto(int channel, QGroupBox *group, QTreeWidget *list, QLabel *emptyLabel)
{
    QList<TUploadPreviewRow> rows;
    int count = 0;
    SetBusyCursor(true);
    // The guard restores the cursor even when the read throws, before the exception travels on to
    // the caller.
    const auto cursor = qScopeGuard([this] { SetBusyCursor(false); });
    const int result = m_state.ReadProgrammerCollection(channel, rows, count);
    fillPreviewList(list, rows);
    // A result of 1 means a readable store, also when it holds no project, and -1 means invalid
    // data. After another value the title and the text stay as they were.
    if (result == 1) {
        group->setTitle(QStringLiteral("Programmer Preview (%1 projects found)").arg(count));
        emptyLabel->setText(QStringLiteral("The Programmer FLASH Memory Store is empty"));
    } else if (result == -1) {
        group->setTitle(QStringLiteral("Programmer Preview - Invalid data found"));
        emptyLabel->setText(QStringLiteral("The Programmer FLASH Memory Store contains invalid or corrupt data"));
    }
    list->setVisible(count > 0);
    emptyLabel->setVisible(count == 0);
    // Only the page before the upload has a Backup button. It stays for invalid data too, so a
    // store that could not be listed can still be sent to a backup.
    if (list == lvPrePreview)
        btnBackupToDisk->setVisible(count > 0 || result == -1);
    // The stored widths go on last, over those that fillPreviewList has just worked out from the
    // contents.
    loadColumnWidths(list);
}

void TfVexupload::loadColumnWidths(QTreeWidget *list)
{
    applyColumnWidths(list, m_state.ReadColumnWidths(list->objectName(), list->columnCount()));
}

// Stores the widths that loadColumnWidths reads back. closeEvent calls it, so changes made by
// dragging a column are kept when the window closes.
void TfVexupload::saveColumnWidths(QTreeWidget *list)
{
    m_state.WriteColumnWidths(list->objectName(), columnWidths(list));
}

// Rebuilds the channel list and selects the same row again, so a user who has just edited one
// programmer can go on from there.
void TfVexupload::RefreshMUXList()
{
    // The selection is kept as a row number, because clear deletes the items themselves.
    const QList<QTreeWidgetItem *> rows = lvMUX->selectedItems();
    const int selected = rows.isEmpty() ? -1 : lvMUX->indexOfTopLevelItem(rows.first());
    lvMUX->setUpdatesEnabled(false);
    lvMUX->clear();
    for (const TUploadMuxRow &row : m_state.MuxRows())
        lvMUX->addTopLevelItem(new QTreeWidgetItem(QStringList{row.address, row.type} + row.channels));
    // When the list has become shorter and the remembered row is gone, nothing is selected.
    if (selected >= 0 && selected < lvMUX->topLevelItemCount()) {
        lvMUX->setCurrentItem(lvMUX->topLevelItem(selected));
        lvMUX->topLevelItem(selected)->setSelected(true);
    }
    lvMUX->setUpdatesEnabled(true);
}

void TfVexupload::actMUXModifyExecute()
{
    const QList<QTreeWidgetItem *> rows = lvMUX->selectedItems();
    // A double click gets here without passing the enabled state of the Modify button, so the
    // single row is checked again.
    if (rows.size() != 1)
        return;
    const int channel = lvMUX->indexOfTopLevelItem(rows.first());
    quint8 options = 0;
    if (!m_state.ReadMuxOptions(channel, options))
        return;
    TfMUXEdit editor(this);
    // The count is set before the byte is loaded and the type is locked. OptionsByte leaves out
    // channels above the count, so a smaller one would drop the upper bits when the byte is
    // written back.
    editor.SetMUXCount(8);
    editor.SetAllowTypeChange(false);
    editor.SetOptionsByte(options);
    if (RunMUXEditor(editor) != QDialog::Accepted)
        return;
    if (m_state.WriteMuxOptions(channel, editor.OptionsByte()))
        RefreshMUXList();
    else
        m_state.ReportMessage(QStringLiteral("Error - failed to update MUX Options"), mtError, {mbOK});
}

// ---------------------------------------------------------------------------
// Page flow

void TfVexupload::pageShown(QWidget *page)
{
    // The flash test page leads on to the store's preview and the finish.
    if (page == tsConnect || page == tsOptions || page == tsProgramPreview || page == tsErase || page == tsPreview) {
        btnNext->setEnabled(true);
    } else if (page == tsComms) {
        // This only mirrors the link's present rate. Unblocked, the handler would take it for a
        // change by the user and call BaudChanged.
        const QSignalBlocker block(coBaud);
        coBaud->setCurrentIndex(coBaud->findText(QString::number(m_state.Engine()->Coms().Baud())));
        FitProgrammerGrid();
        btnNext->setEnabled(m_state.Engine()->iNumZeno > 0);
    } else if (page == tsFirst) {
        tsFirstShow();
    } else if (page == tsProject) {
        projectPageRule();
    } else if (page == tsMUX) {
        guardPort([this] { RefreshMUXList(); });
        btnNext->setEnabled(true);
    } else if (page == tsProgram) {
        m_state.PageModeText.clear();
        // Next stays shut on this page until runTransfer opens it after a finished upload.
        btnNext->setEnabled(false);
        // Copies the choices over first, so that UpdateProgramHint works from what the earlier
        // pages show now.
        syncTransferChoice();
        m_state.UpdateProgramHint();
    }
}

// Decides whether Next is open on the project page. One condition is enough: a flash test uses no
// project, and with all projects chosen no row needs to be selected.
void TfVexupload::projectPageRule()
{
    btnNext->setEnabled(radFlashTest->isChecked() || radAllProjects->isChecked() || !lvProjects->selectedItems().isEmpty());
}

// Brings the programmer page into line with its two options. Both options and the list's selection
// signal are connected to it, so it has to cope with being called for either.
void TfVexupload::radBroadcastClick()
{
    const bool selected = radProg->isChecked();
    lvMachines->setEnabled(selected);
    btnPreview->setEnabled(selected);
    if (radBroadcast->isChecked()) {
        // selectAll sends itemSelectionChanged, which is connected to this same method; the block
        // keeps it from calling itself.
        const QSignalBlocker block(lvMachines);
        lvMachines->selectAll();
    }
    btnNext->setEnabled(radBroadcast->isChecked() || radFlashTest->isChecked() || !lvMachines->selectedItems().isEmpty());
}

// Applies the chosen upload option to the collection page. It is called from the options page as
// well as when the collection page opens, so it also sets the page's own enabled state.
void TfVexupload::tsFirstShow()
{
    const bool upload = radUploadAll->isChecked();
    // An upload needs a collection before it can go on; the other options leave Next open.
    btnNext->setEnabled(upload ? !edCollection->text().isEmpty() : true);
    btnBrowse->setEnabled(upload);
    edCollection->setEnabled(upload);
    tsFirst->setEnabled(!radFlashTest->isChecked() && !m_state.FDownloadMode);
}

void TfVexupload::btnBrowseClick()
{
    const QString current = edCollection->toolTip();
    // The dialog opens in the folder of the present collection as long as that file exists;
    // otherwise no folder is given.
    const QString folder = QFileInfo::exists(current) ? QFileInfo(current).absolutePath() : QString();
    const QString chosen = TFileDialog::OpenFileName(this, QStringLiteral("Select a Project Collection File to Open"),
                                                        folder, QStringLiteral("Project Collections (*.ZNC *.znc)"));
    // Placed before the cancel test, so the flag is set even when no file is chosen.
    m_state.FShowWarnings = true;
    if (chosen.isEmpty())
        return;
    // A name can be typed past the dialog's filter, so extension and existence are checked again.
    // The present collection is replaced only after both hold.
    if (QFileInfo(chosen).suffix().toUpper() != QLatin1String("ZNC") || !QFileInfo::exists(chosen)) {
        m_state.ReportMessage(QStringLiteral("Invalid File Type"), mtError, {mbOK});
        return;
    }
    const QString full = QFileInfo(chosen).absoluteFilePath();
    // Set before loadChosenCollection runs, because that method takes the path from the tool tip.
    edCollection->setToolTip(full);
    edCollection->setText(edCollection->fontMetrics().elidedText(full, Qt::ElideMiddle, edCollection->width() - 5));
    btnNext->setEnabled(loadChosenCollection());
}

// Loads the file named by the tool tip and returns whether Next may open.
bool TfVexupload::loadChosenCollection()
{
    const bool loaded = m_state.LoadCollection(edCollection->toolTip());
    // Runs after a failed load too, so the page shows what m_state holds now, the error text
    // included.
    fillProjectList();
    // Compatibility is checked here for exactly one programmer. With several the check waits for
    // the programmer page, where the user picks the ones that count.
    const bool ok = loaded && (m_state.Engine()->iNumZeno != 1 || m_state.CheckCollectionCompatibility(0));
    // fillProjectList has already shown the texts, but the compatibility check can have changed
    // them since.
    showCollectionTexts();
    return ok;
}

// Searches for programmers and shows the result. onCommsPage calls it too, when Next is pressed
// before any programmer has been found.
void TfVexupload::btnDetectClick()
{
    TZenoScript &engine = *m_state.Engine();
    m_state.InvalidatePort();
    if (engine.TestComPort()) {
        // Reset before the search, so programmers of an earlier run are not still counted when the
        // search is cancelled.
        engine.iNumZeno = 0;
        TfProgSearch search(this, engine, true, false);
        search.exec();
    }
    // Runs after a failed port test as well, so the caption and the grid match what m_state now
    // knows.
    m_state.ReadProgrammerDetails();
    grProgrammers->setTitle(m_state.ProgrammerGroupCaption);
    FillProgrammerGrid();
    pageShown(tsComms);
}

void TfVexupload::btnPreviewClick()
{
    const QList<QTreeWidgetItem *> rows = lvMachines->selectedItems();
    if (rows.isEmpty())
        return;
    // Only the first selected row is previewed, and its index is the channel number.
    const int channel = lvMachines->indexOfTopLevelItem(rows.first());
    TfProgPreview::Display(m_state, channel, m_state.ChannelName(channel));
}

// Brings the programmer list, the choice page and the preview page into line with the number of
// programmers attached. With exactly one it also reads the store, so it can take time and has to
// run where port errors are caught.
void TfVexupload::UpdateProgrammerPages()
{
    const int count = m_state.Engine()->iNumZeno;
    m_state.ConnectProgrammers(false);
    fillProgrammerList();
    // The preview before the upload is for one programmer, the choice page for several. In
    // firmware mode the choice page opens for a single one too, unless the flash test is chosen.
    tsProgramPreview->setEnabled(count == 1);
    tsProgrammer->setEnabled(count > 1 || (!radFlashTest->isChecked() && m_state.FFirmwareMode));
    radBroadcast->setVisible(count > 1);
    radProg->setVisible(count > 1);
    // Without its two choices the group would stand empty above the list.
    grProgrammerChoice->setVisible(count > 1);
    // With several programmers, or none, no store is read; only the selection and the buttons are
    // refreshed.
    if (count != 1) {
        radBroadcastClick();
        return;
    }
    readPreviewInto(0, grPrePreview, lvPrePreview, labPrePreviewEmpty);
    // The two options are hidden for a single programmer, so its row is chosen in code. Loops that
    // go over the selected rows then find it like any other.
    radProg->setChecked(true);
    if (lvMachines->topLevelItemCount() > 0)
        lvMachines->topLevelItem(0)->setSelected(true);
}

// Switches the wording of the wizard between an ordinary upload and a firmware upgrade. Both
// directions are written out, so choosing an ordinary collection after a firmware one brings the
// earlier texts back.
void TfVexupload::onFirmwareModeChanged(bool on)
{
    btnVerifyOnly->setVisible(!on);
    for (QLabel *label : {labFirmwareCaption, labFirmware, labBootProject})
        label->setVisible(on);
    if (on) {
        setStepTexts(tsProject, QStringLiteral("Select Firmware Project to upload to programmer(s)"),
                     QStringLiteral("Highlight the Firmware Project in list below which you want to upload to the attached programmer(s)."));
        // The subtitle is read back and passed on unchanged, as only the title differs between the
        // two modes.
        setStepTexts(tsProgrammer, QStringLiteral("Select which programmer(s) to perform a firmware upgrade"),
                     pcWizardSheets->tabToolTip(pcWizardSheets->indexOf(tsProgrammer)));
        grProgrammerChoice->setTitle(QStringLiteral("Select which programmer(s) to perform a firmware upgrade:"));
        setStepTexts(tsProgram, QStringLiteral("Upgrade Programmer Firmware"),
                     QStringLiteral("Select <Upgrade Firmware> to upgrade the firmware of the attached programmer(s)"));
        btnUploadAndVerify->setText(QStringLiteral("Up&grade Firmware"));
        btnUploadAndVerify->setToolTip(QStringLiteral(
            "Uploads the selected Firmware Project(s) to the attached programmer(s) and then performs a verify pass of the uploaded data, before re-flashing the programmer firmware."));
    } else {
        // The step texts of this branch repeat those in buildPages, so a change of wording has to
        // be made in both places.
        setStepTexts(tsProject, QStringLiteral("Select Project(s) to upload to programmer(s)"),
                     QStringLiteral("Highlight the Project(s) in list below which you want to upload to the attached programmer(s)."));
        setStepTexts(tsProgrammer, QStringLiteral("Select which programmer(s) to upload data to"),
                     pcWizardSheets->tabToolTip(pcWizardSheets->indexOf(tsProgrammer)));
        grProgrammerChoice->setTitle(QStringLiteral("Select which programmer(s) to upload data to:"));
        setStepTexts(tsProgram, QStringLiteral("Upload Project(s) to programmer"),
                     QStringLiteral("Select <Upload> to upload your selected project(s) to the attached programmer(s)"));
        btnUploadAndVerify->setText(QStringLiteral("Up&load and Verify"));
        btnUploadAndVerify->setToolTip(QStringLiteral(
            "Uploads the selected Project(s) to the attached programmer(s) and then performs a verify pass of the uploaded data"));
    }
}

// Does the work of leaving the comms page: tests the port and programmer 0, then reads the details
// and the collection. False keeps the wizard on the page. The first failure ends the method, so
// the later reads run only once programmer 0 has given its status.
bool TfVexupload::onCommsPage()
{
    TZenoScript &engine = *m_state.Engine();
    // Without a programmer, Next acts as Detect and stays on the page, so the user sees what was
    // found before a second click goes on.
    if (engine.iNumZeno == 0) {
        btnDetectClick();
        return false;
    }
    if (!engine.TestComPort())
        return false;
    TProgTypes model = ptUnknownProgrammer;
    bool advise = false;
    // A version that cannot be read leaves the type as it was and is no error here; the status
    // check below decides whether the link works.
    if (engine.TestVersion(0, model, false, advise))
        m_state.SetProgrammerType(model);
    if (!engine.GetSystemStatus(0, 1, false, true)) {
        m_state.ReportMessage(QStringLiteral("Failed to communicate with attached programmer!\n")
                                  + engine.Coms().GetCommsError(quint8(m_state.Channel(0)->GetCommsErrorStatus())) + u'.',
                              mtError, {mbOK});
        return false;
    }
    m_state.ReadProgrammerDetails();
    FillProgrammerGrid();
    // The result does not hold up this page, because no collection may have been chosen yet. The
    // collection page loads the file again before it lets the user go on.
    m_state.LoadCollection(edCollection->toolTip());
    fillProjectList();
    if (m_state.FDownloadMode) {
        // The download path: the programmer list with several programmers, the
        // store's preview with one.
        UpdateProgrammerPages();
        // Overrides the rule in UpdateProgrammerPages, which would also open the step for a single
        // programmer in firmware mode.
        tsProgrammer->setEnabled(engine.iNumZeno > 1);
    }
    return true;
}

// Carries out the work that belongs to the page being left and then lets the base class turn the
// page. The work may refuse the move by setting stay. runTransfer calls this too, to move on after
// a transfer.
void TfVexupload::btnNextClick()
{
    if (!pcWiz->isEnabled())
        return;
    // Shut while the page's work runs, so a second click cannot start it again. pageShown opens it
    // where the next page allows.
    btnNext->setEnabled(false);
    // Outside the step pages, such as on the welcome page, page is null, none of the branches
    // applies and the click only moves on.
    QWidget *page = pcWiz->ActivePage() == tsWiz ? pcWizardSheets->ActivePage() : nullptr;
    bool stay = false;
    guardPort([&] {
        TZenoScript &engine = *m_state.Engine();
        if (page == tsComms) {
            stay = !onCommsPage();
        } else if (page == tsOptions) {
            // The flash test takes its own route, so the upload and project pages are closed and
            // the test page is opened before the page turns.
            if (radFlashTest->isChecked()) {
                tsErase->setEnabled(!m_state.FDownloadMode);
                tsProgram->setEnabled(false);
                tsProject->setEnabled(false);
                ShowFlashTestIntro();
                UpdateProgrammerPages();
            }
        } else if (page == tsFirst) {
            if (radUploadAll->isChecked()) {
                loadColumnWidths(lvProjects);
                if (engine.iNumZeno == 1 && !m_state.CheckCollectionCompatibility(0)) {
                    showCollectionTexts();
                    // return leaves only the lambda; stay is what stops the page turn after it.
                    stay = true;
                    return;
                }
                // A collection taken from the settings or the command line never passed through
                // Browse, so the file is loaded here in any case.
                if (!m_state.LoadCollection(edCollection->toolTip())) {
                    fillProjectList();
                    stay = true;
                    return;
                }
                fillProjectList();
                // The start-up rows apply only while the start-up file is still the one chosen.
                // Its path may be relative while the tool tip is absolute, so it is made absolute
                // before the two are compared.
                if (edCollection->toolTip() == QFileInfo(m_state.FStartupCollection).absoluteFilePath()
                    && m_state.CommandLine().Has(QStringLiteral("/SELECTED")))
                    selectStartupRows();
            }
            // Follows the filling of the list, because it records row numbers, and comes before
            // the hint that depends on them.
            syncTransferChoice();
            m_state.UpdateProgramHint();
            tsErase->setEnabled(false);
            tsProgram->setEnabled(!m_state.FDownloadMode);
            tsProject->setEnabled(!m_state.FDownloadMode);
            FitListViewColumn(lvProjects, 4);
        } else if (page == tsProject) {
            UpdateTransferBaudControls();
            UpdateProgrammerPages();
            // Stands between the two on purpose: UpdateProgrammerPages can change the selected
            // programmers and the radio buttons, and PrepareUploadBuffer should find the final
            // choice in m_state.
            syncTransferChoice();
            m_state.PrepareUploadBuffer();
        } else if (page == tsProgrammer) {
            // Goes over the selected programmers until one does not suit the collection; that one
            // keeps the wizard on this page.
            for (int i = 0; i < lvMachines->topLevelItemCount() && !stay; ++i) {
                if (lvMachines->topLevelItem(i)->isSelected())
                    stay = !m_state.CheckCollectionCompatibility(i);
            }
            if (!stay) {
                loadColumnWidths(lvMachines);
                FitListViewColumn(lvMachines, 4);
            }
        } else if (page == tsProgram) {
            const int count = engine.iNumZeno;
            // The closing preview is left out after a firmware upgrade, which empties the store,
            // in download mode, and after a broadcast to several programmers, where no single one
            // stands for the rest.
            const bool enabled = !m_state.FFirmwareMode && !m_state.FDownloadMode
                                 && !(radBroadcast->isChecked() && count != 1);
            tsPreview->setEnabled(enabled);
            if (enabled) {
                int channel = 0;
                grPreview->setTitle(QStringLiteral("Programmer Preview"));
                // With several programmers the first selected row is shown and named in the title;
                // otherwise channel 0 is the only one there is.
                if (count > 1 && radProg->isChecked() && !lvMachines->selectedItems().isEmpty()) {
                    channel = lvMachines->indexOfTopLevelItem(lvMachines->selectedItems().first());
                    grPreview->setTitle(QStringLiteral("Programmer Preview for first selected programmer (%1)")
                                            .arg(m_state.ChannelName(channel)));
                }
                setStepTexts(tsPreview, pcWizardSheets->tabText(pcWizardSheets->indexOf(tsPreview)),
                             QStringLiteral("The following Programming Projects are now resident in the Programmer (%1)")
                                 .arg(m_state.ChannelName(channel)));
                readPreviewInto(channel, grPreview, lvPreview, labPreviewEmpty);
            }
            if (m_state.FFirmwareMode) {
                labFinishHeader->setText(QStringLiteral("Firmware Update OK"));
                labFinish->setText(QStringLiteral("You have successfully upgraded the firmware in the attached programmer(s).")
                                   + m_state.FFirmwareReport
                                   + QStringLiteral("\nAny projects which were resident in the programmer will have been "
                                                    "erased and the programmer memory is now empty."));
                keepTabbedLinesWhole(labFinish);
                // Skips the ordinary finish text below. The page still turns, because stay is
                // false.
                return;
            }
            labFinishHeader->setText(QStringLiteral("Uploaded Successfully"));
            // No table in this text: the width of an earlier upgrade report is let go.
            labFinish->setMinimumWidth(0);
            labFinish->setText(QStringLiteral(
                "The Programming Project(s) you selected have now been uploaded into the attached programmer(s).\n\n"
                "You can now disconnect the programmer from the PC COM port.\n\n"
                "The Uploaded Project(s) will remain in the Programmer Memory even if the programmer power is removed.\n\n"
                "To execute a Programming Project in Standalone Mode:\n"
                "- Select the required project using the <Up> / <Down> keys (Kodo1A, Kodo03, Zeno3-MK2 programmers only).\n"
                "- Press the <RED> button to execute the project.\n"));
        }
    });
    if (stay)
        return;
    // The last page is recognised by the button's text, mnemonic included, so a change of that
    // label has to be made here too.
    if (btnNext->text() == QLatin1String("&Finish")) {
        close();
        return;
    }
    TfCBWiz97::btnNextClick();
}

// Returning to the preview before the upload reads the store again, because an upload may have
// changed it since the page was last shown.
void TfVexupload::btnBackClick()
{
    // The base class moves first, so the test below looks at the page arrived at and not the one
    // left.
    TfCBWiz97::btnBackClick();
    if (pcWiz->ActivePage() == tsWiz && pcWizardSheets->ActivePage() == tsProgramPreview) {
        btnNext->setEnabled(false);
        btnBack->setEnabled(false);
        // Next and Back are shut while the programmer is read, and the guard opens them again at
        // the end of the block.
        const auto restore = qScopeGuard([this] {
            btnNext->setEnabled(true);
            btnBack->setEnabled(true);
        });
        guardPort([this] { UpdateProgrammerPages(); });
    }
}

void TfVexupload::btnCancelClick()
{
    // While an operation runs, Cancel only asks it to stop. The operation then ends by its own
    // path, which restores the controls, and the window stays open.
    if (FBusy) {
        m_state.RequestCancel();
        return;
    }
    close();
}

// Takes Escape before the base class sees it. While busy, the request to stop is all that happens;
// when idle, the key then acts like a click on Cancel and closes the window.
void TfVexupload::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_state.RequestCancel();
        if (!FBusy)
            btnCancel->click();
        return;
    }
    TfCBWiz97::keyPressEvent(event);
}

void TfVexupload::closeEvent(QCloseEvent *event)
{
    // The title bar's X while busy is Cancel: the transfer asks whether to stop.
    if (FBusy) {
        event->ignore();
        m_state.RequestCancel();
        return;
    }
    // A window that FormShow never filled holds no values of the user, and saving it would replace
    // the stored settings with the controls' defaults.
    if (m_shown) {
        m_state.SaveClosingValues(edCollection->toolTip(), coTransferBaud->currentText());
        for (QTreeWidget *list : {lvProjects, lvMachines, lvPrePreview, lvPreview})
            saveColumnWidths(list);
    }
    TfCBWiz97::closeEvent(event);
}

// Fits only the list on the page in view. Column 4 is the last of five in each of the four lists,
// so it takes what the other columns leave; the programmer grid has a rule of its own.
void TfVexupload::resizeEvent(QResizeEvent *event)
{
    TfCBWiz97::resizeEvent(event);
    QWidget *page = pcWizardSheets->ActivePage();
    if (page == tsComms)
        FitProgrammerGrid();
    else if (page == tsProject)
        FitListViewColumn(lvProjects, 4);
    else if (page == tsProgrammer)
        FitListViewColumn(lvMachines, 4);
    else if (page == tsProgramPreview)
        FitListViewColumn(lvPrePreview, 4);
    else if (page == tsPreview)
        FitListViewColumn(lvPreview, 4);
}

// ---------------------------------------------------------------------------
// Errors and the host side of the operations

void TfVexupload::guardPort(const std::function<void()> &work)
{
    // A bad port leads back to the comms page through badPort; other standard exceptions only show
    // their text. In both cases the exception ends here and the caller runs on, with whatever work
    // had already changed left changed.
    try {
        work();
    } catch (const platform::EBadId &e) {
        badPort(e.message());
    } catch (const std::exception &e) {
        platform::currentNotifier().showMessage(QString::fromLocal8Bit(e.what()), mtError, {mbOK});
    }
}

// Tells the user which port failed and brings the wizard back to the comms page, where another can
// be chosen.
void TfVexupload::badPort(const QString &reason)
{
    platform::currentNotifier().showMessage(QStringLiteral("Unable to use COM%1.\nPlease change to another serial port.\n")
                                                    .arg(m_state.Engine()->Coms().ComNumber())
                                                + reason,
                                            mtError, {mbOK});
    m_state.InvalidatePort();
    // Sending the button's signal runs its handler, so the port list is refreshed and the choice
    // kept by the same code as for a click.
    emit btnRefreshPorts->clicked();
    // A direct jump like this one passes over the usual page change, so the header and Back are
    // set here. The outer control goes first, as the step lies inside it.
    pcWiz->SetActivePage(tsWiz);
    pcWizardSheets->SetActivePage(tsComms);
    UpdateHeaderInfo(tsComms);
    btnBack->setEnabled(true);
}

// Qt stacks override cursors, so calls have to come in pairs. They may nest, as when
// readPreviewInto runs while another wait cursor is set.
void TfVexupload::SetBusyCursor(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Locks the wizard for the time of a backup and puts the progress bar in place of the Backup
// button.
void TfVexupload::SetBackupRunning(bool running)
{
    // Makes Cancel, Escape and the title bar's close button stop the backup and not close the
    // window.
    FBusy = running;
    btnBack->setEnabled(!running);
    btnNext->setEnabled(!running);
    progBackup->setValue(0);
    progBackup->setVisible(running);
    btnBackupToDisk->setVisible(!running);
}

void TfVexupload::ShowBackupProgress(int position, int total)
{
    showProgress(progBackup, position, total);
}

bool TfVexupload::ChooseBackupFile(QString &fileName)
{
    return ChooseFile(fileName);
}

// ---------------------------------------------------------------------------
// Upload and verify

void TfVexupload::syncTransferChoice()
{
    // The copies in m_state are a snapshot and the widgets remain the source, so this has to run
    // again before any operation that depends on the choices.
    m_state.FAllProjectFiles = radAllProjects->isChecked();
    m_state.SelectedProjects.clear();
    for (QTreeWidgetItem *item : lvProjects->selectedItems())
        m_state.SelectedProjects << lvProjects->indexOfTopLevelItem(item);
    // selectedItems need not come in list order, so the indexes are sorted to follow the
    // collection: rows picked as 4, 1, 2 become 1, 2, 4.
    std::sort(m_state.SelectedProjects.begin(), m_state.SelectedProjects.end());
    m_state.FUploadToAll = radBroadcast->isChecked();
    m_state.SelectedMachines.clear();
    for (QTreeWidgetItem *item : lvMachines->selectedItems())
        m_state.SelectedMachines << lvMachines->indexOfTopLevelItem(item);
}

// More than a plain switch: false also sets a wait cursor and true removes one, so each false
// needs one matching true. Next is not touched, and callers set it themselves.
void TfVexupload::EnableWizardControls(bool enabled)
{
    pcWizardSheets->setEnabled(enabled);
    btnBack->setEnabled(enabled);
    SetBusyCursor(!enabled);
}

// Rebuilds the transfer baud combo from m_state. Clearing drops the choice, so the rate is found
// again by its text; a rate missing from the new list leaves the combo without one.
void TfVexupload::showTransferBaudList()
{
    const QSignalBlocker block(coTransferBaud);
    coTransferBaud->clear();
    coTransferBaud->addItems(m_state.TransferBaudItems);
    coTransferBaud->setCurrentIndex(coTransferBaud->findText(m_state.TransferBaudRateText));
    coTransferBaud->setVisible(m_state.TransferBaudVisible);
    labTransferBaud->setVisible(m_state.TransferBaudVisible);
    coTransferBaud->setEnabled(m_state.TransferBaudEnabled);
}

void TfVexupload::UpdateTransferBaudControls()
{
    // The user's choice is taken over first, because showTransferBaudList rebuilds the combo from
    // m_state and would lose it.
    m_state.TransferBaudRateText = coTransferBaud->currentText();
    m_state.UpdateTransferBaudControls();
    showTransferBaudList();
}

bool TfVexupload::SwitchToTransferBaud()
{
    m_state.TransferBaudRateText = coTransferBaud->currentText();
    const bool switched = m_state.SwitchToTransferBaud();
    // Runs whether or not the switch worked, so the combo shows the rate and the list m_state
    // ended up with.
    showTransferBaudList();
    return switched;
}

// Common frame for upload and verify: copies the choices, locks the wizard, changes the link
// speed, runs the operation and then undoes those steps in turn. button is the one that was
// clicked.
void TfVexupload::runTransfer(QPushButton *button, const std::function<int()> &operation)
{
    syncTransferChoice();
    // With a single programmer the choice page can be passed over, so its row is selected here
    // when none is.
    if (m_state.Engine()->iNumZeno == 1 && m_state.SelectedMachines.isEmpty() && lvMachines->topLevelItemCount() > 0)
        lvMachines->topLevelItem(0)->setSelected(true);
    // Set before the controls are locked, so Cancel, Escape or a close during the transfer ask it
    // to stop.
    FBusy = true;
    button->setEnabled(false);
    btnNext->setEnabled(false);
    EnableWizardControls(false);
    labBlowEscape->setVisible(true);
    const bool switched = SwitchToTransferBaud();
    // A failed speed change becomes a result and not an early return, so the operation is left out
    // but the restoring steps below still run.
    const int result = switched ? operation() : TVexupload::trFailed;
    m_state.RestoreTransferBaud();
    EnableWizardControls(true);
    button->setEnabled(true);
    labBlowEscape->setVisible(false);
    FBusy = false;
    // EnableWizardControls leaves Next alone, so it is set here and opens only when m_state
    // reports the upload as done.
    btnNext->setEnabled(m_state.FUploadDone);
    // A finished run moves on by itself. btnNextClick then handles the upload page as being left,
    // which prepares the closing preview and the finish text. FBusy is already off, so the window
    // can be closed again.
    if (result == TVexupload::trDone)
        btnNextClick();
}

void TfVexupload::btnBothClick()
{
    runTransfer(btnUploadAndVerify, [this] { return m_state.UploadAndVerify(); });
}

void TfVexupload::btnVerifyClick()
{
    runTransfer(btnVerifyOnly, [this] { return m_state.VerifyOnly(); });
}

// Redraws the whole upload page from m_state on each call and keeps nothing of its own, so it does
// not matter which of the values have changed.
void TfVexupload::ShowTransferProgress()
{
    const TUploadProgress &p = m_state.Progress;
    grReblow->setTitle(m_state.ProgramHint);
    labBootErase->setVisible(m_state.BootEraseVisible);
    labProgrammerFlashPageMode->setText(m_state.PageModeText);
    labCurrentCollection->setText(p.collection);
    labCurrentAction->setText(p.action);
    labCurrentProg->setText(p.programmer);
    labCurrentProj->setText(p.project);
    // The caption goes when there is no page to show, so it never stands alone.
    labReblowPageTitle->setText(p.page.isEmpty() ? QString() : QStringLiteral("Page:"));
    labReblowPage->setText(p.page);
    labReblowPercent->setText(p.percent);
    labBlowEscape->setText(p.escHint);
    // runTransfer shows this label at the start; from then on m_state can hide it by clearing the
    // hint.
    labBlowEscape->setVisible(!p.escHint.isEmpty());
    progReblow->setVisible(p.barVisible);
    showProgress(progReblow, p.position, p.maximum);
}
