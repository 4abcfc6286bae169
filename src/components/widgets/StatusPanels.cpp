#include "components/widgets/StatusPanels.h"

#include "components/widgets/MdiPlacement.h"

// The widths are hints, never an explicit minimum: a widget is kept at its
// explicit minimum even where its layout has less room, which overlaps.
TStatusPanel::TStatusPanel(int designedWidth, QWidget *parent)
    : QLabel(parent)
    , m_designedWidth(designedWidth)
{
}

// Only a text that needs more room widens the window: one the user made
// narrower stays so while the texts keep their length.
void TStatusPanel::ShowText(const QString &text)
{
    const int before = minimumSizeHint().width();
    setText(text);
    if (minimumSizeHint().width() > before)
        WidenSubWindowToFit(this);
}

// A text shown while the window was still hidden counts once it first shows.
void TStatusPanel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    if (!m_shown)
        WidenSubWindowToFit(this);
    m_shown = true;
}

QSize TStatusPanel::sizeHint() const
{
    const QSize text = QLabel::sizeHint();
    return {qMax(m_designedWidth, text.width()), text.height()};
}

QSize TStatusPanel::minimumSizeHint() const
{
    const QSize text = QLabel::minimumSizeHint();
    return {qMax(m_designedWidth, text.width()), text.height()};
}
