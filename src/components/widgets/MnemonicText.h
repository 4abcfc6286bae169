#pragma once
// A caption with a mnemonic ("&Preview") is drawn in three runs: the text
// before the mark, the underlined letter and the rest. Shaped apart, the
// runs lose their kerning across the cuts and can draw wider than the
// whole text measures, so a control sized to the measure cuts its end off.

#include <QString>

class QAbstractButton;
class QFontMetrics;

// How much wider text draws with its mnemonic shaped apart from the rest.
int MnemonicSplitRoom(const QFontMetrics &metrics, const QString &text);

// Keeps the button at least as wide as its caption draws.
void FitButtonToMnemonicText(QAbstractButton *button);
