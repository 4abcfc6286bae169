#pragma once
// The "&SPI Settings" page: the target's clock at the top, software SPI
// (clock and data delays with the rates they give, and frequency overlays
// to type a rate into) or hardware SPI (fast and slow rates), the radio
// chip's timing, Set Default and Set Fastest.

#include <QFrame>

class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TEditorPageBinder;
class TEditorPageRegistry;
class TZenoFrame;

class TSPISettingsPage : public QFrame
{
    Q_OBJECT

public:
    explicit TSPISettingsPage(TZenoFrame &editor, QWidget *parent = nullptr);
    ~TSPISettingsPage() override;

    void Refresh();

    QFrame *panOscTop = nullptr;
    QRadioButton *radSoftwareSPI = nullptr;
    QRadioButton *radHardwareSPI = nullptr;
    QStackedWidget *pcSPI = nullptr;
    QLineEdit *edSlowSPI = nullptr;
    QLineEdit *edMediumSPI = nullptr;
    QDoubleSpinBox *spSlowSPIFreq = nullptr;
    QDoubleSpinBox *spMediumSPIFreq = nullptr;
    QPushButton *btnSPIDefault = nullptr;
    QPushButton *btnFastest = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeSoftwarePage();
    QWidget *makeHardwarePage();
    QFrame *makeOscillatorPanel();
    QFrame *makeZensysPanel();
    // The rate box with its overlay spin edit in one place.
    QStackedWidget *overlaid(QLineEdit *rate, QDoubleSpinBox *overlay);

    TZenoFrame &m_editor;
    TEditorPageBinder *m_bind;
    QFrame *m_type = nullptr;
    QStackedWidget *m_slowRate = nullptr;
    QStackedWidget *m_mediumRate = nullptr;
};

void RegisterSPISettingsPage(TEditorPageRegistry &registry);
