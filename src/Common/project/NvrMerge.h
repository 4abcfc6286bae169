#pragma once
// The NVR parameters an export file (.NEF) marks for import, merged into the
// 512-byte NVR image of a Sigma project: bytes 0 to 255 the data of NVR
// locations 0 to 255, bytes 256 to 511 the write mask (1: write the byte at
// the same location, 0: leave the target's byte as it is).

#include <QString>
#include <QtGlobal>

#include <span>

constexpr int kNvrDataSize = 256;
constexpr int kNvrImageSize = 2 * kNvrDataSize;

// Presets the image (data 0xFF, mask 0) and merges the parameters of the
// file, which must exist. False with the error text (which replaces the
// compiler's errors) when an imported parameter has a location outside 0 to
// 255, bytes that would run past location 255, or a value that is empty or,
// for a hexadecimal string, not hexadecimal.
bool MergeNvrParameters(const QString &fileName, std::span<quint8, kNvrImageSize> image, QString &error);
