#pragma once
// The colouring of script text: comments (";" to the line's end) green,
// labels (":" to the line's end) red, both above the script keywords, which
// are blue wherever they stand as whole words in any letter case.

class TDrawRules;

// Replaces rules by the two script rules.
void SetScriptColorRules(TDrawRules &rules);
