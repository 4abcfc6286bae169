/*
 * Maps the type code a programmer reports to its name, its family and its image entry. The three
 * lookups are independent, so a new type needs a row in the table and a look at both functions
 * below it.
 */
#include "firmwareupdater/core/ProgrammerTypes.h"

#include <algorithm>

const std::array<ProgrammerType, 13> kProgrammerTypes = {{
    {2, "Brisko (AVR)"},
    {3, "Brisko (8051)"},
    {1, "Nimbo III"},
    {4, "Nimbo III(LV)"},
    {5, "Nimbo IV"},
    {6, "Nimbo IV(LV)"},
    {20, "Kodo1"},
    {7, "Parvin"},
    {23, "Zeno3"},
    {24, "Ostrel5"},
    {25, "Zeno3 MK2"},
    {26, "Kodo3A"},
    {27, "Wendle"},
}};

QString GetProgrammerName(int typeCode)
{
    const auto type = std::find_if(kProgrammerTypes.begin(), kProgrammerTypes.end(),
                                   [&](const ProgrammerType &t) { return t.code == typeCode; });
    return type == kProgrammerTypes.end() ? QStringLiteral("Unknown") : QString::fromLatin1(type->name);
}

int FamilyForType(int typeCode)
{
    if (typeCode == 20)
        return ProgrammerFamily::Kodo1;
    // The range takes in 25 to 27 as well, so those types share the Zeno3 sequence.
    if (typeCode >= 23 && typeCode <= 27)
        return ProgrammerFamily::Zeno3;
    return ProgrammerFamily::Classic;
}

int ImageIndexForType(int typeCode)
{
    switch (typeCode) {
    case 2: return 1;
    case 3: return 0;
    case 4: return 3;
    case 6: return 3;
    case 20: return 4;
    case 7: return 5;
    case 23: return 6;
    case 24: return 7;
    case 25: return 8;
    case 26: return 9;
    case 27: return 10;
    // Listed codes 1 and 5 have no case of their own and also land here.
    default: return 2;
    }
}
