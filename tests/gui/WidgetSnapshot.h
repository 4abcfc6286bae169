#pragma once
// Pictures of widgets for looking at what a GUI test built: each call saves
// the widget as a PNG under <build folder>/snapshots/.

#include <QString>

class QWidget;

namespace vextest {

// Lays the widget out, grabs it and writes <name>.png; returns the path
// written, or an empty text (and a failed test) when it cannot be written.
QString saveSnapshot(QWidget *widget, const QString &name);

// The folder the pictures go to.
QString snapshotFolder();

} // namespace vextest
