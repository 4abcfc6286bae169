#pragma once
// Registers every document and tool window of Vextools with the main window's
// makers; the program calls it once before its main window is made, and the
// menu tests call it to meet the windows the program has.

void RegisterVextoolsWindows();
