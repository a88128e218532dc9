// jwcut: the dialog's run from the command line.
//   jwcut [--arcs] [--curves] [--count-only] [-o OUT] [--force] [--svg OUT.svg] [--quiet] [FILE]
// Reads FILE, prints the three counts, optionally draws the selection, and
// unless --count-only rewrites FILE (or writes OUT) as the dialog's OK would.
// A file that is no exchange file is refused unless --force. Exit status:
// 0 done, 1 a file could not be read, was refused, or could not be written
// (FILE untouched), 2 usage, 128 + the signal's number when interrupted
// (FILE untouched unless it was already written).
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "ArcCutting.h"
#include "Console.h"
#include "CrossMarks.h"
#include "MyFunc.h"
#include "Options.h"
#include "Platform.h"
#include "ReportText.h"
#include "RunSequence.h"
#include "StatusDisplay.h"
#include "Svg.h"
#include "TerminalStatus.h"

namespace {

constexpr int kDone = 0, kFileError = 1, kUsage = 2;

// Crossings looked for at most (a few dozen MB) and candidate pairs examined
// for the picture, which marks all it is given.
constexpr std::size_t kMaxMarks = 2'000'000;
constexpr long long kMaxPairs = 2'000'000'000;

void Fail(const std::string& message) { WriteBytes(stderr, "jwcut: " + message + "\n"); }

std::string Name(const std::u16string& path) { return Utf16To8(path); }

// The two names lead to one file (or would, once the picture is written).
bool SameFile(const std::u16string& a, const std::u16string& b) {
    namespace fs = std::filesystem;
    std::error_code ea, eb;
    fs::path pa = fs::weakly_canonical(fs::path(a), ea), pb = fs::weakly_canonical(fs::path(b), eb);
    if (!ea && !eb && pa == pb) return true;
    std::error_code ec;
    return fs::equivalent(fs::path(a), fs::path(b), ec) && !ec;
}

bool IsFolder(const std::u16string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::path(path), ec);
}

std::string CountLines(const TCounts& c, bool arcs) {
    std::string lines;
    for (int k = 0; k < 3; ++k) {
        lines += Utf16To8(TCounts::Label(k, arcs));
        lines += std::to_string(c[k]);
        lines += '\n';
    }
    return lines;
}

int Run(int argc, char** argv) {
    PrepareStdStreams();
#ifdef SIGPIPE
    // A closed pipe on stdout is a write error like any other: the run stops
    // before the file is touched, instead of dying half way.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // Before the counts start their threads: an interrupt is taken by one
    // thread of its own, which removes the temporary file of a save.
    platform::EndOnInterrupt();
    std::vector<std::u16string> args;
    TOptions opt;
    std::string error;
    if (!CommandLineArgs(argc, argv, args)) {
        Fail("an argument is not valid UTF-8 (try --help)");
        return kUsage;
    }
    if (!ParseOptions(args, opt, error)) {
        Fail(error + " (try --help)");
        return kUsage;
    }
    if (opt.help) return WriteBytes(stdout, HelpText()) ? kDone : kFileError;
    if (opt.version) return WriteBytes(stdout, VersionText()) ? kDone : kFileError;
    // Writing the picture over the exchange file would destroy the selection.
    if (!opt.svgPath.empty() && SameFile(opt.svgPath, opt.file)) {
        Fail("the picture " + Name(opt.svgPath) + " would overwrite " + Name(opt.file) +
             " (try --help)");
        return kUsage;
    }
    // OUT naming FILE, through any path or link, is the run in place.
    const std::u16string output =
        opt.outPath.empty() || SameFile(opt.outPath, opt.file) ? opt.file : opt.outPath;
    if (!opt.svgPath.empty() && !opt.countOnly && SameFile(opt.svgPath, output)) {
        Fail("the picture " + Name(opt.svgPath) + " would overwrite the output " + Name(output) +
             " (try --help)");
        return kUsage;
    }

    std::unique_ptr<TStatusDisplay> status;
    TTerminalStatus* terminal = nullptr;
    if (!opt.quiet && IsTerminal(stderr)) {
        auto t = std::make_unique<TTerminalStatus>(stderr);
        terminal = t.get();
        status = std::move(t);
    } else {
        status = std::make_unique<TNullStatus>();
    }
    auto clearProgress = [&] {
        if (terminal) terminal->Clear();
    };
    // An interrupt's line starts below the progress line.
    const std::string interrupted = std::string(terminal ? "\n" : "") + "jwcut: interrupted; ";
    const std::string fileKept = Name(opt.file) + " left as it was\n";
    platform::SetInterruptLines(interrupted + fileKept, interrupted + fileKept);

    // The run in place replaces FILE, which a device or a FIFO cannot be;
    // reading one first would also take its bytes for good.
    const bool inPlace = !opt.countOnly && output == opt.file;
    if (inPlace && platform::CheckWritable(opt.file) == platform::WriteCheck::Stream) {
        Fail(Name(opt.file) + ": not a regular file (a device, a FIFO or a socket), so it is not "
             "rewritten in place; left as it was (-o OUT writes the result elsewhere)");
        return kFileError;
    }

    auto run = std::make_unique<TRunSequence>();
    platform::ReadStatus st = run->Open(opt.file);
    if (st != platform::ReadStatus::Ok) {
        Fail(Name(opt.file) + ": " + WhyNotRead(run->Report, IsFolder(opt.file)) + "; left as it was");
        return kFileError;
    }
    if (const TRefusal refusal = WhyRefused(run->Report);
        !refusal.why.empty() && !(opt.force && refusal.forceHelps)) {
        Fail(Name(opt.file) + ": " + refusal.why + "; left as it was" +
             (refusal.forceHelps ? " (--force rewrites it anyway)" : ""));
        return kFileError;
    }
    if (!opt.countOnly) {
        switch (platform::CheckWritable(output)) {
        case platform::WriteCheck::ReadOnly:
            Fail(Name(output) + ": you may not write this file (read-only or no permission); " +
                 Name(opt.file) + " left as it was");
            return kFileError;
        case platform::WriteCheck::Folder:
            Fail(Name(output) + ": is a folder; " + Name(opt.file) + " left as it was");
            return kFileError;
        case platform::WriteCheck::Ok:
        case platform::WriteCheck::Stream:
            break;
        }
    }
    TCutOptions options{opt.curves};
    options.arcs = opt.arcs;
    TCounts counts = run->Count(options, *status);
    clearProgress();
    if (!WriteBytes(stdout, CountLines(counts, opt.arcs))) {
        Fail("cannot write to stdout; " + Name(opt.file) + " left as it was");
        return kFileError;
    }

    // The picture shows the selection as read, so it is drawn before the
    // cutting changes the lines; a picture that cannot be written stops the
    // run before the exchange file is touched.
    if (!opt.svgPath.empty()) {
        TCrossMarks marks = opt.arcs ? FindArcCrossMarks(run->JG, options, kMaxMarks)
                                     : FindCrossMarks(run->JG, opt.curves, kMaxMarks, kMaxPairs);
        TSvgInput in;
        in.jg = &run->JG;
        in.curves = opt.curves;
        in.arcs = opt.arcs;
        in.counts = counts;
        in.marks = &marks;
        in.title = opt.file;
        std::error_code why;
        if (!platform::WriteFileAtomic(opt.svgPath, DrawSelectionSvg(in), &why)) {
            Fail("cannot write the picture " + Name(opt.svgPath) + ": " + WhyNotWritten(why) + "; " +
                 Name(opt.file) + " left as it was");
            return kFileError;
        }
    }

    if (opt.countOnly) return kDone;
    // The bar of the cutting counts on the pieces the crossings will make.
    if (terminal) terminal->Expect(counts.selected, counts.crossings);
    run->CutAndQueue(options, *status);
    if (terminal) {
        terminal->Complete();
        terminal->Step(u"writing " + IntText(run->JG.t_MemN) + u" lines");
    }
    if (inPlace)
        platform::SetInterruptLines(interrupted + fileKept,
                                    interrupted + Name(opt.file) + " was already written\n");
    else
        platform::SetInterruptLines(interrupted + Name(output) + " not written, " + fileKept,
                                    interrupted + Name(output) + " was already written\n");
    const bool saved = run->Save(output);
    clearProgress();
    if (!saved) {
        const std::string why = WhyNotWritten(run->SaveFailure);
        if (inPlace)
            Fail(Name(opt.file) + ": cannot be written: " + why + "; left as it was");
        else
            Fail(Name(output) + ": cannot be written: " + why + "; " + Name(opt.file) + " left as it was");
        return kFileError;
    }
    for (const std::string& warning : Warnings(run->Report)) Fail("warning: " + warning);
    return kDone;
}

}  // namespace

int main(int argc, char** argv) {
    // No exception leaves the program: the exchange file is replaced in one
    // atomic step at the very end, so any failure before it leaves it whole.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("jwcut: out of memory; the file was left as it was\n", stderr);
    } catch (...) {
        std::fputs("jwcut: unexpected failure; the file was left as it was\n", stderr);
    }
    return kFileError;
}
