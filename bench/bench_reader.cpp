// Reading speed and memory of the exchange-file reader on a generated file of
// N line segments (default 10^6) plus the other records of a drawing.
//
//   bench_reader [N] [repeats]
//   bench_reader --read FILE [repeats] [threads]   one reading process alone
//                                                  (threads: TReadThreads, 0 one per core)
//
// For each layout and encoding the file is generated and written once, then
// read by a fresh process (this program again, with --read) so that its peak
// memory is the reader's alone. Prints MB/s, records/s, line segments/s and
// the peak resident set, and checks the model against what was generated.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "GenerateExchange.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "BenchSupport.h"
#include "Platform.h"

namespace {

using bench::Clock;
using bench::CpuSeconds;
using bench::PeakRssKb;
using bench::Seconds;

// The reading process: times OpenTempFile `repeats` times on a fresh model
// each time, and the decode step alone, and prints one line of figures.
int ReadMode(const char* path, int repeats, unsigned threads) {
    const std::u16string fn = U16(path);
    const long rssBefore = PeakRssKb();
    std::vector<double> full, decode, cpu, decodeCpu;
    int lines = 0, ents = 0, texts = 0, dims = 0, curveLines = 0;
    bool ok = true;
    for (int r = 0; r < repeats; ++r) {
        {
            TJGdata jg;
            const double c0 = CpuSeconds();
            const auto t0 = Clock::now();
            TJwwReadReport report;
            TReadThreads spread;
            spread.threads = threads;
            ok = jg.OpenTempFile(fn, report, spread) && ok;
            const auto t1 = Clock::now();
            cpu.push_back(CpuSeconds() - c0);
            full.push_back(Seconds(t0, t1));
            lines = jg.EntLineN;
            ents = jg.EntN;
            texts = jg.EntTextN;
            dims = jg.EntDimN;
            curveLines = 0;
            for (int i = 0; i < jg.EntLineN; ++i) curveLines += jg.EntLine[static_cast<std::size_t>(i)].CrvNo != 0;
        }
        {
            std::u16string text;
            platform::TextEncoding enc;
            const double c0 = CpuSeconds();
            const auto t0 = Clock::now();
            platform::ReadTextFile(fn, text, enc);
            const auto t1 = Clock::now();
            decodeCpu.push_back(CpuSeconds() - c0);
            decode.push_back(Seconds(t0, t1));
        }
    }
    std::sort(full.begin(), full.end());
    std::sort(decode.begin(), decode.end());
    std::sort(cpu.begin(), cpu.end());
    std::sort(decodeCpu.begin(), decodeCpu.end());
    std::printf("ok=%d best=%.6f median=%.6f cpu=%.6f decode=%.6f decode_cpu=%.6f rss_before_kb=%ld peak_kb=%ld lines=%d ents=%d texts=%d dims=%d curve_lines=%d\n",
                ok ? 1 : 0, full.front(), full[full.size() / 2], cpu.front(), decode.front(), decodeCpu.front(), rssBefore, PeakRssKb(), lines, ents,
                texts, dims, curveLines);
    return ok ? 0 : 1;
}

struct Figures {
    int ok = 0;
    double best = 0, median = 0, cpu = 0, decode = 0, decodeCpu = 0;
    long rssBefore = 0, peak = 0;
    int lines = 0, ents = 0, texts = 0, dims = 0, curveLines = 0;
};

// hugePages: the reading process lets glibc ask for transparent huge pages
// for its large blocks (this machine grants them only on request). First
// touches of fresh memory are costly here, so the pair of runs shows how much
// of the reading time is spent faulting in pages.
bool RunReader(const char* self, const std::string& file, int repeats, bool hugePages, Figures& f) {
    const std::string cmd = std::string(hugePages ? "GLIBC_TUNABLES=glibc.malloc.hugetlb=1 " : "") + "'" + self +
                            "' --read '" + file + "' " + std::to_string(repeats);
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    char buf[512] = {};
    const bool got = std::fgets(buf, sizeof buf, p) != nullptr;
    const int status = pclose(p);
    if (!got || status != 0) return false;
    return std::sscanf(buf,
                       "ok=%d best=%lf median=%lf cpu=%lf decode=%lf decode_cpu=%lf rss_before_kb=%ld peak_kb=%ld lines=%d ents=%d texts=%d "
                       "dims=%d curve_lines=%d",
                       &f.ok, &f.best, &f.median, &f.cpu, &f.decode, &f.decodeCpu, &f.rssBefore, &f.peak, &f.lines, &f.ents, &f.texts,
                       &f.dims, &f.curveLines) == 13;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--read")
        return ReadMode(argv[2], argc >= 4 ? std::atoi(argv[3]) : 3,
                        argc >= 5 ? static_cast<unsigned>(std::atoi(argv[4])) : 1u);

    const int n = argc >= 2 ? std::atoi(argv[1]) : 1000000;
    const int repeats = argc >= 3 ? std::atoi(argv[2]) : 3;
    const struct {
        bench::Layout layout;
        bench::Encoding encoding;
        const char* name;
    } configs[] = {
        {bench::Layout::SparseRandom, bench::Encoding::Cp932, "sparse random, CP932"},
        {bench::Layout::WallsAndGrids, bench::Encoding::Utf8Bom, "walls and grids, UTF-8 with mark"},
    };

    std::printf("exchange-file reader: %d line segments plus other records, best of %d reads\n", n, repeats);
    bool allOk = true;
    for (const auto& c : configs) {
        bench::ExchangeOptions opt;
        opt.lines = n;
        opt.layout = c.layout;
        opt.encoding = c.encoding;
        opt.seed = 20240601;
        bench::ExchangeStats st;
        const std::string path = "/tmp/bench_reader_" + std::to_string(static_cast<long>(getpid())) + ".txt";
        double mb = 0;
        {
            const std::string bytes = bench::GenerateExchange(opt, &st);
            mb = static_cast<double>(bytes.size()) / 1e6;
            std::ofstream(path, std::ios::binary) << bytes;
        }
        Figures f, huge;
        const bool ran = RunReader(argv[0], path, repeats, false, f);
        const bool ranHuge = RunReader(argv[0], path, repeats, true, huge);
        std::remove(path.c_str());
        std::printf("\n%s: %.1f MB, %d records\n", c.name, mb, st.records);
        if (!ran || !f.ok) {
            std::printf("  the reading process failed\n");
            allOk = false;
            continue;
        }
        std::printf("  OpenTempFile    best %.3f s, median %.3f s wall; best %.3f s processor time\n", f.best,
                    f.median, f.cpu);
        std::printf("  speed (wall)    %.0f MB/s, %.2f M records/s, %.2f M line segments/s\n", mb / f.best,
                    st.records / f.best / 1e6, f.lines / f.best / 1e6);
        std::printf("  speed (cpu)     %.0f MB/s, %.2f M records/s, %.2f M line segments/s\n", mb / f.cpu,
                    st.records / f.cpu / 1e6, f.lines / f.cpu / 1e6);
        std::printf("  of which ReadTextFile (read + decode) %.3f s wall, %.3f s processor time (%.0f%%)\n",
                    f.decode, f.decodeCpu, 100.0 * f.decodeCpu / f.cpu);
        std::printf("  peak RSS        %.1f MB (process before reading: %.1f MB)\n", f.peak / 1024.0,
                    f.rssBefore / 1024.0);
        if (ranHuge && huge.ok)
            std::printf("  with huge pages %.0f MB/s wall, %.0f MB/s cpu (ReadTextFile %.3f s cpu); "
                        "time ratio without/with %.2f wall, %.2f cpu\n",
                        mb / huge.best, mb / huge.cpu, huge.decodeCpu, f.best / huge.best, f.cpu / huge.cpu);
        const bool match = f.lines == st.lines && f.ents == st.entities() && f.texts == st.texts &&
                           f.dims == st.dims && f.curveLines == st.curveLines;
        std::printf("  model           %d segments (%d in %d curves), %d entities, %d texts, %d dimensions: %s\n",
                    f.lines, f.curveLines, st.curves, f.ents, f.texts, f.dims,
                    match ? "as generated" : "DIFFERS from the generated file");
        allOk = allOk && match;
    }
    return allOk ? 0 : 1;
}
