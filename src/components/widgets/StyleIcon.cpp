#include "components/widgets/StyleIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QWidget>

namespace {

class TStyleIconEngine final : public QIconEngine {
public:
    TStyleIconEngine(QStyle::StandardPixmap which, const QWidget *widget) : m_which(which), m_widget(widget) {}

    // Each call reaches the looked-up icon's engine as QIcon would reach it.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // size is in device pixels, QIcon::pixmap's in device-independent ones.
        return icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Asked when a button is laid out; every standard icon the suite uses
    // has pictures, so the look-up can wait for the first paint.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("TStyleIconEngine"); }
    QIconEngine *clone() const override
    {
        auto *copy = new TStyleIconEngine(m_which, m_widget);
        copy->m_icon = m_icon;
        copy->m_looked = m_looked;
        return copy;
    }

private:
    const QIcon &icon()
    {
        if (!m_looked) {
            const QStyle *style = m_widget ? m_widget->style() : QApplication::style();
            m_icon = style->standardIcon(m_which);
            m_looked = true;
        }
        return m_icon;
    }

    QStyle::StandardPixmap m_which;
    QPointer<const QWidget> m_widget;
    QIcon m_icon;
    bool m_looked = false;
};

} // namespace

QIcon StyleIcon(QStyle::StandardPixmap which, const QWidget *widget)
{
    return QIcon(new TStyleIconEngine(which, widget));
}
