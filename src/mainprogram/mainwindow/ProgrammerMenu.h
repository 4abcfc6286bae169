#pragma once
// The commands of Vextools' Programmer menu that have no window of their
// own: programmer detection, the programmer and device reports, the
// repository, the text protocol, keypad lock and retry message. Each
// registers with TToolWindows under its action's name; the welcome and
// settings dialogs call DetectProgrammers themselves.

#include "mainprogram/core/ProgrammerCommands.h"

#include <functional>

class QWidget;
class TVextron;

// Searches the line for programmers and keeps the one chosen (node address
// on channel 0 and in the settings, its type as the default programmer).
void DetectProgrammers(TVextron &state, QWidget *owner);

// The option panel the box after switching to text mode shows under its
// text; chosen gets the option of the button pressed. The caller owns it.
QWidget *CreateSimpleCommsPanel(const std::function<void(TProgrammerCommands::TextModeOption)> &chosen);

// Registers the commands; main.cpp calls it once.
void RegisterProgrammerMenu();
