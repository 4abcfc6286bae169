#pragma once
// Base of every document window inside the main window. It carries the
// document's file name, by which the main window finds an open document and
// reopens the windows at the next start, and the two operations through
// which the main window saves the active document.

#include <QSize>
#include <QString>
#include <QWidget>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;

// The project toolbar's commands, which the main window passes on to the
// active document window.
enum class TProjectCommand {
    Compile,
    TestInVDS,
    Inspect,
    ViewLogFile,
    AddProject,
    EditProject,
    DeleteProject,
    MoveUp,
    MoveDown,
    Startup,
    Chained,
    Print,
    TestScript,
    GotoAddress,
    // Not on the toolbar: the File menu's upload, which a collection's
    // window answers with the upload of the whole collection.
    UploadAll,
};

class TfVxMDI : public QWidget {
    Q_OBJECT
public:
    // Joins area as a visible sub-window when one is given. FileName starts
    // empty: the derived window sets it once it has opened fileName.
    TfVxMDI(QMdiArea *area, const QString &fileName);

    // Gives the window its opening size: in an area, as much of it as fits
    // the work area, cascaded from the windows already open.
    void PlaceInArea(const QSize &size);

    // Saves the document; true when it was saved. The base has nothing to save.
    virtual bool Save();
    // Asks for a new path and saves there; the path, or empty when cancelled.
    virtual QString SaveAs();
    // The window's own action for a project command; null when it has none.
    virtual QAction *RoutedAction(TProjectCommand command);
    // The main tick has run the engine (a window waiting on its run looks again).
    virtual void EngineTicked() {}

    // The document kind the main window made this window for; -1 until then.
    int Kind = -1;

    QString FileName;

    QPushButton *btnHide;

protected:
    // The window came to the front: made the active sub-window of its area,
    // or shown in the main window as it was activated (a click on another
    // application's window back into the area may bring both).
    virtual void Activated() {}
    bool event(QEvent *event) override;

    // Asks whether to reload the document that changed on disk, naming it:
    // another program (Vexupload, an editor) may have written any open file.
    static bool AskReloadChangedFile(const QString &fileName);

private:
    static void JoinFramed(QMdiSubWindow *frame);
};
