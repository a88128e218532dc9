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
    // Running attribute state: the writer's reset gives the same defaults;
    // the reader's working fields, which it leaves alone, follow.
    S_Init();
    w_IPNo = 0;
    w_Attr = 0;
    w_CrvNo = 0;
    w_CrvFl = false;
    w_DimFl = false;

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

    ReleaseLists();
    // The pending dimension line: not an entity, so not in the index.
    EntSunLine = TJwwEntLine{};
    EntSunLine.att = TJwwEntAttr{0, 0, 0, 1, 1, 0, 0};
    EntSunLine.x2 = 1.0;
    aCol = 0;
    aSCol = 0;
}

// Releases every list. The counts go to 0 with them, so a model read after
// this still has each count within its list.
// Empties the entity index, the fifteen entity lists and the output lists,
// storage included.
void TJGdata::ReleaseLists() {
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

void TJGdata::DataFree() {
    Release(LGrpStat);
    Release(LGrpName);
    Release(LayStat);
    Release(LayName);
    Release(IPoints);
    ReleaseLists();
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
