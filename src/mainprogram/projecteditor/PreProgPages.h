#pragma once
// The project editor's pre-programming pages: "Pre-Program State Machine"
// (the frame TPreProgFrame over the editor's state machine) and the hidden
// "Pre Prog Debug" page of raw state words and delays (panOldPreProg).

#include "Common/project/EditorControls.h"

#include <QFrame>

class QCheckBox;
class QPushButton;
class QSpinBox;
class TEditorPageRegistry;
class THexEdit;
class TZenoFrame;

void RegisterPreProgPages(TEditorPageRegistry &registry);

class TPreProgDebugPage : public QFrame
{
    Q_OBJECT

public:
    // editor: the project editor whose Pre-Program entries the page edits.
    explicit TPreProgDebugPage(TZenoFrame &editor, QWidget *parent = nullptr);

    // Mirrors the editor's entries.
    void Refresh();

    QSpinBox *SpiActivateDelay = nullptr;
    THexEdit *InitialSpiStatus = nullptr;
    QSpinBox *CycleDelay[4] = {};
    THexEdit *OutputState[4] = {};
    QCheckBox *chDebug = nullptr;
    QPushButton *btnDefaultPreProg = nullptr;

private:
    QSpinBox *delayEdit(TEditorControl name);
    THexEdit *wordEdit(TEditorControl name);

    TZenoFrame &m_editor;
    bool m_refreshing = false;
};
