#pragma once
// TfAtriumFusePage: the "Fuses" or "Security" page of the development suite:
// the fuse editor of the base project that the page shows (the fuse set the
// device programs with, or the lock bits), the "Target Fuses:" operations and
// the "PC Fuses:" buttons that forward to the editor.

#include <QWidget>

class QPushButton;
class TAtrium;
class TFuseFrame;
class TfFuseFrame;

class TfAtriumFusePage : public QWidget
{
    Q_OBJECT

public:
    // Fills page (the page control's empty page) with the controls.
    TfAtriumFusePage(TAtrium &state, bool lock, QWidget *page);

    // The editor's view, null while the base project has no such editor.
    TfFuseFrame *Editor() const { return m_editor; }

    QPushButton *btnRead, *btnWrite, *btnVerify, *btnErase, *btnCopy;
    QPushButton *btnDefault, *btnImport, *btnEditHex, *btnExport;

    void Refresh();

private:
    TFuseFrame *shownFuses() const;
    void showEditor();

    TAtrium &m_state;
    bool m_lock;
    QWidget *m_panel;
    TfFuseFrame *m_editor = nullptr;
    TFuseFrame *m_editorFuses = nullptr;
};
