#pragma once
// Panels of the suite's status bars: a label kept at its designed width and
// widened whenever its text needs more, so the text always shows whole.

class QLabel;
class QString;

void SetPanelText(QLabel *panel, const QString &text, int designedWidth);
