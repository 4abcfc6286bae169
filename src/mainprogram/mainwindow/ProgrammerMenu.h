#pragma once
// The commands of Vextools' Programmer menu that have no window of their
// own: programmer detection, the programmer and device reports, the
// repository, the text protocol, keypad lock and retry message. Each
// registers with TToolWindows under its action's name; the welcome and
// settings dialogs call DetectProgrammers themselves.

class QWidget;
class TMainWindowHost;

// Searches the line for programmers and keeps the one chosen (node address
// on channel 0 and in the settings, its type as the default programmer).
void DetectProgrammers(TMainWindowHost &host, QWidget *owner);

// Registers the commands; main.cpp calls it once.
void RegisterProgrammerMenu();
