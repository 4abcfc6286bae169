#pragma once
// Input helpers of the GUI tests: a window that has the keyboard, typing
// into a control and leaving it as a user would.

#include <QString>

#include <functional>

class QWidget;

namespace vextest {

// Shows the window and waits until it is active, so that focus moves and
// key presses reach it.
void showActive(QWidget *window);

// Focuses the control, deletes its text and types text.
void typeInto(QWidget *control, const QString &text);

// Presses Tab in the control, so focus moves to the next one.
void tabOut(QWidget *control);

// Calls answer with the modal dialog once it is open (from the event loop),
// so a test can press its buttons while the dialog's own loop runs.
void whenModalOpens(const std::function<void(QWidget *dialog)> &answer);
// The same for the first modal dialog that wanted accepts.
void whenModalOpens(const std::function<bool(QWidget *dialog)> &wanted, const std::function<void(QWidget *dialog)> &answer);

// Answers the next file dialog with path, typed into its name field as a
// user types it. The dialog lists its folder in the background and may clear
// the name meanwhile, so it is typed again until the dialog takes it; one
// that never does is cancelled with a test failure instead of waiting.
void whenFileDialogOpens(const QString &path);

} // namespace vextest
