#include "Options.h"

#include "MyFunc.h"

namespace {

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
        if (!optionsEnded && a.size() > 1 && a[0] == u'-') {
            if (a == u"--") {
                optionsEnded = true;
            } else if (a == u"--curves") {
                opt.curves = true;
            } else if (a == u"--count-only") {
                opt.countOnly = true;
            } else if (a == u"--quiet") {
                opt.quiet = true;
            } else if (a == u"--help" || a == u"-h") {
                opt.help = true;
            } else if (a == u"--svg") {
                if (i + 1 >= args.size() || args[i + 1].empty()) {
                    error = "--svg needs the name of the picture to write";
                    return false;
                }
                opt.svgPath = args[++i];
            } else {
                error = "unknown option " + Quote(a);
                return false;
            }
            continue;
        }
        if (haveFile) {
            error = "more than one FILE given: " + Quote(opt.file) + " and " + Quote(a);
            return false;
        }
        if (a.empty()) {
            error = "FILE must not be empty";
            return false;
        }
        opt.file = a;
        haveFile = true;
    }
    return true;
}

std::string HelpText() {
    return
        "Usage: jwcut [--curves] [--count-only] [--svg OUT.svg] [--quiet] [FILE]\n"
        "\n"
        "Cuts every selected line segment of a Jw_cad exchange file at the points\n"
        "where it crosses another one, and writes the result back into the file,\n"
        "exactly as the dialog's OK does.\n"
        "\n"
        "  FILE          the exchange file (default: JWC_TEMP.TXT in the current folder)\n"
        "  --curves      cut the segments of curves too (the dialog's check box)\n"
        "  --count-only  print the counts and leave FILE as it is\n"
        "  --svg OUT.svg also draw the selection before cutting, with the crossings\n"
        "                marked, into OUT.svg\n"
        "  --quiet       no progress display on stderr\n"
        "  --help, -h    this text\n"
        "\n"
        "Prints three lines on stdout (UTF-8):\n"
        "  選択線分数：N   line segments selected\n"
        "  対象線分数：N   line segments taking part in the cutting\n"
        "  算出交点数：N   crossings that cut\n"
        "Progress goes to stderr when it is a terminal.\n"
        "\n"
        "Exit status:\n"
        "  0  done\n"
        "  1  FILE is missing, unreadable, cannot be decoded or holds no record,\n"
        "     or an output could not be written; FILE is left as it was\n"
        "  2  wrong usage\n";
}
