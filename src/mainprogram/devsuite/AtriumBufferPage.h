#pragma once
// TfAtriumBufferPage: one buffer page of the development suite window
// (Flash, Eeprom, User Signature Row): the data file with its date and
// reload options, the buffer's buttons, the hex grid with its pop-up menu
// and the status bar. It shows the area's TAtriumBuffer of TAtrium and
// passes every user action to the state.

#include "Common/devsuite/Atrium.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QProgressBar;
class QStackedLayout;
class QMenu;
class QPushButton;
class THexEditor;

#include <QLineEdit>

// A read-only edit that shows a path shortened in its middle to its width,
// and the whole path in its hint.
class TPathEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TPathEdit(QWidget *parent = nullptr);
    void SetPath(const QString &path);
    const QString &Path() const { return m_path; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void shorten();
    QString m_path;
};

class TfAtriumBufferPage : public QWidget {
    Q_OBJECT
public:
    // prefix names the controls: "Flash", "Eeprom", "UserSig".
    TfAtriumBufferPage(TAtrium &state, TAtriumArea area, const QString &prefix, QMenu *swapMenu,
                       QWidget *parent = nullptr);

    // Shows the state's texts, options and enabled states.
    void Refresh();
    // Shows the state's bytes in the grid.
    void ReloadGrid();
    // Moves the grid's cursor (Goto Address).
    void MoveCursor(qint64 position);
    // While an operation reports its pages, its progress bar stands in the
    // place of the page's status bar; null gives the place back.
    void ShowProgress(QProgressBar *bar);

    QLabel *labFile;
    TPathEdit *edFile;
    QLineEdit *edUpdateDate, *heOffset;
    QLabel *labOffset;
    QPushButton *sbtnReload;
    QCheckBox *chReload, *chAutoUpload, *chEdit, *chEraseOnLoad, *chSkip0xFF = nullptr;
    QPushButton *btnLoad, *btnErase, *btnFill, *btnSave, *btnCalcCRC;
    // The operations on the target.
    QPushButton *btnRead, *btnWrite, *btnVerify, *btnBlankCheck, *btnCheckSig, *btnPowerUp, *btnTargetErase;
    // The target's checksum over a range.
    QPushButton *btnReadCRC;
    THexEditor *grid;
    std::array<QLabel *, 4> sbPanels{};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *button(const QString &caption, const QString &name);
    // The grid's selection; one byte under the cursor is no selection.
    void pushSelection();
    void show(QWidget *widget, const QString &name);

    QStackedLayout *m_statusPlace = nullptr;

    TAtrium &m_state;
    TAtriumArea m_area;
    QString m_prefix;
};
