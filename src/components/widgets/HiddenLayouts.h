#pragma once
// Qt measures a layout again, once a part of it was shown or hidden, only
// when its widget shows: a page behind others keeps the measures of its
// parts as they were, and with them a minimum size that holds parts gone.

class QWidget;

// Measures the layouts inside widget, one not shown, again from the parts
// shown now: the innermost first, so each outer one takes their new sizes.
void RemeasureHiddenLayouts(QWidget *widget);
