#pragma once
// Whole-file writes: the new content goes to a file beside the target and is
// renamed over it, so a crash or a full disk never leaves a half-written file
// or loses the old one.

#include <QByteArray>
#include <QString>

namespace platform {

// Replaces path's content with bytes; false with the reason in error when any
// byte could not be written, the old file then staying as it was.
bool saveWholeFile(const QString &path, const QByteArray &bytes, QString &error);

// Replaces target's content with source's the same way; false with the
// reason in error when source could not be read or target written.
bool copyWholeFile(const QString &source, const QString &target, QString &error);

} // namespace platform
