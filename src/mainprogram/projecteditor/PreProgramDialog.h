#pragma once
// TfStateMachine: the project editor's pre-programming page on its own in a
// modal dialog (the development suite's "State Machine..."). The page is
// lent to the dialog while it is open and given back to the editor after.

#include <QDialog>

class QPushButton;
class QTabWidget;
class TfZenoFrame;

class TfStateMachine : public QDialog
{
    Q_OBJECT

public:
    // True when closed with Close or Escape, false with the close box.
    static bool Display(TfZenoFrame &editor);
    // The dialog Display shows, while it is open.
    static TfStateMachine *Current() { return s_current; }

    explicit TfStateMachine(QWidget *owner = nullptr);
    ~TfStateMachine() override;

    QTabWidget *pc = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    // Escape closes the dialog as Close does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    static TfStateMachine *s_current;
};
