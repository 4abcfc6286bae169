#pragma once
// The splash window shown while the device library loads: the program's
// name and version, the maker's notice and the library file being read. It
// stays on top of the desktop, so it steps aside while any box of the
// program is open: a message of the start-up is never hidden behind it.

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

class TfSplash : public QWidget {
    Q_OBJECT
public:
    // Shown by no title bar; names the window to the window system.
    static inline const QString kTitle = QStringLiteral("Vextools");
    explicit TfSplash(QWidget *parent = nullptr);

    // Shows the window and paints it before returning, though no event is
    // processed while the library loads: a window manager maps a window
    // only after some round trips, and what is painted before is lost. Waits
    // at most kExposeWaitMs for that.
    void ShowPainted();
    static constexpr int kExposeWaitMs = 2000;

    // Shows text as the library being loaded and paints it at once, at most
    // every kPaintIntervalMs: a library of 2000 files painted for each file
    // took seconds. The window system's own paint requests are served then
    // too, but no input.
    void ShowLibrary(const QString &text);
    static constexpr int kPaintIntervalMs = 40;

    QLabel *Image1;
    QLabel *labVersion;
    QLabel *labNotice;
    QLabel *labLibrary;
    QPushButton *Button1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QElapsedTimer m_painted;
    // The boxes open now; the splash shows again when the last one closes.
    QList<QPointer<QWidget>> m_boxes;
};
