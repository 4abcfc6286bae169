#pragma once
// The kinds of document Vextools shows, by the file's extension: the code
// File > New and the New Items dialog use, and what each kind needs.

#include <QString>

namespace DocumentKinds {

enum ProjectFileType : int {
    Collection = 0,      // .ZNC, the Project Manager
    ProjectSource = 1,   // .ZENO, the Project Builder
    Script = 2,          // .VSF, the script editor
    ScriptBuilder = 3,   // .VSW
    NoWindow = 4,        // no extension maps here
    Text = 5,            // .LOG .TXT .RTF
    Development = 6,     // .VDS, the development suite
    CompiledProject = 7, // .PRJ, the Project Inspector
    DataFile = 8,        // .HEX .SREC .MOT .A90 .BIN .ROM .EEP .DAT
    ElfFile = 9,             // .ELF
    ScriptWizard = 10,   // .VZZ
    Unknown = 11,
    // Not a file kind: the window that compares two compiled projects.
    CompareProjects = 12,
};

// The kind of a file by its extension, compared upper-case with the dot.
ProjectFileType GetProjType(const QString &fileName);
// What the kind's window is called, for "<caption>: not built yet".
QString Caption(int kind);
// The script kinds need the database.
bool NeedsDataModule(int kind);
// A project source and its development project close each other's window:
// the path of the twin of fileName, empty for the other kinds.
QString TwinFile(const QString &fileName);

} // namespace DocumentKinds
