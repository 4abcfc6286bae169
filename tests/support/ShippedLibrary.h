#pragma once
// The device library shipped in data/Lib, read with its descriptions, for a
// test suite that loads it once.

#include "Common/devices/DeviceList.h"
#include "support/TestSupport.h"

#include <QDir>

#include <memory>

namespace vextest {

inline std::unique_ptr<TDeviceList> loadShippedLibrary()
{
    auto library = std::make_unique<TDeviceList>(nullptr, QDir::cleanPath(fixturePath("../../data/Lib")), true);
    library->LoadDevices(true);
    return library;
}

} // namespace vextest
