#include "RunSequence.h"

#include "Cutting.h"
#include "MyFunc.h"

namespace {

// True when the text holds nothing but blanks, tabs and line breaks.
bool IsBlankText(const std::u16string& text) {
    for (char16_t c : text)
        if (c > u' ') return false;
    return true;
}

// OpenTempFile answers only yes or no; on the failure path find out why.
platform::ReadStatus ReasonForFailure(const std::u16string& fn) {
    if (fn.empty() || !FileExistsSafe(fn)) return platform::ReadStatus::Missing;
    std::u16string text;
    platform::TextEncoding encoding;
    platform::ReadStatus st = platform::ReadTextFile(fn, text, encoding);
    // Read fine now but not a moment ago: the file changed under us. The model
    // is empty either way, so it must not count as read.
    return st == platform::ReadStatus::Ok ? platform::ReadStatus::Unreadable : st;
}

}  // namespace

platform::ReadStatus TRunSequence::Open(const std::u16string& fn) {
    FileName = fn;
    if (JG.OpenTempFile(fn)) {
        Status = platform::ReadStatus::Ok;
        // A file without a single record is no selection the host wrote
        // (a truncated or foreign file). Rewriting it would hand the host a
        // delete command for whatever it meant; treat it as not decodable.
        // Only an empty model can come from such a file, so large selections
        // never pay for the second read.
        if (JG.EntN == 0) {
            std::u16string text;
            platform::TextEncoding encoding;
            if (platform::ReadTextFile(fn, text, encoding) == platform::ReadStatus::Ok &&
                IsBlankText(text))
                Status = platform::ReadStatus::Undecodable;
        }
    } else {
        Status = ReasonForFailure(fn);
    }
    JG.S_Init();
    return Status;
}

TCounts TRunSequence::Count(bool curves, TStatusDisplay& status) {
    TCounts c;
    c.selected = JG.EntLineN;
    c.targets = CountTargetLines(JG, curves, status);
    c.crossings = CountCrossings(JG, curves, status);
    if (status.Due()) status.Show(u"線分：" + IntText(JG.EntLineN));
    return c;
}

bool TRunSequence::RunOk(bool curves, TStatusDisplay& status) {
    // Never rewrite a file that was not read: the output would be "hd" with
    // nothing after it, and the host would delete the whole selection.
    if (Status != platform::ReadStatus::Ok) return false;
    CutAtCrossings(JG, curves, status);
    JG.SendMem(u"hd");
    JG.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    status.Show(u"ファイル生成中です");
    return JG.SaveTempFile(FileName);
}
