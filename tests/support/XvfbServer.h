#pragma once
// An X server of its own for a test that starts a GUI program on a real
// screen: Xvfb on a display it chooses, with no window manager, for as long
// as the object lives.

#include <QProcess>
#include <QRect>
#include <QString>

namespace vextest {

class XvfbServer {
public:
    // screen: "<width>x<height>".
    explicit XvfbServer(const QString &screen);
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // ":n", or empty when the server did not start.
    QString display() const { return m_display; }

    // Where the viewable window with that title lies on the screen (what
    // xwininfo tells), or an empty rectangle.
    QRect viewableWindow(const QString &title) const;

private:
    void start(const QString &screen);
    void stop();

    QProcess m_server;
    QString m_display;
};

} // namespace vextest
