#pragma once
// Makes the Project Manager's windows known to the main window: the
// collection (.ZNC), the compiled project (.PRJ), the ELF file and the
// comparison of two compiled projects.

void RegisterProjectManagerWindows();
