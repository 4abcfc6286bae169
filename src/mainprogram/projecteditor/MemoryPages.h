#pragma once
// The "&Flash", "User Signature Row" and "EEPROM" pages (the data file with
// its operation, ranges and timings; the Tx power group of radio devices;
// the NVR list of an NVR export) and the "Flash CRC32 Checksum" page.

class TEditorPageRegistry;

void RegisterMemoryPages(TEditorPageRegistry &registry);
