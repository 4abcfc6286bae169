#pragma once
// TfSelectSPI: the list of library state machines that fit the project's
// device and programmer (TSelectSPI), the default entry in bold and
// preselected, the chosen entry's notes below. It exists only during one
// Display call.

#include "Common/project/SelectSPISetup.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class TfSelectSPI : public QDialog
{
    Q_OBJECT

public:
    // True when the user chose an entry with OK; its caption is then in
    // selected, left as it was otherwise.
    static bool Display(const QStringList &entries, QString &selected, int defaultEntry);
    // The dialog Display shows, while it is open.
    static TfSelectSPI *Current() { return s_current; }

    TfSelectSPI(const QStringList &entries, int defaultEntry, QWidget *owner = nullptr);
    ~TfSelectSPI() override;

    const TSelectSPI &State() const { return m_state; }

    QTreeWidget *lv = nullptr;
    QPlainTextEdit *memNotes = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void lvSelectItem();

    static TfSelectSPI *s_current;
    TSelectSPI m_state;
};

// The pre-programming frame's list dialog.
class TSelectSPIDialogs : public TSelectSPIChooser
{
public:
    bool Display(const QStringList &entries, QString &selected, int defaultEntry) override
    {
        return TfSelectSPI::Display(entries, selected, defaultEntry);
    }
};
