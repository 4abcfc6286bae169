#pragma once
// The "&Target Power Supply" page (voltage, programmer-controlled supply,
// external Vcc switch, discharge circuit) and the "Entry E&xit Options"
// page (target-sense voltages and the connection wizard).

class TEditorPageRegistry;

void RegisterPowerPages(TEditorPageRegistry &registry);
