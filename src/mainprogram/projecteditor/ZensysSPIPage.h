#pragma once
// The radio chip's "SPI Settings" page: the target's oscillator, typed into
// an overlay as on the oscillator page, and the chip's flash write cycle
// time with the pre-read delay the oscillator gives.

class TEditorPageRegistry;

void RegisterZensysSPIPage(TEditorPageRegistry &registry);
