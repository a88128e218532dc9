// Reading the exchange file: decoding, lines, field splitting, the dispatch of
// a record by its first field, and the header records.
#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "BigBuffer.h"
#include "JwwCollapse.h"
#include "JwwGaibu.h"
#include "JwwReadAhead.h"
#include "MyFunc.h"
#include "Platform.h"

namespace {

// A line whose first non-blank character can begin a number is probably a
// line record. A look at the first character after each line feed is enough
// for an estimate. Works on bytes and on UTF-16 units alike.
template <class Char>
std::size_t CountLineRecordCandidates(std::basic_string_view<Char> text) {
    std::size_t count = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i < n) {
            const Char c = text[i];
            if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') ++count;
        }
        const std::size_t lf = text.find(Char('\n'), i);
        if (lf == std::basic_string_view<Char>::npos) break;
        i = lf + 1;
    }
    return count;
}

// About how many line records the file holds, from its first piece scaled
// to the whole with a margin: enough to size the big lists once on a large
// selection without another pass over all of it. A file that holds more
// simply grows the lists further.
template <class Char>
std::size_t EstimateLineRecords(std::basic_string_view<Char> first, std::size_t firstBytes,
                                std::size_t fileBytes) {
    const double inFirst = static_cast<double>(CountLineRecordCandidates(first));
    if (fileBytes <= firstBytes) return static_cast<std::size_t>(inFirst);
    return static_cast<std::size_t>(inFirst * static_cast<double>(fileBytes) /
                                    static_cast<double>(firstBytes) * 1.125) + 1000;
}

// Capacity for count more elements, rounded up to a whole block. Reserving
// changes no length, so the block rule of the lists is untouched; it only
// spares the copies of geometric growth on very large selections, and puts a
// large list on huge pages before it is filled.
template <class T>
void ReserveMore(std::vector<T>& list, int used, std::size_t more) {
    const std::size_t want = (static_cast<std::size_t>(used) + more + 999) / 1000 * 1000;
    bigbuffer::ReserveAdvised(list, want);
}

template <class Char>
bool IsBlank(std::basic_string_view<Char> text) {
    for (Char c : text)
        if (static_cast<unsigned>(c) > ' ') return false;
    return true;
}

// Clears the reader's hold on the report however OpenTempFile ends.
struct TReportScope {
    TJwwReadReport*& slot;
    ~TReportScope() { slot = nullptr; }
};

}  // namespace

// What reading the file piece by piece carries from one piece to the next.
struct TJGdata::TPieceState {
    bool started = false;
    bool checkChars = false;  // UTF-16 (the rest is split on its bytes): characters
                              // the code page cannot hold
    bool anyText = false;     // a character above the blank so far
    bool endsWithBreak = true;
    bool lastLineBlank = true;
    std::u16string wide;  // the piece (UTF-16) or one line (otherwise), decoded
    std::unique_ptr<jwread::TReadAhead> ahead;  // the helpers, when there are to be any

    // What a piece read tells of the file's text and of its end, from the
    // piece and its last line.
    template <class Char>
    void Read(std::basic_string_view<Char> text, std::basic_string_view<Char> last) {
        if (!anyText) anyText = !IsBlank(text);
        if (text.empty()) return;
        endsWithBreak = text.back() == '\n' || text.back() == '\r';
        lastLineBlank = IsBlank(last);
    }
};

bool TJGdata::OpenTempFile(const std::u16string& fn) {
    TJwwReadReport unused;
    return OpenTempFile(fn, unused);
}

bool TJGdata::OpenTempFile(const std::u16string& fn, TJwwReadReport& report) {
    return OpenTempFile(fn, report, TReadThreads{});
}

bool TJGdata::OpenTempFile(const std::u16string& fn, TJwwReadReport& report, TReadThreads spread) {
    MojiCode = false;
    report = TJwwReadReport{};
    if (fn.empty() || !FileExistsSafe(fn)) return false;

    r_Report = &report;
    r_LineNo = 0;
    const TReportScope scope{r_Report};
    // The file is read and parsed a piece at a time: its text is never held
    // whole, and only what is no plain line record is decoded at all.
    TPieceState st;
    const unsigned threads =
        spread.threads != 0 ? spread.threads : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    if (threads > 1) st.ahead = std::make_unique<jwread::TReadAhead>(
            threads, spread.minBytes, std::chrono::microseconds(std::max(spread.patienceMicros, 0)));
    platform::TextEncoding encoding = platform::TextEncoding::Ansi;
    platform::Unmarked looks = platform::Unmarked::Ansi;
    const platform::ReadStatus status = platform::ReadTextPieces(
        fn, [this, &st](const platform::TextPiece& piece) { return ReadPiece(piece, st); },
        encoding, &looks);
    if (status != platform::ReadStatus::Ok) {
        // A file that fails part way (an invalid sequence, no memory left):
        // a part of it must never be taken for the whole and written back,
        // so the model goes back to its defaults, as for a file that could
        // not be read.
        if (st.started) DataInit();
        MojiCode = false;
        report = TJwwReadReport{};
        report.status = status;
        report.encoding = encoding;
        report.looks = looks;
        return false;
    }
    if (encoding == platform::TextEncoding::Utf8Bom) MojiCode = true;  // a mark alone too
    report.status = st.anyText ? platform::ReadStatus::Ok : platform::ReadStatus::NoRecord;
    report.encoding = encoding;
    report.looks = looks;
    if (!st.endsWithBreak && !st.lastLineBlank) report.lastLineOpen.Add(r_LineNo);
    return true;
}

bool TJGdata::ReadPiece(const platform::TextPiece& piece, TPieceState& st) {
    using platform::TextEncoding;
    if (!st.started) {
        st.started = true;
        if (piece.encoding == TextEncoding::Utf8Bom) MojiCode = true;
        // Only a UTF-16 file can hold characters the ANSI code page cannot:
        // a file in that code page decodes to characters it holds, and a
        // UTF-8 file is written back in UTF-8.
        st.checkChars = piece.encoding == TextEncoding::Utf16LE ||
                        piece.encoding == TextEncoding::Utf16BE;
    }
    if (st.checkChars) {
        st.wide.clear();
        if (!platform::AppendDecodedText(piece.bytes, piece.encoding, st.wide)) return false;
        if (r_LineNo == 0) Reserve(EstimateLineRecords(std::u16string_view(st.wide), piece.bytes.size(), piece.fileBytes));
        ReadUnits(st.wide, st);
        return true;
    }
    const std::string_view text = piece.bytes;
    if (r_LineNo == 0) Reserve(EstimateLineRecords(text, text.size(), piece.fileBytes));
    std::string_view last;
    const bool ok = st.ahead && st.ahead->Worth(text.size())
                        ? ReadBlocks(text, piece.encoding, st, last)
                        : ReadBytes(text, piece.encoding, st, last);
    if (!ok) return false;
    st.Read(text, last);
    return true;
}

// Bytes in the code page or in UTF-8, line by line; last is their last line.
// Byte 0A and 0D never occur inside a character of UTF-8 or of the
// double-byte code pages, so the lines are those of the decoded text; a
// sequence that a break cuts is invalid either way.
bool TJGdata::ReadBytes(std::string_view text, platform::TextEncoding encoding, TPieceState& st,
                        std::string_view& last) {
    bool ok = true;
    platform::ForEachLine(text, [&](std::string_view line) {
        if (!ok) return;
        ++r_LineNo;
        last = line;
        if (ReadPlainLine(line)) return;
        ok = ReadOtherLine(line, encoding, st);
    });
    return ok;
}

// The same, with the helpers: the blocks they read (from the back) give
// their lines and numbers, taken here in file order exactly as ReadBytes
// would take them; the caller reads the other blocks (from the front)
// itself. A block a helper failed at is read here too.
bool TJGdata::ReadBlocks(std::string_view text, platform::TextEncoding encoding, TPieceState& st,
                         std::string_view& last) {
    jwread::TReadAhead& ahead = *st.ahead;
    // The lists' room for a line record every 16 bytes of the piece: the
    // rest of this piece and the next (a usual record is 40 to 50 bytes).
    const std::size_t soon = text.size() / 16;
    ahead.PrefaultLater(0, bigbuffer::SpareRoom(EntLine, soon));
    ahead.PrefaultLater(1, bigbuffer::SpareRoom(EntNo, soon));
    ahead.Start(text);
    // However this ends (a decoding fault, no memory), the helpers leave
    // the piece (they read a copy of it).
    struct TFinish {
        jwread::TReadAhead& ahead;
        ~TFinish() { ahead.Finish(); }
    } finish{ahead};
    for (std::size_t b = 0; b < ahead.Blocks(); ++b) {
        const jwread::TAheadBlock& block = ahead.Block(b);
        if (ahead.TakeOrWait(b)) {
            if (!ReadBytes(text.substr(block.begin, block.end - block.begin), encoding, st, last))
                return false;
            continue;
        }
        for (const jwread::TAheadLine& l : block.lines) {
            ++r_LineNo;
            if (l.plain) {
                TakePlainLine(l.v);
                continue;
            }
            if (!ReadOtherLine(text.substr(l.begin, l.end - l.begin), encoding, st)) return false;
        }
        if (!block.lines.empty()) {
            const jwread::TAheadLine& l = block.lines.back();
            last = text.substr(l.begin, l.end - l.begin);
        }
    }
    return true;
}

// A line that is no plain line record, decoded alone; false when it does not
// decode.
bool TJGdata::ReadOtherLine(std::string_view line, platform::TextEncoding encoding, TPieceState& st) {
    st.wide.clear();
    if (!platform::AppendDecodedText(line, encoding, st.wide)) return false;
    ReadTextLine(st.wide, false);
    return true;
}

void TJGdata::Reserve(std::size_t lineRecords) {
    ReserveMore(EntLine, EntLineN, lineRecords);
    ReserveMore(EntNo, EntN, lineRecords);
}

// A piece of UTF-16 text.
void TJGdata::ReadUnits(std::u16string_view text, TPieceState& st) {
    std::u16string_view last;
    platform::ForEachLine(text, [&](std::u16string_view line) {
        ++r_LineNo;
        last = line;
        ReadTextLine(line, st.checkChars);
    });
    st.Read(text, last);
}

// One line of decoded text, r_LineNo counted.
void TJGdata::ReadTextLine(std::u16string_view line, bool checkChars) {
    if (checkChars) NoteUnwritable(line);
    const bool firstForeign = !r_Report->foreign;
    ParseTempLine(line);
    if (firstForeign && r_Report->foreign) r_Report->foreignText = line;
}

// The usual line record, four reals and nothing else, read from its bytes:
// what ParseTempLine would make of the same line. False, with nothing done,
// for any other line, also for a line record with a field read as 0 (whose
// text the report looks at) or a form the full grammar must judge.
bool TJGdata::ReadPlainLine(std::string_view line) {
    double v[4];
    if (!jwread::ParsePlainLine(line, v)) return false;
    TakePlainLine(v);
    return true;
}

// A plain line record's four numbers, however they were parsed.
void TJGdata::TakePlainLine(const double (&v)[4]) {
    if (r_Report) ++r_Report->lines;
    ReadLine(v[0], v[1], v[2], v[3]);
}

// Characters of the line that the ANSI code page cannot hold (each becomes
// one "?" when written).
void TJGdata::NoteUnwritable(std::u16string_view line) {
    std::string bytes;
    std::size_t count = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] < 0x80) {
            ++i;
            continue;
        }
        const bool pair = line[i] >= 0xD800 && line[i] <= 0xDBFF && i + 1 < line.size();
        const std::size_t units = pair ? 2 : 1;
        bytes.clear();
        platform::AppendAnsi(bytes, line.substr(i, units));
        if (bytes == "?") ++count;
        i += units;
    }
    if (count > 0) r_Report->unwritable.Add(r_LineNo, count);
}

// A field read as 0: noted unless its text is a zero, or a number too small
// to hold, which is as near to its value as 0 gets.
void TJGdata::NoteZero(std::u16string_view field) const {
    if (!r_Report || IsZeroText(field)) return;
    r_Report->numbersAsZero.Add(r_LineNo);
}

void TJGdata::NoteEntityAdded() {
    if (!r_Report || EntN <= 0) return;
    const TJwwEntNo& e = EntNo[static_cast<std::size_t>(EntN) - 1];
    if (e.yn == ynBlk)
        r_Report->blocks.Add(r_LineNo);
    else if (jwdrop::DroppedOnOutput(*this, e))
        r_Report->dropped.Add(r_LineNo);
}

void TJGdata::ParseTempLine(std::u16string_view line) {
    SplitFields(line);
    if (r_N == 1 && r_End[0] == r_Beg[0]) return;  // empty, or blanks only
    if (r_Report) ++r_Report->lines;
    DispatchRecord();
}

// Splits line into at most kMaxFields fields. A quotation mark or "=" turns
// splitting off for the rest of the line (texts, names and the file name
// carry blanks); other control characters are dropped. Fields past the last
// slot are dropped with the rest of the line.
void TJGdata::SplitFields(std::u16string_view line) {
    if (!SplitInPlace(line)) SplitCopying(line);
}

namespace {

// A character that is simply part of a field while splitting is on.
inline bool Plain(char16_t c) {
    return c > u' ' && c != u'"' && c != u'=';
}

bool HasControl(const char16_t* p, const char16_t* end) {
    for (; p != end; ++p)
        if (*p < u' ') return true;
    return false;
}

}  // namespace

// The fields as views into the line itself. Gives up (false) where a
// character inside a field would have to be dropped: a control character, or
// a quotation mark within a field, as in the font record.
bool TJGdata::SplitInPlace(std::u16string_view line) {
    const char16_t* const b = line.data();
    const int n = static_cast<int>(line.size());
    int cur = 0;
    int start = -1;  // where the current field began; -1 while it is empty
    int i = 0;
    for (; i < n; ++i) {
        const char16_t c = b[i];
        if (Plain(c)) {
            if (start < 0) start = i;
            continue;
        }
        if (c == u' ' || c == u'\t') {
            if (start >= 0) {
                r_Beg[static_cast<std::size_t>(cur)] = start;
                r_End[static_cast<std::size_t>(cur)] = i;
                start = -1;
                if (cur + 1 == kMaxFields) {
                    r_Base = b;
                    r_N = kMaxFields;
                    return true;
                }
                ++cur;
            }
            continue;
        }
        if (c == u'"' && start < 0) {
            if (HasControl(b + i + 1, b + n)) return false;
            start = i + 1;
            i = n;
            break;
        }
        if (c == u'=') {
            if (HasControl(b + i + 1, b + n)) return false;
            if (start < 0) start = i;
            i = n;
            break;
        }
        return false;
    }
    if (start < 0) start = i;  // an empty last field
    r_Beg[static_cast<std::size_t>(cur)] = start;
    r_End[static_cast<std::size_t>(cur)] = i;
    r_Base = b;
    r_N = cur + 1;
    return true;
}

// The fields copied into r_Buf with the dropped characters left out.
void TJGdata::SplitCopying(std::u16string_view line) {
    if (r_Buf.size() < line.size()) r_Buf.resize(line.size());
    char16_t* const out = r_Buf.data();
    const char16_t* p = line.data();
    const char16_t* const end = p + line.size();
    int w = 0;
    int cur = 0;
    r_Beg[0] = 0;
    r_Base = out;
    while (p != end) {
        const char16_t c = *p++;
        // Surrogate halves are above the blank, so a pair is copied whole.
        if (Plain(c)) {
            out[w++] = c;
            continue;
        }
        if (c == u' ' || c == u'\t') {
            if (w != r_Beg[static_cast<std::size_t>(cur)]) {
                r_End[static_cast<std::size_t>(cur)] = w;
                if (cur + 1 == kMaxFields) {
                    r_N = kMaxFields;
                    return;
                }
                r_Beg[static_cast<std::size_t>(++cur)] = w;
            }
            continue;
        }
        if (c == u'"' || c == u'=') {
            if (c == u'=') out[w++] = c;
            // Splitting is off: the rest of the line belongs to this field,
            // blanks, quotation marks and "=" included, controls and tabs not.
            while (p != end) {
                const char16_t d = *p++;
                if (d >= u' ') out[w++] = d;
            }
            break;
        }
        // Any other control character is dropped.
    }
    r_End[static_cast<std::size_t>(cur)] = w;
    r_N = cur + 1;
}

std::u16string_view TJGdata::Fld(int i) const {
    if (i < 0 || i >= r_N) return {};
    return std::u16string_view(r_Base + r_Beg[static_cast<std::size_t>(i)],
                               static_cast<std::size_t>(r_End[static_cast<std::size_t>(i)] -
                                                        r_Beg[static_cast<std::size_t>(i)]));
}

double TJGdata::FldNum(int i) const {
    const std::u16string_view f = Fld(i);
    const double v = ToFloatView(f);
    if (v == 0) NoteZero(f);
    return v;
}

int TJGdata::FldInt(int i) const {
    const std::u16string_view f = Fld(i);
    const int v = ToIntView(f);
    if (v == 0) NoteZero(f);
    return v;
}

namespace {

bool StartsWith(std::u16string_view s, std::u16string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

}  // namespace

// The dispatch table, tried in its order. Rows are grouped by the first
// character of their keyword; no keyword of one group can match a field that
// begins with another character, so the order within each group is the order
// of the whole table. A record that no keyword row takes ends at the last
// row: exactly four fields make a line record.
// The record kinds, as rows tested in order: the first whose key matches the
// line's first field and whose field count fits reads the line. A line no
// row takes is a line segment when it has four fields.
namespace {

enum class TKeyMatch { Contains, Equals, Prefix };

struct TRecordRow {
    TKeyMatch match;
    std::u16string_view key;
    int minFields;
    int maxFields;
    void (*read)(TJGdata&);
};

constexpr int kAny = std::numeric_limits<int>::max();

inline bool KeyMatches(const TRecordRow& row, std::u16string_view t0) {
    switch (row.match) {
    case TKeyMatch::Contains: return t0.find(row.key) != std::u16string_view::npos;
    case TKeyMatch::Equals: return t0 == row.key;
    case TKeyMatch::Prefix: return t0.substr(0, row.key.size()) == row.key;
    }
    return false;
}

}  // namespace

void TJGdata::DispatchRecord() {
    // Inside the class's own function, so that the rows may call its readers.
    static constexpr TRecordRow kRows[] = {
        {TKeyMatch::Contains, u"file=", 1, kAny, [](TJGdata& g) { g.ReadFileName(); }},
        // Header.
        {TKeyMatch::Equals, u"hk", 2, kAny, [](TJGdata& g) { g.Jikukaku = g.FldNum(1); }},
        {TKeyMatch::Equals, u"hs", 17, kAny, [](TJGdata& g) { g.ReadLGrpScales(); }},
        {TKeyMatch::Equals, u"hzs", 3, kAny, [](TJGdata& g) {
             g.ZumenXsize = g.FldNum(1);
             g.ZumenYsize = g.FldNum(2);
         }},
        {TKeyMatch::Equals, u"hcw", 11, kAny, [](TJGdata& g) { g.ReadMojisyu(0); }},
        {TKeyMatch::Equals, u"hch", 11, kAny, [](TJGdata& g) { g.ReadMojisyu(1); }},
        {TKeyMatch::Equals, u"hcd", 11, kAny, [](TJGdata& g) { g.ReadMojisyu(2); }},
        {TKeyMatch::Equals, u"hcc", 11, kAny, [](TJGdata& g) { g.ReadMojisyu(3); }},
        {TKeyMatch::Equals, u"hn", 5, kAny, [](TJGdata& g) { g.ReadArea(); }},
        {TKeyMatch::Equals, u"hrgb", 9, kAny, [](TJGdata& g) { g.ReadRGB(); }},
        {TKeyMatch::Prefix, u"hp", 3, kAny, [](TJGdata& g) { g.ReadIndPoint(); }},
        {TKeyMatch::Prefix, u"hhp", 1, kAny, [](TJGdata& g) { g.ReadIndPointNo(); }},
        {TKeyMatch::Equals, u"bz", 1, kAny, [](TJGdata& g) { g.Zusun = true; }},
        // Layer groups, layers and the running attributes.
        {TKeyMatch::Prefix, u"lgn", 1, kAny, [](TJGdata& g) { g.ReadLGrpName(); }},
        {TKeyMatch::Prefix, u"lyn", 1, kAny, [](TJGdata& g) { g.ReadLayName(); }},
        {TKeyMatch::Prefix, u"lg", 1, kAny, [](TJGdata& g) { g.ReadLGrp(); }},
        {TKeyMatch::Prefix, u"ly", 1, kAny, [](TJGdata& g) { g.ReadLay(); }},
        {TKeyMatch::Prefix, u"lc", 1, kAny, [](TJGdata& g) { g.ReadCol(); }},
        {TKeyMatch::Prefix, u"lt", 1, kAny, [](TJGdata& g) { g.ReadLtp(); }},
        {TKeyMatch::Prefix, u"lw", 1, kAny, [](TJGdata& g) { g.ReadWid(); }},
        {TKeyMatch::Prefix, u"cn$", 1, kAny, [](TJGdata& g) { g.ReadFont(); }},
        {TKeyMatch::Prefix, u"cn", 1, kAny, [](TJGdata& g) { g.ReadMjs(); }},
        {TKeyMatch::Prefix, u"cc", 1, kAny, [](TJGdata& g) { g.ReadMbs(); }},
        // Circles and arcs.
        {TKeyMatch::Equals, u"ci", 4, 4, [](TJGdata& g) { g.ReadCircle(); }},
        {TKeyMatch::Equals, u"ci", 8, kAny, [](TJGdata& g) { g.ReadArc(); }},
        // Texts: the second letter is the text's direction kind 0 to 9.
        {TKeyMatch::Equals, u"ch", 6, kAny, [](TJGdata& g) { g.ReadText(0); }},
        {TKeyMatch::Equals, u"cv", 6, kAny, [](TJGdata& g) { g.ReadText(1); }},
        {TKeyMatch::Equals, u"cs", 6, kAny, [](TJGdata& g) { g.ReadText(2); }},
        {TKeyMatch::Equals, u"cr", 6, kAny, [](TJGdata& g) { g.ReadText(3); }},
        {TKeyMatch::Equals, u"co", 6, kAny, [](TJGdata& g) { g.ReadText(4); }},
        {TKeyMatch::Equals, u"cp", 6, kAny, [](TJGdata& g) { g.ReadText(5); }},
        {TKeyMatch::Equals, u"ct", 6, kAny, [](TJGdata& g) { g.ReadText(6); }},
        {TKeyMatch::Equals, u"ck", 6, kAny, [](TJGdata& g) { g.ReadText(7); }},
        {TKeyMatch::Equals, u"cz", 6, kAny, [](TJGdata& g) { g.ReadText(8); }},
        {TKeyMatch::Equals, u"c2", 6, kAny, [](TJGdata& g) { g.ReadText(9); }},
        // Attribute bits, point colour, curves, dimensions, brackets.
        {TKeyMatch::Equals, u"z1", 1, kAny, [](TJGdata& g) { g.ReadAttrBit(1); }},
        {TKeyMatch::Equals, u"z2", 1, kAny, [](TJGdata& g) { g.ReadAttrBit(2); }},
        {TKeyMatch::Equals, u"z3", 1, kAny, [](TJGdata& g) { g.ReadAttrBit(4); }},
        {TKeyMatch::Equals, u"z4", 1, kAny, [](TJGdata& g) { g.ReadAttrBit(8); }},
        {TKeyMatch::Equals, u"z5", 1, kAny, [](TJGdata& g) { g.ReadAttrBit(16); }},
        {TKeyMatch::Prefix, u"pn", 1, kAny, [](TJGdata& g) { g.ReadPCol(); }},
        {TKeyMatch::Equals, u"pl", 1, kAny, [](TJGdata& g) { g.ReadCurveStart(); }},
        {TKeyMatch::Equals, u"pt", 3, 3, [](TJGdata& g) { g.ReadPoint(); }},
        {TKeyMatch::Equals, u"pt", 6, kAny, [](TJGdata& g) { g.ReadMark(); }},
        {TKeyMatch::Equals, u"msg", 1, kAny, [](TJGdata& g) { g.ReadDimStart(); }},
        {TKeyMatch::Equals, u"#", 1, kAny, [](TJGdata& g) { g.ReadBracketEnd(); }},
        {TKeyMatch::Equals, u"BL", 4, kAny, [](TJGdata& g) { g.ReadBlock(); }},
        // Solids.
        {TKeyMatch::Equals, u"sl", 5, 5, [](TJGdata& g) { g.ReadSolid2(); }},
        {TKeyMatch::Equals, u"sl", 7, 7, [](TJGdata& g) { g.ReadSolid3(); }},
        {TKeyMatch::Equals, u"sl", 9, kAny, [](TJGdata& g) { g.ReadSolid4(); }},
        {TKeyMatch::Equals, u"sc", 9, kAny, [](TJGdata& g) { g.ReadSolidC(ynSldC, g.EntSldCN, g.EntSldC); }},
        {TKeyMatch::Equals, u"se", 9, kAny, [](TJGdata& g) { g.ReadSolidC(ynSldE, g.EntSldEN, g.EntSldE); }},
        {TKeyMatch::Equals, u"so", 9, kAny, [](TJGdata& g) { g.ReadSolidD(ynSldO, g.EntSldON, g.EntSldO); }},
        {TKeyMatch::Equals, u"sg", 9, kAny, [](TJGdata& g) { g.ReadSolidD(ynSldG, g.EntSldGN, g.EntSldG); }},
    };
    // Most lines are segments, whose first field is a number: only the rows
    // whose key begins with the field's first letter can match (and those
    // that look inside it), so each letter's rows are found at once.
    struct TLetterRows {
        std::array<std::vector<const TRecordRow*>, 128> rows;
        std::vector<const TRecordRow*> anywhere;
        TLetterRows() {
            for (const TRecordRow& row : kRows) {
                if (row.match == TKeyMatch::Contains)
                    anywhere.push_back(&row);
                else
                    rows[static_cast<std::size_t>(row.key[0])].push_back(&row);
            }
        }
    };
    static const TLetterRows kByLetter;

    const std::u16string_view t0 = Fld(0);
    const int n = r_N;
    auto fits = [&](const TRecordRow* row) {
        return n >= row->minFields && n <= row->maxFields && KeyMatches(*row, t0);
    };
    for (const TRecordRow* row : kByLetter.anywhere)
        if (fits(row)) return row->read(*this);
    if (!t0.empty() && t0[0] < 128)
        for (const TRecordRow* row : kByLetter.rows[t0[0]])
            if (fits(row)) return row->read(*this);

    if (n == 4) {
        ReadLine();
    } else if (r_Report && !(t0 == u"hd" || t0 == u"hq" || StartsWith(t0, u"h#"))) {
        // The writer's own commands ("hd", "hq", comments) are known and
        // ignored; anything else is no record of this format.
        r_Report->foreign.Add(r_LineNo);
    }
}

// ---- Header records.

void TJGdata::ReadFileName() {
    ZumenFile = std::u16string(Fld(0).substr(std::min<std::size_t>(5, Fld(0).size())));
}

void TJGdata::ReadLGrpScales() {
    for (int g = 0; g < 16; ++g) LGrpScale[static_cast<std::size_t>(g)] = FldNum(g + 1);
}

// what: 0 widths, 1 heights, 2 spacings, 3 colours of text types 1 to 10.
void TJGdata::ReadMojisyu(int what) {
    for (int k = 1; k <= 10; ++k) {
        TJwwMojisyu& m = Mojisyu[static_cast<std::size_t>(k)];
        switch (what) {
        case 0: m.MjsW = FldNum(k); break;
        case 1: m.MjsH = FldNum(k); break;
        case 2: m.MjsD = FldNum(k); break;
        default: m.MjsC = FldInt(k); break;
        }
    }
}

void TJGdata::ReadArea() {
    AreaX1 = FldNum(1);
    AreaY1 = FldNum(2);
    AreaX2 = FldNum(3);
    AreaY2 = FldNum(4);
}

// Values beyond the last slot are dropped.
void TJGdata::ReadRGB() {
    const int last = std::min(r_N - 1, static_cast<int>(RGB.size()));
    for (int k = 1; k <= last; ++k) RGB[static_cast<std::size_t>(k) - 1] = FldInt(k);
}

// The name of "lgn"/"lyn": the rest of the first field, then every further
// field after one blank.
std::u16string TJGdata::JoinedName() const {
    const std::u16string_view t0 = Fld(0);
    std::u16string name(t0.substr(std::min<std::size_t>(3, t0.size())));
    for (int i = 1; i < r_N; ++i) {
        name += u' ';
        name += Fld(i);
    }
    return name;
}

void TJGdata::ReadLGrpName() {
    if (w_LGrp >= 0 && static_cast<std::size_t>(w_LGrp) < LGrpName.size())
        LGrpName[static_cast<std::size_t>(w_LGrp)] = JoinedName();
}

void TJGdata::ReadLayName() {
    const long long at = static_cast<long long>(w_LGrp) * 16 + w_Lay;
    if (w_LGrp >= 0 && w_LGrp < 16 && w_Lay >= 0 && w_Lay < 16 &&
        static_cast<std::size_t>(at) < LayName.size())
        LayName[static_cast<std::size_t>(at)] = JoinedName();
}
