#pragma once
// The development suite's result box: an operation's result text over the
// window's diagnostic panel (panExtra), whose pages show the target details
// and the diagnostic information of the run.

#include "Common/devsuite/AtriumRunTexts.h"

class QTextEdit;
class QWidget;
class TAtrium;
class TfAtriumDiagnosticPanel;

// Makes the panel under window (hidden until a box shows it) and lets state
// show its results in the box.
TfAtriumDiagnosticPanel *BindResultBox(QWidget &window, TAtrium &state);
// The box with the state's pages on the panel, which starts closed.
void ShowAtriumResultBox(TfAtriumDiagnosticPanel &panel, const TAtrium &state, const TAtriumResultBox &box);
// Replaces the edit's text by the lines, headings in bold.
void ShowRichText(QTextEdit *edit, const TAtriumRichText &lines);
