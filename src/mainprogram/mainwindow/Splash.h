#pragma once
// The splash window shown while the device library loads: the program's
// name and version, the maker's notice and the library file being read.

#include <QWidget>

class QLabel;
class QPushButton;

class TfSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfSplash(QWidget *parent = nullptr);

    // Shows text as the library being loaded and paints it at once.
    void ShowLibrary(const QString &text);

    QLabel *Image1;
    QLabel *labVersion;
    QLabel *labNotice;
    QLabel *labLibrary;
    QPushButton *Button1;
};
