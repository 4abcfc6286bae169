#pragma once
// Base of the suite's step-by-step wizards in the classic setup style: a
// welcome page, step pages under a header, a completion page, and Back,
// Next and Cancel. Derived wizards replace the texts, add their step pages
// to pcWizardSheets (each page's tab text is its header, its tab tooltip the
// sub-header) and decide what Finish and Cancel do. A disabled step page is
// skipped in both directions.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class TCBPageControlEx;

class TfCBWiz97 : public QDialog {
    Q_OBJECT
public:
    explicit TfCBWiz97(QWidget *owner = nullptr);

    // Moves one page on or back.
    virtual void btnNextClick();
    virtual void btnBackClick();

    // Computes and enters the neighbouring outer page; the step control moves
    // with it.
    QWidget *GetNextPage();
    QWidget *GetPreviousPage();
    // Shows the page's header and sub-header; nothing for none.
    void UpdateHeaderInfo(QWidget *page);

    // The help context of the page shown.
    int HelpContext() const { return m_helpContext; }

    QWidget *panButtons;
    QFrame *bevSep;
    QWidget *panButtonsRight;
    QPushButton *btnBack;
    QPushButton *btnNext;
    QPushButton *btnCancel;

    TCBPageControlEx *pcWiz;
    QWidget *tsWelcome;
    QLabel *labWelcomeHeader;
    QLabel *labWelcome;
    QLabel *labContinue;

    QWidget *tsWiz;
    QWidget *panHeader;
    QLabel *labWizHeader;
    QLabel *labWizSubHeader;
    QLabel *imgInteriorSymbol;
    QFrame *bevTop;
    TCBPageControlEx *pcWizardSheets;
    QWidget *tsFirst;

    QWidget *tsFinish;
    QLabel *labFinishHeader;
    QLabel *labFinish;
    QLabel *labFinishClick;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *makeWatermarkPage(QLabel *header, QLabel *body, QLabel *footer);
    void enterPage(QWidget *page);
    void updateHelpContext(QWidget *page);

    int m_helpContext = 0;
};
