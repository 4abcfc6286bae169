#pragma once
// The clipped-text check of the GUI tests: every visible label, button,
// check box, group box title, tab and header section of a window has the
// room its whole text takes in the widget's own font, and is not cut off by
// the widgets around it. Asked for, the cells too: a drop-down list's entry
// beside its arrow, and every tree column's widest shown cell. A read-only
// edit shows its text from the start.

#include <QList>
#include <QSize>
#include <QString>

class QLineEdit;
class QWidget;

namespace vextest {

struct ClippedText {
    QString where; // the widget's class and name, with the names of its parents
    QString text;
    QSize needed;
    QSize room;
};

enum class ClippedScope { Texts, TextsAndCells };

// The texts of window and of its visible children that do not show whole.
QList<ClippedText> findClippedTexts(QWidget *window, ClippedScope scope = ClippedScope::Texts);

// The edit's whole text fits its text area (an edit's text scrolls, so the
// clipped-text check does not measure it).
bool showsWhole(const QLineEdit *edit);

// One line per clipped text, for a failure message.
QString describeClippedTexts(const QList<ClippedText> &clipped);

} // namespace vextest
