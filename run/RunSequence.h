// One run of the tool without its window: read the exchange file, reset the
// output state, count, and on OK cut and hand the result back. The dialog and
// jwcut both drive this; neither holds any step of its own.
#pragma once

#include <string>
#include <system_error>

#include "ArcCutting.h"
#include "CutOptions.h"
#include "JwwGaibu.h"
#include "Platform.h"
#include "StatusDisplay.h"

struct TCounts {
    int selected = 0;   // CountSelected: EntLineN, or lines, circles and arcs
    int targets = 0;    // CountTargetLines
    int crossings = 0;  // CountCrossings

    // The labels of the three, in this order: the dialog, jwcut and its
    // picture show each count after its label. The arc mode counts figures
    // (lines, circles and arcs), and its labels say so.
    static constexpr const char16_t* kLabels[3] = {u"選択線分数：", u"対象線分数：", u"算出交点数："};
    static constexpr const char16_t* kArcLabels[3] = {u"選択図形数：", u"対象図形数：", u"算出交点数："};
    static const char16_t* Label(int k, bool arcs) { return arcs ? kArcLabels[k] : kLabels[k]; }
    // The step that shows the selection's size once counted: lines, or figures.
    static TStage SelectedStage(bool arcs) { return arcs ? TStage::SelectedFigures : TStage::Selected; }
    int operator[](int k) const { return k == 0 ? selected : k == 1 ? targets : crossings; }
};

class TRunSequence {
public:
    // Reads fn into JG and resets the output state. The result says whether
    // the file was read (Ok) or why not (Report.status); JG stays empty in
    // the latter case, and Report tells what a rewrite would not carry over.
    platform::ReadStatus Open(const std::u16string& fn);
    // The options say which mode (TCutOptions::arcs) and whether segments of
    // curves take part; a bool is the standard run with that curve switch.
    TCounts Count(const TCutOptions& options, TStatusDisplay& status);
    TCounts Count(bool curves, TStatusDisplay& status) { return Count(TCutOptions{curves}, status); }
    // Cuts, queues "hd" and every entity, and saves over the file opened.
    // The file is rewritten only when it was read: returns false (and leaves
    // the file as it was) when it was not, or when the save failed.
    bool RunOk(const TCutOptions& options, TStatusDisplay& status);
    bool RunOk(bool curves, TStatusDisplay& status) { return RunOk(TCutOptions{curves}, status); }
    // The same, saving to saveAs instead (FileName is left as it is).
    bool RunOk(const TCutOptions& options, TStatusDisplay& status, const std::u16string& saveAs);

    // RunOk's two steps, for a front end that shows the save as a step of
    // its own: cut and queue the output (false when the file was not read),
    // then save it. SaveFailure tells why a save failed (empty when the
    // file was not read).
    bool CutAndQueue(const TCutOptions& options, TStatusDisplay& status);
    bool Save(const std::u16string& saveAs);
    std::error_code SaveFailure;

    TJGdata JG;
    // What the reader noticed; its status says whether the file was read.
    TJwwReadReport Report;
    std::u16string FileName;

private:
    bool queued_ = false;  // CutAndQueue has filled the output
    // The arc mode's cut points from Count, for the cut.
    TArcFoundPtr found_;
};
