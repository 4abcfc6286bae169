#pragma once
// The suite's file dialog: Qt's own, with icons and types told from the file
// names alone. The platform's dialogs and Qt's type detection open the files
// they list to read their first bytes; closing such a descriptor on a SQLite
// database drops every lock this process holds on it (POSIX record locks
// belong to the process), so another program's connection then takes the
// database for its own and deletes the -wal file under this one, whose later
// writes are lost. Every file dialog of the suite is one of these.

#include <QFileDialog>
#include <QTimer>

class TFileDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TFileDialog(QWidget *parent = nullptr, const QString &caption = {}, const QString &directory = {},
                         const QString &filter = {});

    // The file chosen to open; empty when cancelled. filterIndex (from 1)
    // names the filter entry chosen at first.
    static QString OpenFileName(QWidget *parent, const QString &caption, const QString &directory,
                                const QString &filter, int filterIndex = 0);

public slots:
    // A name with a wildcard ("*", "?") names no file: it lists the files it
    // matches, as on Windows, and the dialog stays open.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fitDetailColumns();
    // Widens the type column to the widest type the folder lists, and the
    // dialog until the name column holds the longest name.
    void fitListedColumns(const QString &folder);
    void fitNameColumn();
    int cellMargins() const;

    int m_widestName = 0; // of the folder listed last
    QTimer m_fitLater;
};
