#include "components/widgets/StatusPanels.h"

#include <QLabel>

void SetPanelText(QLabel *panel, const QString &text, int designedWidth)
{
    panel->setText(text);
    // The label's own measure of the text, with its frame and margins.
    panel->setMinimumWidth(qMax(designedWidth, panel->minimumSizeHint().width()));
}
