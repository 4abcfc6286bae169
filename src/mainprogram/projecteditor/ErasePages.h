#pragma once
// The "E&rase" page (the erase options of the device's family, the
// serial-flash sector range, the device's own erase flags) and the "Lock
// Device" page.

class TEditorPageRegistry;

void RegisterErasePages(TEditorPageRegistry &registry);
