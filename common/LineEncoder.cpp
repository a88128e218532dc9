#include "LineEncoder.h"

#include "Platform.h"

namespace platform {

void TLineEncoder::AppendStart(std::string& out) const {
    if (utf8_) out += "\xEF\xBB\xBF";
}

void TLineEncoder::AppendText(std::string& out, std::u16string_view s) const {
    // Most text is ASCII, which both encodings write unchanged; the rest goes
    // to the converter in one call, as EncodeLines does.
    std::size_t ascii = 0;
    while (ascii < s.size() && s[ascii] < 0x80) ++ascii;
    const std::size_t base = out.size();
    out.resize(base + ascii);
    char* o = out.data() + base;
    for (std::size_t i = 0; i < ascii; ++i) o[i] = static_cast<char>(s[i]);
    if (ascii == s.size()) return;
    if (utf8_)
        AppendUtf8(out, s.substr(ascii));
    else
        AppendAnsi(out, s.substr(ascii));
}

void TLineEncoder::AppendLine(std::string& out, std::u16string_view line) const {
    AppendText(out, line);
    out += kLineBreak;
}

std::size_t TLineEncoder::PieceLength(std::u16string_view s, std::size_t max) {
    if (max >= s.size()) return s.size();
    std::size_t n = max == 0 ? 1 : max;
    const bool high = s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF;
    const bool low = s[n] >= 0xDC00 && s[n] <= 0xDFFF;
    if (high && low) n = n > 1 ? n - 1 : 2;
    return n;
}

}  // namespace platform
