#pragma once
// The makers of Vextools' windows. Each folder that has a document window
// registers a maker for its kind code (DocumentKinds) from its own
// Register...Windows(), which main.cpp calls once before the main window is
// made, so a program or a test has just the windows it registers. Tool
// dialogs register the same way under their name. A kind or tool nobody
// registered says "<caption>: not built yet".

#include <QHash>
#include <QString>

#include <functional>

class QMdiArea;
class QWidget;
class TfVxMDI;
class TMainWindowHost;

class TDocumentWindows {
public:
    // Makes the window for fileName (empty: a new document) inside area.
    using Maker = std::function<TfVxMDI *(TMainWindowHost &host, QMdiArea *area, const QString &fileName,
                                          bool development)>;

    static void Register(int kind, Maker maker);
    static bool IsRegistered(int kind);
    // The window, its Kind set; null after saying the kind is not built yet.
    static TfVxMDI *Make(int kind, TMainWindowHost &host, QMdiArea *area, const QString &fileName,
                         bool development = false);
    // Forgets every maker (tests).
    static void Clear();

private:
    static QHash<int, Maker> &makers();
};

class TToolWindows {
public:
    // Shows the tool; parent is the main window.
    using Maker = std::function<void(TMainWindowHost &host, QWidget *parent)>;

    static void Register(const QString &name, Maker maker);
    static bool IsRegistered(const QString &name);
    // Shows the tool; says "<caption>: not built yet" when it is not registered.
    static void Show(const QString &name, const QString &caption, TMainWindowHost &host, QWidget *parent);
    static void Clear();

private:
    static QHash<QString, Maker> &makers();
};

// Says that a window of the program is still to come.
void ShowNotBuiltYet(const QString &caption);
