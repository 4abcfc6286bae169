#pragma once
// The class library's Trim: blanks and control characters (every character
// up to the space) off both ends. QString::trimmed differs: it keeps control
// characters and removes Unicode spaces.

#include <QString>

namespace platform {

QString trimBlanksAndControls(const QString &text);
// TrimLeft: the same off the start only.
QString trimLeftBlanksAndControls(const QString &text);

} // namespace platform
