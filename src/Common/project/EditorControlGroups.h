#pragma once
// The numbered groups of the project editor's controls, reached by number
// through ControlAt.
#include "Common/project/EditorControls.h"

#include <array>

namespace ectl {
inline constexpr std::array kCycleDelays{CycleDelay0, CycleDelay1, CycleDelay2, CycleDelay3};
inline constexpr std::array kOutputStates{OutputState0, OutputState1, OutputState2, OutputState3};
// Signatures 1 to 3, signature n at index n - 1.
inline constexpr std::array kSignatureTicks{chSignature1, chSignature2, chSignature3};
inline constexpr std::array kSignatureEdits{heSignature1, heSignature2, heSignature3};
inline constexpr std::array kSignatureButtons{sbtnSig1, sbtnSig2, sbtnSig3};
} // namespace ectl
