// How an attribute value is prepared before it becomes the running state:
// shared by the output commands (S_*) and the builders' setters (A_*), which
// replace out-of-range values the same way.
#pragma once

#include <string>

#include "JwwGaibu.h"

namespace jwattr {

// -1 means the host's current width; anything outside 0..30000 becomes 0.
inline int Width(const TJGdata& g, int wid) {
    if (wid == -1) wid = g.CurWid;
    return (wid < 0 || wid > 30000) ? 0 : wid;
}

// A text type outside 0..10 means the host's current one, with its free size
// and colour when that is 0.
inline void TextType(const TJGdata& g, int& mjs, double& mw, double& mh, double& md, int& col) {
    if (mjs >= 0 && mjs <= 10) return;
    mjs = g.CurMjs;
    if (g.CurMjs == 0) {
        mw = g.CurMjsW;
        mh = g.CurMjsH;
        md = g.CurMjsD;
        col = g.CurMjsC;
    }
}

inline int TextSetting(int mbs) { return (mbs < 0 || mbs > 8) ? 0 : mbs; }

// An empty name or "<>" means the host's current font.
inline const std::u16string& Font(const TJGdata& g, const std::u16string& fnt) {
    return (fnt.empty() || fnt == u"<>") ? g.CurFont : fnt;
}

// A 24-bit colour; anything else becomes 0.
inline int SolidColour(int col) { return (col < 0 || col > 0xFFFFFF) ? 0 : col; }

// Red in the low byte; a component outside 0..255 counts as 0.
inline int SolidColourRGB(int r, int g, int b) {
    auto c = [](int v) { return (v < 0 || v > 255) ? 0 : v; };
    return c(r) + c(g) * 256 + c(b) * 65536;
}

}  // namespace jwattr
