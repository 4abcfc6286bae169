#pragma once
// The user's web browser. Stands in for ShellExecute with a URL: the page is
// handed to xdg-open, which starts the desktop's browser.

#include <QString>

namespace platform {

// True when address is an absolute http or https URL with a host.
bool isWebAddress(const QString &address);

// Opens address in the user's browser without waiting. False, and nothing
// started, when it is no web address or xdg-open cannot be started.
bool openWebPage(const QString &address);

} // namespace platform
