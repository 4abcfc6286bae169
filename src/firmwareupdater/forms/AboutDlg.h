#pragma once
// "About Vexflash": the version of the container and of the image that
// serves each programmer type (all empty when the container is not loaded).

#include <QDialog>
#include <QStringList>

class CFirmwareContainer;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(const CFirmwareContainer &container, QWidget *parent = nullptr);

    // The fourteen texts in the window's order: the container's version, then one per line.
    const QStringList &versionTexts() const { return m_texts; }

private:
    QStringList m_texts;
};
