#pragma once
// Base of every document window inside the main window. It carries the
// document's file name, by which the main window finds an open document and
// reopens the windows at the next start, and the two operations through
// which the main window saves the active document.

#include <QSize>
#include <QString>
#include <QWidget>

class QMdiArea;
class QPushButton;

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

    QString FileName;

    QPushButton *btnHide;
};
