#pragma once
// The development suite window's side of its operations: the operation
// buttons of every page wired to the suite's shared click, Escape, the
// progress bar, the connection line, the supply monitor, and the result
// box's diagnostic panel (panExtra) that grows to show the target details
// and the diagnostic information.

#include <QWidget>

class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class TAtrium;

// Connects the named operation buttons among window's children to state;
// the progress bar follows the state's progress.
void ConnectOperationButtons(QWidget &window, TAtrium &state, QProgressBar *progress);

class TfAtriumDiagnosticPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClosedHeight = 36;
    static constexpr int kOpenGrowth = 400;

    explicit TfAtriumDiagnosticPanel(QWidget *parent = nullptr);
    // "Diagnostic Info >>": shows or hides the pages and grows or shrinks the panel.
    void btnDiagnosticClick();

    QPushButton *btnDiagnostic;
    QTabWidget *pcInfo;
    QTextEdit *reTarget;
    QTextEdit *reDiagnostic;
};
