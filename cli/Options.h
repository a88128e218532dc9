// The command line of jwcut:
//   jwcut [--arcs] [--curves] [--count-only] [-o OUT] [--force] [--svg OUT.svg] [--quiet] [FILE]
//   jwcut --help | --version
#pragma once

#include <string>
#include <vector>

struct TOptions {
    bool arcs = false;  // the arc mode: circles, arcs and ellipse arcs are cut too
    bool curves = false;
    bool countOnly = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
    bool force = false;                      // rewrite a file that is refused
    std::u16string outPath;                  // empty: FILE itself
    std::u16string svgPath;                  // empty: no picture
    std::u16string file = u"JWC_TEMP.TXT";  // in the current folder
};

// Parses the arguments after the program name. On wrong usage returns false
// and puts one line (without a break) describing the fault into error.
bool ParseOptions(const std::vector<std::u16string>& args, TOptions& opt,
                  std::string& error);

// The text of --help, UTF-8, ending in a line break.
std::string HelpText();

// The text of --version: "jwcut <version>" and a line break.
std::string VersionText();
