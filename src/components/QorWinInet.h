#pragma once
// Download of one file over http or https, for the update check.

#include <QString>

// Fetches url into fileName, always from the server (no cached copy), with
// the agent name "Vextools" and the system's proxy settings (none for the
// loopback address). True when the whole body of a successful reply was
// received and written; otherwise false and an existing file of that name is
// left as it was: a refused or unreachable address, an error status, a reply
// cut short, no data for transferTimeoutMs, or a file that cannot be written.
// Only http and https addresses are fetched.
bool GetInetFile(const QString &url, const QString &fileName, int transferTimeoutMs = 30000);
