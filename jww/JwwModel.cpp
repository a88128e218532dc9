// TJGdata construction, defaults and the entity index.
#include "JwwGaibu.h"

namespace {

// Releases a list's storage, not just its elements.
template <class T>
void Release(std::vector<T>& list) {
    std::vector<T>().swap(list);
}

}  // namespace

TJGdata::TJGdata() {
    DataInit();
}

TJGdata::~TJGdata() {
    DataFree();
}

void TJGdata::DataInit() {
    // Running attribute state.
    w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
    w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
    w_IPNo = 0;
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
    // "<ＭＳ ゴシック>": full-width M and S, an ordinary blank, then katakana.
    w_Font = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";
    w_Attr = 0;
    w_CrvNo = 0;
    w_CrvFl = false;
    w_DimFl = false;
    w_PtCol = 1;
    w_SlCol = 0;

    // Drawing settings. RGB is left alone on purpose: it is zeroed once at
    // construction and otherwise only "hrgb" writes it.
    MojiCode = false;
    Jikukaku = 0.0;
    ZumenFile.clear();
    LGrpScale.fill(1.0);
    ZumenXsize = 1189.0;
    ZumenYsize = 841.0;
    Mojisyu.fill(TJwwMojisyu{3.0, 3.0, 0.0, 2});
    Zusun = false;
    AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;

    // The host's current settings.
    CurLGrp = 0;
    CurLay = 0;
    CurCol = 1;
    CurLtp = 1;
    CurWid = 0;
    CurMjs = 1;
    CurMjsW = 2.0;
    CurMjsH = 2.0;
    CurMjsD = 0.0;
    CurMjsC = 1;
    CurFont.clear();

    IPoints.assign(100, TJwwIndPoint{});
    IPointN = 0;
    WidF = false;
    LGrpStat.assign(16, 0);
    LGrpName.assign(16, std::u16string());
    LayStat.assign(256, 0);
    LayName.assign(256, std::u16string());

    // Entity index and lists.
    EntN = 0;
    Release(EntNo);
    EntLineN = 0;
    Release(EntLine);
    EntSunLine = TJwwEntLine{};
    EntSunLine.att = TJwwEntAttr{0, 0, 0, 1, 1, 0, 0};
    EntSunLine.CrvNo = 0;
    EntSunLine.x1 = 0.0;
    EntSunLine.y1 = 0.0;
    EntSunLine.x2 = 1.0;
    EntSunLine.y2 = 0.0;
    EntCircN = 0;
    Release(EntCirc);
    EntArcN = 0;
    Release(EntArc);
    EntTextN = 0;
    Release(EntText);
    EntPntN = 0;
    Release(EntPnt);
    EntMarkN = 0;
    Release(EntMark);
    EntDimN = 0;
    Release(EntDim);
    EntBlkN = 0;
    Release(EntBlk);
    EntSld2N = 0;
    Release(EntSld2);
    EntSld3N = 0;
    Release(EntSld3);
    EntSld4N = 0;
    Release(EntSld4);
    EntSldCN = 0;
    Release(EntSldC);
    EntSldEN = 0;
    Release(EntSldE);
    EntSldON = 0;
    Release(EntSldO);
    EntSldGN = 0;
    Release(EntSldG);

    // Output buffers and the builders' display colours.
    t_MemN = 0;
    Release(t_Mem);
    t_PLineN = 0;
    Release(t_PLine);
    aCol = 0;
    aSCol = 0;
}

// Releases every list. The counts go to 0 with them, so a model read after
// this still has each count within its list.
void TJGdata::DataFree() {
    Release(LGrpStat);
    Release(LGrpName);
    Release(LayStat);
    Release(LayName);
    Release(IPoints);
    EntN = 0;
    Release(EntNo);
    EntLineN = 0;
    Release(EntLine);
    EntCircN = 0;
    Release(EntCirc);
    EntArcN = 0;
    Release(EntArc);
    EntTextN = 0;
    Release(EntText);
    EntPntN = 0;
    Release(EntPnt);
    EntMarkN = 0;
    Release(EntMark);
    EntDimN = 0;
    Release(EntDim);
    EntBlkN = 0;
    Release(EntBlk);
    EntSld2N = 0;
    Release(EntSld2);
    EntSld3N = 0;
    Release(EntSld3);
    EntSld4N = 0;
    Release(EntSld4);
    EntSldCN = 0;
    Release(EntSldC);
    EntSldEN = 0;
    Release(EntSldE);
    EntSldON = 0;
    Release(EntSldO);
    EntSldGN = 0;
    Release(EntSldG);
    t_MemN = 0;
    Release(t_Mem);
    t_PLineN = 0;
    Release(t_PLine);
}

void TJGdata::SetEntNo(int a_yn, int a_no) {
    ++EntN;
    GrowByBlock(EntNo, EntN);
    EntNo[static_cast<std::size_t>(EntN) - 1] = TJwwEntNo{a_yn, a_no};
}

void TJGdata::SetEntAttr(TJwwEntAttr& at) const {
    at.IPNo = w_IPNo;
    at.LGrp = w_LGrp;
    at.Lay = w_Lay;
    at.Col = w_Col;
    at.Ltp = w_Ltp;
    at.Wid = w_Wid;
    at.Attr = w_Attr;
}

// a2 is a copy, so a1 and a2 may name the same record.
void TJGdata::CopyEntAttr(TJwwEntAttr& a1, TJwwEntAttr a2) {
    a1 = a2;
}
