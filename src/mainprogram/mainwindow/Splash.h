#pragma once
// The splash window shown while the device library loads: the program's
// name and version, the maker's notice and the library file being read.

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QPushButton;

class TfSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfSplash(QWidget *parent = nullptr);

    // Shows text as the library being loaded and paints it at once, at most
    // every kPaintIntervalMs: a library of 2000 files painted for each file
    // took seconds.
    void ShowLibrary(const QString &text);
    static constexpr int kPaintIntervalMs = 40;

    QLabel *Image1;
    QLabel *labVersion;
    QLabel *labNotice;
    QLabel *labLibrary;
    QPushButton *Button1;

private:
    QElapsedTimer m_painted;
};
