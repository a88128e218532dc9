// Throughput of the platform layer's text path on an exchange-file-sized
// input: reading and decoding (CP932, UTF-8), splitting into lines, encoding
// lines. Every run writes into fresh buffers, as one run of the tool does, so
// the first touch of new memory is part of each figure; a copy into a fresh
// buffer of the same size is timed beside them as the yardstick, since the
// machine is shared and absolute times drift.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Platform.h"

namespace {

// Lines like the host writes: mostly numbers, now and then a Japanese text.
std::vector<std::u16string> MakeLines(std::size_t targetBytes) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> coord(-50000.0, 50000.0);
    std::vector<std::u16string> lines;
    std::size_t bytes = 0;
    char buf[160];
    while (bytes < targetBytes) {
        std::u16string line;
        if (lines.size() % 50 == 49) {
            line = u"ch 0 0 1 0 3.5 0 \u901a\u308a\u82af\u30ec\u30a4\u30e4\uff71\uff72";
        } else {
            const int n = std::snprintf(buf, sizeof buf, " %.15g %.15g %.15g %.15g", coord(rng),
                                        coord(rng), coord(rng), coord(rng));
            line.assign(buf, buf + n);
        }
        bytes += line.size() + 2;
        lines.push_back(std::move(line));
    }
    return lines;
}

void Report(const char* what, double seconds, std::size_t bytes, double copySeconds) {
    std::printf("%-38s %8.1f ms  %7.0f MB/s  %6.1f x copy\n", what, seconds * 1e3,
                bytes / seconds / 1e6, seconds / copySeconds);
}

}  // namespace

int main() {
    const std::vector<std::u16string> lines = MakeLines(50u << 20);
    const std::string ansi = platform::EncodeLines(lines, lines.size(), false);
    const std::string utf8 = platform::EncodeLines(lines, lines.size(), true);
    std::printf("%zu lines, %zu bytes CP932, %zu bytes UTF-8\n", lines.size(), ansi.size(),
                utf8.size());

    const double copySeconds = bench::BestSeconds(3, [&] {
        std::string copy(ansi);
        if (copy.size() != ansi.size()) std::puts("?");
    });
    Report("copy into a fresh buffer (yardstick)", copySeconds, ansi.size(), copySeconds);

    Report("DecodeAnsi (CP932)", bench::BestSeconds(3, [&] {
               std::u16string text;
               platform::DecodeAnsi(ansi, text);
           }),
           ansi.size(), copySeconds);

    // The same work without the first touch of new memory: the decoder alone.
    std::u16string reused;
    platform::DecodeAnsi(ansi, reused);
    Report("DecodeAnsi (CP932), reused buffer",
           bench::BestSeconds(3, [&] { platform::DecodeAnsi(ansi, reused); }), ansi.size(), copySeconds);

    const auto dir = std::filesystem::temp_directory_path();
    const auto ansiPath = dir / "jwcut_bench_ansi.txt";
    const auto utf8Path = dir / "jwcut_bench_utf8.txt";
    platform::WriteFileAtomic(ansiPath.u16string(), ansi);
    platform::WriteFileAtomic(utf8Path.u16string(), utf8);
    platform::TextEncoding enc;
    std::u16string text;
    Report("ReadTextFile CP932 (cached file)", bench::BestSeconds(3, [&] {
               std::u16string fresh;
               platform::ReadTextFile(ansiPath.u16string(), fresh, enc);
           }),
           ansi.size(), copySeconds);
    Report("ReadTextFile UTF-8 (cached file)", bench::BestSeconds(3, [&] {
               std::u16string fresh;
               platform::ReadTextFile(utf8Path.u16string(), fresh, enc);
           }),
           utf8.size(), copySeconds);
    platform::ReadTextFile(utf8Path.u16string(), text, enc);

    std::size_t count = 0;
    Report("SplitLines",
           bench::BestSeconds(3, [&] { count = platform::SplitLines(text).size(); }), utf8.size(), copySeconds);
    if (count != lines.size()) std::printf("line count differs: %zu\n", count);

    Report("EncodeLines CP932", bench::BestSeconds(3, [&] {
               if (platform::EncodeLines(lines, lines.size(), false).size() != ansi.size())
                   std::puts("size differs");
           }),
           ansi.size(), copySeconds);
    Report("EncodeLines UTF-8", bench::BestSeconds(3, [&] {
               if (platform::EncodeLines(lines, lines.size(), true).size() != utf8.size())
                   std::puts("size differs");
           }),
           utf8.size(), copySeconds);
    Report("WriteFileAtomic CP932 (with fsync)",
           bench::BestSeconds(3, [&] { platform::WriteFileAtomic(ansiPath.u16string(), ansi); }), ansi.size(),
           copySeconds);

    platform::RemoveFile(ansiPath.u16string());
    platform::RemoveFile(utf8Path.u16string());
    return 0;
}
