#pragma once
// TfScriptEdit: the script editor window. It shows a script file's header
// (description, version, update date, author) and its lines in a colour
// memo with the script colouring, inserts commands from its pop-up menu,
// prints the script and starts the script debugger on it. Its document,
// reading and writing the file, is TScriptEdit.

#include "Common/engine/ScriptEdit.h"
#include "mainprogram/VxMDIBase.h"

#include <QStringList>

#include <memory>

class QAction;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class TColorMemo;
class TMainWindowHost;

class TfScriptEdit final : public TfVxMDI {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("TfScriptEdit");

    // Opens fileName; empty, or a file that is not there: a new script.
    TfScriptEdit(QMdiArea *area, TMainWindowHost &host, const QString &fileName);
    ~TfScriptEdit() override;

    // False, with the window kept as it is, when nothing was written.
    bool Save() override;
    QString SaveAs() override;
    QAction *RoutedAction(TProjectCommand command) override;

    TScriptEdit &State() { return m_state; }
    TMainWindowHost &Host() { return m_host; }
    // The memo's lines as they stand, saved or not.
    QStringList ScriptLines() const;
    bool Modified() const;
    // Where Print prints; the default printer until a caller sets another.
    QPrinter &Printer();

    // Shows the file again as it is on disk.
    void ReadData();
    void NewExecute();
    // Locks or unlocks the text; only a read-only file stays locked.
    void SetReadOnly(bool wanted);
    void actPrintExecute();
    void actTestExecute();

    QFrame *panHeader;
    QLabel *labProjName;
    QLabel *labVersion;
    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *edScriptName;
    QLineEdit *edVersion;
    QDateTimeEdit *dtUpdateDate;
    QLineEdit *edAuthor;
    TColorMemo *memScript;
    QLabel *sbLock;
    QLabel *sbCaret;
    QAction *actEditCut;
    QAction *actEditCopy;
    QAction *actEditPaste;
    QAction *actUndo;
    QAction *actDelete;
    QAction *actTest;
    QAction *actPrint;
    QMenu *pmInsert;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader();
    void buildActions();
    void buildInsertMenu();
    void readFont();
    void showLoaded(const TScriptEdit::TLoaded &loaded);
    void setHeader(const TScriptHeader &header);
    TScriptHeader header() const;
    bool writeTo(const QString &path);
    void insertCommand(const QString &caption);
    void updateCursorPos();
    bool testPreconditions();

    TMainWindowHost &m_host;
    TScriptEdit m_state;
    std::unique_ptr<QPrinter> m_printer;
    bool m_filling = false;
};

// Makes the script editor the window of script files.
void RegisterScriptWindows();
