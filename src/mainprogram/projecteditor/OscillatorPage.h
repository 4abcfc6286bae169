#pragma once
// The "Target Oscil&lator" page: external or internal oscillator, the
// calibration byte's place, the OP4 clock, and for ARM devices the clock
// mode with its frequency and explanation.

class TEditorPageRegistry;

void RegisterOscillatorPage(TEditorPageRegistry &registry);
