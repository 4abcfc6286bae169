#pragma once
// An X server of its own for a test that starts a GUI program on a real
// screen: Xvfb on a display it chooses, with no window manager or with a
// small one (openbox, which frames, places and maximises windows as desktop
// ones do), for as long as the object lives.

#include <QProcess>
#include <QRect>
#include <QString>

namespace vextest {

enum class WindowManager { None, Openbox };

class XvfbServer {
public:
    // screen: "<width>x<height>". With a window manager, display() is empty
    // also when the manager did not start.
    explicit XvfbServer(const QString &screen, WindowManager manager = WindowManager::None);
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // ":n", or empty when the server did not start.
    QString display() const { return m_display; }

    // Where the viewable window with that title (and perhaps the program's
    // name after it) lies on the screen, as xwininfo tells; an empty
    // rectangle when none shows.
    QRect viewableWindow(const QString &title) const;

private:
    void start(const QString &screen);
    bool startManager();
    void stop();

    QProcess m_server;
    QProcess m_manager;
    QString m_display;
};

} // namespace vextest
