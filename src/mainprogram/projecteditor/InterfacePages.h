#pragma once
// The small interface pages of the editor: JTAG (or SWD) clock and daisy
// chain, I2C clock, the target's baud rate, the input a Target Run project
// waits for, and the programming retries.

class TEditorPageRegistry;

void RegisterInterfacePages(TEditorPageRegistry &registry);
