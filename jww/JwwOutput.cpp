// The output queue (t_Mem), its saving over the exchange file, and the
// attribute commands, which go out only when their value changes or their
// force flag is set.
#include <algorithm>
#include <string>
#include <thread>

#include "JwwAttrRules.h"
#include "JwwGaibu.h"
#include "JwwMemChunks.h"
#include "JwwRecordText.h"
#include "MyFunc.h"
#include "Platform.h"

using jwrec::RecordText;

namespace {

const std::u16string kDefaultFont = u"<ＭＳ ゴシック>";

// Integer sums that may pass the 32-bit range wrap instead of overflowing.
int WrapAdd(int a, int b) {
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

}  // namespace

void TJGdata::S_Init() {
    w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
    w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
    w_LGrp = 0;
    w_Lay = 0;
    w_Col = 1;
    w_Ltp = 1;
    w_Wid = 0;
    w_Mjs = 1;
    w_MjsW = 2.0;
    w_MjsH = 2.0;
    w_MjsD = 0.0;
    w_MjsC = 1;
    w_Mbs = 0;
    w_Font = kDefaultFont;
    w_PtCol = 1;
    w_SlCol = 0;
}

void TJGdata::SendMem(const std::u16string& s) {
    ++t_MemN;
    GrowByBlock(t_Mem, t_MemN);
    t_Mem.Put(static_cast<std::size_t>(t_MemN) - 1, s);
}

// The queue copies the characters into its pool either way.
void TJGdata::SendMem(std::u16string&& s) {
    SendMem(static_cast<const std::u16string&>(s));
}

void TJGdata::SendMem(const TMemRecord& r) {
    ++t_MemN;
    GrowByBlock(t_Mem, t_MemN);
    t_Mem.Put(static_cast<std::size_t>(t_MemN) - 1, r);
}

bool TJGdata::SaveTempFile(const std::u16string& fn, std::error_code* why) {
    // The file is made and written a chunk at a time, never held whole.
    constexpr std::size_t kChunkBytes = std::size_t{256} << 10;
    try {
        TMemList quit;
        const TMemList* lines = &t_Mem;
        std::size_t n = 0;
        if (t_MemN <= 0) {
            quit.Put(0, u"hq");
            lines = &quit;
            n = 1;
        } else {
            n = std::min(static_cast<std::size_t>(t_MemN), t_Mem.size());
        }
        // The text of the numbers is made on the other cores, where there
        // are any, while this thread writes.
        const unsigned cores = std::thread::hardware_concurrency();
        TMemChunksParallel chunks(*lines, n, MojiCode, kChunkBytes, cores >= 2 ? std::min(cores, 4u) : 0);
        // A temporary file replaces fn in one step: on failure the host's
        // file keeps its bytes, so the host never reads a half-written "hd"
        // file.
        return platform::WriteFileAtomic(
            fn, [&chunks](std::string& chunk) { return chunks.Next(chunk); }, why);
    } catch (...) {
        // No room for the save's own buffers: fn untouched.
        if (why) *why = std::make_error_code(std::errc::not_enough_memory);
        return false;
    }
}

int TJGdata::GetColorItems(int col) const {
    if (col <= 0) return CurCol;
    if (col <= 9) return col;
    return WrapAdd(col, 91);
}

int TJGdata::GetLtypeItems(int ltp) const {
    if (ltp <= 0) return CurLtp;
    if (ltp <= 9) return ltp;
    if (ltp <= 18) return ltp + 1;
    return WrapAdd(ltp, 12);
}

void TJGdata::S_Comment(const std::u16string& s) {
    SendMem(u"h#" + s);
}

void TJGdata::S_Area() {
    RecordText r;
    r.Lit("hn").SNum(AreaX1).SNum(AreaY1).SNum(AreaX2).SNum(AreaY2);
    SendMem(r.Str());
}

void TJGdata::S_LGrp(int lgrp) {
    if (!w_FlgLGrp && lgrp == w_LGrp) return;
    RecordText r;
    SendMem(r.Lit("lg").Hex(lgrp).Str());
    w_LGrp = lgrp;
    w_FlgLGrp = false;
    w_FlgLay = true;
}

void TJGdata::S_Lay(int lay) {
    if (!w_FlgLay && lay == w_Lay) return;
    RecordText r;
    SendMem(r.Lit("ly").Hex(lay).Str());
    w_Lay = lay;
    w_FlgLay = false;
}

void TJGdata::S_Col(int col, int mode) {
    if (mode == 1) col = GetColorItems(col);
    if (!w_FlgCol && col == w_Col) return;
    RecordText r;
    SendMem(r.Lit("lc").Int(col).Str());
    w_Col = col;
    w_FlgCol = false;
    w_FlgSCol = false;
}

void TJGdata::S_Ltp(int ltp, int mode) {
    if (mode == 1) ltp = GetLtypeItems(ltp);
    if (!w_FlgLtp && ltp == w_Ltp) return;
    RecordText r;
    SendMem(r.Lit("lt").Int(ltp).Str());
    w_Ltp = ltp;
    w_FlgLtp = false;
}

void TJGdata::S_Wid(int wid) {
    if (!WidF) return;
    wid = jwattr::Width(*this, wid);
    if (!w_FlgWid && wid == w_Wid) return;
    RecordText r;
    SendMem(r.Lit("lw").Int(wid).Str());
    w_Wid = wid;
    w_FlgWid = false;
}

void TJGdata::S_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
    if (mode == 1) col = GetColorItems(col);
    jwattr::TextType(*this, mjs, mw, mh, md, col);
    const bool sizeChanged = mjs == 0 && (mw != w_MjsW || mh != w_MjsH ||
                                          md != w_MjsD || col != w_MjsC);
    if (!w_FlgMjs && mjs == w_Mjs && !sizeChanged) return;
    RecordText r;
    if (mjs != 0) {
        SendMem(r.Lit("cn").Int(mjs).Str());
    } else {
        r.Lit("cn0").SNum(mw).SNum(mh).SNum(md).SNum(static_cast<double>(col));
        SendMem(r.Str());
        w_MjsW = mw;
        w_MjsH = mh;
        w_MjsD = md;
        w_MjsC = col;
    }
    w_Mjs = mjs;
    w_FlgMjs = false;
}

void TJGdata::S_Mbs(int mbs) {
    mbs = jwattr::TextSetting(mbs);
    if (!w_FlgMbs && mbs == w_Mbs) return;
    RecordText r;
    SendMem(r.Lit("cc").Int(mbs).Str());
    w_Mbs = mbs;
    w_FlgMbs = false;
}

void TJGdata::S_Font(const std::u16string& fnt) {
    const std::u16string& name = jwattr::Font(*this, fnt);
    if (!w_FlgFont && name == w_Font) return;
    SendMem(u"cn\"$" + name);
    w_Font = name;
    w_FlgFont = false;
}

void TJGdata::S_PCol(int col, int mode) {
    if (mode == 1) col = GetColorItems(col);
    if (!w_FlgPCol && col == w_PtCol) return;
    RecordText r;
    SendMem(r.Lit("pn").Int(col).Str());
    w_PtCol = col;
    w_FlgPCol = false;
}

void TJGdata::S_SCol(int col) {
    col = jwattr::SolidColour(col);
    if (!w_FlgCol && w_Col == 10 && !w_FlgSCol && col == w_SlCol) return;
    RecordText r;
    SendMem(r.Lit("lc10 ").Int(col).Str());
    w_SlCol = col;
    w_FlgSCol = false;
    w_Col = 10;
    w_FlgCol = false;
}

void TJGdata::S_SColRGB(int r, int g, int b) {
    S_SCol(jwattr::SolidColourRGB(r, g, b));
}

void TJGdata::S_Attr(int att) {
    S_Attr((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

void TJGdata::S_Attr(bool z1, bool z2, bool z3, bool z4, bool z5) {
    if (z1) SendMem(u"z1");
    if (z2) SendMem(u"z2");
    if (z3) SendMem(u"z3");
    if (z4 && !z5) SendMem(u"z4");
    if (z5) SendMem(u"z5");
}

void TJGdata::S_Attr(int z1, int z2, int z3, int z4, int z5) {
    S_Attr(z1 != 0, z2 != 0, z3 != 0, z4 != 0, z5 != 0);
}
