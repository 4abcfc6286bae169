#pragma once
// The programmer types Vexflash can update: the code a programmer reports as
// byte 0 of its information record, the name shown, the family whose
// identification and update sequence it takes, and the container entry that
// holds its firmware.

#include <QString>

#include <array>

namespace ProgrammerFamily {
constexpr int Classic = 1;
constexpr int Kodo1 = 3;
constexpr int Zeno3 = 4;
} // namespace ProgrammerFamily

struct ProgrammerType {
    int code;
    const char *name;
};

// The 13 types in the order of the main dialog's list.
extern const std::array<ProgrammerType, 13> kProgrammerTypes;

// "Unknown" for a code not in the list.
QString GetProgrammerName(int typeCode);
// Kodo1 for 20, Zeno3 for 23 to 27, classic for any other code (and -1, none).
int FamilyForType(int typeCode);
// The container entry of the type's image; entry 2 for codes not listed.
int ImageIndexForType(int typeCode);
