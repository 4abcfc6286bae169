#pragma once
// The code tables of ZenoInfo put into list controls and page controls.
// Filling a list never fires its change handlers: code that stores on change
// reacts only to the user's choices.

#include <QtGlobal>

class QComboBox;
class QTabWidget;

// Refills the box with the baud rates of the device family and keeps the
// shown rate selected when it is still offered (no selection otherwise).
void SetBaudRateOptions(QComboBox *box, quint8 microType);

// Refills the box with the connection methods, each carrying its code.
void AddConnectionTypes(QComboBox *box, bool includeGlobal);
// Index of the first entry carrying the code, 0 when none does; selects nothing.
int SetConnectionMethodIndex(const QComboBox *box, int code);

// Border of every page: none in wizard view (pages shown one by one), 8 in
// tabbed view.
void SetTabSheetBorder(QTabWidget *pages, bool wizardView);
// Enables or disables the contents of every page.
void EnableTabSheets(bool enabled, QTabWidget *pages);
