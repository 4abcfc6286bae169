#pragma once
// "Programmer Credits": the projects in the programmer's store with their
// limits; Restricted toggles with a click, a double click or Space, a
// restricted project's credits are typed into a spin box over the cell, and
// Set writes every project's limit.

#include "Common/engine/ProgCredits.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TZenoScript;

class TfProgCredits : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRestrictedColumn = 5;
    static constexpr int kCreditsColumn = 6;

    TfProgCredits(TZenoScript &engine, int model, QWidget *owner = nullptr);

    // Reads the projects and their credits, then shows the dialog modally.
    static void Display(TZenoScript &engine, int model, QWidget *owner = nullptr);

    // The store's projects and, when there are any, their credits.
    void Load();
    TProgCredits &State() { return m_state; }

    QLabel *labHeading;
    QTableWidget *sgProjects;
    QSpinBox *spCredits;
    QPushButton *btnOK;
    QPushButton *btnCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillGrid();
    void showRow(int row);
    void toggle(int row);
    void cellChosen(int row, int column);
    void spCreditsExit();
    void btnOKClick();

    TProgCredits m_state;
    int m_editedRow = -1;
};
