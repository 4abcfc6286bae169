#pragma once
// A password box that shows dots unless the user is in it.

#include <QObject>

class QLineEdit;

class TMaskUnlessFocused : public QObject
{
public:
    // Owned by the box.
    explicit TMaskUnlessFocused(QLineEdit *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_box;
};
