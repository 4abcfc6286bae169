#pragma once
// The engine's warnings about a data file that loaded, from the flags the
// loader left in its buffer record: a file that may be cut short, and lines
// that were no records. The memory-transfer commands show them after every
// Intel HEX or S-record load; they do not stop the command.

#include "Common/files/Hexfile.h"

#include <QStringList>

// One line per warning, in a fixed order; empty when there is nothing to say.
QStringList DataFileWarnings(const HexFileBuffer &buffer);
