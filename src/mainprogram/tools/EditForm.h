#pragma once
// TfEditForm: the document window in which Vextools shows and edits logs,
// text reports and RTF files, a view of TEditForm. It loads the file as rich
// or plain text, cuts, copies and pastes, changes and keeps the font, prints,
// saves (asking for a name for the untitled file) and offers to reload a
// file that changed on disk when it becomes active.

#include "mainprogram/VxMDIBase.h"
#include "mainprogram/core/EditForm.h"

#include <QPrinter>

class QAction;
class QTextEdit;
namespace platform {
class TRegIniFile;
}

class TfEditForm : public TfVxMDI {
    Q_OBJECT
public:
    // settings keeps the font; may be null. fileName empty: an empty window.
    TfEditForm(QMdiArea *area, platform::TRegIniFile *settings, const QString &fileName);

    // Loads path into the editor; false after saying why it cannot be read.
    bool OpenFile(const QString &path);
    // False after saying why the file could not be written; the text stays modified.
    bool Save() override;
    // The path saved to; EditFileName unchanged when cancelled or not saved.
    QString SaveAs() override;
    QAction *RoutedAction(TProjectCommand command) override;

    // The window became the active document: the reload offer.
    void FormActivate();
    void actFontExecute();
    void actPrintExecute();
    // Prints the text on printer, titled by the file; false after saying it failed.
    bool PrintTo(QPrinter &printer);

    TEditForm &State() { return m_state; }

    QTextEdit *Editor;
    QAction *EditCut, *EditCopy, *EditPaste, *actFont, *actPrint;
    // The printer the print dialog sets up; kept between prints.
    QPrinter Printer;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void applyFont(const TEditForm::Font &font);
    TEditForm::Font editorFont() const;
    // The editor's text in the file's form.
    bool write(QString &error) const;
    bool saveAs();

    TEditForm m_state;
    platform::TRegIniFile *m_settings;
};

// Makes the text editor known to the main window for logs, text files and
// RTF files.
void RegisterTextEditorWindows();
