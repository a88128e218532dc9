// The few operating-system details of a command-line program: its arguments
// as UTF-16, whether a stream is a terminal, and byte-exact UTF-8 output.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The arguments after the program name. False when one of them cannot be
// represented (not UTF-8 on POSIX).
bool CommandLineArgs(int argc, char** argv, std::vector<std::u16string>& args);

bool IsTerminal(std::FILE* stream);

// The width of the terminal a stream shows on, in columns; 80 where it
// cannot tell.
int TerminalColumns(std::FILE* stream);

// Binary mode for stdout and stderr (no CR added on Windows), and UTF-8 on a
// Windows console so the Japanese labels read correctly.
void PrepareStdStreams();

// Writes bytes as they are; false when the stream reports an error.
bool WriteBytes(std::FILE* stream, std::string_view bytes);
