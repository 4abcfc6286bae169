#pragma once
// Small helpers the settings pages build their controls with.

#include "mainprogram/core/Setup.h"

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QString>

namespace setuppages {

template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

inline QSpinBox *spin(QWidget *owner, const char *name, int low, int high)
{
    auto *box = named(new QSpinBox(owner), name);
    box->setRange(low, high);
    return box;
}

inline QSpinBox *spin(QWidget *owner, const char *name, const TNumberSetting &setting)
{
    return spin(owner, name, setting.Lowest, setting.Highest);
}

inline QPushButton *button(QWidget *owner, const char *name, const QString &caption)
{
    return named(new QPushButton(caption, owner), name);
}

// The hourglass while a page talks to the programmer or the database.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace setuppages
