#pragma once
// A panel of the suite's status bars: at least its designed width and as
// wide as its text; a longer text widens the MDI window it is in as far as
// the area has room. A window narrower still (a small area) narrows the
// panels, clipping their texts rather than painting one over the next.

#include <QLabel>

class TStatusPanel : public QLabel {
public:
    explicit TStatusPanel(int designedWidth, QWidget *parent = nullptr);

    void ShowText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_designedWidth;
    bool m_shown = false;
};
