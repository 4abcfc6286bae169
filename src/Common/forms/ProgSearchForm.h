#pragma once
// The "Programmer Search" window: runs a TProgSearch while it is shown
// modally, shows which address is being asked, and lets the user stop the
// scan with Abort or Escape. Its reports are message boxes; with one
// programmer found the box offers the programmer information window, with
// several (in select mode) a choice of the programmer to work with.

#include "Common/engine/ProgSearch.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class TZenoScript;

// A magnifying glass that sweeps over a computer while a search runs;
// stopped, it rests on its stop frame.
class TSearchAnimation : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameCount = 16;
    static constexpr int kStopFrame = 8;

    explicit TSearchAnimation(QWidget *parent = nullptr);

    void SetActive(bool active);
    bool Active() const;
    int Frame() const { return m_frame; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer;
    int m_frame = kStopFrame;
};

class TfProgSearch : public QDialog, private TProgSearchView {
    Q_OBJECT
public:
    // startTimer: the search starts 100 ms after the window is shown.
    TfProgSearch(QWidget *owner, TZenoScript &engine, bool startTimer, bool selectMode);
    ~TfProgSearch() override;

    TProgSearch &Search() { return m_search; }
    void StartSearch();
    int GetSelectedAddressNode() const { return m_search.GetSelectedAddressNode(); }

    // Opens the programmer information window for the engine and a channel
    // (TfProgInfo unless replaced); the View Programmer Information button is
    // disabled while none is set.
    std::function<void(TZenoScript &engine, int channel)> OnViewProgrammerInformation;

    QLabel *labNowSeaching;
    QFrame *panViewInfo;
    QGroupBox *grInfo;
    QPushButton *SpeedButton3;
    TSearchAnimation *Animate1;
    QPushButton *btnAbort;
    QTimer *Timer1;

    // The choices of the select list, one per programmer found (empty
    // until that report is shown).
    QButtonGroup *RadioButtons() const { return m_radioButtons; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ShowProgress(const QString &text) override;
    void SetBusyCursor(bool busy) override;
    void SetAnimationActive(bool active) override;
    void HideWindow() override;
    TModalResult ShowPanelReport(const QString &text, TMsgDlgType type, TProgSearchPanel panel) override;
    void CloseWindow(TModalResult result) override;

    void btnAbortClick();
    void Timer1Timer();
    void SpeedButton3Click();
    void fillSelectList();

    TProgSearch m_search;
    QButtonGroup *m_radioButtons = nullptr;
    bool m_startTimerOnShow;
    bool m_searching = false;
    TModalResult m_pendingResult = mrNone; // Abort pressed while the search ran
    bool m_cursorOverridden = false;
};
