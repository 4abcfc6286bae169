#pragma once
// The Project Manager windows that another document window puts its
// compiled project into: a new one with an unnamed collection, the window of
// a collection file, and the compile of a collection's window.

#include <QString>

class QMdiArea;
class TMainWindowHost;
class TZenoManager;

namespace CollectionWindows {

// A new window in area with an unnamed collection.
TZenoManager &NewCollection(QMdiArea *area, TMainWindowHost &host);
// The window of the collection file, opened or brought forward; null when
// the file opens in no Project Manager window.
TZenoManager *OpenCollection(TMainWindowHost &host, const QString &path);
// Compile Collection of manager's window in area; the PASS report only with showReport.
void CompileCollection(QMdiArea *area, TZenoManager &manager, bool showReport);

} // namespace CollectionWindows
