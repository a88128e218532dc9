// The pass's pair memory: a recorded pair is found from either line, a pair
// never recorded is not, however many partners share the two lines' bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "CutTables.h"

using namespace cutting;

namespace {

// Line 0 crosses 299 others, so every bit of its word is set; the others
// have a few partners each, and the table grows past its first size.
TEST(PairPoints, FindsRecordedPairsFromEitherLineAndNoOthers) {
    constexpr std::uint32_t kLines = 400;
    TPairPoints pairs(static_cast<int>(kLines));
    // The point of each recorded pair, by its lower line first.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::pair<double, double>> recorded;
    auto add = [&](std::uint32_t a, std::uint32_t b) {
        const double px = 1000.0 * a + b, py = -1.0 * b - a;
        // Only a pair without a point is ever added.
        if (recorded.emplace(std::make_pair(std::min(a, b), std::max(a, b)), std::make_pair(px, py)).second)
            pairs.Add(a, b, px, py);
    };
    for (std::uint32_t k = 1; k < 300; ++k) add(k % 2 ? 0 : k, k % 2 ? k : 0);
    for (std::uint32_t k = 301; k + 1 < kLines; k += 2) add(k + 1, k);
    for (std::uint32_t k = 1; k + 29 < kLines; ++k) add(k, k + 29);
    for (std::uint32_t k = 1; k + 61 < kLines; ++k) add(k, k + 61);
    // The table starts with room for about a pair a line, at least 1024 slots.
    ASSERT_GT(recorded.size(), 1024u);
    ASSERT_EQ(pairs.Size(), recorded.size());

    int found = 0;
    for (std::uint32_t a = 0; a < kLines; ++a) {
        for (std::uint32_t b = 0; b < kLines; ++b) {
            if (a == b) continue;
            const TPairPoints::TEntry* e = pairs.Find(a, b);
            const auto r = recorded.find({std::min(a, b), std::max(a, b)});
            if (r == recorded.end()) {
                EXPECT_EQ(e, nullptr) << a << " " << b;
                continue;
            }
            ASSERT_NE(e, nullptr) << a << " " << b;
            EXPECT_EQ(e->px, r->second.first) << a << " " << b;
            EXPECT_EQ(e->py, r->second.second) << a << " " << b;
            ++found;
        }
    }
    EXPECT_EQ(found, 2 * static_cast<int>(recorded.size()));
}

}  // namespace
