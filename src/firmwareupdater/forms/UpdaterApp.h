#pragma once
// Vexflash's application object: runs the main window modally and ends the
// program when it closes.

class CUpdaterApp {
public:
    // Returns the program's exit code.
    int InitInstance(int &argc, char **argv);
};
