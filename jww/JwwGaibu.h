// TJGdata: the drawing model of the host's selection, the reader of the
// exchange file, the output queue with its attribute commands and entity
// records, the re-emission of a whole model and the entity builders.
// One class; its sources are split by concern:
//   JwwModel.cpp       construction, defaults, the entity index
//   JwwReader.cpp      OpenTempFile, field splitting, dispatch, header records
//   JwwRecords.cpp     attribute, bracket, indicated-point and entity records
//   JwwOutput.cpp      SendMem, SaveTempFile, S_Init, attribute commands
//   JwwPrimitives.cpp  entity records and the polyline staging list
//   JwwEmission.cpp    S_Ent* emitters, S_EntAllp, S_EntAll, StopJwwGaibu
//   JwwBuilders.cpp    A_* setters and builders, GetColorDisp
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "BigBuffer.h"
#include "JwwMemList.h"
#include "JwwReadReport.h"

struct TJwwEntAttr {
    int IPNo = 0;
    int LGrp = 0;
    int Lay = 0;
    int Col = 0;
    int Ltp = 0;
    int Wid = 0;
    int Attr = 0;
};

// One cache line each: the cutting pass reads the end points of lines in no
// spatial order, and a record that straddled two lines (as the heap places
// large arrays) would cost two misses where one does.
struct alignas(64) TJwwEntLine {
    TJwwEntAttr att;
    int CrvNo = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
static_assert(sizeof(TJwwEntLine) == 64);

struct TJwwEntCircle {
    TJwwEntAttr att;
    double cx = 0, cy = 0, cr = 0;
};

struct TJwwEntArc {
    TJwwEntAttr att;
    double cx = 0, cy = 0, cr = 0, sa = 0, ea = 0, he = 0, ka = 0;
};

struct TJwwEntText {
    TJwwEntAttr att;
    int no = 0;
    int cc = 0;
    int cn = 0;
    double mw = 0, mh = 0, md = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::u16string fo;
    std::u16string st;
};

struct TJwwEntPnt {
    TJwwEntAttr att;
    double px = 0, py = 0;
};

struct TJwwEntMark {
    TJwwEntAttr att;
    double px = 0, py = 0, bai = 0, ang = 0;
    int cod = 0;
};

struct TJwwEntDim {
    TJwwEntAttr att;
    TJwwEntLine lin;
    TJwwEntText txt;
};

struct TJwwEntBlk {
    TJwwEntAttr att;
    double px = 0, py = 0;
    std::u16string nam;
};

struct TJwwEntSld2 {
    TJwwEntAttr att;
    int Color = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct TJwwEntSld3 {
    TJwwEntAttr att;
    int Color = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

struct TJwwEntSld4 {
    TJwwEntAttr att;
    int Color = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
};

struct TJwwEntSldC {
    TJwwEntAttr att;
    int Color = 0;
    double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0;
    int fl = 0;
};

struct TJwwEntSldD {
    TJwwEntAttr att;
    int Color = 0;
    double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0;
    double ri = 0;
};

struct TJwwEntNo {
    int yn = 0;
    int no = 0;
};

struct TJwwIndPoint {
    bool flg = false;
    double x = 0, y = 0;
    int sta = 0;
};

struct TJwwPLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// One text type of the host (entries 1 to 10 of Mojisyu).
struct TJwwMojisyu {
    double MjsW = 3.0;
    double MjsH = 3.0;
    double MjsD = 0.0;
    int MjsC = 2;
};

// Entity kind numbers (the yn of TJwwEntNo).
enum : int {
    ynLine = 1, ynCircle = 2, ynArc = 3, ynText = 4, ynPnt = 5, ynMark = 6,
    ynDim = 7, ynBlk = 8, ynSld2 = 9, ynSld3 = 10, ynSld4 = 11,
    ynSldC = 12, ynSldE = 13, ynSldO = 14, ynSldG = 15,
};

// The growth of every list: the count is raised first; when the new count n
// satisfies n mod 1000 = 1 the length becomes n + 999. Room is also made when
// the list is shorter than the count, so lists trimmed to their count (the
// cutting does that) can grow again. Past its capacity a list grows
// geometrically, a large one on huge pages (BigBuffer.h); the capacity is
// free, the length follows the rule exactly.
template <class T>
inline void GrowByBlock(std::vector<T>& list, int count) {
    if (count % 1000 == 1 || static_cast<int>(list.size()) < count) {
        const std::size_t length = static_cast<std::size_t>(count) + 999;
        bigbuffer::GrowAdvised(list, length);
        list.resize(length);
    }
}

// How S_EntAllp shares its first pass among threads. The queue's bytes are
// the same for every setting.
struct TEmitThreads {
    unsigned threads = 0;       // in all, the caller's included; 0: one per core
    int minChunk = 1 << 15;     // index positions a thread takes at least
};

// How OpenTempFile shares the parsing of plain line records among threads:
// helpers read the numbers of a piece's later blocks while the caller reads
// from the front and takes their work over in file order. The model and the
// report are the same for every setting.
struct TReadThreads {
    // In all, the caller's included; 0: one per core, at most 4. One by
    // default: on the shared machine it was measured on, two threads halved
    // the caller's work but not the wall time (ARCHITECTURE.md).
    unsigned threads = 1;
    std::size_t minBytes = 1 << 15;      // bytes a block holds at least; a piece is shared
                                         // only when it makes 8 blocks or more
    int patienceMicros = 250;            // the caller's wait for a block a helper is at,
                                         // before it reads the block itself
};

class TJGdata {
public:
    TJGdata();           // Create
    virtual ~TJGdata();  // Destroy
    TJGdata(const TJGdata&) = delete;
    TJGdata& operator=(const TJGdata&) = delete;

    // ---- Running attribute state (reader's current values, then the
    // writer's last values sent).
    bool w_FlgLGrp = true, w_FlgLay = true, w_FlgCol = true, w_FlgLtp = true,
         w_FlgWid = true, w_FlgMjs = true, w_FlgMbs = true, w_FlgFont = true,
         w_FlgPCol = true, w_FlgSCol = true;
    int w_IPNo = 0;
    int w_LGrp = 0, w_Lay = 0;
    int w_Col = 1, w_Ltp = 1, w_Wid = 0;
    int w_Mjs = 1;
    double w_MjsW = 2.0, w_MjsH = 2.0, w_MjsD = 0.0;
    int w_MjsC = 1;
    int w_Mbs = 0;
    std::u16string w_Font;
    int w_Attr = 0;
    int w_CrvNo = 0;
    bool w_CrvFl = false;
    bool w_DimFl = false;
    int w_PtCol = 1;
    int w_SlCol = 0;

    // ---- Public model.
    bool MojiCode = false;
    double Jikukaku = 0.0;
    std::u16string ZumenFile;
    std::array<double, 16> LGrpScale{};
    double ZumenXsize = 1189.0, ZumenYsize = 841.0;
    std::array<TJwwMojisyu, 11> Mojisyu{};  // entries 1 to 10; 0 unused
    std::array<int, 356> RGB{};
    bool Zusun = false;
    double AreaX1 = 0, AreaY1 = 0, AreaX2 = 0, AreaY2 = 0;
    int CurLGrp = 0, CurLay = 0, CurCol = 1, CurLtp = 1, CurWid = 0, CurMjs = 1;
    double CurMjsW = 2.0, CurMjsH = 2.0, CurMjsD = 0.0;
    int CurMjsC = 1;
    std::u16string CurFont;
    std::vector<TJwwIndPoint> IPoints;  // 100 entries, 1 to 99 used
    int IPointN = 0;
    bool WidF = false;
    std::vector<int> LGrpStat;             // 16
    std::vector<std::u16string> LGrpName;  // 16
    std::vector<int> LayStat;              // 256, group*16 + layer
    std::vector<std::u16string> LayName;   // 256

    int EntN = 0;
    std::vector<TJwwEntNo> EntNo;
    int EntLineN = 0;
    std::vector<TJwwEntLine> EntLine;
    TJwwEntLine EntSunLine;
    int EntCircN = 0;
    std::vector<TJwwEntCircle> EntCirc;
    int EntArcN = 0;
    std::vector<TJwwEntArc> EntArc;
    int EntTextN = 0;
    std::vector<TJwwEntText> EntText;
    int EntPntN = 0;
    std::vector<TJwwEntPnt> EntPnt;
    int EntMarkN = 0;
    std::vector<TJwwEntMark> EntMark;
    int EntDimN = 0;
    std::vector<TJwwEntDim> EntDim;
    int EntBlkN = 0;
    std::vector<TJwwEntBlk> EntBlk;
    int EntSld2N = 0;
    std::vector<TJwwEntSld2> EntSld2;
    int EntSld3N = 0;
    std::vector<TJwwEntSld3> EntSld3;
    int EntSld4N = 0;
    std::vector<TJwwEntSld4> EntSld4;
    int EntSldCN = 0;
    std::vector<TJwwEntSldC> EntSldC;
    int EntSldEN = 0;
    std::vector<TJwwEntSldC> EntSldE;
    int EntSldON = 0;
    std::vector<TJwwEntSldD> EntSldO;
    int EntSldGN = 0;
    std::vector<TJwwEntSldD> EntSldG;

    int t_MemN = 0;
    TMemList t_Mem;  // the queue's lines (JwwMemList.h)
    int t_PLineN = 0;
    std::vector<TJwwPLine> t_PLine;

    int aCol = 0, aSCol = 0;

    // ---- Model (JwwModel.cpp).
    void DataInit();
    void DataFree();
    void SetEntNo(int a_yn, int a_no);
    void SetEntAttr(TJwwEntAttr& at) const;
    static void CopyEntAttr(TJwwEntAttr& a1, TJwwEntAttr a2);

    // ---- Reader (JwwReader.cpp, JwwRecords.cpp).
    // True only when the file was read and decoded.
    bool OpenTempFile(const std::u16string& fn);
    // The same, and report says why the file was not read, or what a
    // rewrite of it would not carry over. The model is the same either way.
    bool OpenTempFile(const std::u16string& fn, TJwwReadReport& report);
    // The same on spread's threads.
    bool OpenTempFile(const std::u16string& fn, TJwwReadReport& report, TReadThreads spread);

    // ---- Output buffer and attribute commands (JwwOutput.cpp).
    void S_Init();
    void SendMem(const std::u16string& s);
    void SendMem(std::u16string&& s);
    void SendMem(const TMemRecord& r);  // a record built by RecordText
    // Writes the queue over fn in one atomic replace; false (and fn
    // untouched) on failure, with the reason in why when given.
    bool SaveTempFile(const std::u16string& fn, std::error_code* why = nullptr);
    int GetColorItems(int col) const;
    int GetLtypeItems(int ltp) const;
    void S_Comment(const std::u16string& s);
    void S_Area();
    void S_LGrp(int lgrp);
    void S_Lay(int lay);
    void S_Col(int col, int mode);
    void S_Ltp(int ltp, int mode);
    void S_Wid(int wid);
    void S_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
    void S_Mbs(int mbs);
    void S_Font(const std::u16string& fnt);
    void S_PCol(int col, int mode);
    void S_SCol(int col);
    void S_SColRGB(int r, int g, int b);
    void S_Attr(int att);
    void S_Attr(bool z1, bool z2, bool z3, bool z4, bool z5);
    void S_Attr(int z1, int z2, int z3, int z4, int z5);

    // ---- Output primitives (JwwPrimitives.cpp).
    void S_Line(double x1, double y1, double x2, double y2);
    void S_PLineStart();
    void S_PLineEnd();
    void S_PLine();
    void S_PLineReset();
    void S_PLineSet(double px1, double py1, double px2, double py2);
    void S_Ten(double x, double y);
    void S_Mark(double x, double y, double bai, double ang, int cod);
    void S_Circle(double x, double y, double r);
    void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
    void S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m);
    void S_Dim(double lx1, double ly1, double lx2, double ly2,
               double tx1, double ty1, double tx2, double ty2, const std::u16string& m);
    void S_Solid2(double x1, double y1, double x2, double y2);
    void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
    void S_Solid4(double x1, double y1, double x2, double y2,
                  double x3, double y3, double x4, double y4);
    void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int cod);
    void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int cod);
    void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
    void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

    // ---- Re-emission (JwwEmission.cpp).
    void S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8,
                   TEmitThreads spread = {});
    void S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);
    void S_EntLine(int i, int a1, int a2, int a3, int a4, int a5);
    void S_EntLine(int i, int j, int& cn, int a1, int a2, int a3, int a4, int a5);
    void S_EntCircle(int i, int a1, int a2, int a3, int a4, int a5);
    void S_EntArc(int i, int a1, int a2, int a3, int a4, int a5);
    void S_EntTen(int i, int a1, int a2, int a3, int a5);
    void S_EntMark(int i, int a1, int a2, int a3, int a5);
    void S_EntText(int i, int a1, int a2, int a3, int a4);
    void S_EntDim(int i, int a1, int a2, int a3, int a4, int a5, int a6, int a7);
    void S_EntSolid2(int i, int a1, int a2, int a3, int a4, int a5);
    void S_EntSolid3(int i, int a1, int a2, int a3, int a4);
    void S_EntSolid4(int i, int a1, int a2, int a3, int a4);
    void S_EntSolidC(int i, int a1, int a2, int a3, int a4);
    void S_EntSolidD(int i, int a1, int a2, int a3, int a4, int a5);
    void S_EntSolidO(int i, int a1, int a2, int a3, int a4);
    void S_EntSolidG(int i, int a1, int a2, int a3, int a4);
    void StopJwwGaibu();

    // ---- Builders (JwwBuilders.cpp).
    void A_LGrp(int lgrp);
    void A_Lay(int lay);
    void A_Col(int col, int mode);
    void A_Ltp(int ltp, int mode);
    void A_Wid(int wid);
    void A_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
    void A_Mbs(int mbs);
    void A_Font(const std::u16string& fnt);
    void A_PCol(int col, int mode);
    void A_SCol(int col);
    void A_SColRGB(int r, int g, int b);
    void A_Attr(int att);
    int GetColorDisp(int col) const;

    void A_Line(double ax1, double ay1, double ax2, double ay2);
    void A_Ten(double ax, double ay);
    void A_Mark(double ax, double ay, double abai, double aang, int acod);
    void A_Circle(double ax, double ay, double ar);
    void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
    void A_Text(int ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am);
    void A_Dim(double lx1, double ly1, double lx2, double ly2,
               double tx1, double ty1, double tx2, double ty2, const std::u16string& m);
    void A_Solid2(double ax1, double ay1, double ax2, double ay2);
    void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
    void A_Solid4(double ax1, double ay1, double ax2, double ay2,
                  double ax3, double ay3, double ax4, double ay4);
    void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada, int acod);
    void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada, int acod);
    void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);
    void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);

    void A_Line(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2);
    void A_Ten(TJwwEntAttr at, double ax, double ay);
    void A_Mark(TJwwEntAttr at, double ax, double ay, double abai, double aang, int acod);
    void A_Circle(TJwwEntAttr at, double ax, double ay, double ar);
    void A_Arc(TJwwEntAttr at, double ax, double ay, double ar, double asa, double aea, double ah, double aka);
    void A_Text(TJwwEntAttr at, int ano, double ax1, double ay1, double ax2, double ay2, const std::u16string& am);
    void A_Dim(TJwwEntAttr at, double lx1, double ly1, double lx2, double ly2,
               double tx1, double ty1, double tx2, double ty2, const std::u16string& m);
    void A_Solid2(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2);
    void A_Solid3(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
    void A_Solid4(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2,
                  double ax3, double ay3, double ax4, double ay4);
    void A_SolidC(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa, double ada, int acod);
    void A_SolidD(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa, double ada, int acod);
    void A_SolidO(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);
    void A_SolidG(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);

    // Splits one line without its break and applies it to the model. Public so
    // that tests and the fuzzer can feed single records.
    void ParseTempLine(std::u16string_view line);

private:
    // Reader internals (JwwReader.cpp, JwwRecords.cpp) are declared below this
    // line; the other sources use file-local helpers over the public fields.
    friend struct TJGdataReaderProbe;  // tests look at the split fields

    // JwwModel.cpp: empties the index, the entity lists and the output lists.
    void ReleaseLists();

    // The fields of the line being parsed: field i is the text
    // r_Base[r_Beg[i], r_End[i]). r_Base is the line itself when no character
    // inside a field has to be dropped (the usual case); otherwise the kept
    // characters are copied back to back into r_Buf and r_Base points there.
    // Either way a field is a view and no field allocates.
    static constexpr int kMaxFields = 400;
    const char16_t* r_Base = nullptr;
    std::u16string r_Buf;
    std::array<int, kMaxFields> r_Beg{};
    std::array<int, kMaxFields> r_End{};
    int r_N = 0;

    // While OpenTempFile reads with a report: the report and the number of
    // the line being parsed (1-based).
    TJwwReadReport* r_Report = nullptr;
    std::size_t r_LineNo = 0;
    void NoteUnwritable(std::u16string_view line);
    void NoteZero(std::u16string_view field) const;
    void NoteEntityAdded();

    // JwwReader.cpp: the file piece by piece, splitting, dispatch, header
    // records.
    struct TPieceState;
    bool ReadPiece(const platform::TextPiece& piece, TPieceState& st);
    bool ReadBytes(std::string_view text, platform::TextEncoding encoding, TPieceState& st,
                   std::string_view& last);
    bool ReadBlocks(std::string_view text, platform::TextEncoding encoding, TPieceState& st,
                    std::string_view& last);
    bool ReadOtherLine(std::string_view line, platform::TextEncoding encoding, TPieceState& st);
    void ReadUnits(std::u16string_view text, TPieceState& st);
    void Reserve(std::size_t lineRecords);
    void ReadTextLine(std::u16string_view line, bool checkChars);
    bool ReadPlainLine(std::string_view line);
    void TakePlainLine(const double (&v)[4]);
    void SplitFields(std::u16string_view line);
    bool SplitInPlace(std::u16string_view line);
    void SplitCopying(std::u16string_view line);
    std::u16string_view Fld(int i) const;
    double FldNum(int i) const;
    int FldInt(int i) const;
    void DispatchRecord();
    void ReadFileName();
    void ReadLGrpScales();
    void ReadMojisyu(int what);
    void ReadArea();
    void ReadRGB();
    void ReadLGrpName();
    void ReadLayName();
    std::u16string JoinedName() const;

    // JwwRecords.cpp: attribute, bracket, indicated-point and entity records.
    void ReadLGrp();
    void ReadLay();
    void ReadCol();
    void ReadLtp();
    void ReadWid();
    void ReadFont();
    void ReadMjs();
    void ReadMbs();
    void ReadAttrBit(int bit);
    void ReadPCol();
    void ReadCurveStart();
    void ReadDimStart();
    void ReadBracketEnd();
    void ReadIndPoint();
    void ReadIndPointNo();
    void ReadCircle();
    void ReadArc();
    void ReadText(int no);
    void ReadPoint();
    void ReadMark();
    void ReadBlock();
    void ReadSolid2();
    void ReadSolid3();
    void ReadSolid4();
    void ReadSolidC(int yn, int& count, std::vector<TJwwEntSldC>& list);
    void ReadSolidD(int yn, int& count, std::vector<TJwwEntSldD>& list);
    void ReadLine();
    void ReadLine(double x1, double y1, double x2, double y2);
    void FillText(TJwwEntText& t, int no) const;
    void EndEntity();
};
