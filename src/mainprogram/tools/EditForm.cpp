#include "mainprogram/tools/EditForm.h"

#include "Common/forms/FileDialog.h"
#include "Common/forms/FileSaveDialog.h"
#include "Common/forms/DocumentPrint.h"
#include "Common/forms/QorMessageDlg.h"
#include "Common/forms/ReportColumns.h"
#include "Common/forms/RtfDocument.h"
#include "mainprogram/core/DocumentKinds.h"
#include "mainprogram/core/MainSuite.h"
#include "mainprogram/core/MainWindowHost.h"
#include "mainprogram/mainwindow/DocumentWindows.h"
#include "platform/RegIniFile.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The settings keep colours as 0x00BBGGRR.
int storedColor(const QColor &colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

QColor shownColor(int stored)
{
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

QAction *namedAction(QObject *owner, const char *name, const QString &caption, const QKeySequence &key = {})
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    return action;
}

} // namespace

TfEditForm::TfEditForm(QMdiArea *area, platform::TRegIniFile *settings, const QString &fileName)
    : TfVxMDI(area, fileName), m_settings(settings)
{
    setObjectName(QStringLiteral("fEditForm"));
    setWindowTitle(m_state.Caption());
    Editor = new QTextEdit(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setFrameShape(QFrame::NoFrame);
    Editor->setLineWrapMode(QTextEdit::WidgetWidth);
    Editor->setTabChangesFocus(false);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(10);
    Editor->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Editor);

    EditCut = namedAction(this, "EditCut", QStringLiteral("Cu&t"), QKeySequence::Cut);
    EditCopy = namedAction(this, "EditCopy", QStringLiteral("&Copy"), QKeySequence::Copy);
    EditPaste = namedAction(this, "EditPaste", QStringLiteral("&Paste"), QKeySequence::Paste);
    actFont = namedAction(this, "actFont", QStringLiteral("Change &Font..."));
    actPrint = namedAction(this, "actPrint", QStringLiteral("&Print"));
    connect(EditCut, &QAction::triggered, Editor, &QTextEdit::cut);
    connect(EditCopy, &QAction::triggered, Editor, &QTextEdit::copy);
    connect(EditPaste, &QAction::triggered, Editor, &QTextEdit::paste);
    connect(actFont, &QAction::triggered, this, &TfEditForm::actFontExecute);
    connect(actPrint, &QAction::triggered, this, &TfEditForm::actPrintExecute);
    Editor->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto separator = [this] {
        auto *line = new QAction(this);
        line->setSeparator(true);
        return line;
    };
    Editor->addActions({EditCut, EditCopy, EditPaste, separator(), actFont, separator(), actPrint});

    if (m_settings)
        applyFont(TEditForm::ReadFont(*m_settings, editorFont()));
    if (area)
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
            if (window && window == parentWidget())
                FormActivate();
        });
    // Placed first: the load's messages show over the window at its size.
    PlaceInArea(QSize(640, 480));
    if (!fileName.isEmpty())
        OpenFile(fileName);
}

TEditForm::Font TfEditForm::editorFont() const
{
    const QFont font = Editor->font();
    return {font.family(), font.pointSize(), storedColor(Editor->palette().color(QPalette::Text))};
}

void TfEditForm::applyFont(const TEditForm::Font &font)
{
    QFont shown = Editor->font();
    shown.setFamily(font.Name);
    if (font.Size > 0)
        shown.setPointSize(font.Size);
    Editor->setFont(shown);
    QPalette palette = Editor->palette();
    palette.setColor(QPalette::Text, shownColor(font.Color));
    Editor->setPalette(palette);
}

bool TfEditForm::OpenFile(const QString &path)
{
    QString error;
    if (!m_state.OpenFile(path, error)) {
        QorMessageDlg(error, mtError, {mbOK});
        return false;
    }
    FileName = m_state.FileName;
    setWindowTitle(m_state.Caption());
    Editor->setAcceptRichText(m_state.RichText);
    if (m_state.RichText)
        FillRtfDocument(*Editor->document(), m_state.Text);
    else
        Editor->setPlainText(m_state.Text);
    LineUpReportColumns(*Editor->document());
    Editor->document()->clearUndoRedoStacks();
    Editor->moveCursor(QTextCursor::Start);
    Editor->document()->setModified(false);
    return true;
}

bool TfEditForm::write(QString &error) const
{
    if (m_state.RichText)
        return m_state.WriteRtf(DocumentToRtf(*Editor->document()), error);
    // The raw text keeps the characters plain text would turn into spaces.
    return m_state.WritePlainText(Editor->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'),
                                  error);
}

bool TfEditForm::Save()
{
    if (m_state.NeedsName())
        return saveAs();
    QString error;
    if (!write(error)) {
        QorMessageDlg(QStringLiteral("Unable to save ") + m_state.EditFileName + QStringLiteral("\n") + error,
                      mtError, {mbOK});
        return false;
    }
    m_state.Written();
    Editor->document()->setModified(false);
    return true;
}

QString TfEditForm::SaveAs()
{
    saveAs();
    return m_state.EditFileName;
}

bool TfEditForm::saveAs()
{
    TFileDialog dialog(this, QStringLiteral("Save As"), m_state.EditFileName,
                       QStringLiteral("Rich text files (*.rtf);;Plain text files (*.txt);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("rtf"));
    // Asked below through the suite's own box.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().first();
    if (!TFileSaveDialog::AllowReplacing(chosen))
        return false;
    // A file that could not be written leaves the window on its old name.
    const TEditForm before = m_state;
    m_state.Rename(chosen);
    const bool saved = Save();
    if (!saved)
        m_state = before;
    setWindowTitle(m_state.Caption());
    return saved;
}

QAction *TfEditForm::RoutedAction(TProjectCommand command)
{
    return command == TProjectCommand::Print ? actPrint : nullptr;
}

void TfEditForm::FormActivate()
{
    if (m_state.ChangedOnDisk() && AskReloadChangedFile(FileName))
        OpenFile(FileName);
}

void TfEditForm::actFontExecute()
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, Editor->font(), this);
    if (!ok)
        return;
    Editor->setFont(chosen);
    if (m_settings)
        TEditForm::WriteFont(*m_settings, editorFont());
}

void TfEditForm::actPrintExecute()
{
    QPrintDialog dialog(&Printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(Printer);
}

bool TfEditForm::PrintTo(QPrinter &printer)
{
    printer.setDocName(m_state.EditFileName);
    if (!PrintDocument(*Editor->document(), printer)) {
        QorMessageDlg(QStringLiteral("Printing failed: ") + m_state.EditFileName, mtError, {mbOK});
        return false;
    }
    return true;
}

void TfEditForm::closeEvent(QCloseEvent *event)
{
    if (Editor->document()->isModified()) {
        const TModalResult answer =
            QorMessageDlg(QStringLiteral("Save changes to ") + m_state.EditFileName + QStringLiteral("?"),
                          mtConfirmation, {mbYes, mbNo, mbCancel});
        // A save that failed keeps the window, and the text, open.
        if (answer == mrCancel || (answer == mrYes && !Save())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void RegisterTextEditorWindows()
{
    TDocumentWindows::Register(DocumentKinds::Text, [](TMainWindowHost &host, QMdiArea *area, const QString &fileName,
                                                       bool) -> TfVxMDI * {
        auto *window = new TfEditForm(area, host.State().Settings.get(), fileName);
        if (!fileName.isEmpty() && window->FileName.isEmpty()) {
            // The file could not be read (already said): no empty window for it.
            QWidget *frame = window->parentWidget() ? window->parentWidget() : window;
            frame->deleteLater();
            return nullptr;
        }
        return window;
    });
}
