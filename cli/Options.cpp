/*
 * Turns the argument list into TOptions in one pass. Flags set booleans, -o/--output and --svg
 * take the next argument as their value, and the one other argument is FILE. After the pass, one
 * combination is checked. On failure a one-line message goes into error and parsing stops at once,
 * so fields after the fault keep their earlier values. HelpText and VersionText return fixed text.
 */
#include "Options.h"

#include "MyFunc.h"

namespace {

// Wraps the UTF-8 form in single quotes without escaping, e.g. -x becomes '-x', so an empty or
// spaced argument is visible in the message.
std::string Quote(const std::u16string& s) {
    std::string q(1, '\'');
    q += Utf16To8(s);
    q += '\'';
    return q;
}

}  // namespace

bool ParseOptions(const std::vector<std::u16string>& args, TOptions& opt,
                  std::string& error) {
    bool haveFile = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string& a = args[i];
        // Only arguments of two or more characters starting with '-' are options, and only before
        // "--". A lone "-" and anything after "--" become FILE.
        if (!optionsEnded && a.size() > 1 && a[0] == u'-') {
            // "--" itself is not stored; it only ends option parsing.
            if (a == u"--") {
                optionsEnded = true;
            } else if (a == u"--arcs") {
                opt.arcs = true;
            } else if (a == u"--curves") {
                opt.curves = true;
            } else if (a == u"--count-only") {
                opt.countOnly = true;
            } else if (a == u"--quiet") {
                opt.quiet = true;
            } else if (a == u"--help" || a == u"-h") {
                opt.help = true;
            } else if (a == u"--version") {
                opt.version = true;
            } else if (a == u"--force") {
                opt.force = true;
            } else if (a == u"-o" || a == u"--output") {
                // The value must exist and be non-empty, but it is taken even when it starts with
                // '-', so "-o --quiet" writes to a file named --quiet. The message uses the
                // spelling that was given.
                if (i + 1 >= args.size() || args[i + 1].empty()) {
                    error = Utf16To8(a) + " needs the name of the file to write";
                    return false;
                }
                // ++i consumes the value so the loop does not read it as FILE. A later -o replaces
                // an earlier one.
                opt.outPath = args[++i];
            } else if (a == u"--svg") {
                if (i + 1 >= args.size() || args[i + 1].empty()) {
                    error = "--svg needs the name of the picture to write";
                    return false;
                }
                opt.svgPath = args[++i];
            } else {
                // Unknown options stop parsing at once, e.g. -x gives "unknown option '-x'".
                error = "unknown option " + Quote(a);
                return false;
            }
            continue;
        }
        // haveFile, not a comparison with the default JWC_TEMP.TXT, tells whether FILE was given,
        // so naming JWC_TEMP.TXT explicitly still counts.
        if (haveFile) {
            error = "more than one FILE given: " + Quote(opt.file) + " and " + Quote(a);
            return false;
        }
        // An empty argument fails the option test (size > 1) and lands here.
        if (a.empty()) {
            error = "FILE must not be empty";
            return false;
        }
        opt.file = a;
        haveFile = true;
    }
    // Checked after the loop, so the order of --count-only and -o does not matter; with --help or
    // --version the check is skipped.
    if (opt.countOnly && !opt.outPath.empty() && !opt.help && !opt.version) {
        error = "--count-only writes no file, so -o/--output has nothing to write";
        return false;
    }
    return true;
}

// JWCUT_VERSION must expand to a string for the concatenation to compile.
std::string VersionText() { return std::string("jwcut ") + JWCUT_VERSION + "\n"; }

std::string HelpText() {
    // Adjacent literals join into one string. The Japanese labels are UTF-8 only if the compiler
    // keeps the source's encoding for narrow literals.
    return
        "Usage: jwcut [--arcs] [--curves] [--count-only] [-o OUT] [--force] [--svg OUT.svg] [--quiet] [FILE]\n"
        "       jwcut --help | --version\n"
        "\n"
        "Cuts every selected line segment of a Jw_cad exchange file at the points\n"
        "where it crosses another one, and writes the result back into the file,\n"
        "exactly as the dialog's OK does.\n"
        "\n"
        "  FILE            the exchange file (default: JWC_TEMP.TXT in the current folder)\n"
        "  --arcs          the arc mode: cut circles, arcs and ellipse arcs too, and\n"
        "                  make no slivers (see below)\n"
        "  --curves        cut the segments of curves too (the dialog's check box)\n"
        "  --count-only    print the counts and leave FILE as it is\n"
        "  -o, --output OUT\n"
        "                  write the result to OUT and leave FILE as it is; OUT naming\n"
        "                  FILE itself (through any path or link) is the run in place\n"
        "  --force         rewrite a file that is refused as no exchange file\n"
        "  --svg OUT.svg   also draw the selection before cutting, with the crossings\n"
        "                  marked, into OUT.svg\n"
        "  --quiet         no progress display on stderr (warnings still show)\n"
        "  --help, -h      this text\n"
        "  --version       the program's version\n"
        "\n"
        "Prints three lines on stdout (UTF-8):\n"
        "  選択線分数：N   line segments selected\n"
        "  対象線分数：N   line segments taking part in the cutting\n"
        "  算出交点数：N   crossings that cut\n"
        "With --arcs the first two count figures (lines, circles and arcs):\n"
        "  選択図形数：N   figures selected\n"
        "  対象図形数：N   figures taking part in the cutting\n"
        "  算出交点数：N   pairs of figures whose meeting cuts one of them\n"
        "Progress goes to stderr when it is a terminal.\n"
        "\n"
        "The arc mode (--arcs; the dialog's second entry, SenbunCutArcs.bat) finds\n"
        "every crossing once on the drawing as read and cuts each line, circle and\n"
        "arc once at its own points. No piece shorter than its tolerance is made, so\n"
        "a second run on its output changes nothing; a circle met at one point stays\n"
        "whole; a line with a coordinate beyond 1e100 takes no part. Without --arcs\n"
        "the run is the standard one: lines only, by its own rule.\n"
        "\n"
        "Replacing a file: the result goes to a temporary file beside it, named\n"
        "FILE.jwcut-<process>-<salt>-<n>.tmp, which then takes its place in one step,\n"
        "so the file is either as it was or complete. The new file keeps the old\n"
        "one's permissions, and its owner and group where allowed (on Windows its\n"
        "attributes, ACLs and creation time); a symbolic link is followed and stays a\n"
        "link. A file you may not write (no write permission, or on Windows the\n"
        "read-only attribute) is refused, even in a folder you may write. OUT that is\n"
        "a device or a FIFO is written into as it is, never replaced; FILE itself\n"
        "must be a regular file unless -o or --count-only is given.\n"
        "\n"
        "When interrupted (Ctrl-C, SIGTERM, SIGHUP; on Windows a closed console too):\n"
        "the temporary file is removed, FILE is left as it was, and the exit status\n"
        "is 128 + the signal's number (130 for Ctrl-C). A temporary file that a\n"
        "killed run left behind is removed by the next run that writes the same file.\n"
        "\n"
        "Refused (exit 1, FILE left as it was):\n"
        "  - a non-blank line that is no record of the exchange format (the message\n"
        "    gives how many, and the first one's number and text); --force rewrites\n"
        "    the file anyway when most of its lines are records, never otherwise;\n"
        "  - a file without a byte-order mark that is valid UTF-8 holding non-ASCII\n"
        "    text (it would be read as CP932), or that looks like UTF-16 (--force\n"
        "    rewrites it anyway);\n"
        "  - binary data (a program, a picture), also with --force.\n"
        "\n"
        "Warnings on stderr (the run still succeeds), each once with a count and the\n"
        "first line number, for what the rewrite changes beyond the cut:\n"
        "  - characters the output's code page cannot hold, written as \"?\";\n"
        "  - fields that could not be read as a number, taken as 0;\n"
        "  - entities of zero length or size, and block references, not written back;\n"
        "  - a last line without a line break (the file may have been cut off).\n"
        "\n"
        "Exit status:\n"
        "  0  done\n"
        "  1  FILE is missing, unreadable, cannot be decoded or holds no record; it\n"
        "     was refused; or an output could not be written or may not be written\n"
        "     (the message gives the system's reason). FILE is left as it was\n"
        "  2  wrong usage\n"
        "  128+N  ended by signal N (130 Ctrl-C, 143 SIGTERM, 129 SIGHUP)\n";
}
