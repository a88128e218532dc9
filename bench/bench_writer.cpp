// Writing a model back: queue (S_Init, "hd", S_EntAllp) and save
// (SaveTempFile: encode, write, atomic replace) of 10^6 line segments, in
// CP932 and in UTF-8, reported in MB of output per second. Beside it, in the
// same run, the raw write of the same bytes (the floor that the platform
// sets): the machine is shared, so read the ratio as well as the rate.
//
//   bench_writer [lines] [curve-percent]     defaults 1000000 and 0
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "BenchSupport.h"
#include "JwwGaibu.h"
#include "JwwMemChunks.h"
#include "MyFunc.h"
#include "Platform.h"

namespace fs = std::filesystem;

namespace {

using bench::Clock;
using bench::CpuSeconds;
using bench::ResetPeak;
using bench::Seconds;
using bench::StatusMiB;

// Coordinates as drawings hold them: eighths, thousandths, whole numbers and
// now and then a crossing point with all its digits.
double Coordinate(std::mt19937_64& rng) {
    switch (rng() % 8) {
        case 0: case 1: case 2: return static_cast<double>(static_cast<long long>(rng() % 1600001) - 800000) / 8.0;
        case 3: case 4: case 5: return static_cast<double>(static_cast<long long>(rng() % 200000001) - 100000000) / 1000.0;
        case 6: return static_cast<double>(static_cast<long long>(rng() % 100001) - 50000);
        default: return std::uniform_real_distribution<double>(-50000, 50000)(rng);
    }
}

// n segments; runs of 40 share their layer and colour, as the host's
// selections do; curvePercent of them belong to curves of 8 segments.
void BuildModel(TJGdata& g, int n, int curvePercent) {
    std::mt19937_64 rng(12345);
    g.CurLGrp = 0;
    g.CurLay = 0;
    int curve = 0, left = 0;
    for (int i = 0; i < n; ++i) {
        if (i % 40 == 0) {
            g.A_Lay(static_cast<int>(rng() % 16));
            g.A_Col(1 + static_cast<int>(rng() % 9), 0);
        }
        const double x1 = Coordinate(rng), y1 = Coordinate(rng);
        g.A_Line(x1, y1, x1 + Coordinate(rng) / 100, y1 + Coordinate(rng) / 100);
        if (left == 0 && static_cast<int>(rng() % 100) < curvePercent) {
            ++curve;
            left = 8;
        }
        if (left > 0) {
            g.EntLine[static_cast<std::size_t>(g.EntLineN) - 1].CrvNo = curve;
            --left;
        }
    }
}

struct Run {
    double queue = 0, save = 0, raw = 0;        // wall clock
    double cpuQueue = 0, cpuSave = 0;           // processor time
    std::size_t bytes = 0;
    double rssBefore = 0, peak = 0;  // MiB: the model alone, and the peak of queue and save
};

Run Once(TJGdata& g, bool utf8, const std::u16string& path) {
    Run r;
    g.MojiCode = utf8;
    g.StopJwwGaibu();
    ResetPeak();
    r.rssBefore = StatusMiB("VmRSS:");
    const double c0 = CpuSeconds();
    const auto t0 = Clock::now();
    g.S_Init();
    g.SendMem(u"hd");
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    const auto t1 = Clock::now();
    const double c1 = CpuSeconds();
    if (!g.SaveTempFile(path)) {
        std::fprintf(stderr, "bench_writer: saving failed\n");
        std::exit(1);
    }
    const auto t2 = Clock::now();
    r.peak = StatusMiB("VmHWM:");
    r.cpuQueue = c1 - c0;
    r.cpuSave = CpuSeconds() - c1;
    r.queue = Seconds(t0, t1);
    r.save = Seconds(t1, t2);
    r.bytes = static_cast<std::size_t>(fs::file_size(fs::path(Utf16To8(path))));
    // The floor: the same bytes written by the platform layer alone.
    std::string bytes;
    TMemChunks chunks(g.t_Mem, static_cast<std::size_t>(g.t_MemN), utf8, std::size_t{1} << 20);
    while (chunks.Next(bytes)) {
    }
    const auto t3 = Clock::now();
    platform::WriteFileAtomic(path, bytes);
    r.raw = Seconds(t3, Clock::now());
    return r;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int curvePercent = argc > 2 ? std::atoi(argv[2]) : 0;
    const int runs = 5;
    const fs::path file = fs::temp_directory_path() / ("jwcut_bench_writer_" + std::to_string(::getpid()) + ".txt");
    const std::u16string path = U16(file.string());

    TJGdata g;
    const auto b0 = Clock::now();
    BuildModel(g, n, curvePercent);
    std::printf("model: %d line segments (%d%% in curves of 8) built with A_Line in %.3f s\n", g.EntLineN,
                curvePercent, Seconds(b0, Clock::now()));

    // The share of the number formatting alone: every coordinate once.
    {
        char buf[40];
        std::size_t chars = 0;
        const double c0 = CpuSeconds();
        for (int i = 0; i < g.EntLineN; ++i) {
            const TJwwEntLine& l = g.EntLine[static_cast<std::size_t>(i)];
            chars += FloatTextTo(buf, l.x1) + FloatTextTo(buf, l.y1) + FloatTextTo(buf, l.x2) +
                     FloatTextTo(buf, l.y2);
        }
        std::printf("FloatTextTo of the %d coordinates alone: processor %.3f s (%zu characters)\n",
                    4 * g.EntLineN, CpuSeconds() - c0, chars);
    }

    for (bool utf8 : {false, true}) {
        std::vector<double> queue, save, total, raw, cpuQueue, cpuSave, cpu;
        std::size_t bytes = 0;
        Run first;
        for (int i = 0; i < runs; ++i) {
            const Run r = Once(g, utf8, path);
            if (i == 0) first = r;
            queue.push_back(r.queue);
            save.push_back(r.save);
            total.push_back(r.queue + r.save);
            raw.push_back(r.raw);
            cpuQueue.push_back(r.cpuQueue);
            cpuSave.push_back(r.cpuSave);
            cpu.push_back(r.cpuQueue + r.cpuSave);
            bytes = r.bytes;
        }
        const double mb = static_cast<double>(bytes) / 1e6;
        const double t = Median(total);
        std::printf("%-5s %.1f MB, %d records, median of %d runs:\n", utf8 ? "UTF-8" : "CP932", mb, g.t_MemN, runs);
        std::printf("  wall:      queue %.3f s + save %.3f s = %.3f s -> %.0f MB/s "
                    "(raw write of the same bytes %.3f s; writer/raw %.2f)\n",
                    Median(queue), Median(save), t, mb / t, Median(raw), t / Median(raw));
        std::printf("  processor: queue %.3f s + save %.3f s = %.3f s -> %.0f MB/s\n", Median(cpuQueue),
                    Median(cpuSave), Median(cpu), mb / Median(cpu));
        std::printf("  first run (fresh heap): wall %.3f s, processor %.3f s -> %.0f MB/s\n",
                    first.queue + first.save, first.cpuQueue + first.cpuSave,
                    mb / (first.cpuQueue + first.cpuSave));
        std::printf("  memory: model %.0f MiB resident, peak during queue and save %.0f MiB (+%.0f MiB)\n",
                    first.rssBefore, first.peak, first.peak - first.rssBefore);
        std::printf("  target: at least 100 MB/s of output (wall clock): %s\n", mb / t >= 100 ? "met" : "NOT met");
    }
    std::error_code ec;
    fs::remove(file, ec);
    return 0;
}
