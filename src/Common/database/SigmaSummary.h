#pragma once
// The Z-Wave calibration results of a cycle (table Sigma) as the short text
// a passing cycle can append to its success message.

#include "Common/database/AdoConnection.h"

#include <QString>

// Empty without a Sigma row; a database failure gives the text built so far.
QString SigmaDiagnosticString(TADOConnection &connection, int recordId);
