// Text slicing by 0-based positions in UTF-16 code units, and character
// classes, as the shared routines give them. Of these the writer and the
// builders use StripBlanks (a text of blanks only is written as nothing);
// the reader splits its lines by itself.
#include "MyFunc.h"

int TextLength(const std::u16string& s) { return static_cast<int>(s.size()); }

std::u16string CharAt(const std::u16string& s, int i) {
    // Callers keep i in range; outside it the answer is empty, not a crash.
    if (i < 0 || static_cast<std::size_t>(i) >= s.size()) return {};
    return std::u16string(1, s[static_cast<std::size_t>(i)]);
}

int IndexOfText(const std::u16string& sub, const std::u16string& s) {
    if (sub.empty() || s.empty()) return -1;
    const std::size_t at = s.find(sub);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

std::u16string TailFrom(const std::u16string& s, int i) {
    if (i <= 0) return s;
    if (static_cast<std::size_t>(i) >= s.size()) return {};
    return s.substr(static_cast<std::size_t>(i));
}

std::u16string MidText(const std::u16string& s, int i, int n) {
    if (n <= 0) return {};
    // A negative start counts as 0 and keeps the full count.
    const std::size_t from = i < 0 ? 0 : static_cast<std::size_t>(i);
    if (from >= s.size()) return {};
    return s.substr(from, static_cast<std::size_t>(n));
}

std::u16string StripBlanks(const std::u16string& s) {
    std::u16string r;
    r.reserve(s.size());
    for (const char16_t c : s) {
        if (c <= u' ' || c == u'\u3000') continue;
        r.push_back(c);
    }
    return r;
}

bool IsHalfWidth(const std::u16string& s) {
    // Ordinal comparison of code units, as whole texts.
    static const std::u16string asciiLo = u" ", asciiHi = u"~";
    static const std::u16string kanaLo = u"\uFF61", kanaHi = u"\uFF9F";
    return (s.compare(asciiLo) >= 0 && s.compare(asciiHi) <= 0) ||
           (s.compare(kanaLo) >= 0 && s.compare(kanaHi) <= 0);
}

int SurrogateKind(const std::u16string& s) {
    if (s.empty()) return 0;
    const char16_t c = s[0];
    if (c >= 0xD800 && c <= 0xDBFF) return 1;
    if (c >= 0xDC00 && c <= 0xDFFF) return 2;
    return 0;
}
