#include "components/widgets/MnemonicText.h"

#include <QAbstractButton>
#include <QFontMetrics>

#include <algorithm>

int MnemonicSplitRoom(const QFontMetrics &metrics, const QString &text)
{
    const qsizetype at = text.indexOf(u'&');
    if (at < 0 || at + 1 >= text.size())
        return 0;
    const QString before = text.left(at);
    const QString mnemonic = text.mid(at + 1, 1);
    const QString after = text.mid(at + 2);
    const int apart = metrics.horizontalAdvance(before) + metrics.horizontalAdvance(mnemonic)
                      + metrics.horizontalAdvance(after);
    return std::max(0, apart - metrics.horizontalAdvance(before + mnemonic + after));
}

void FitButtonToMnemonicText(QAbstractButton *button)
{
    button->setMinimumWidth(button->sizeHint().width() + MnemonicSplitRoom(button->fontMetrics(), button->text()) + 2);
}
