/*
 * Writes a model as text, with one labelled line per field or group of fields and one indented
 * line per list element. TDump collects the text: Name starts a new line with a label, and each <<
 * appends one value after a space, so a line is built by chaining. The helpers fix the field order
 * of each record kind, and DumpModel walks the model in one fixed order, so equal fields give
 * equal text.
 */
#include "ModelDump.h"

#include <cstdio>
#include <vector>

#include "MyFunc.h"

namespace {

// Appends everything to one growing string; Text hands it out.
class TDump {
public:
    TDump& Name(const char* name) {
        // Starts a new line unless the text is empty or already ends with one, so no blank line
        // comes before the first label.
        if (!out_.empty() && out_.back() != '\n') out_ += '\n';
        out_ += name;
        return *this;
    }
    TDump& operator<<(double v) {
        char buf[40];
        // %.17g prints enough digits for the value to read back as the same double; 40 bytes hold
        // the longest such form plus its leading space.
        std::snprintf(buf, sizeof buf, " %.17g", v);
        out_ += buf;
        return *this;
    }
    TDump& operator<<(int v) {
        out_ += ' ' + std::to_string(v);
        return *this;
    }
    TDump& operator<<(std::size_t v) {
        out_ += ' ' + std::to_string(v);
        return *this;
    }
    TDump& operator<<(bool v) {
        out_ += v ? " 1" : " 0";
        return *this;
    }
    // Converted with Utf16To8 and wrapped in double quotes.
    TDump& operator<<(const std::u16string& s) {
        out_ += " \"" + Utf16To8(s) + '"';
        return *this;
    }
    TDump& operator<<(const TJwwEntAttr& a) {
        // Writes the attribute fields in this order and closes them with a |, so the record's own
        // fields that follow stay apart from them.
        return *this << a.IPNo << a.LGrp << a.Lay << a.Col << a.Ltp << a.Wid << a.Attr << "|";
    }
    // Written unquoted, unlike a u16string, so labels such as "of" and the index:value entries
    // read as bare words.
    TDump& operator<<(const char* literal) {
        out_ += ' ';
        out_ += literal;
        return *this;
    }
    // Adds the final newline, since Name ends a line only when the next one starts.
    std::string Text() { return out_ + '\n'; }

private:
    std::string out_;
};

// "<name> <count> of <length>", then each of the first count elements.
template <class T, class Each>
void List(TDump& d, const char* name, int count, const std::vector<T>& list, Each each) {
    // Both count and length are written, since they can differ. The loop stops at the shorter of
    // the two, so a count larger than the vector never reads past its end. For example, count 3
    // with length 1000 gives three element lines.
    d.Name(name) << count << "of" << list.size();
    for (int k = 0; k < count && static_cast<std::size_t>(k) < list.size(); ++k) {
        // Each element goes on its own line, indented by two spaces.
        d.Name("  ");
        each(list[static_cast<std::size_t>(k)]);
    }
}

// Shared by EntLine, EntSunLine and the line of a dimension.
void Line(TDump& d, const TJwwEntLine& l) { d << l.att << l.CrvNo << l.x1 << l.y1 << l.x2 << l.y2; }

// Shared by EntText and the text of a dimension.
void Text(TDump& d, const TJwwEntText& t) {
    d << t.att << t.no << t.cc << t.cn << t.mw << t.mh << t.md << t.x1 << t.y1 << t.x2 << t.y2 << t.fo
      << t.st;
}

// Generic over the two solid record types, which share these fields; the callers append fl or ri
// afterwards.
template <class S>
void Solid(TDump& d, const S& s) {
    d << s.att << s.Color << s.cx << s.cy << s.cr << s.he << s.ka << s.sa << s.da;
}

}  // namespace

std::string DumpModel(const TJGdata& jg) {
    TDump d;
    d.Name("MojiCode") << jg.MojiCode;
    d.Name("Jikukaku") << jg.Jikukaku;
    d.Name("ZumenFile") << jg.ZumenFile;
    d.Name("LGrpScale");
    // Every scale goes on one line, as many as LGrpScale holds.
    for (double s : jg.LGrpScale) d << s;
    d.Name("ZumenSize") << jg.ZumenXsize << jg.ZumenYsize;
    // Starts at index 1, so element 0 is not written.
    for (std::size_t k = 1; k < jg.Mojisyu.size(); ++k) {
        const TJwwMojisyu& m = jg.Mojisyu[k];
        d.Name(("Mojisyu[" + std::to_string(k) + "]").c_str()) << m.MjsW << m.MjsH << m.MjsD << m.MjsC;
    }
    d.Name("RGB") << jg.RGB.size();
    for (std::size_t k = 0; k < jg.RGB.size(); ++k)
        if (jg.RGB[k] != 0) d << (std::to_string(k) + ":" + std::to_string(jg.RGB[k])).c_str();
    d.Name("Zusun") << jg.Zusun;
    d.Name("Area") << jg.AreaX1 << jg.AreaY1 << jg.AreaX2 << jg.AreaY2;
    d.Name("Cur") << jg.CurLGrp << jg.CurLay << jg.CurCol << jg.CurLtp << jg.CurWid << jg.CurMjs << jg.CurMjsW
                  << jg.CurMjsH << jg.CurMjsD << jg.CurMjsC << jg.CurFont;
    d.Name("IPoints") << jg.IPointN << "of" << jg.IPoints.size();
    for (std::size_t k = 0; k < jg.IPoints.size(); ++k) {
        const TJwwIndPoint& p = jg.IPoints[k];
        // A point is written only when one of its fields differs from false or zero.
        if (p.flg || p.x != 0 || p.y != 0 || p.sta != 0)
            d.Name(("  [" + std::to_string(k) + "]").c_str()) << p.flg << p.x << p.y << p.sta;
    }
    d.Name("WidF") << jg.WidF;
    d.Name("LGrp") << jg.LGrpStat.size() << jg.LGrpName.size();
    // Only indices that both tables have are read. An entry is written when its state is non-zero
    // or its name is non-empty.
    for (std::size_t k = 0; k < jg.LGrpStat.size() && k < jg.LGrpName.size(); ++k)
        if (jg.LGrpStat[k] != 0 || !jg.LGrpName[k].empty())
            d.Name(("  [" + std::to_string(k) + "]").c_str()) << jg.LGrpStat[k] << jg.LGrpName[k];
    d.Name("Lay") << jg.LayStat.size() << jg.LayName.size();
    for (std::size_t k = 0; k < jg.LayStat.size() && k < jg.LayName.size(); ++k)
        if (jg.LayStat[k] != 0 || !jg.LayName[k].empty())
            d.Name(("  [" + std::to_string(k) + "]").c_str()) << jg.LayStat[k] << jg.LayName[k];

    List(d, "EntNo", jg.EntN, jg.EntNo, [&](const TJwwEntNo& e) { d << e.yn << e.no; });
    List(d, "EntLine", jg.EntLineN, jg.EntLine, [&](const TJwwEntLine& l) { Line(d, l); });
    // A single line record, not a list.
    d.Name("EntSunLine");
    Line(d, jg.EntSunLine);
    List(d, "EntCirc", jg.EntCircN, jg.EntCirc, [&](const TJwwEntCircle& c) { d << c.att << c.cx << c.cy << c.cr; });
    List(d, "EntArc", jg.EntArcN, jg.EntArc,
         [&](const TJwwEntArc& a) { d << a.att << a.cx << a.cy << a.cr << a.sa << a.ea << a.he << a.ka; });
    List(d, "EntText", jg.EntTextN, jg.EntText, [&](const TJwwEntText& t) { Text(d, t); });
    List(d, "EntPnt", jg.EntPntN, jg.EntPnt, [&](const TJwwEntPnt& p) { d << p.att << p.px << p.py; });
    List(d, "EntMark", jg.EntMarkN, jg.EntMark,
         [&](const TJwwEntMark& m) { d << m.att << m.px << m.py << m.bai << m.ang << m.cod; });
    List(d, "EntDim", jg.EntDimN, jg.EntDim, [&](const TJwwEntDim& e) {
        d << e.att << "line";
        Line(d, e.lin);
        d << "text";
        Text(d, e.txt);
    });
    List(d, "EntBlk", jg.EntBlkN, jg.EntBlk, [&](const TJwwEntBlk& b) { d << b.att << b.px << b.py << b.nam; });
    List(d, "EntSld2", jg.EntSld2N, jg.EntSld2,
         [&](const TJwwEntSld2& s) { d << s.att << s.Color << s.x1 << s.y1 << s.x2 << s.y2; });
    List(d, "EntSld3", jg.EntSld3N, jg.EntSld3,
         [&](const TJwwEntSld3& s) { d << s.att << s.Color << s.x1 << s.y1 << s.x2 << s.y2 << s.x3 << s.y3; });
    List(d, "EntSld4", jg.EntSld4N, jg.EntSld4, [&](const TJwwEntSld4& s) {
        d << s.att << s.Color << s.x1 << s.y1 << s.x2 << s.y2 << s.x3 << s.y3 << s.x4 << s.y4;
    });
    List(d, "EntSldC", jg.EntSldCN, jg.EntSldC, [&](const TJwwEntSldC& s) {
        Solid(d, s);
        d << s.fl;
    });
    // Same record type and fields as EntSldC.
    List(d, "EntSldE", jg.EntSldEN, jg.EntSldE, [&](const TJwwEntSldC& s) {
        Solid(d, s);
        d << s.fl;
    });
    List(d, "EntSldO", jg.EntSldON, jg.EntSldO, [&](const TJwwEntSldD& s) {
        Solid(d, s);
        d << s.ri;
    });
    List(d, "EntSldG", jg.EntSldGN, jg.EntSldG, [&](const TJwwEntSldD& s) {
        Solid(d, s);
        d << s.ri;
    });

    // Only the count and size are written for these two, not their elements.
    d.Name("t_Mem") << jg.t_MemN << "of" << jg.t_Mem.size();
    d.Name("t_PLine") << jg.t_PLineN << "of" << jg.t_PLine.size();
    d.Name("aCol") << jg.aCol << jg.aSCol;
    d.Name("w_Flg") << jg.w_FlgLGrp << jg.w_FlgLay << jg.w_FlgCol << jg.w_FlgLtp << jg.w_FlgWid << jg.w_FlgMjs
                    << jg.w_FlgMbs << jg.w_FlgFont << jg.w_FlgPCol << jg.w_FlgSCol;
    d.Name("w_") << jg.w_IPNo << jg.w_LGrp << jg.w_Lay << jg.w_Col << jg.w_Ltp << jg.w_Wid << jg.w_Mjs << jg.w_MjsW
                 << jg.w_MjsH << jg.w_MjsD << jg.w_MjsC << jg.w_Mbs << jg.w_Attr << jg.w_CrvNo << jg.w_CrvFl
                 << jg.w_DimFl << jg.w_PtCol << jg.w_SlCol << jg.w_Font;
    return d.Text();
}
