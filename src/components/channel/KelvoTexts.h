#pragma once
// Operator texts of the three codes a programmer poll reports: the
// programmer's state, its error and the link's error. These are the
// channel's own, longer texts; the link keeps shorter ones for its logs.
// Every code has a text: codes without one of their own get a fallback.

#include <QString>

// Caption and hint of a programmer state code (the hint is the caption
// unless the state has a hint of its own).
void GetSystemMessage(int systemStatus, QString &caption, QString &hint);

// Error message of a programmer error code; empty for 0.
QString SystemErrorMessage(int error);

// Error message of a link error code; the time-out message names the COM
// port and the node address so that the operator knows which cable to check.
QString CommsErrorMessage(int error, int comNumber, int addressNode);

// Short name of a link error code, used inside the status caption.
QString GetCommsErrorMessage(int error);
