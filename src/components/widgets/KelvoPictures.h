#pragma once
// The artwork of the channel panel, drawn for this suite: the 18 state
// pictures (pair k, pictures 2k and 2k + 1, are the two blink phases of
// program state k + 1), the glyphs of the connect, abort and disconnect
// buttons, and the pass and fail icons of the channel list.

#include <QIcon>
#include <QPixmap>

// The two picture sizes: 175 x 140 and twice that.
enum class TKelvoPictureSize { Small, Large };

constexpr int kKelvoPictureCount = 18;
constexpr int kKelvoPictureWidth = 175;
constexpr int kKelvoPictureHeight = 140;

// Picture 0 to 17; an empty picture for any other index.
QPixmap KelvoPicture(int index, TKelvoPictureSize size);

// Button glyph 0 connect, 1 abort, 2 disconnect, 16 or 24 pixels square.
QIcon KelvoButtonGlyph(int glyph, bool large);

// Channel-list row icon: 0 pass, 1 fail.
QIcon KelvoRowIcon(int index);
