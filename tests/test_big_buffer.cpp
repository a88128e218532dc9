// Large buffers on huge pages: the advice never changes contents, an advised
// reserve keeps the elements in order, and the lists still follow the block
// rule when they grow through it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BigBuffer.h"
#include "JwwGaibu.h"

namespace {

using bigbuffer::kAdviceMinBytes;

std::uint32_t Pattern(std::size_t i) { return static_cast<std::uint32_t>(i * 2654435761u + 17u); }

std::u16string Label(std::size_t i) {
    // Long enough to live outside the string object, so moving matters.
    std::u16string s(24, u'a');
    for (std::size_t k = 0; k < 6; ++k) s[k] = static_cast<char16_t>(u'0' + (i >> (4 * k) & 15));
    return s;
}

TEST(AdviseHugePages, NeverChangesContents) {
    std::vector<std::uint32_t> v(3 * kAdviceMinBytes / sizeof(std::uint32_t));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = Pattern(i);
    char* p = reinterpret_cast<char*>(v.data());
    const std::size_t bytes = v.size() * sizeof(std::uint32_t);
    // Whole, unaligned at either end, smaller than a huge page, empty, none.
    bigbuffer::AdviseHugePages(p, bytes);
    bigbuffer::AdviseHugePages(p + 3, bytes - 8);
    bigbuffer::AdviseHugePages(p + 4096, (std::size_t{2} << 20) - 1);
    bigbuffer::AdviseHugePages(p + 1, 0);
    bigbuffer::AdviseHugePages(nullptr, bytes);
    for (std::size_t i = 0; i < v.size(); ++i) ASSERT_EQ(v[i], Pattern(i)) << "at " << i;

    // Advised before the first touch: written and read back as usual.
    std::vector<std::uint32_t> fresh;
    bigbuffer::ReserveAdvised(fresh, v.size());
    fresh.resize(v.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) ASSERT_EQ(fresh[i], 0u);
    std::memcpy(fresh.data(), v.data(), bytes);
    EXPECT_EQ(fresh, v);
}

// Sizes below and above the advice threshold, from empty and from full lists.
TEST(ReserveAdvised, KeepsElementsAndOrder) {
    const std::size_t big = kAdviceMinBytes / sizeof(std::u16string) + 1;
    const struct {
        std::size_t have, want;
    } cases[] = {{0, 10}, {5, 1000}, {0, big}, {1, big}, {1000, 4 * big}, {big, 2 * big}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.have << " -> " << c.want);
        std::vector<std::u16string> v;
        for (std::size_t i = 0; i < c.have; ++i) v.push_back(Label(i));
        bigbuffer::ReserveAdvised(v, c.want);
        EXPECT_GE(v.capacity(), c.want);
        ASSERT_EQ(v.size(), c.have);
        for (std::size_t i = 0; i < c.have; ++i) ASSERT_EQ(v[i], Label(i)) << "at " << i;
    }
}

TEST(ReserveAdvised, RoomEnoughMovesNothing) {
    std::vector<std::u16string> v;
    v.reserve(2 * kAdviceMinBytes / sizeof(std::u16string));
    v.push_back(Label(1));
    const auto* before = v.data();
    bigbuffer::ReserveAdvised(v, v.capacity());
    bigbuffer::GrowAdvised(v, v.capacity() - 1);
    EXPECT_EQ(v.data(), before);
    EXPECT_EQ(v[0], Label(1));
}

// Assigning and appending through the advised helpers gives what assign and
// push_back give, below and above the threshold, from fresh and used lists.
TEST(AssignAndPushBackAdvised, SameAsTheStandardOnes) {
    const std::size_t big = kAdviceMinBytes / sizeof(std::uint32_t) + 3;
    for (std::size_t n : {std::size_t{0}, std::size_t{7}, big, 2 * big}) {
        SCOPED_TRACE(testing::Message() << n);
        std::vector<std::uint32_t> v{1, 2, 3};
        bigbuffer::AssignAdvised(v, n, std::uint32_t{9});
        EXPECT_EQ(v, std::vector<std::uint32_t>(n, 9));
        for (std::size_t i = 0; i < n + 5; ++i) bigbuffer::PushBackAdvised(v, Pattern(i));
        ASSERT_EQ(v.size(), 2 * n + 5);
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(v[i], 9u) << "at " << i;
        for (std::size_t i = 0; i < n + 5; ++i) ASSERT_EQ(v[n + i], Pattern(i)) << "at " << n + i;
    }
}

TEST(ReserveAdvised, StringKeepsItsText) {
    for (std::size_t want : {std::size_t{100}, kAdviceMinBytes, 3 * kAdviceMinBytes}) {
        std::u16string s = u"\u56f3\u9762 line 1\r\n";
        for (int i = 0; i < 1000; ++i) s += Label(static_cast<std::size_t>(i));
        const std::u16string copy = s;
        bigbuffer::ReserveAdvised(s, want);
        EXPECT_GE(s.capacity(), want);
        EXPECT_EQ(s, copy);
    }
}

// GrowAdvised at least doubles, so one block at a time stays linear.
TEST(GrowAdvised, GrowsGeometrically) {
    std::vector<int> v(3000);
    v.shrink_to_fit();
    const std::size_t cap = v.capacity();
    bigbuffer::GrowAdvised(v, cap + 1);
    EXPECT_GE(v.capacity(), 2 * cap);
    std::vector<int> w(3000);
    bigbuffer::GrowAdvised(w, 5 * w.capacity());
    EXPECT_GE(w.capacity(), 5 * std::size_t{3000});
}

// An element of 5 KB puts a list of one block above the advice threshold,
// so the block rule is checked on the advised path.
struct Page {
    std::array<std::uint32_t, 1280> w{};
};

void Add(std::vector<Page>& list, int& count) {
    ++count;
    GrowByBlock(list, count);
    Page& p = list[static_cast<std::size_t>(count) - 1];
    p.w.front() = static_cast<std::uint32_t>(count);
    p.w.back() = Pattern(static_cast<std::size_t>(count));
}

void ExpectElements(const std::vector<Page>& list, int count) {
    for (int i = 1; i <= count; ++i) {
        const Page& p = list[static_cast<std::size_t>(i) - 1];
        ASSERT_EQ(p.w.front(), static_cast<std::uint32_t>(i)) << "element " << i;
        ASSERT_EQ(p.w.back(), Pattern(static_cast<std::size_t>(i))) << "element " << i;
    }
}

TEST(GrowByBlock, LengthFollowsTheBlockRuleOnLargeLists) {
    static_assert(1000 * sizeof(Page) >= kAdviceMinBytes);
    const struct {
        int count;
        std::size_t length;
    } steps[] = {{1, 1000}, {1000, 1000}, {1001, 2000}, {2000, 2000}, {2001, 3000}, {3001, 4000}};
    std::vector<Page> list;
    int count = 0;
    for (const auto& s : steps) {
        while (count < s.count) Add(list, count);
        EXPECT_EQ(list.size(), s.length) << "count " << s.count;
        ExpectElements(list, count);
    }
    // The elements past the count are fresh ones.
    for (std::size_t i = static_cast<std::size_t>(count); i < list.size(); ++i)
        ASSERT_EQ(list[i].w.front(), 0u) << "at " << i;

    // A list trimmed to its count grows again by the rule.
    list.resize(static_cast<std::size_t>(count));
    list.shrink_to_fit();
    Add(list, count);
    EXPECT_EQ(list.size(), 4001u);
    ExpectElements(list, count);
}

#if defined(__linux__)
// The VmFlags of the mapping that holds p ("hg": huge pages asked for).
std::string VmFlagsAt(const void* p) {
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t lo = 0, hi = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> lo >> dash >> hi && dash == '-' && line.find(':') > line.find(' ')) {
            inside = lo <= a && a < hi;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) return line;
    }
    return {};
}

TEST(AdviseHugePages, ReachesTheKernel) {
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "no transparent huge pages in this kernel";
    std::vector<char> v;
    bigbuffer::ReserveAdvised(v, 4 * kAdviceMinBytes);
    const std::uintptr_t mid = reinterpret_cast<std::uintptr_t>(v.data()) + v.capacity() / 2;
    const std::string flags = VmFlagsAt(reinterpret_cast<const void*>(mid));
    ASSERT_FALSE(flags.empty());
    EXPECT_NE((flags + " ").find(" hg "), std::string::npos) << flags;
}
#endif

}  // namespace
