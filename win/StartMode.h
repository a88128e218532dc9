// What the exe's command line asks for. The host starts the exe through a
// batch file: SenbunCut.bat without an argument (the standard run), and
// SenbunCutArcs.bat with /arcs (the arc mode).
#pragma once

#include <string_view>

// True when a word of the command line (as wWinMain gets it, without the
// program's name) is /arcs, in any case. Words are separated by blanks, and
// quotes hold a word together and are dropped. Every other word is ignored.
bool AsksForArcs(std::u16string_view commandLine);
