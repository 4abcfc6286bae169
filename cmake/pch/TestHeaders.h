// Headers every test program of the core folders includes, parsed once for
// all of them (the build precompiles this file).
#pragma once

#include "CoreHeaders.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
