#pragma once
// Shared by the fuzz targets: a private environment (the test suites' own),
// a Qt application, a notifier that answers every box with its default
// button and a clock that waits in no time, set up once before the first
// input; and the input written to a file for the readers that open one.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// Writes the input to fileName in a private folder and returns its path.
QString writeInput(const std::uint8_t *data, std::size_t size, const QString &fileName);

// The input with the checksum byte of every 259-byte block from offset on
// set, so that mutations reach the checks behind a block's checksum.
QByteArray withSealedBlocks(const std::uint8_t *data, std::size_t size, qsizetype offset);

// Forgets the boxes shown so far, so a long run does not pile them up.
void forgetMessages();

} // namespace fuzzing

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
