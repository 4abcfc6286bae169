// Headers every test program of the window folders includes, parsed once for
// all of them (the build precompiles this file).
#pragma once

#include "GuiHeaders.h"
#include "TestHeaders.h"

#include <QSignalSpy>
#include <QTest>
