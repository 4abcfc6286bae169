#include "mainprogram/tools/ScriptEdit.h"

#include "Common/database/AdoConnection.h"
#include "Common/database/DataModule.h"
#include "Common/database/ProjectsTable.h"
#include "Common/engine/ZenoScript.h"
#include "Common/forms/FileSaveDialog.h"
#include "Common/forms/DocumentPrint.h"
#include "Common/forms/QorMessageDlg.h"
#include "components/widgets/ColMemo.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "mainprogram/tools/ScriptTester.h"
#include "platform/RegIniFile.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kHelpContext = 2;

// The Insert Command menu: submenus and the commands each inserts.
struct CommandGroup {
    const char *caption;
    std::initializer_list<const char *> commands;
};
const CommandGroup kCommandGroups[] = {
    {"&Zeno Commands",
     {"&ResetZeno", "&GetSystemStatus", "ResetErrors", "LoadConfig", "PageWrite", "PageRead", "EEPROMWrite",
      "EEPROMRead", "FLASHTest"}},
    {"&Target Commands",
     {"TargetIORead", "TargetIOWrite", "TargetOn", "TargetSense", "TargetInitSPI", "PreTargetErase", "TargetErase",
      "TargetBlankChk", "TargetProg", "TargetFuse", "TargetLock", "TargetAutoprog"}},
    {"&Nimbo Commands",
     {"NIMBFlashWrite", "NIMBFlashRead", "NIMBEEPROMWrite", "NIMBEEPROMRead", "NIMBSetAddress", "NIMBFuseRead",
      "NIMBLockRead", "NIMBISPInit", "NIMBSignatureRead", "NIMBFlashCheckSum", "NIMBReadAddress",
      "NIMBPreProgramingMode"}},
    {"&Other",
     {"Validate", "TimeElapsed", "TimeReset", "SupplyCurrent", "Version", "&Delay", "&Wait", "&Label",
      "&ScanBarcode", "Show&Message", "&PutReadBuffer", "SetDBStatus", "StartScriptTimer", "StopScriptTimer"}},
};

QLineEdit *headerEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    // "|" separates the header's fields in the file.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|]*")), edit));
    return edit;
}

QLabel *headerLabel(QWidget *parent, const char *name, const QString &caption, QWidget *buddy)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}

} // namespace

TfScriptEdit::TfScriptEdit(QMdiArea *area, TMainWindowHost &host, const QString &fileName)
    : TfVxMDI(area, fileName), m_host(host)
{
    setObjectName(QStringLiteral("fScriptEdit"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Script Editor"));
    setMinimumSize(460, 200);

    memScript = new TColorMemo(this);
    memScript->setObjectName(QStringLiteral("memScript"));
    memScript->setReadOnly(true);
    memScript->setTabChangesFocus(false);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(10);
    memScript->setFont(font);
    memScript->installEventFilter(this);
    memScript->viewport()->installEventFilter(this);
    buildHeader();
    buildActions();
    buildInsertMenu();

    sbLock = new QLabel(this);
    sbLock->setObjectName(QStringLiteral("sbLock"));
    sbLock->setMinimumWidth(150);
    sbCaret = new QLabel(this);
    sbCaret->setObjectName(QStringLiteral("sbCaret"));
    sbCaret->setMinimumWidth(50);
    auto *sb = new QHBoxLayout;
    sb->setContentsMargins(4, 0, 4, 2);
    sb->addWidget(sbLock);
    sb->addWidget(sbCaret);
    sb->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(panHeader);
    layout->addWidget(memScript, 1);
    layout->addLayout(sb);

    connect(memScript, &QPlainTextEdit::cursorPositionChanged, this, &TfScriptEdit::updateCursorPos);
    connect(memScript, &QPlainTextEdit::textChanged, this, &TfScriptEdit::updateCursorPos);

    TVextron::SetHighlightList(memScript->ColorRules());
    readFont();
    m_state.EditLock = true;
    m_state.SetFileName(fileName);
    FileName = fileName;
    // Placed first: the load's messages show over the window at its size.
    PlaceInArea(QSize(720, 560));
    ReadData();
    updateCursorPos();
}

TfScriptEdit::~TfScriptEdit() = default;

void TfScriptEdit::buildHeader()
{
    panHeader = new QFrame(this);
    panHeader->setObjectName(QStringLiteral("panHeader"));
    edScriptName = headerEdit(panHeader, "edScriptName", TScriptHeader::kDescriptionLength);
    edVersion = headerEdit(panHeader, "edVersion", TScriptHeader::kFieldLength);
    edAuthor = headerEdit(panHeader, "edAuthor", TScriptHeader::kFieldLength);
    dtUpdateDate = new QDateTimeEdit(panHeader);
    dtUpdateDate->setObjectName(QStringLiteral("dtUpdateDate"));
    dtUpdateDate->setCalendarPopup(true);
    dtUpdateDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    labProjName = headerLabel(panHeader, "labProjName", QStringLiteral("Script &Description"), edScriptName);
    labVersion = headerLabel(panHeader, "labVersion", QStringLiteral("&Version"), edVersion);
    Label1 = headerLabel(panHeader, "Label1", QStringLiteral("&Update Date"), dtUpdateDate);
    Label2 = headerLabel(panHeader, "Label2", QStringLiteral("&Author"), edAuthor);

    auto *grid = new QGridLayout(panHeader);
    grid->setContentsMargins(6, 6, 6, 4);
    grid->addWidget(labProjName, 0, 0);
    grid->addWidget(edScriptName, 0, 1, 1, 3);
    grid->addWidget(labVersion, 1, 0);
    grid->addWidget(edVersion, 1, 1);
    grid->addWidget(Label1, 1, 2);
    grid->addWidget(dtUpdateDate, 1, 3);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(edAuthor, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    const auto changed = [this] {
        if (!m_filling)
            memScript->document()->setModified(true);
    };
    for (QLineEdit *edit : {edScriptName, edVersion, edAuthor})
        connect(edit, &QLineEdit::textEdited, this, changed);
    connect(dtUpdateDate, &QDateTimeEdit::dateTimeChanged, this, changed);
}

void TfScriptEdit::buildActions()
{
    const auto action = [this](const char *name, const QString &caption, const QKeySequence &keys) {
        auto *created = new QAction(caption, this);
        created->setObjectName(QLatin1String(name));
        created->setShortcut(keys);
        created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(created);
        return created;
    };
    actEditCut = action("actEditCut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    actEditCopy = action("actEditCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    actEditPaste = action("actEditPaste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    actUndo = action("actUndo", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    actDelete = action("actDelete", QStringLiteral("Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    actDelete->setToolTip(QStringLiteral("Delete Selected Text"));
    actTest = action("actTest", QStringLiteral("&Test"), {});
    actPrint = action("actPrint", QStringLiteral("&Print"), {});
    connect(actEditCut, &QAction::triggered, memScript, &QPlainTextEdit::cut);
    connect(actEditCopy, &QAction::triggered, memScript, &QPlainTextEdit::copy);
    connect(actEditPaste, &QAction::triggered, memScript, &QPlainTextEdit::paste);
    connect(actUndo, &QAction::triggered, memScript, &QPlainTextEdit::undo);
    connect(actDelete, &QAction::triggered, this, [this] {
        if (!memScript->isReadOnly())
            memScript->textCursor().removeSelectedText();
    });
    connect(actTest, &QAction::triggered, this, &TfScriptEdit::actTestExecute);
    connect(actPrint, &QAction::triggered, this, &TfScriptEdit::actPrintExecute);
}

void TfScriptEdit::buildInsertMenu()
{
    pmInsert = new QMenu(this);
    pmInsert->setObjectName(QStringLiteral("pmInsert"));
    QMenu *insert = pmInsert->addMenu(QStringLiteral("&Insert Command"));
    for (const CommandGroup &group : kCommandGroups) {
        QMenu *submenu = insert->addMenu(QLatin1String(group.caption));
        for (const char *command : group.commands) {
            const QString caption = QLatin1String(command);
            connect(submenu->addAction(caption), &QAction::triggered, this, [this, caption] { insertCommand(caption); });
        }
    }
    pmInsert->addSeparator();
    pmInsert->addActions({actEditCut, actEditCopy, actEditPaste});
    pmInsert->addSeparator();
    pmInsert->addAction(actTest);
    pmInsert->addSeparator();
    pmInsert->addAction(actPrint);
    memScript->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memScript, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmInsert->popup(memScript->mapToGlobal(at)); });
}

void TfScriptEdit::readFont()
{
    const platform::TRegIniFile &settings = *m_host.State().Settings;
    QFont font = memScript->font();
    font.setFamily(settings.ReadString(QStringLiteral("Font"), QStringLiteral("Name"), font.family()));
    font.setPointSize(settings.ReadInteger(QStringLiteral("Font"), QStringLiteral("Size"), font.pointSize()));
    memScript->setFont(font);
    const int color = settings.ReadInteger(QStringLiteral("Font"), QStringLiteral("Color"), -1);
    if (color >= 0) {
        QPalette palette = memScript->palette();
        palette.setColor(QPalette::Text, memScript->ToQColor(TColor(color)));
        memScript->setPalette(palette);
    }
}

QAction *TfScriptEdit::RoutedAction(TProjectCommand command)
{
    switch (command) {
    case TProjectCommand::Print: return actPrint;
    case TProjectCommand::TestScript: return actTest;
    default: return nullptr;
    }
}

QStringList TfScriptEdit::ScriptLines() const
{
    return memScript->toPlainText().split(u'\n');
}

bool TfScriptEdit::Modified() const
{
    return memScript->document()->isModified();
}

QPrinter &TfScriptEdit::Printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

// ---------------------------------------------------------------------------
// Reading and writing

void TfScriptEdit::ReadData()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TScriptEdit::TLoaded loaded = m_state.Read();
    QApplication::restoreOverrideCursor();
    if (!loaded.exists && !m_state.FileName().isEmpty() && loaded.messages.isEmpty()) {
        NewExecute();
        return;
    }
    showLoaded(loaded);
    for (const QString &message : loaded.messages)
        QorMessageDlg(message, mtError, {mbOK});
}

void TfScriptEdit::showLoaded(const TScriptEdit::TLoaded &loaded)
{
    m_filling = true;
    memScript->setPlainText(loaded.lines.join(u'\n'));
    setHeader(loaded.header);
    m_filling = false;
    memScript->moveCursor(QTextCursor::Start);
    memScript->document()->setModified(loaded.changed);
    m_state.FileReadOnly = loaded.readOnly;
    m_state.Unreadable = loaded.unreadable;
    SetReadOnly(m_state.EditLock);
    setWindowTitle(m_state.Caption());
}

void TfScriptEdit::setHeader(const TScriptHeader &header)
{
    const bool filling = std::exchange(m_filling, true);
    edScriptName->setText(header.Description);
    edVersion->setText(header.Version);
    dtUpdateDate->setDateTime(header.UpdateDate);
    edAuthor->setText(header.Author);
    m_filling = filling;
}

TScriptHeader TfScriptEdit::header() const
{
    TScriptHeader header;
    header.Description = edScriptName->text();
    header.Version = edVersion->text();
    header.UpdateDate = dtUpdateDate->dateTime();
    header.Author = edAuthor->text();
    return header;
}

void TfScriptEdit::NewExecute()
{
    // A save that did not happen keeps the text.
    if (Modified() &&
        QorMessageDlg(m_state.ScriptName() + QStringLiteral(" script file has changed!\nDo you want to save?"),
                      mtConfirmation, {mbYes, mbNo}) == mrYes &&
        !Save())
        return;
    m_state.NewScript();
    FileName.clear();
    TScriptEdit::TLoaded empty;
    empty.header.UpdateDate = QDateTime::currentDateTime();
    showLoaded(empty);
}

bool TfScriptEdit::Save()
{
    m_state.SetFileName(FileName);
    if (m_state.NeedsSaveAs())
        return !SaveAs().isEmpty();
    return writeTo(FileName);
}

QString TfScriptEdit::SaveAs()
{
    // The name box holds the script's own file; a new script's dialog opens
    // empty in the main window's last folder.
    const QString own = m_state.FileName().isEmpty() || m_state.ScriptName() == TScriptEdit::kUntitled
                            ? QString()
                            : TScriptEdit::ScriptPath(m_state.FileName());
    for (;;) {
        const QString chosen = m_host.ChooseFileToSaveCallerAsks(QStringLiteral("Save Vextron Script File As..."),
                                                                 QStringLiteral("Vextron Script Files(*.VSF)|*.VSF"),
                                                                 QStringLiteral("VSF"), own);
        if (chosen.isEmpty()) {
            QorMessageDlg(QStringLiteral("Failed to save file!"), mtError, {mbOK});
            return {};
        }
        const QString path = TScriptEdit::ScriptPath(chosen);
        // A damaged script is refused before any question about replacing it.
        if (m_state.WouldOverwriteUnreadable(path)) {
            QorMessageDlg(TScriptEdit::kUnreadable, mtError, {mbOK});
            return {};
        }
        if (!TFileSaveDialog::AllowReplacing(path))
            continue;
        const bool wasReadOnly = m_state.FileReadOnly;
        m_state.FileReadOnly = false;
        if (!writeTo(path)) {
            m_state.FileReadOnly = wasReadOnly;
            m_state.SetFileName(FileName);
            return {};
        }
        m_host.AddMRUEntry(path);
        return path;
    }
}

// Writes the window's text to path and shows the file as it then is.
bool TfScriptEdit::writeTo(const QString &path)
{
    TScriptEdit target = m_state;
    target.SetFileName(path);
    QString error;
    const bool written = target.Write(ScriptLines(), header(), &error);
    if (!written) {
        QorMessageDlg(QStringLiteral("Failed to Save file to disk.\n") + error, mtError, {mbOK});
        // Keep the user's text: the file on disk is still the old one.
        return false;
    }
    m_state.SetFileName(path);
    FileName = path;
    ReadData();
    return true;
}

void TfScriptEdit::closeEvent(QCloseEvent *event)
{
    if (Modified()) {
        const TModalResult answer =
            QorMessageDlg(m_state.ScriptName() +
                              QStringLiteral(" script file has changed!\nDo you want to save before quitting?"),
                          mtConfirmation, {mbYes, mbNo, mbCancel});
        if (answer == mrCancel || (answer == mrYes && !Save())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

// ---------------------------------------------------------------------------
// Editing

void TfScriptEdit::SetReadOnly(bool wanted)
{
    m_state.SetReadOnly(wanted);
    memScript->setReadOnly(m_state.EditLock);
    panHeader->setEnabled(!m_state.FileReadOnly);
    sbLock->setText(m_state.EditLock ? QStringLiteral("Read Only") : QStringLiteral("Edit"));
}

void TfScriptEdit::updateCursorPos()
{
    sbCaret->setText(QStringLiteral("Line: %1   Col: %2")
                         .arg(memScript->CurrentLine() + 1, 3)
                         .arg(memScript->CurrentPosition() + 1, 3));
}

bool TfScriptEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel moves the script one line a step.
    if (watched == memScript->viewport() && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta != 0)
            memScript->ScrollBy(0, delta < 0 ? 1 : -1);
        return true;
    }
    if (watched == memScript && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_S && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
            SetReadOnly(!m_state.EditLock);
            return true;
        }
    }
    return TfVxMDI::eventFilter(watched, event);
}

void TfScriptEdit::showEvent(QShowEvent *event)
{
    TfVxMDI::showEvent(event);
    memScript->setFocus();
    QTextCursor cursor = memScript->textCursor();
    cursor.clearSelection();
    memScript->setTextCursor(cursor);
}

void TfScriptEdit::insertCommand(const QString &caption)
{
    QString command = caption;
    command.remove(u'&');
    QTextCursor cursor = memScript->textCursor();
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.insertText(command + u'\n');
    memScript->moveCursor(QTextCursor::End);
    memScript->setFocus();
}

// ---------------------------------------------------------------------------
// Print and Test

void TfScriptEdit::actPrintExecute()
{
    QTextDocument document;
    document.setDefaultFont(memScript->font());
    const TScriptHeader title = header();
    document.setPlainText(title.Title() + QStringLiteral("\n\n") + memScript->toPlainText());
    QPrinter &printer = Printer();
    printer.setDocName(windowTitle());
    if (!PrintDocument(document, printer))
        QorMessageDlg(QStringLiteral("No printer is available to print ") + windowTitle() + u'.', mtError, {mbOK});
}

bool TfScriptEdit::testPreconditions()
{
    TZenoScript &engine = *m_host.State().ScriptEngine;
    if (!engine.CheckComPort(true, 0, true))
        return false;
    TProgTypes model{};
    bool adviseUpgrade = false;
    if (!engine.TestVersion(0, model, true, adviseUpgrade))
        return false;
    if (TKelvo *kelvo = engine.ChannelPanels(0))
        kelvo->SetProjectListText(QString());
    QMdiArea *area = nullptr;
    if (auto *child = qobject_cast<QMdiSubWindow *>(parentWidget()))
        area = child->mdiArea();
    for (QMdiSubWindow *window : area ? area->subWindowList() : QList<QMdiSubWindow *>()) {
        const auto *document = qobject_cast<TfVxMDI *>(window->widget());
        if (document && document->Kind == DocumentKinds::Development) {
            QorMessageDlg(QStringLiteral("Please close down all your Development Suite windows before testing a "
                                         "script file."),
                          mtError, {mbOK});
            return false;
        }
    }
    QString message;
    bool stay = false;
    engine.ProcessLine(0, QStringLiteral("RESETZENO"), message, stay);
    try {
        Tdm *dm = m_host.DataModule();
        if (!dm)
            throw TDatabaseError(QStringLiteral("no database"));
        dm->ado.Open();
        TProjectsTable(dm->ado).ProbeWrite();
    } catch (const std::exception &) {
        QorMessageDlg(QStringLiteral("Vextools Database Error.  Please check the connection to the database and "
                                     "that the file is not read only!"),
                      mtError, {mbOK});
        return false;
    }
    return true;
}

void TfScriptEdit::actTestExecute()
{
    if (!testPreconditions())
        return;
    actTest->setEnabled(false);
    // With the debugger closed the port is free for a line's program.
    const auto done = qScopeGuard([this] {
        actTest->setEnabled(true);
        m_host.ReleasePortWhenIdle();
    });
    TfScriptTest::Display(*this);
}

void RegisterScriptWindows()
{
    TDocumentWindows::Register(DocumentKinds::Script, [](TMainWindowHost &host, QMdiArea *area,
                                                         const QString &fileName, bool) {
        return new TfScriptEdit(area, host, fileName);
    });
}
