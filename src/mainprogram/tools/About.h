#pragma once
// TfAbout ("About.."): the product's name and version, the suite's programs
// found on this computer, figures of the production database and the
// maker's contact details.

#include <QDialog>

class QLabel;
class QPushButton;
class QTextBrowser;
class QTreeWidget;
class Tdm;

class TfAbout : public QDialog {
    Q_OBJECT
public:
    TfAbout(const QString &productName, Tdm *dm, QWidget *parent = nullptr);

    static void Display(const QString &productName, Tdm *dm, QWidget *parent = nullptr);
    static TfAbout *Current() { return s_current; }

    // Fills the list: the programs, then the database rows.
    void GetInstalledProducts();

    QLabel *labName, *imVexdesk, *labVer;
    QTreeWidget *lvProducts;
    QTextBrowser *reContactUs;
    QPushButton *btnOK;

private:
    static TfAbout *s_current;
    Tdm *m_dm;
};

// Makes the About box the main window's About command.
void RegisterAboutWindow();
